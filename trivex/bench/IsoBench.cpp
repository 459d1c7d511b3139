// Times of Trivex's isosurface, in-process through the stand-in host: a
// distance field of n^3 elements whose surface is a sphere, saved to a wave
// of triangles (SAVETOWAVE, marching tetrahedra), drawn into a plot window
// of the case's size by marching tetrahedra and by marching cubes (a
// compile and draw: setting the iso value makes the scene compile again,
// which extracts the surface and compiles its GL calls, and draw once), and
// drawn again from what was compiled (the draw alone, by a ModifyTrivex
// command that changes nothing). The extraction that these read is also
// timed on its own, as the library does it (marching tetrahedra as the save
// takes them, and with the fill's normals; marching cubes with normals),
// into new memory on every run and, as the "reused=" field, into the
// buffers of the run before. Reports; asserts nothing beyond a check that
// the triangles lie on the sphere.
//   trivex_iso_bench.exe FOLDER RUNS
#include "HostBench.h"
#include "IsoExtract.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

// A 32-bit float wave of n x n x n elements holding the file's values.
bool volumeFromFile(const std::string& name, const std::string& path, int32_t n) {
    std::string bytes;
    if (!hostbench::readBytes(path, &bytes)) return false;
    if (bytes.size() != static_cast<size_t>(n) * n * n * sizeof(float)) return false;
    vorn::data::Wave* wave = nullptr;
    if (vorn::data::createWave(vorn::data::current(), name, 2, {n, n, n, 0}, true, &wave) || !wave)
        return false;
    std::memcpy(vorn::waveData(wave->handle), bytes.data(), bytes.size());
    return true;
}

int run(const std::string& command) {
    const int err = vorn::executeCommand(command, false);
    vorn::clearHistory();
    return err;
}

std::string failed(const std::string& command, int err) {
    return command + ": error " + std::to_string(err) + " " + vorn::commandErrorText(err);
}

// Every vertex of the saved triangles lies within one cell of the sphere.
std::string checkSaved(const hostbench::Case& c) {
    const vorn::data::Wave* wave = vorn::data::findWave(vorn::data::current(), "tris");
    if (!wave) return "no wave of triangles";
    const auto sizes = vorn::waveDimSizes(wave->handle);
    if (sizes[1] != 3 || sizes[0] <= 0 || sizes[0] % 3) return "not a rows x 3 wave of triangles";
    const auto* v = reinterpret_cast<const float*>(vorn::waveData(wave->handle));
    const double centre = (c.number("n") - 1) / 2, radius = c.number("iso");
    const int32_t rows = sizes[0];
    for (int32_t r = 0; r < rows; ++r) {
        const double dx = v[r] - centre, dy = v[r + rows] - centre, dz = v[r + 2 * rows] - centre;
        if (std::fabs(std::sqrt(dx * dx + dy * dy + dz * dz) - radius) > 1)
            return "vertex " + std::to_string(r) + " off the sphere";
    }
    return {};
}

}  // namespace

// Every vertex within one cell of the sphere.
std::string checkMesh(const trivex::isoMesh& mesh, const hostbench::Case& c) {
    if (mesh.triangleCount() == 0) return "no triangles";
    const double centre = (c.number("n") - 1) / 2, radius = c.number("iso");
    for (size_t p = 0; p < mesh.vertices.size(); p += 3) {
        const double dx = mesh.vertices[p] - centre, dy = mesh.vertices[p + 1] - centre,
                     dz = mesh.vertices[p + 2] - centre;
        if (std::fabs(std::sqrt(dx * dx + dy * dy + dz * dz) - radius) > 1)
            return "vertex " + std::to_string(p / 3) + " off the sphere";
    }
    return {};
}

