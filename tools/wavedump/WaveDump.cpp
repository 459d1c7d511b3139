// Runs command lines in the stand-in host and writes what the experiment
// then holds, one JSON object per line, for programs that check a module's
// results against another reader's:
//   wavedump.exe [--path NAME=FOLDER ...] MODULE.zul ... -- COMMAND ...
// Modules are files of the plug-ins folder beside the program. Each command
// line runs in order; the first that fails ends the run with its error
// (exit code 1). Then, for every folder from root: down:
//   {"folder": PATH}
//   {"wave": NAME, "folder": PATH, "type": T, "sizes": [...], "delta": [...],
//    "offset": [...], "units": [...], "note": TEXT, "values": [...]}
//   {"variable": NAME, "folder": PATH, "value": V}   numeric (real part)
//   {"string": NAME, "folder": PATH, "value": TEXT}
// Numbers are written so that they read back exactly ("NaN", "Infinity" and
// "-Infinity" for the values JSON has no numbers for); a text wave's values
// are its texts. Finally {"history": TEXT}.
#include "vorn/Data.h"
#include "vorn/Host.h"
#include "vorn/Memory.h"
#include "vorn/Module.h"
#include "vorn/WaveHeader.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string number(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

std::string list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
    return out + "]";
}

void dumpWave(const vorn::data::Wave& w, const std::string& path) {
    const WaveHandle h = w.handle;
    const int32_t type = vorn::waveNumType(h);
    const auto sizes = vorn::waveDimSizes(h);
    std::vector<std::string> sizeItems, deltas, offsets, units, values;
    for (int dim = 0; dim < 4; ++dim) {
        double delta = 0, offset = 0;
        vorn::waveDimScale(h, dim, delta, offset);
        sizeItems.push_back(std::to_string(sizes[dim]));
        deltas.push_back(number(delta));
        offsets.push_back(number(offset));
    }
    for (const std::string& u : w.units) units.push_back(quoted(u));
    const int64_t points = vorn::wavePoints(h);
    if (type == 0) {
        const TextHandle* texts = reinterpret_cast<const TextHandle*>(vorn::waveData(h));
        for (int64_t i = 0; i < points; ++i)
            values.push_back(quoted(texts[i] ? vorn::memory::handleText(texts[i]) : std::string()));
    } else if (vorn::isNumericWaveType(type)) {
        const int64_t slots = points * ((type & 1) ? 2 : 1);
        for (int64_t i = 0; i < slots; ++i)
            values.push_back(number(vorn::readWaveValue(type & ~1, vorn::waveData(h), i)));
    }
    std::printf(
        "{\"wave\": %s, \"folder\": %s, \"type\": %d, \"sizes\": %s, \"delta\": %s, \"offset\": "
        "%s, "
        "\"units\": %s, \"note\": %s, \"values\": %s}\n",
        quoted(w.name).c_str(), quoted(path).c_str(), static_cast<int>(type),
        list(sizeItems).c_str(), list(deltas).c_str(), list(offsets).c_str(), list(units).c_str(),
        quoted(w.note ? vorn::memory::handleText(w.note) : std::string()).c_str(),
        list(values).c_str());
}

void dumpFolder(vorn::data::Folder& f) {
    const std::string path = vorn::data::folderPath(f, 0);
    std::printf("{\"folder\": %s}\n", quoted(path).c_str());
    for (const auto& w : f.waves()) dumpWave(*w, path);
    for (const auto& v : f.numVars())
        std::printf("{\"variable\": %s, \"folder\": %s, \"value\": %s}\n", quoted(v->name).c_str(),
                    quoted(path).c_str(), number(v->re).c_str());
    for (const auto& s : f.strVars())
        std::printf("{\"string\": %s, \"folder\": %s, \"value\": %s}\n", quoted(s->name).c_str(),
                    quoted(path).c_str(), quoted(vorn::data::strVarText(*s)).c_str());
    for (const auto& child : f.children()) dumpFolder(*child);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::unique_ptr<vorn::ZulModule>> modules;
    int i = 1;
    for (; i < argc && std::string(argv[i]) != "--"; ++i) {
        const std::string arg = argv[i];
        if (arg == "--path" && i + 1 < argc) {
            const std::string setting = argv[++i];
            const size_t eq = setting.find('=');
            if (eq == std::string::npos) {
                std::fprintf(stderr, "wavedump: --path NAME=FOLDER, not %s\n", setting.c_str());
                return 2;
            }
            vorn::setSymbolicPath(setting.substr(0, eq), setting.substr(eq + 1));
            continue;
        }
        std::string error;
        auto module = vorn::ZulModule::load(vorn::executableFolder() + "plugins\\" + arg, &error);
        if (!module || !module->started()) {
            std::fprintf(stderr, "wavedump: cannot load %s: %s\n", arg.c_str(), error.c_str());
            return 2;
        }
        modules.push_back(std::move(module));
    }
    for (++i; i < argc; ++i) {
        if (const int err = vorn::executeCommand(argv[i], true)) {
            std::printf("{\"error\": %d, \"command\": %s, \"text\": %s, \"history\": %s}\n", err,
                        quoted(argv[i]).c_str(), quoted(vorn::commandErrorText(err)).c_str(),
                        quoted(vorn::history()).c_str());
            return 1;
        }
    }
    dumpFolder(vorn::data::root());
    std::printf("{\"history\": %s}\n", quoted(vorn::history()).c_str());
    return 0;
}
