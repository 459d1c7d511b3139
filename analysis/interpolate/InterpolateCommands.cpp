// The two command forms of Interpolate: the template operation Interpolate2,
// whose block Vorn fills, and the old-style Interpolate, whose command line
// the module parses itself. Both fill an InterpolationRun and hand it to the
// driver.
#include "Interpolate.h"
#include "InterpolateErrors.h"
#include "InterpolateRun.h"

#include <cstddef>
#include <cstring>

namespace interp {
namespace {

constexpr char kInterpolate2Template[] =
    "Interpolate2 /A=number:numAveragingNodes /B=number:debug /E=number:derivativeMode "
    "/F=number:smoothingFactor /I[=number:interpolationMode] /J=number:endNodesMode "
    "/N=number:numOutputPoints /S=number:standardDeviation "
    "/SWAV=wave:standardDeviationWave /T=number:interpolationType "
    "/X=dataFolderAndName:{xDest,real} /Y=dataFolderAndName:{yDest,real} "
    "/Z=number:useCoprocessor wave:aWaveH[, wave:bWaveH]";

#pragma pack(push, 1)
struct NumberFlag {
    int32_t present;
    double value;
    int32_t valueSet;
};

struct WaveParam {
    int32_t present;
    WaveHandle wave;
    int32_t valueSet;
};

struct FolderAndNameFlag {
    int32_t present;
    FolderAndNameValue value;
    int32_t reference;  // the value's set word: the destination reference
};

struct Interpolate2Block {
    NumberFlag numAveragingNodes;     // /A
    NumberFlag debug;                 // /B
    NumberFlag derivativeMode;        // /E
    NumberFlag smoothingFactor;       // /F
    NumberFlag interpolationMode;     // /I, the value optional
    NumberFlag endNodesMode;          // /J
    NumberFlag numOutputPoints;       // /N
    NumberFlag standardDeviation;     // /S
    WaveParam standardDeviationWave;  // /SWAV
    NumberFlag interpolationType;     // /T
    FolderAndNameFlag xDest;          // /X
    FolderAndNameFlag yDest;          // /Y
    NumberFlag useCoprocessor;        // /Z, never read
    WaveParam aWaveH;
    WaveParam bWaveH;
    OperationBlockTrailer trailer;
};
#pragma pack(pop)

static_assert(sizeof(Interpolate2Block) == OperationBlockSize(kInterpolate2Template));
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(Interpolate2Block) == 292, "Interpolate2's block is 292 bytes");
static_assert(offsetof(Interpolate2Block, interpolationMode) == 64);
static_assert(offsetof(Interpolate2Block, standardDeviationWave) == 128);
static_assert(offsetof(Interpolate2Block, interpolationType) == 140);
static_assert(offsetof(Interpolate2Block, xDest) == 156);
static_assert(offsetof(Interpolate2Block, yDest) == 200);
static_assert(offsetof(Interpolate2Block, useCoprocessor) == 244);
static_assert(offsetof(Interpolate2Block, aWaveH) == 260);
static_assert(offsetof(Interpolate2Block, bWaveH) == 272);
static_assert(offsetof(Interpolate2Block, trailer) == 284);
#endif

// /E: 1 matches the first derivatives at the ends, 2 gives natural ends.
int setDerivativeMode(InterpolationRun* run, int32_t mode) {
    if (mode == 1)
        run->flags &= ~RUN_NATURAL_ENDS;
    else if (mode == 2)
        run->flags |= RUN_NATURAL_ENDS;
    else
        return ERR_BAD_DERIVATIVE_MODE;
    return 0;
}

// /J as a number: 0 no end nodes, 1 by extrapolation, 2 from the data. The
// last /J given wins.
int setEndNodesMode(InterpolationRun* run, int32_t mode) {
    if (mode < 0 || mode > 2) return ERR_BAD_END_NODES_MODE;
    run->flags &= ~(RUN_END_NODES_EXTRAPOLATE | RUN_END_NODES_FROM_DATA);
    if (mode == 1) run->flags |= RUN_END_NODES_EXTRAPOLATE;
    if (mode == 2) run->flags |= RUN_END_NODES_FROM_DATA;
    run->endNodesModeGiven = true;
    return 0;
}

int setDestXModeValue(InterpolationRun* run, int32_t value) {
    if (value < 0 || value > 3) return ERR_BAD_DEST_X_MODE;
    run->destXMode = value + 1;
    return 0;
}

int setInterpolationType(InterpolationRun* run, int32_t type) {
    if (type < INTERP_LINEAR || type > INTERP_SMOOTHING_SPLINE) return ERR_BAD_TYPE;
    run->interpolationType = type;
    return 0;
}

int setOutputPoints(InterpolationRun* run, double value) {
    return CheckOutputPoints(value, &run->numOutputPoints);
}

// NaN means that none was given; the run judges the number where it uses
// it (a smoothing spline without a standard-deviation wave).
void setStdDevConstant(InterpolationRun* run, double sd) {
    run->standardDeviation = sd;
}

int setSmoothingFactor(InterpolationRun* run, double factor) {
    if (int err = CheckSmoothingFactor(factor)) return err;
    run->smoothingFactor = factor;
    return 0;
}

void copyName(char* out, const char* in) {
    std::memcpy(out, in, NAME_BUFFER_SIZE);
    out[NAME_BUFFER_SIZE - 1] = '\0';
}

// Name and data folder of a source wave.
int setSourceName(WaveHandle wave, FolderHandle* folder, char* name) {
    GetWaveNameText(wave, name);
    return GetWaveFolder(wave, folder);
}

int ZUL_CDECL ExecuteInterpolate2(void* params) {
    Interpolate2Block p;
    std::memcpy(&p, params, sizeof p);
    InterpolationRun run;
    InitInterpolationRun(&run);
    run.flags = RUN_NO_X_DEST;

    if (p.numAveragingNodes.present)
        run.numAveragingNodes = TruncateToInt32(p.numAveragingNodes.value);
    if (p.debug.present && TruncateToInt32(p.debug.value) != 0) run.flags |= RUN_DEBUG;
    if (p.derivativeMode.present)
        if (int err = setDerivativeMode(&run, TruncateToInt32(p.derivativeMode.value))) return err;
    if (p.smoothingFactor.present)
        if (int err = setSmoothingFactor(&run, p.smoothingFactor.value)) return err;
    if (p.interpolationMode.present) {
        run.destXMode = DEST_X_EVEN_PLUS;
        if (p.interpolationMode.valueSet)
            if (int err = setDestXModeValue(&run, TruncateToInt32(p.interpolationMode.value)))
                return err;
    }
    if (p.endNodesMode.present)
        if (int err = setEndNodesMode(&run, TruncateToInt32(p.endNodesMode.value))) return err;
    if (p.numOutputPoints.present)
        if (int err = setOutputPoints(&run, p.numOutputPoints.value)) return err;
    if (p.standardDeviation.present) setStdDevConstant(&run, p.standardDeviation.value);
    WaveHandle stdDevWave = nullptr;
    if (p.standardDeviationWave.present) {
        stdDevWave = p.standardDeviationWave.wave;
        if (!stdDevWave) return VORN_NO_WAVE;
        if (int err = setSourceName(stdDevWave, &run.stdDevFolder, run.stdDevName)) return err;
    }
    if (p.interpolationType.present)
        if (int err = setInterpolationType(&run, TruncateToInt32(p.interpolationType.value)))
            return err;
    if (p.xDest.present && p.xDest.value.name[0]) {
        copyName(run.xDestName, p.xDest.value.name);
        run.xDestFolder = p.xDest.value.folderH;
        run.xDestRef = p.xDest.reference;
        run.flags &= ~RUN_NO_X_DEST;
    }
    if (p.yDest.present) {
        copyName(run.yDestName, p.yDest.value.name);
        run.yDestFolder = p.yDest.value.folderH;
        run.yDestRef = p.yDest.reference;
    }

    WaveHandle xSource = nullptr, ySource = nullptr;
    if (p.bWaveH.present) {
        xSource = p.aWaveH.wave;
        ySource = p.bWaveH.wave;
        if (!xSource) return VORN_NO_WAVE;
    } else {
        ySource = p.aWaveH.wave;
    }
    if (!ySource) return VORN_NO_WAVE;
    if (xSource)
        if (int err = setSourceName(xSource, &run.xSourceFolder, run.xSourceName)) return err;
    if (int err = setSourceName(ySource, &run.ySourceFolder, run.ySourceName)) return err;

    ApplyDefaultEndNodeRule(&run);
    return RunInterpolation(&run, xSource, ySource, stdDevWave);
}

// ---- the old-style command ------------------------------------------------------

// The "=" that a flag's value needs.
int takeEquals() {
    if (PeekCmdChar() != '=') return VORN_EXPECTED_EQUALS;
    TakeCmdChar();
    return 0;
}

int parseFlagNumber(double* value) {
    if (int err = takeEquals()) return err;
    return ParseCmdFlagNumber(value);
}

int parseFlagInteger(int32_t* value) {
    double v = 0.0;
    if (int err = parseFlagNumber(&v)) return err;
    *value = TruncateToInt32(v);
    return 0;
}

// /J={(x,y),(x,y)...} after its "{": pairs up to "}", added to the run's
// explicit end nodes.
int parseEndNodeList(InterpolationRun* run) {
    bool first = true;
    for (;;) {
        int c = PeekCmdChar();
        if (c == '}') {
            TakeCmdChar();
            return 0;
        }
        if (!first) {
            if (c != ',') return VORN_EXPECTED_COMMA;
            TakeCmdChar();
            c = PeekCmdChar();
        }
        if (c != '(') return VORN_EXPECTED_OPEN_PAREN;
        TakeCmdChar();
        if (run->extraNodeCount >= MAX_EXPLICIT_END_NODES) return ERR_TOO_MANY_END_NODES;
        double x = 0.0, y = 0.0;
        if (int err = ParseCmdNumberOpt(&x, CMD_END_COMMA)) return err;
        if (int err = ParseCmdNumberOpt(&y, CMD_END_PAREN)) return err;
        // A node whose x or y is not finite is kept here and skipped by the
        // run, as the list's place count (at most 32) includes it.
        run->extraNodeX[run->extraNodeCount] = x;
        run->extraNodeY[run->extraNodeCount] = y;
        ++run->extraNodeCount;
        first = false;
    }
}

int parseEndNodes(InterpolationRun* run) {
    if (int err = takeEquals()) return err;
    run->endNodesModeGiven = true;
    if (PeekCmdChar() == '{') {
        TakeCmdChar();
        return parseEndNodeList(run);
    }
    double v = 0.0;
    if (int err = ParseCmdFlagNumber(&v)) return err;
    return setEndNodesMode(run, TruncateToInt32(v));
}

// /S=<wave> or /S=number.
int parseStdDev(InterpolationRun* run) {
    if (int err = takeEquals()) return err;
    const int c = PeekCmdChar();
    if (c == CMD_NAME_NEXT || c == '$') {
        if (int err = ParseCmdFolderAndName(&run->stdDevFolder, run->stdDevName, 0)) return err;
        return CheckDestNamesDistinct(*run);
    }
    if (c == CMD_NUMBER_NEXT || c == '(') {
        double sd = 0.0;
        if (int err = ParseCmdFlagNumber(&sd)) return err;
        setStdDevConstant(run, sd);
        return 0;
    }
    return ERR_BAD_STD_DEV_FLAG;
}

// /X[=name] and /Y[=name]: a destination's data folder and name.
int parseDest(InterpolationRun* run, FolderHandle* folder, char* name) {
    if (PeekCmdChar() != '=') return 0;
    TakeCmdChar();
    if (int err = ParseCmdFolderAndName(folder, name, 1)) return err;
    if (int err = CheckDestNamesDistinct(*run)) return err;
    if (run->xDestName[0]) run->flags &= ~RUN_NO_X_DEST;
    return 0;
}

int parseInterpolateFlags(InterpolationRun* run) {
    run->flags = RUN_NO_X_DEST;
    for (;;) {
        const int letter = NextFlagLetter("TNEIXYZABJSF");
        if (letter == 0) break;
        if (letter < 0) return VORN_BAD_FLAG;
        int err = 0;
        int32_t value = 0;
        double number = 0.0;
        switch (letter) {
            case 'T':
                if (!(err = parseFlagInteger(&value))) err = setInterpolationType(run, value);
                break;
            case 'N':
                if (!(err = parseFlagNumber(&number))) err = setOutputPoints(run, number);
                break;
            case 'E':
                if (!(err = parseFlagInteger(&value))) err = setDerivativeMode(run, value);
                break;
            case 'I':
                run->destXMode = DEST_X_EVEN_PLUS;
                if (PeekCmdChar() == '=')
                    if (!(err = parseFlagInteger(&value))) err = setDestXModeValue(run, value);
                break;
            case 'X': err = parseDest(run, &run->xDestFolder, run->xDestName); break;
            case 'Y': err = parseDest(run, &run->yDestFolder, run->yDestName); break;
            case 'Z': err = parseFlagNumber(&number); break;
            case 'A':
                if (!(err = parseFlagInteger(&value))) run->numAveragingNodes = value;
                break;
            case 'B': {
                int32_t flags = static_cast<int32_t>(run->flags);
                err = SetFlagBitFromCmd(RUN_DEBUG, &flags);
                run->flags = static_cast<uint32_t>(flags);
                break;
            }
            case 'J': err = parseEndNodes(run); break;
            case 'S': err = parseStdDev(run); break;
            case 'F':
                if (!(err = parseFlagNumber(&number))) err = setSmoothingFactor(run, number);
                break;
            default: err = VORN_BAD_FLAG; break;
        }
        if (err) return err;
    }
    ApplyDefaultEndNodeRule(run);
    return 0;
}

}  // namespace

