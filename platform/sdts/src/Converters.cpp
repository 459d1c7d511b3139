/*
 * Assembles stored octets most significant first and hands the result to the given subfield as a
 * signed integer or a real. A length other than the converter's natural width leaves the subfield
 * without a value.
 */
#include "sdts/sio_8211.h"

#include <cstring>

namespace {

uint64_t bigEndian(const unsigned char* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

void sio_8211Converter_BI16::convert(const unsigned char* bytes, size_t length,
                                     sc_Subfield& out) const {
    if (length != 2) {
        out.setNone();
        return;
    }
    // The unsigned cast keeps the low 16 bits and the signed one reads them as two's complement:
    // FF FE gives 65534, then -2.
    out.setSigned(static_cast<int16_t>(static_cast<uint16_t>(bigEndian(bytes, 2))));
}

void sio_8211Converter_BI32::convert(const unsigned char* bytes, size_t length,
                                     sc_Subfield& out) const {
    if (length != 4) {
        out.setNone();
        return;
    }
    out.setSigned(static_cast<int32_t>(static_cast<uint32_t>(bigEndian(bytes, 4))));
}

void sio_8211Converter_BFP64::convert(const unsigned char* bytes, size_t length,
                                      sc_Subfield& out) const {
    if (length != 8) {
        out.setNone();
        return;
    }
    uint64_t bits = bigEndian(bytes, 8);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    out.setReal(d);
}
