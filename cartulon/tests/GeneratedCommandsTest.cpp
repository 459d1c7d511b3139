// Generated load command sequences through the real cartulon.zul: a few
// hundred short runs of the four loaders with flag sets drawn from valid and
// invalid values (NaN, the infinities, 0, -1, huge and tiny numbers, words
// where numbers go, missing and repeated values, names, paths), on small
// generated files, good and damaged, into new and existing waves and
// folders, with data made and killed between them. The test fails with the
// seed that replays the run on a crash, a hang, an error without a text, a
// command refused before it runs that changed anything, a failed load that
// left outputs or touched a wave it would have overwritten (the loaders
// that promise so), and a successful load whose outputs disagree: V_flag
// not the number of waves named in S_waveNames, a named wave missing, or
// a NaN in a line graph's coordinates read from a good file.
//   CARTULON_COMMAND_SEED=<seed> cartulon_test.exe --gtest_filter=*Generated*
#include "CartulonFixture.h"
#include "SDTSTransferFiles.h"

#include "DemGenerator.h"
#include "DlgGenerator.h"
#include "SdtsDlgGenerator.h"

#include "vorn/Data.h"
#include "vorn/HangWatch.h"
#include "vorn/SeededRun.h"

#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace cartulontest;

constexpr int kSequences = 150;
// A command that runs longer than this counts as a hang.
constexpr auto kHangLimit = std::chrono::seconds(30);

enum Op { kDEM, kSDTSDEM, kDLGO, kSDTSDLG };
const char* const kOpNames[] = {"DEMLoadWave", "DEMSDTSLoadWave", "DLGOLoadWave",
                                "DLGSDTSLoadWave"};

// A file a command may name: its full path, and whether the generator made
// it whole (a damaged one may still load).
struct GenFile {
    std::string path;
    bool good;
};

class commandMaker : public vorn::test::seededDraw {
public:
    explicit commandMaker(uint32_t seed) : seededDraw(seed) {}

    // ---- files ----------------------------------------------------------------
    // Bytes with a random stretch overwritten, or cut short.
    std::string damage(std::string bytes) {
        if (bytes.empty()) return bytes;
        const size_t at = static_cast<size_t>(below(static_cast<int>(bytes.size())));
        switch (below(3)) {
            case 0: bytes.resize(at); break;
            case 1: {
                static const std::string chars = "0123456789 .-+DEabz\r\n\x01\xff";
                for (int n = 1 + below(12); n > 0 && at + n < bytes.size(); --n)
                    bytes[at + n] =
                        chars[static_cast<size_t>(below(static_cast<int>(chars.size())))];
                break;
            }
            default: bytes[at] = static_cast<char>(below(256)); break;
        }
        return bytes;
    }

    demgen::DemFile demFile(bool good) {
        demgen::DemFile dem = demgen::regularDem(2 + below(3), 2 + below(4));
        if (percent(30)) dem.accuracy = 1;
        if (percent(20)) dem.system = oneOf(std::vector<int>{0, 2, 3, 99});
        if (percent(20)) dem.horizontalDatum = oneOf(std::vector<int>{0, 2, 3, 4, 9});
        if (good) return dem;
        switch (below(8)) {
            case 0:
                dem.profiles[0].countText =
                    oneOf(std::vector<std::string>{"    -3", "   abc", "999999", "     0"});
                break;
            case 1:
                dem.profiles[0].yText =
                    oneOf(std::vector<std::string>{"nan", "1e999", "-1e30", "  x"});
                break;
            case 2: dem.profiles.back().elevationTexts.push_back({0, "  12ab"}); break;
            case 3:
                dem.cellHeight =
                    oneOf(std::vector<std::string>{"0.0", "-0.3E+02", "1e-300", " nan"});
                break;
            case 4:
                dem.cellWidth =
                    oneOf(std::vector<std::string>{"0.0", "-0.3E+02", "1e-300", "1e300"});
                break;
            case 5: dem.zResolution = oneOf(std::vector<std::string>{"0.0", "nan", "1e300"}); break;
            case 6: dem.columns = oneOf(std::vector<int>{0, -1, 1, 50, 99999}); break;
            default:
                dem.corners[below(8)] = oneOf(std::vector<double>{1e30, -1e30, 0, 4e6 + 3e5});
                break;
        }
        return dem;
    }