int RegisterInterpolate2() {
    return RegisterOperation(kInterpolate2Template, "", "", sizeof(Interpolate2Block),
                             ExecuteInterpolate2, 0);
}

int DoInterpolateCommand() {
    InterpolationRun run;
    InitInterpolationRun(&run);
    if (int err = parseInterpolateFlags(&run)) return err;

    if (int err = ParseCmdFolderAndName(&run.ySourceFolder, run.ySourceName, 1)) return err;
    WaveHandle ySource = FindWaveInFolder(run.ySourceFolder, run.ySourceName);
    if (!run.ySourceName[0] || !ySource) return VORN_NO_WAVE;

    WaveHandle xSource = nullptr;
    const int letter = NextFlagLetter("X");
    if (letter < 0) return VORN_BAD_FLAG;
    if (letter == 'X') {
        if (int err = takeEquals()) return err;
        if (int err = ParseCmdFolderAndName(&run.xSourceFolder, run.xSourceName, 1)) return err;
        if (run.xSourceName[0]) {
            xSource = FindWaveInFolder(run.xSourceFolder, run.xSourceName);
            if (!xSource) return VORN_NO_WAVE;
        }
    }
    if (int err = CheckCmdEnd()) return err;

    WaveHandle stdDevWave = nullptr;
    if (run.interpolationType == INTERP_SMOOTHING_SPLINE && run.stdDevName[0]) {
        stdDevWave = FindWaveInFolder(run.stdDevFolder, run.stdDevName);
        if (!stdDevWave) return ERR_NO_STD_DEV_WAVE;
    }
    return RunInterpolation(&run, xSource, ySource, stdDevWave);
}

}  // namespace interp
