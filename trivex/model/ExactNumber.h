// The text of a number that reads back as exactly the same number.
// Host-free.
#pragma once

namespace trivex {

// The shortest decimal text of a value that reads back as exactly the same
// double (or float); infinities and NaN as "%g" writes them. Recreation
// lines write every value this way, so that a rebuilt plot equals the one
// that wrote it.
struct exactNumber {
    char text[32];
};
exactNumber exactDouble(double value);
exactNumber exactFloat(float value);

}  // namespace trivex