// The extraction alone, from the file's values.
void timeExtraction(const hostbench::Case& c, const hostbench::Options& options) {
    std::string bytes;
    const int32_t n = static_cast<int32_t>(c.number("n"));
    if (!hostbench::readBytes(hostbench::inputPath(options, c.field("volume")), &bytes) ||
        bytes.size() != static_cast<size_t>(n) * n * n * sizeof(float)) {
        hostbench::reportError(c, "cannot read " + c.field("volume"));
        return;
    }
    trivex::sampleGrid grid;
    const int32_t sizes[4] = {n, n, n, 0};
    grid.init(bytes.data(), 2, sizes);
    trivex::isoRequest request;
    request.iso = c.number("iso");
    request.method =
        c.name == "iso_extract_cubes" ? trivex::isoMethod::cubes : trivex::isoMethod::tetrahedra;
    request.normals = c.name != "iso_extract_tetra";
    for (double& step : request.normalSteps) step = 0.01;
    // Fresh: each run's triangles in new memory, as a caller that keeps
    // nothing between extractions has them (the case's time). Reused: the
    // buffers of the run before serve again (the "reused=" field), as the
    // reference's reused mode keeps its freed memory.
    trivex::isoMesh mesh;
    const double reused = hostbench::medianSeconds(options, [&] {
        const int err = trivex::extractIsoSurface(grid, request, mesh);
        return err ? "error " + std::to_string(err) : std::string();
    });
    hostbench::timeCase(
        c, options,
        [&] {
            trivex::isoMesh fresh;
            const int err = trivex::extractIsoSurface(grid, request, fresh);
            if (err) return "error " + std::to_string(err);
            mesh = std::move(fresh);
            return std::string();
        },
        [&] { return checkMesh(mesh, c); }, nullptr,
        [&] {
            // The run's triangles go before the next run, untimed.
            mesh = trivex::isoMesh();
            return std::string();
        },
        hostbench::Measure(), [reused] { return hostbench::reusedField(reused); });
}

int main(int argc, char** argv) {
    hostbench::Options options;
    if (!hostbench::parseOptions(argc, argv, &options)) return 2;
    const auto module = hostbench::loadModule("trivex.zul");
    if (!module) return 1;
    // Without a window (no X server on the display) the line names the
    // display, not what Trivex made of the missing window.
    if (const std::string problem = hostbench::commandRun("NewTrivex/N=IsoBench")();
        !problem.empty()) {
        std::printf("iso_save\t-\terror\t%s\n", problem.c_str());
        return 1;
    }
    void* window = nullptr;
    const char* windowName = "IsoBench";
    module->sendMessage(
        19, {reinterpret_cast<ZULItem>(windowName), reinterpret_cast<ZULItem>(&window)});
    std::string loaded;
    for (const hostbench::Case& c : hostbench::readManifest(
             options, {"iso_save", "iso_extract_tetra", "iso_extract_normals", "iso_extract_cubes",
                       "iso_draw_tetra", "iso_redraw_tetra", "iso_draw_cubes"})) {
        if (c.name.rfind("iso_extract", 0) == 0) {
            timeExtraction(c, options);
            continue;
        }
        const std::string iso = c.field("iso");
        auto error = [&c](const std::string& what) { hostbench::reportError(c, what); };
        if (loaded != c.field("volume")) {
            run("RemoveFromTrivex object=*, displayItemNumber=-1");
            run("KillWaves/Z vol, tris");
            if (!volumeFromFile("vol", hostbench::inputPath(options, c.field("volume")),
                                static_cast<int32_t>(c.number("n")))) {
                error("cannot read " + c.field("volume"));
                loaded.clear();
                continue;
            }
            loaded = c.field("volume");
            const std::string make = "AppendToTrivex/D isoSurface=vol,name=iso";
            if (int err = run(make)) {
                error(failed(make, err));
                loaded.clear();
                continue;
            }
        }
        const std::string setIso = "ModifyTrivex ModifyObject=iso property={isoValue," + iso + "}";
        if (c.name == "iso_save") {
            const std::string save = "ModifyTrivex ModifyObject=iso property={saveToWave,\"tris\"}";
            hostbench::timeCase(
                c, options,
                [&] {
                    run("KillWaves/Z tris");
                    if (int err = run(setIso)) return failed(setIso, err);
                    if (int err = run(save)) return failed(save, err);
                    return std::string();
                },
                [&c] { return checkSaved(c); });
        } else {
            if (!hostbench::sizeClientArea(window, c)) {
                error("cannot size the plot window to " + c.field("width") + " x " +
                      c.field("height"));
                continue;
            }
            const std::string method =
                std::string("ModifyTrivex ModifyObject=iso property={useCube,") +
                (c.name == "iso_draw_cubes" ? "1}" : "0}");
            if (int err = run(method)) {
                error(failed(method, err));
                continue;
            }
            if (c.name == "iso_redraw_tetra") {
                // Compiled once; each run draws what was compiled (a
                // ModifyTrivex command that changes nothing draws the
                // window once).
                if (int err = run(setIso)) {
                    error(failed(setIso, err));
                    continue;
                }
                hostbench::timeCase(c, options, hostbench::commandRun("ModifyTrivex update=1"));
                continue;
            }
            // A changed property compiles the scene again and draws it; the
            // command's own draw has nothing more to show.
            hostbench::timeCase(c, options, [&] {
                if (int err = run(setIso)) return failed(setIso, err);
                return std::string();
            });
        }
    }
    return 0;
}