    std::string demBytes(bool good) {
        const demgen::Layout layout = oneOf(std::vector<demgen::Layout>{
            demgen::Layout::NoBreaks, demgen::Layout::LineBreaks, demgen::Layout::TrimmedCRLF});
        std::string bytes = demgen::buildDem(demFile(good), layout);
        return good || percent(50) ? bytes : damage(bytes);
    }

    std::string dlgBytes(bool good) {
        dlggen::DlgFile dlg = dlggen::sampleDlg();
        if (percent(20)) dlg.horizontalDatum = oneOf(std::vector<int>{1, 2});
        if (percent(20)) dlg.referenceSystem = oneOf(std::vector<int>{1, 2, 3});
        if (percent(20))
            dlg.categories[0].name =
                oneOf(std::vector<std::string>{"HYDROGRAPHY", "VEGETATION", "", "X"});
        if (!good) {
            switch (below(5)) {
                case 0:
                    dlg.categories[0].lineCount = oneOf(std::vector<int>{-1, 99, 100000000});
                    break;
                case 1:
                    dlg.categories[0].nodeCount = oneOf(std::vector<int>{-5, 7, 2000000000});
                    break;
                case 2: dlg.banner = "NOT A LINE GRAPH"; break;
                case 3: dlg.categories.clear(); break;
                default: break;
            }
        }
        const dlggen::Layout layout = oneOf(std::vector<dlggen::Layout>{
            dlggen::Layout::NoBreaks, dlggen::Layout::LineBreaks, dlggen::Layout::CRLF});
        std::string bytes = dlggen::build(dlg, layout);
        return good || percent(50) ? bytes : damage(bytes);
    }

    // An SDTS raster transfer in a folder of its own; the catalog's path.
    std::string sdtsDem(const std::string& folder, bool good) {
        Modules modules = standardModules();
        if (percent(20))
            modules["TESTXREF.DDF"] = fixture::makeXREF(
                oneOf(std::vector<std::string>{"GEO", "UTM", "SPCS", "XYZ"}),
                oneOf(std::vector<std::string>{"NAS", "NAX", "WGE", "FOO"}), "NGVD", " 18");
        if (!good) {
            auto it = modules.begin();
            std::advance(it, below(static_cast<int>(modules.size())));
            switch (below(4)) {
                case 0: modules.erase(it); break;
                case 1: it->second = damage(it->second); break;
                case 2:
                    modules["TESTRSDF.DDF"] =
                        fixture::makeRSDF(oneOf(std::vector<int>{0, -1, 1, 30000}),
                                          oneOf(std::vector<int>{0, -4, 2, 30000}));
                    break;
                default:
                    modules["TESTIREF.DDF"] = fixture::makeIREF(
                        1, 1, 0, 0, oneOf(std::vector<double>{0, -30, 1e-300}), 30);
                    break;
            }
        }
        writeTransfer(folder, modules);
        return fileFolder() + folder + "\\TESTCATD.DDF";
    }

