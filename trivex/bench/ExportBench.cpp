// Export time of the scenes users plot, in-process through the stand-in
// host, and the memory a large scatter takes:
// - "export_pdf", "export_eps": an n x n surface in box axes, turned, as a
//   PDF or EPS file through ExportTrivex (the feedback pass, gl2ps's depth
//   sort and the writing);
// - "scatter_sphere": a scatter of n points with the default sphere
//   markers, exported as a BMP file (its lists compiled and drawn into the
//   bitmap), with the process's peak resident memory after the case.
// Reports; asserts nothing beyond a check that each file was written.
//   trivex_export_bench.exe FOLDER RUNS
#include "HostBench.h"

#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The peak of the process's resident memory so far, in MB. It only rises:
// the manifest lists the scatters first, smaller first, so that each
// scatter's figure is its own.
double peakResidentMB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<double>(counters.PeakWorkingSetSize) / (1 << 20);
}

// A file path as a string of the command language: its backslashes
// doubled, in quotes.
std::string quoted(const std::string& path) {
    std::string text = "\"";
    for (char c : path) text += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return text + "\"";
}

std::string fileCheck(const std::string& path, const char* start) {
    std::ifstream in(path, std::ios::binary);
    char head[4] = {};
    in.read(head, sizeof head);
    const size_t n = std::strlen(start);
    if (!in || std::string(head, n) != start) return path + " was not written";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    hostbench::Options options;
    if (!hostbench::parseOptions(argc, argv, &options)) return 2;
    const auto module = hostbench::loadModule("trivex.zul");
    if (!module) return 1;
    const std::string out = vorn::executableFolder();
    // One window for every case, of the cases' size (the manifest gives one
    // size to all of them), holding each case's scene in turn.
    std::string problem = hostbench::commandRun("NewTrivex/N=ex")();
    void* window = nullptr;
    const char* windowName = "ex";
    if (problem.empty())
        module->sendMessage(
            19, {reinterpret_cast<ZULItem>(windowName), reinterpret_cast<ZULItem>(&window)});
    for (const hostbench::Case& c :
         hostbench::readManifest(options, {"export_pdf", "export_eps", "scatter_sphere"})) {
        std::vector<std::string> setup = {"RemoveFromTrivex object=*, displayItemNumber=-1"};
        std::string file, start, command;
        const bool scatter = c.name == "scatter_sphere";
        if (scatter) {
            setup.push_back("Make/O/N=(" + c.field("points") +
                            ",3) xyz = mod(p*0.6180339*(q+1.37),1)");
            setup.push_back("AppendToTrivex/D scatter=xyz, name=sc");
            file = out + "bench-scatter.bmp";
            start = "BM";
            command = "ExportTrivex/O AS=" + quoted(file);
        } else {
            const std::string n = c.field("rows");
            const bool pdf = c.name == "export_pdf";
            setup.push_back("Make/O/N=(" + n + "," + n + ") surf = sin(p/25)*cos(q/25)");
            setup.push_back("AppendToTrivex/D surface=surf");
            setup.push_back("AppendToTrivex/D axes=boxAxes");
            setup.push_back("ModifyTrivex EULER={-60,20,-30}");
            file = out + (pdf ? "bench-surface.pdf" : "bench-surface.eps");
            start = pdf ? "%PDF" : "%!PS";
            command = "ExportTrivex/O AS=" + quoted(file) + ", " + (pdf ? "PDF" : "EPS");
        }
        for (const std::string& line : setup)
            if (problem.empty()) problem = hostbench::commandRun(line)();
        if (problem.empty() && !hostbench::sizeClientArea(window, c))
            problem =
                "cannot size the plot window to " + c.field("width") + " x " + c.field("height");
        if (!problem.empty()) {
            hostbench::reportError(c, problem);
            problem.clear();
            continue;
        }
        hostbench::timeCase(
            c, options, hostbench::commandRun(command),
            [&file, &start] { return fileCheck(file, start.c_str()); }, nullptr, nullptr,
            scatter ? hostbench::Measure(peakResidentMB) : hostbench::Measure());
        std::remove(file.c_str());
    }
    return 0;
}
