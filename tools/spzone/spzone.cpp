// spzone: turns one of GCTP's state-plane zone parameter lists (text, four
// lines a zone) into the binary table that GCTP's state-plane code reads at
// run time: one 432-byte record a zone, in the list's order, each holding the
// 32-character zone name, the projection kind as a 32-bit integer and nine
// 64-bit floats, little-endian, the rest of the record zero.
//   spzone INPUT OUTPUT
// Built and run on the build machine, not for Windows.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kRecordSize = 432;
constexpr std::size_t kNameSize = 32;
constexpr std::size_t kFieldWidth = 25;

std::string StripLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

// A number in Fortran's D exponent form, in a field of kFieldWidth characters.
bool ParseField(const std::string& line, std::size_t index, double& value) {
    std::size_t start = index * kFieldWidth;
    if (start >= line.size()) return false;
    std::string field = line.substr(start, kFieldWidth);
    for (char& c : field)
        if (c == 'D' || c == 'd') c = 'E';
    char* end = nullptr;
    value = std::strtod(field.c_str(), &end);
    if (end == field.c_str()) return false;
    while (*end == ' ') ++end;
    return *end == '\0';
}

void PutLittleEndian(unsigned char* out, std::uint64_t bits, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: spzone INPUT OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "spzone: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<unsigned char> table;
    std::string head;
    int zones = 0;
    while (std::getline(in, head)) {
        head = StripLineEnd(head);
        if (head.empty()) continue;
        // Columns: name 1-32, projection kind in column 40.
        if (head.size() < 40) {
            std::cerr << "spzone: short zone line " << zones + 1 << "\n";
            return 1;
        }
        std::string name = head.substr(0, kNameSize);
        name.resize(kNameSize, ' ');
        char kindChar = head[39];
        std::int32_t kind = (kindChar >= '0' && kindChar <= '9') ? kindChar - '0' : 0;

        double parameters[9];
        for (int row = 0; row < 3; ++row) {
            std::string line;
            if (!std::getline(in, line)) {
                std::cerr << "spzone: zone " << zones + 1 << " is cut short\n";
                return 1;
            }
            line = StripLineEnd(line);
            for (int column = 0; column < 3; ++column) {
                if (!ParseField(line, column, parameters[row * 3 + column])) {
                    std::cerr << "spzone: bad number in zone " << zones + 1 << "\n";
                    return 1;
                }
            }
        }

        std::size_t base = table.size();
        table.resize(base + kRecordSize, 0);
        std::memcpy(&table[base], name.data(), kNameSize);
        PutLittleEndian(&table[base + kNameSize], static_cast<std::uint32_t>(kind), 4);
        for (int i = 0; i < 9; ++i) {
            std::uint64_t bits;
            std::memcpy(&bits, &parameters[i], sizeof bits);
            PutLittleEndian(&table[base + kNameSize + 4 + 8 * i], bits, 8);
        }
        ++zones;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(table.data()),
              static_cast<std::streamsize>(table.size()));
    if (!out) {
        std::cerr << "spzone: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