    // An SDTS line graph transfer in a folder of its own; the catalog's path.
    std::string sdtsDlg(const std::string& folder, bool good) {
        sdtsdlggen::Transfer t =
            percent(50) ? sdtsdlggen::Transfer{} : sdtsdlggen::hydrographyWithSecondLine();
        if (percent(20)) t.xref.hdat = oneOf(std::vector<std::string>{"NAX", "WGE", "FOO"});
        if (percent(20)) t.iref.hfmt = "BFP64";
        if (!good) {
            switch (below(4)) {
                case 0:
                    t.omit.push_back(oneOf(std::vector<std::string>{
                        "IDEN", "XREF", "IREF", "CATS", "STAT", "AHDR", "FF01", "LE01", "NO01",
                        "NP01", "PC01", "AHYF", "DQLC"}));
                    break;
                case 1:
                    t.stats = std::vector<sdtsdlggen::StatRecord>{{"LE01", 1000000}, {"NO01", 5}};
                    break;
                case 2:
                    t.fileOverride[oneOf(std::vector<std::string>{"IDEN", "LE01", "STAT"})] =
                        "NOSUCH.DDF";
                    break;
                default: t.layers[0].lines[0].vertices.clear(); break;
            }
        }
        const std::string dir = sdtsdlggen::writeTransfer(folder, t);
        if (!good && percent(40)) {
            // A module cut short or overwritten on the way.
            const std::map<std::string, std::string> files = sdtsdlggen::buildTransfer(t);
            auto it = files.begin();
            std::advance(it, below(static_cast<int>(files.size())));
            FILE* f = std::fopen((dir + it->first).c_str(), "wb");
            if (f) {
                const std::string bytes = damage(it->second);
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
        }
        return dir + t.catalogFile;
    }

    // The pool of files of each loader, written once per run.
    std::map<Op, std::vector<GenFile>> files;
    void makeFiles() {
        for (int i = 0; i < 6; ++i) {
            const bool good = i < 3;
            const std::string n = std::to_string(i);
            files[kDEM].push_back(
                {writeFile("gen" + n + (percent(20) ? ".txt" : ".dem"), demBytes(good)), good});
            files[kDLGO].push_back(
                {writeFile(
                     "gen" + n + oneOf(std::vector<std::string>{".do", ".opt", ".dlg", ".OPT"}),
                     dlgBytes(good)),
                 good});
            files[kSDTSDEM].push_back({sdtsDem("gendem" + n, good), good});
            files[kSDTSDLG].push_back({sdtsDlg("gendlg" + n, good), good});
        }
        vorn::setSymbolicPath("gen", fileFolder().substr(0, fileFolder().size() - 1));
    }

    // ---- commands ---------------------------------------------------------------
    std::string number() {
        static const std::vector<std::string> values = {
            "(0/0)",     "(1/0)", "(-1/0)", "1e999", "0", "-1", "1e-320", "(2^31)",
            "(-2^31-1)", "1e300", "-9999",  "2",     "4", "16", "32",     "3",
            "8",         "80",    "66",     "4.7",   "1", "5",  "17",     "13",
            "23",        "24",    "abc",    "\"2\"", "",
        };
        return oneOf(values);
    }
    std::string name() {
        static const std::vector<std::string> values = {
            "w",
            "DEMWave",
            "t",
            "out",
            "keep",
            "v",
            "'liberal name'",
            "a234567890123456789012345678901",
            "a2345678901234567890123456789012345",
            "1bad",
            "root:x",
            "",
            "\"w\"",
        };
        return oneOf(values);
    }
    std::string projection() {
        if (percent(15))
            return oneOf(std::vector<std::string>{"{1}", "{}", "{1,2,3,4,5}", "1", "{1,13,,2}"});
        std::string m = "{" + oneOf(std::vector<std::string>{"1", "2", "3", "0", "7", number()}) +
                        "," +
                        oneOf(std::vector<std::string>{"13", "14", "23", "-1", "24", number()});
        if (percent(70)) {
            m += "," + oneOf(std::vector<std::string>{"17", "18", "-18", "0", "61", "3104", "4999",
                                                      number()});
            if (percent(80))
                m += "," + oneOf(std::vector<std::string>{"1", "2", "5", "0", "3", number()});
        }
        return m + "}";
    }
    std::string flag() {
        switch (below(17)) {
            case 0: return percent(50) ? "/A" : "/A=" + name();
            case 1: return "/D";
            case 2: return percent(40) ? "/F" : "/F=" + name();
            case 3: return "/I";
            case 4:
                return "/L=" + (percent(50) ? oneOf(std::vector<std::string>{"-9999", "0", "7.5"})
                                            : number());
            case 5:
                if (percent(50))
                    return "/M=" +
                           oneOf(std::vector<std::string>{"{1,13}", "{2,13,17,2}", "{2,13,18,1}",
                                                          "{3,13,3104,1}", "{1,23}", "{0,13}"});
                return "/M=" + projection();
            case 6: return percent(40) ? "/N" : "/N=" + name();
            case 7: return "/O";
            case 8: return "/P=" + oneOf(std::vector<std::string>{"gen", "nosuch", "", "sdts"});
            case 9: return "/Q";
            case 10: return "/V";
            case 11: return "/W";
            case 12: return "/X";
            case 13:
                return "/Y=" + (percent(50) ? oneOf(std::vector<std::string>{"2", "4", "16", "32"})
                                            : number());
            case 14:
                return oneOf(
                    std::vector<std::string>{"/Z", "/", "/Y", "/L", "/M", "/A=", "/O=1", "/Q/Q"});
            default:
                return oneOf(
                    std::vector<std::string>{"/O", "/Q", "/O/A=t", "/N=w", "/F=out", "/N=DEMWave"});
        }
    }
    // The file parameter: a file of the loader (or of another), a name
    // relative to a symbolic path, one that does not exist, a folder, an
    // overlong path, or none.
    std::string fileParam(Op op, GenFile* chosen) {
        const int r = below(100);
        if (r < 60) {
            *chosen = oneOf(files[op]);
            return vorn::test::quoted(chosen->path);
        }
        if (r < 70) {
            const GenFile& f = oneOf(files[static_cast<Op>(below(4))]);
            return vorn::test::quoted(f.path);
        }
        if (r < 75) return vorn::test::quoted(fileFolder() + "nosuch.dem");
        if (r < 80) return vorn::test::quoted(fileFolder());
        if (r < 83) return vorn::test::quoted(std::string(300, 'x') + ".dem");
        if (r < 88)
            return oneOf(
                std::vector<std::string>{"\"gen0.dem\"", "\"gen1.do\"", "\"\"", "5", "gen0"});
        return "";
    }
    std::string load(Op op, GenFile* chosen) {
        std::string line = kOpNames[op];
        for (int i = below(4); i > 0; --i) line += flag();
        const std::string file = fileParam(op, chosen);
        return file.empty() ? line : line + " " + file;
    }

    // Data made, changed or killed: names the loaders make or clash with.
    std::string dataChange() {
        static const std::vector<std::string> names = {
            "DEMWave", "w",           "tNO_X", "tNO_Y", "tAR_X", "tLI0_X",  "tLI1_Y",
            "v",       "S_waveNames", "NO_X",  "LI0_X", "wNO_X", "DEMWave0"};
        const std::string n = oneOf(names);
        const int r = below(100);
        if (r < 30) return "Make/O/N=" + std::to_string(1 + below(4)) + " " + n + " = 7";
        if (r < 35) return "Make/O/T/N=2 " + n;
        if (r < 50) return "KillWaves/Z " + n;
        if (r < 60) return "Variable/G " + n + " = 3";
        if (r < 65) return "String/G " + n + " = \"s\"";
        if (r < 75)
            return "NewDataFolder/O " +
                   oneOf(std::vector<std::string>{"out", "keep", "sub", "DEMWave", "w"});
        if (r < 82)
            return "KillDataFolder/Z " +
                   oneOf(std::vector<std::string>{"out", "keep", "sub", "root:sub"});
        return "SetDataFolder " +
               oneOf(std::vector<std::string>{"root:", "root:sub", "root:out", "::"});
    }

private:
};

bool isOutputLine(const std::string& line) {
    for (const char* name : {"V_flag", "S_fileName", "S_path", "S_waveNames"}) {
        const std::string var = std::string("variable ") + name + " ";
        const std::string str = std::string("string ") + name + " ";
        if (line.rfind(var, 0) == 0 || line.rfind(str, 0) == 0) return true;
    }
    return false;
}

// The lines of the data tree's dump, each with its line end.
std::vector<std::string> treeLines(const std::string& tree) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < tree.size();) {
        size_t end = tree.find('\n', at);
        end = end == std::string::npos ? tree.size() : end + 1;
        lines.push_back(tree.substr(at, end - at));
        at = end;
    }
    return lines;
}

