// A test module with old-style operations that parse their command lines
// through the library and write what they read into the history, one line
// per command: the pieces read, separated by blanks, each "what=value" or,
// when reading failed, "what!code" (the command then fails with that code).
//
//   ParseArgs step [argument] step [argument] ...
//       Each step is a word that names the routine which reads the next
//       piece: PEEK, TAKE, NAME, NUMBER, OPT1, OPT2, OPT16, OPT17 (the number
//       routine with that option word), INTEGER, FLAGNUM, STRING, STRHANDLE,
//       WAVE, WAVENAME, NUMVAR, STRVAR, FOLDER, FOLDEROPT (option 1),
//       KEYWORD (the words LINE and TRIANGLE), ATEND, CHECK, FLAG (letters
//       A, B and W), NULLITEMS (the results of the services that write into
//       the caller's memory, called without it). PEEK and ATEND look at what
//       follows the next step's word, which is read first: "PEEK NUMBER 12"
//       peeks before the 12.
//   ParseFlags [/B[=n]] [/K=n] [/N=name] [/T=text] [/W=(l,t,r,b)] [/X=path]
//       A flag loop as the plug-ins write it; /B sets bit 1 of a flag word
//       that starts as 0x100.
//   ParsePairs {(x,y),(x,y)...}
//       Pairs of numbers in braces.
//   ParseLoadFlags flags
//       The loaders' flag parser with the extra letters B and E (levels 2
//       and 5.0; elsewhere it reports "unavailable").
#include "hostsupport/ZULHost.h"

#include <cstdio>
#include <string>

namespace {

enum Operation { OP_ARGS, OP_FLAGS, OP_PAIRS, OP_LOAD_FLAGS };
enum {
    CB_WAVE_NAME = 36,
    ERR_NO_WAVE = 2,
    ERR_NEED_PAREN = 1003,
    ERR_NEED_BRACE = 3,
    ERR_PAIR_START = 98,
    ERR_PAIR_SEPARATOR = 159
};

class Report {
public:
    void add(const std::string& what, const std::string& value) { piece(what + "=" + value); }
    // Notes a failure and returns its code.
    int fail(const std::string& what, int code, const std::string& detail = "") {
        piece(what + "!" + std::to_string(code) + detail);
        return code;
    }
    void send() const { ZULHistoryNotice((text_ + "\r").c_str()); }

private:
    void piece(const std::string& p) {
        if (!text_.empty()) text_ += ' ';
        text_ += p;
    }
    std::string text_;
};

std::string number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}

std::string hex(int32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(v));
    return text;
}

std::string character(int c) {
    if (c > 0 && c < 256) return std::string(1, static_cast<char>(c));
    return std::to_string(c);
}

std::string folderAndName(FolderHandle folder, const char* name) {
    std::string text = "null";
    if (folder) {
        char path[FOLDER_PATH_BUFFER_SIZE] = "";
        GetFolderPathText(folder, FOLDER_PATH_FOR_NAME, path);
        text = path;
    }
    return text + "|" + name;
}

std::string waveName(WaveHandle wave) {
    char name[NAME_BUFFER_SIZE] = "";
    HostCall2(CB_WAVE_NAME, ToItem(wave), ToItem(name));
    return name;
}

const char* const kSteps[] = {"PEEK",    "TAKE",     "NAME",    "NUMBER",  "OPT1",      "OPT2",
                              "OPT16",   "OPT17",    "INTEGER", "FLAGNUM", "STRING",    "STRHANDLE",
                              "WAVE",    "WAVENAME", "NUMVAR",  "STRVAR",  "FOLDER",    "FOLDEROPT",
                              "KEYWORD", "ATEND",    "CHECK",   "FLAG",    "NULLITEMS", ""};
enum Step {
    PEEK,
    TAKE,
    NAME,
    NUMBER,
    OPT1,
    OPT2,
    OPT16,
    OPT17,
    INTEGER,
    FLAGNUM,
    STRING,
    STRHANDLE,
    WAVE,
    WAVENAME,
    NUMVAR,
    STRVAR,
    FOLDER,
    FOLDEROPT,
    KEYWORD,
    ATEND,
    CHECK,
    FLAG,
    NULLITEMS
};
const char* const kShapes[] = {"LINE", "TRIANGLE", ""};
const int32_t kNumberOptions[] = {1, 2, 16, 17};
const int kOutputServices[] = {CB_FLAG_NUMBER,          CB_PARSE_NAME,   CB_PARSE_NUMBER,
                               CB_PARSE_INTEGER,        CB_PARSE_STRING, CB_PARSE_NUMBER_OPT,
                               CB_PARSE_FOLDER_AND_NAME};

