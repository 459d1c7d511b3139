// vxpwrite DESCRIPTION OUTPUT.vxp: writes the packed experiment that the
// description text describes (its form: the stand-in host's
// writePackedExperiment). Exit code 0 on success, 1 on a bad description,
// 2 when a file cannot be read or written.
#include "vorn/PackedExperiment.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vxpwrite DESCRIPTION OUTPUT.vxp\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vxpwrite: cannot read %s\n", argv[1]);
        return 2;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    vorn::packed::Folder root;
    std::string error;
    if (!vorn::packed::parseDescription(text, root, &error)) {
        std::fprintf(stderr, "vxpwrite: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (vorn::packed::writeFile(argv[2], root) != vorn::packed::Status::ok) {
        std::fprintf(stderr, "vxpwrite: cannot write %s\n", argv[2]);
        return 2;
    }
    return 0;
}