// The data tree cut into its objects, each under its folder's path, without
// the four output variables of every load.
std::map<std::string, std::string> objects(const std::string& tree) {
    std::map<std::string, std::string> out;
    std::string folder, key;
    for (const std::string& line : treeLines(tree)) {
        if (line.rfind("  ", 0) == 0) {  // a wave's further lines
            if (!key.empty()) out[key] += line;
            continue;
        }
        if (line.rfind("folder ", 0) == 0) {
            folder = line.substr(7, line.size() - 8);
            key = line;
        } else if (line.rfind("current ", 0) == 0) {
            key = "current";
        } else if (isOutputLine(line)) {
            key.clear();
            continue;
        } else {
            const size_t space = line.find(' ', line.find(' ') + 1);
            key = folder + " " + line.substr(0, space);
        }
        out[key] += line;
    }
    return out;
}

// The output variables of the tree, each with its folder's path.
std::set<std::string> outputLines(const std::string& tree) {
    std::set<std::string> out;
    std::string folder;
    for (const std::string& line : treeLines(tree)) {
        if (line.rfind("folder ", 0) == 0) folder = line;
        if (isOutputLine(line)) out.insert(folder + line);
    }
    return out;
}

// What a command refused before its routine ran may change: nothing but
// the output variables the host makes, when missing, before it calls the
// routine (0 and empty texts).
std::string refusalChange(const std::string& before, const std::string& after) {
    if (objects(before) != objects(after)) return "an object changed";
    const std::set<std::string> was = outputLines(before), is = outputLines(after);
    for (const std::string& line : was)
        if (!is.count(line)) return "an output variable changed: " + line;
    for (const std::string& line : is) {
        if (was.count(line)) continue;
        const bool empty = line.find("variable V_flag 0 0 complex 0\n") != std::string::npos ||
                           (line.size() > 3 && line.compare(line.size() - 3, 3, "\"\"\n") == 0);
        if (!empty) return "an output variable was set: " + line;
    }
    return "";
}

