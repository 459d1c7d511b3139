// Waves of the user's of the kinds a DLG load may overwrite, and the data
// tree as text to compare them before and after a load that fails.
#pragma once

#include "CartulonFixture.h"

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace cartulontest {

// Makes a wave of each name in the current data folder, of five points and
// of these kinds in turn: single floats with a note, scaling, a full scale
// and units; texts; 32-bit integers in two dimensions with scaling and
// dimension texts; complex double floats.
inline void makeUserWaves(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& n = names[i];
        const std::string k = std::to_string(i);
        switch (i % 4) {
            case 0:
                ASSERT_EQ(
                    run("Make/N=5 " + n + " = p + " + k + "; Note " + n + ", \"mine " + k +
                        "\"; SetScale/P x 10, 2, \"m\", " + n + "; SetScale d -1, 1, \"V\", " + n),
                    0);
                break;
            case 1:
                ASSERT_EQ(run("Make/T/N=5 " + n + " = {\"a" + k + "\", \"\", \"c\", \"d\", \"e\"}"),
                          0);
                break;
            case 2: {
                ASSERT_EQ(run("Make/I/N=(5,2) " + n + " = p + 10 * q + " + k +
                              "; SetScale/P y 5, 0.25, \"s\", " + n),
                          0);
                vorn::data::Wave* w = findWave(n);
                ASSERT_TRUE(w);
                w->dimTexts[0][-1] = "rows";
                w->dimTexts[1][1] = "second";
                break;
            }
            default: ASSERT_EQ(run("Make/C/D/N=5 " + n + " = p - " + k), 0);
        }
    }
}

// The data tree as text (treeText) but for what no module can put back into
// a wave it made anew: its change stamp and modification counter, the hash
// of its header, which holds them, and whether an empty point of a text
// wave holds an empty text or none (the library reads both as empty). When
// waves is given, only the waves of those names are kept, and the strings
// S_DLG... that a load writes go.
inline std::string userTreeText(const std::set<std::string>& waves = {}) {
    std::string tree = treeText();
    tree = std::regex_replace(tree, std::regex("header [0-9a-f]+"), "header -");
    tree = std::regex_replace(tree, std::regex("stamp -?[0-9]+ count [0-9]+"), "stamp - count -");
    tree = std::regex_replace(tree, std::regex(" <null>"), " \"\"");
    if (waves.empty()) return tree;
    std::string kept;
    bool inWave = false, keepWave = false;
    size_t at = 0;
    while (at < tree.size()) {
        size_t end = tree.find('\n', at);
        end = end == std::string::npos ? tree.size() : end + 1;
        const std::string line = tree.substr(at, end - at);
        at = end;
        if (line.rfind("wave ", 0) == 0) {
            inWave = true;
            keepWave = waves.count(line.substr(5, line.find(' ', 5) - 5)) > 0;
        } else if (line.rfind("  ", 0) != 0) {
            inWave = false;
        }
        if (inWave ? !keepWave : line.rfind("string S_DLG", 0) == 0) continue;
        kept += line;
    }
    return kept;
}

}  // namespace cartulontest
