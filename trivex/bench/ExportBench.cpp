// Export time of the scenes users plot, in-process through the stand-in
// host, and the memory the exports take:
// - "export_pdf", "export_eps": an n x n surface in box axes, turned, as a
//   PDF or EPS file through ExportTrivex (the feedback pass, gl2ps's depth
//   sort and the writing), with the peak resident memory of the case and
//   the file's size;
// - "export_bmp": the same window as a BMP file, beside the large PDFs;
// - "export_pdf_repeat": the same PDF export of one surface n times in a
//   row, each timed (the median is the row's time), with the process's
//   private memory after the first export and after the last: memory that
//   an export keeps shows as the difference;
// - "scatter_sphere": a scatter of n points with the default sphere
//   markers, exported as a BMP file (its lists compiled and drawn into the
//   bitmap), with the peak resident memory of the case.
// Reports; asserts nothing beyond a check that each file was written.
//   trivex_export_bench.exe FOLDER RUNS
#include "HostBench.h"

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The peak of the process's resident memory while a case runs, in MB: a
// thread reads the working set every few milliseconds from start() until
// peakMB(). (The process's own peak only rises, so that it would give
// every case after a large one that one's figure.)
class residentPeak {
public:
    ~residentPeak() { stop(); }
    void start() {
        stop();
        peak = 0;
        running = true;
        sampler = std::thread([this] {
            while (running) {
                peak = std::max(peak.load(), residentBytes());
                Sleep(5);
            }
        });
    }
    double peakMB() {
        stop();
        return static_cast<double>(std::max(peak.load(), residentBytes())) / (1 << 20);
    }

private:
    static size_t residentBytes() {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        return K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
                   ? counters.WorkingSetSize
                   : 0;
    }
    void stop() {
        running = false;
        if (sampler.joinable()) sampler.join();
    }
    std::atomic<bool> running{false};
    std::atomic<size_t> peak{0};
    std::thread sampler;
};

// A file path as a string of the command language: its backslashes
// doubled, in quotes.
std::string quoted(const std::string& path) {
    std::string text = "\"";
    for (char c : path) text += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return text + "\"";
}

// The process's private memory, in MB.
double privateMB() {
    // The commit charge of the process: its private memory.
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return static_cast<double>(counters.PagefileUsage) / (1 << 20);
}

// Runs the export `count` times in a row: the median time of one, and the
// private memory after the first and after the last.
void repeatCase(const hostbench::Case& c, const hostbench::Run& run, int count) {
    std::vector<double> seconds;
    double first = 0;
    for (int i = 0; i < count; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::string problem = run();
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (!problem.empty()) return hostbench::reportError(c, problem);
        if (i == 0) first = privateMB();
    }
    const double last = privateMB();
    std::sort(seconds.begin(), seconds.end());
    std::printf("%s\t%s\t%.6f\t%d\tfirst_mb=%.0f\tlast_mb=%.0f\n", c.name.c_str(), c.size.c_str(),
                seconds[seconds.size() / 2], count, first, last);
    std::fflush(stdout);
}

// The size of a file in MB, as a field of a case's line.
std::string fileSizeField(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    char field[64];
    std::snprintf(field, sizeof field, "file_mb=%.2f",
                  in ? static_cast<double>(in.tellg()) / (1 << 20) : 0.0);
    return field;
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
    for (const hostbench::Case& c : hostbench::readManifest(
             options,
             {"export_pdf", "export_eps", "export_bmp", "export_pdf_repeat", "scatter_sphere"})) {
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
            const bool pdf = c.name == "export_pdf" || c.name == "export_pdf_repeat",
                       bmp = c.name == "export_bmp";
            setup.push_back("Make/O/N=(" + n + "," + n + ") surf = sin(p/25)*cos(q/25)");
            setup.push_back("AppendToTrivex/D surface=surf");
            setup.push_back("AppendToTrivex/D axes=boxAxes");
            setup.push_back("ModifyTrivex EULER={-60,20,-30}");
            file = out + (bmp   ? "bench-surface.bmp"
                          : pdf ? "bench-surface.pdf"
                                : "bench-surface.eps");
            start = bmp ? "BM" : pdf ? "%PDF" : "%!PS";
            command = "ExportTrivex/O AS=" + quoted(file) + (bmp ? "" : pdf ? ", PDF" : ", EPS");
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
        if (c.name == "export_pdf_repeat") {
            repeatCase(c, hostbench::commandRun(command), std::atoi(c.field("exports").c_str()));
            std::remove(file.c_str());
            continue;
        }
        residentPeak memory;
        memory.start();
        hostbench::timeCase(
            c, options, hostbench::commandRun(command),
            [&file, &start] { return fileCheck(file, start.c_str()); }, nullptr, nullptr,
            [&memory] { return memory.peakMB(); },
            c.name == "export_bmp" ? hostbench::Fields() : [&file] { return fileSizeField(file); });
        std::remove(file.c_str());
    }
    return 0;
}