// One step of ParseArgs: 0, or the code that ends the command.
int runStep(int step, Report& report, int32_t& shapeIndex) {
    std::string what = kSteps[step];
    for (char& ch : what)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    char name[NAME_BUFFER_SIZE] = "";
    int err = 0;
    switch (step) {
        case PEEK: report.add(what, character(PeekCmdChar())); return 0;
        case TAKE: report.add(what, character(TakeCmdChar())); return 0;
        case NAME:
            if ((err = ParseCmdName(name)) != 0) return report.fail(what, err);
            report.add(what, name);
            return 0;
        case NUMBER:
        case OPT1:
        case OPT2:
        case OPT16:
        case OPT17: {
            double v = 0;
            err = step == NUMBER ? ParseCmdNumber(&v)
                                 : ParseCmdNumberOpt(&v, kNumberOptions[step - OPT1]);
            if (err != 0) return report.fail(what, err);
            report.add(what, number(v));
            return 0;
        }
        case INTEGER: {
            int32_t v = 0;
            if ((err = ParseCmdInteger(&v)) != 0) return report.fail(what, err);
            report.add(what, std::to_string(v));
            return 0;
        }
        case FLAGNUM: {
            double v = 0;
            if ((err = ParseCmdFlagNumber(&v)) != 0) return report.fail(what, err);
            report.add(what, number(v));
            return 0;
        }
        case STRING: {
            char text[TEXT_BUFFER_SIZE];
            text[0] = 'x';
            text[1] = '\0';
            err = ParseCmdString(text);
            // On failure the length of what the buffer holds.
            if (err != 0)
                return report.fail(what, err, ":" + std::to_string(std::string(text).size()));
            report.add(what, text);
            return 0;
        }
        case STRHANDLE: {
            TextHandle h = ParseCmdStringHandle();
            if (!h) return report.fail(what, VORN_ERR_NULL_HANDLE);
            const std::string text(*h, static_cast<size_t>(GetHandleSize(h)));
            DisposeHandle(h);
            report.add(what, text);
            return 0;
        }
        case WAVE: {
            WaveHandle w = ParseCmdWave();
            if (!w) return report.fail(what, ERR_NO_WAVE);
            report.add(what, waveName(w));
            return 0;
        }
        case WAVENAME:
        case NUMVAR:
        case STRVAR:
            err = step == WAVENAME ? ParseCmdWaveName(name)
                  : step == NUMVAR ? ParseCmdNumVarName(name)
                                   : ParseCmdStrVarName(name);
            if (err != 0) return report.fail(what, err, std::string(":") + name);
            report.add(what, name);
            return 0;
        case FOLDER:
        case FOLDEROPT: {
            // A folder that no call stores, so that a stored null shows.
            int32_t notAFolder = 0;
            auto folder = reinterpret_cast<FolderHandle>(&notAFolder);
            err = ParseCmdFolderAndName(&folder, name, step == FOLDEROPT ? 1 : 0);
            if (err != 0) return report.fail(what, err);
            report.add(what, folderAndName(folder, name));
            return 0;
        }
        case KEYWORD:
            err = ParseCmdKeyword(kShapes, &shapeIndex);
            if (err != 0) return report.fail(what, err, ":" + std::to_string(shapeIndex));
            report.add(what, std::to_string(shapeIndex));
            return 0;
        case ATEND: report.add(what, std::to_string(AtCmdEnd())); return 0;
        case CHECK:
            if ((err = CheckCmdEnd()) != 0) return report.fail(what, err);
            report.add(what, "0");
            return 0;
        case FLAG: {
            const int letter = NextFlagLetter("ABW");
            if (letter < 0)
                return report.fail(what, VORN_ERR_BAD_FLAG, ":" + std::to_string(letter));
            report.add(what, character(letter));
            return 0;
        }
        case NULLITEMS: {
            // Each service that writes into the caller's memory, given none.
            std::string results;
            for (int code : kOutputServices) {
                if (!results.empty()) results += ',';
                results += std::to_string(HostCall3(code, 0, 0, 0));
            }
            report.add(what, results);
            return 0;
        }
        default: return report.fail(what, VORN_ERR_BAD_KEYWORD);
    }
}

int parseArgs(Report& report) {
    int32_t shapeIndex = 7;  // KEYWORD's index, kept from step to step
    std::string prefixes;    // PEEK and ATEND steps waiting for the next step word
    for (;;) {
        int32_t step = -1;
        const int err = ParseCmdKeyword(kSteps, &step);
        for (char prefix : prefixes) runStep(prefix, report, shapeIndex);
        prefixes.clear();
        if (err == CMD_AT_END) return 0;
        if (err != 0) return report.fail("step", err);
        if (step == PEEK || step == ATEND) {
            prefixes += static_cast<char>(step);
            continue;
        }
        if (const int code = runStep(step, report, shapeIndex)) return code;
    }
}

