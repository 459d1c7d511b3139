// Draw time of a surface, in-process through the stand-in host: a plot
// window of the case's size holds one matrix surface coloured by a colour
// table. "Compile and draw": each run makes the window compile and draw its
// scene again (ModifyTrivex test=1: the compiled lists are dropped, the
// surface is read from its wave into the window's vertex buffer between new
// lists and the scene is drawn, once).
// "Draw": each run draws the scene from the lists compiled before (a
// ModifyTrivex command that changes nothing draws the window). Reports;
// asserts nothing beyond a check that the surface is in the window's
// display list.
//   trivex_bench.exe FOLDER RUNS
#include "HostBench.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    hostbench::Options options;
    if (!hostbench::parseOptions(argc, argv, &options)) return 2;
    const auto module = hostbench::loadModule("trivex.zul");
    if (!module) return 1;
    if (std::string problem = hostbench::commandRun("NewTrivex/N=Bench")(); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    void* window = nullptr;
    const char* windowName = "Bench";
    module->sendMessage(
        19, {reinterpret_cast<ZULItem>(windowName), reinterpret_cast<ZULItem>(&window)});
    for (const hostbench::Case& c :
         hostbench::readManifest(options, {"surface_draw", "surface_redraw"})) {
        const std::string rows = c.field("rows"), columns = c.field("columns");
        // A smooth landscape over the whole table, the window's only object.
        const std::string setup[] = {
            "RemoveFromTrivex object=*, displayItemNumber=-1",
            "Make/O/N=(" + rows + "," + columns + ") land = sin(p / 40) * cos(q / 60)",
            "AppendToTrivex/D surface=land,name=land",
        };
        std::string problem;
        for (const std::string& command : setup)
            if (problem.empty()) problem = hostbench::commandRun(command)();
        if (problem.empty()) problem = hostbench::commandRun("GetTrivex displayNameList")();
        const vorn::data::StrVar* shown =
            vorn::data::findStrVar(vorn::data::current(), "S_DisplayNames");
        if (problem.empty() && (!shown || vorn::data::strVarText(*shown) != "land;"))
            problem = "the surface is not shown";
        if (problem.empty() && !hostbench::sizeClientArea(window, c))
            problem =
                "cannot size the plot window to " + c.field("width") + " x " + c.field("height");
        if (!problem.empty()) {
            hostbench::reportError(c, problem);
        } else if (c.name == "surface_redraw") {
            hostbench::commandRun("ModifyTrivex test=1")();
            hostbench::timeCase(c, options, hostbench::commandRun("ModifyTrivex update=1"));
        } else {
            hostbench::timeCase(c, options, hostbench::commandRun("ModifyTrivex test=1"));
        }
    }
    return 0;
}
