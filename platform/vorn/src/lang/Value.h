// A value of an expression: a number (possibly complex), a text or a wave.
#pragma once

#include <string>

namespace vorn::data {
struct Wave;
}

namespace vorn::lang {

struct Value {
    enum class Kind { Number, String, Wave };
    Kind kind = Kind::Number;
    double re = 0;
    double im = 0;
    bool complex = false;
    std::string text;
    data::Wave* wave = nullptr;

    static Value number(double v) {
        Value out;
        out.re = v;
        return out;
    }
    static Value string(std::string s) {
        Value out;
        out.kind = Kind::String;
        out.text = std::move(s);
        return out;
    }
    bool isNumber() const { return kind == Kind::Number; }
    bool isString() const { return kind == Kind::String; }
};

}  // namespace vorn::lang