// The loaders' codes that only the reading of the flags gives, before the
// file is looked at: Vorn's 9 (a DEM flag for a line graph) and 101, the
// number types refused, and the flag numbers refused.
bool refusedWhileParsing(int err) {
    static const std::set<int> codes = {9,     101,   10002, 10010, 10011, 10012,
                                        10018, 10019, 10021, 10022, 10024};
    return codes.count(err) > 0;
}

std::vector<std::string> splitNames(const std::string& list) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < list.size()) {
        const size_t semi = list.find(';', at);
        if (semi == std::string::npos) break;
        out.push_back(list.substr(at, semi - at));
        at = semi + 1;
    }
    return out;
}

// Whether the command line carries the flag letter as a flag of its own.
bool hasFlag(const std::string& line, char letter) {
    for (size_t at = line.find('/'); at != std::string::npos; at = line.find('/', at + 1)) {
        if (at + 1 < line.size() && line[at + 1] == letter &&
            (at + 2 >= line.size() || line[at + 2] == '/' || line[at + 2] == ' ' ||
             line[at + 2] == '='))
            return true;
    }
    return false;
}

class GeneratedCommandsTest : public CartulonTest {};

TEST_F(GeneratedCommandsTest, LoadSequencesNeitherCrashNorHangNorFailWithoutText) {
    vorn::test::seededRun seeded("CARTULON_COMMAND_SEED", kHangLimit);
    const uint32_t seed = seeded.seed();
    SCOPED_TRACE(seeded.replay());
    commandMaker make(seed);
    make.makeFiles();
    int commands = 0, loaded = 0, refused = 0, failed = 0;
    for (int sequence = 0; sequence < kSequences && !HasFailure(); ++sequence) {
        vorn::data::resetData();
        vorn::clearHistory();
        std::vector<std::string> lines;
        for (int i = make.below(4); i > 0; --i) lines.push_back(make.dataChange());
        for (int step = 2 + make.below(4); step > 0; --step) {
            if (make.percent(30)) lines.push_back(make.dataChange());
            lines.push_back("load");
        }
        std::string sofar;
        for (const std::string& planned : lines) {
            const Op op = static_cast<Op>(make.below(4));
            GenFile chosen{"", false};
            const std::string line = planned == "load" ? make.load(op, &chosen) : planned;
            seeded.at(sequence, line);
            sofar += line + "\n";
            auto fail = [&](const std::string& what) {
                ADD_FAILURE() << what << "\nat: " << line << "\nin sequence " << sequence << ":\n"
                              << sofar << "history:\n"
                              << vorn::history();
            };
            if (planned != "load") {
                run(line);  // a refusal here (no such folder) changes nothing that matters
                continue;
            }
            ++commands;
            // Now and then the user stops the load, or the open-file dialog
            // (when it opens) is answered with a file.
            const bool abort = make.percent(8);
            if (abort) vorn::setAbortAfter(make.below(4));
            if (make.percent(10))
                vorn::scriptDialogAnswer({.fileName = make.oneOf(make.files[op]).path});
            const std::string before = vorn::test::dataTreeText();
            vorn::clearHistory();
            const int err = run(line);
            vorn::setAbortAfter(-1);
            vorn::clearDialogScript();
            const std::string after = vorn::test::dataTreeText();
            const std::string history = vorn::history();
            if (err != 0 && err != -1) {
                const std::string text = vorn::commandErrorText(err);
                if (text.empty() || text == "Error " + std::to_string(err) + ".") {
                    fail("error " + std::to_string(err) + " without a text");
                    break;
                }
            }
            const bool quiet = hasFlag(line, 'Q');
            const bool loading = history.find("Loading GIS data from") != std::string::npos;
            if (err == -1 || (err != 0 && !loading && (!quiet || refusedWhileParsing(err)))) {
                // Refused before anything was read, or the dialog cancelled:
                // nothing changed, the output variables included.
                ++refused;
                const std::string change = refusalChange(before, after);
                if (!change.empty()) {
                    fail("refused with " + std::to_string(err) + " (" +
                         vorn::commandErrorText(err) + ") but " + change + ":\nbefore\n" + before +
                         "after\n" + after);
                    break;
                }
                continue;
            }
            if (err != 0) {
                ++failed;
                if (err == 10008 || (!loading && quiet)) continue;
                // A failed load: the DEM loaders and the optional-format
                // loader leave every object as it was; the optional-format
                // loader makes nothing either (a DEM loader keeps a wave it
                // made).
                if (op == kSDTSDLG) continue;
                const auto was = objects(before), is = objects(after);
                for (const auto& [key, text] : was) {
                    const auto now = is.find(key);
                    if (now == is.end() || now->second != text) {
                        fail("failed with " + std::to_string(err) + " and changed " + key +
                             ":\nbefore\n" + text + "after\n" +
                             (now == is.end() ? std::string("<gone>\n") : now->second));
                        break;
                    }
                }
                if (op == kDLGO && !HasFailure()) {
                    for (const auto& [key, text] : is)
                        if (!was.count(key)) {
                            fail("failed with " + std::to_string(err) + " and left " + text);
                            break;
                        }
                }
                if (HasFailure()) break;
                continue;
            }
            // A load: its folder variable names the folder of its outputs,
            // where V_flag counts the waves S_waveNames names, each there.
            ++loaded;
            const char* folderVar =
                op == kDEM || op == kSDTSDEM ? "S_DEM_DataFolder" : "S_DLG_DataFolder";
            vorn::data::StrVar* path = vorn::data::findStrVar(vorn::data::current(), folderVar);
            if (!path) {
                fail(std::string("loaded without ") + folderVar);
                break;
            }
            vorn::data::Folder* outputs = vorn::data::findFolderByPath(
                vorn::data::root(), vorn::data::strVarText(*path), nullptr);
            if (!outputs) {
                fail(std::string(folderVar) + " names no folder: " + vorn::data::strVarText(*path));
                break;
            }
            const vorn::data::NumVar* vFlag = vorn::data::findNumVar(*outputs, "V_flag");
            const vorn::data::StrVar* names = vorn::data::findStrVar(*outputs, "S_waveNames");
            if (!vFlag || !names) {
                fail("no V_flag or S_waveNames in " + vorn::data::strVarText(*path));
                break;
            }
            const std::vector<std::string> made = splitNames(vorn::data::strVarText(*names));
            if (vFlag->re != static_cast<double>(made.size()) || (made.empty() && op != kSDTSDLG)) {
                fail("V_flag " + std::to_string(vFlag->re) + " for the waves " +
                     vorn::data::strVarText(*names));
                break;
            }
            // Only a good file, named and not chosen in the dialog.
            const bool fromGoodFile = chosen.good && !hasFlag(line, 'I') && !hasFlag(line, 'M');
            for (const std::string& n : made) {
                const vorn::data::Wave* w = vorn::data::findWave(*outputs, n);
                if (!w) {
                    fail("S_waveNames names " + n + ", which is not in " +
                         vorn::data::strVarText(*path));
                    break;
                }
                if ((op == kDLGO || op == kSDTSDLG) && fromGoodFile) {
                    for (double v : waveValues(w))
                        if (std::isnan(v)) {
                            fail("NaN in " + n + " of a good file");
                            break;
                        }
                }
                if (HasFailure()) break;
            }
            if (HasFailure()) break;
        }
    }
    std::printf("%d sequences, %d loads: %d loaded, %d refused unchanged, %d failed\n", kSequences,
                commands, loaded, refused, failed);
}

}  // namespace