int parseFlags(Report& report) {
    int32_t bits = 0x100;
    for (;;) {
        const int letter = NextFlagLetter("BKNTWX");
        if (letter == 0) break;
        if (letter < 0) return report.fail("flag", VORN_ERR_BAD_FLAG, ":" + std::to_string(letter));
        const std::string what(1, static_cast<char>(letter));
        // Flags with values take their "=" here; /B leaves it to the library.
        if (letter != 'B' && PeekCmdChar() == '=') TakeCmdChar();
        int err = 0;
        switch (letter) {
            case 'B':
                if ((err = SetFlagBitFromCmd(1, &bits)) != 0) return report.fail(what, err);
                report.add(what, hex(bits));
                break;
            case 'K': {
                double k = 0;
                if ((err = ParseCmdFlagNumber(&k)) != 0) return report.fail(what, err);
                report.add(what, number(k));
                break;
            }
            case 'N': {
                char name[NAME_BUFFER_SIZE];
                if ((err = ParseCmdName(name)) != 0) return report.fail(what, err);
                report.add(what, name);
                break;
            }
            case 'T': {
                char title[TEXT_BUFFER_SIZE];
                if ((err = ParseCmdString(title)) != 0) return report.fail(what, err);
                report.add(what, title);
                break;
            }
            case 'W': {
                if (PeekCmdChar() != '(') return report.fail(what, ERR_NEED_PAREN);
                TakeCmdChar();
                double edges[4] = {};
                for (int i = 0; i < 3 && err == 0; ++i) err = ParseCmdNumber(&edges[i]);
                if (err == 0) err = ParseCmdNumberOpt(&edges[3], CMD_END_PAREN);
                if (err != 0) return report.fail(what, err);
                report.add(what, number(edges[0]) + "," + number(edges[1]) + "," +
                                     number(edges[2]) + "," + number(edges[3]));
                break;
            }
            case 'X': {
                FolderHandle folder = nullptr;
                char name[NAME_BUFFER_SIZE];
                if ((err = ParseCmdFolderAndName(&folder, name, 1)) != 0)
                    return report.fail(what, err);
                report.add(what, folderAndName(folder, name));
                break;
            }
            default: return report.fail(what, VORN_ERR_BAD_FLAG);
        }
    }
    if (const int err = CheckCmdEnd()) return report.fail("end", err);
    return 0;
}

int parsePairs(Report& report) {
    if (PeekCmdChar() != '{') return report.fail("brace", ERR_NEED_BRACE);
    TakeCmdChar();
    for (bool first = true;; first = false) {
        if (PeekCmdChar() == '}') {
            TakeCmdChar();
            break;
        }
        if (!first) {
            if (PeekCmdChar() != ',') return report.fail("separator", ERR_PAIR_SEPARATOR);
            TakeCmdChar();
        }
        if (PeekCmdChar() != '(') return report.fail("pair", ERR_PAIR_START);
        TakeCmdChar();
        double x = 0, y = 0;
        if (const int err = ParseCmdNumberOpt(&x, CMD_END_COMMA)) return report.fail("x", err);
        if (const int err = ParseCmdNumberOpt(&y, CMD_END_PAREN)) return report.fail("y", err);
        report.add("pair", number(x) + "," + number(y));
    }
    if (const int err = CheckCmdEnd()) return report.fail("end", err);
    return 0;
}

int parseLoadFlags(Report& report) {
#if ZUL_OLD_LEVEL
    int32_t flags = -1;
    char name[NAME_BUFFER_SIZE] = "junk";
    char path[NAME_BUFFER_SIZE] = "junk";
    const int err = ParseLoadFileFlags("BE", &flags, name, path);
    report.add("flags", hex(flags));
    report.add("name", name);
    report.add("path", path);
    if (err != 0) return report.fail("load", err);
    return 0;
#else
    report.add("load", "unavailable");
    return 0;
#endif
}

int runOperation(int index) {
    Report report;
    int result = 0;
    switch (index) {
        case OP_ARGS: result = parseArgs(report); break;
        case OP_FLAGS: result = parseFlags(report); break;
        case OP_PAIRS: result = parsePairs(report); break;
        case OP_LOAD_FLAGS: result = parseLoadFlags(report); break;
        default: return 0;
    }
    report.send();
    return result;
}

void ZUL_CDECL entry() {
    // Read the message before any callback overwrites the record.
    const int message = GetZULMessage();
    const int index = static_cast<int>(GetZULItem(1));
    const int result = message == MSG_COMMAND ? runOperation(index) : 0;
    SetZULResult(result);
}

}  // namespace

ZUL_MAIN(record) {
    const int version = ZULInit(record);
    SetZULEntry(entry);
    SetZULResult(0);
    return version;
}
