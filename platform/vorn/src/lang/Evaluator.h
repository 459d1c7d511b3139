// Expressions of the host's command language: numbers, texts, variables,
// wave elements, operators and calls of built-in and external functions.
#pragma once

#include "Cursor.h"
#include "Value.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vorn::data {
class Folder;
struct Wave;
}  // namespace vorn::data

namespace vorn::lang {

// The point variables of a wave assignment: p, q, r, s and x, y, z, t.
struct PointContext {
    std::array<double, 4> index{};
    std::array<double, 4> scaled{};
};

class Evaluator {
public:
    explicit Evaluator(Cursor& cursor, const PointContext* points = nullptr)
        : c_(cursor), points_(points) {}

    // Each returns 0 or an error code and leaves the cursor after what it read.
    int32_t expression(Value& out);
    int32_t number(double& out);
    int32_t string(std::string& out);
    // The value of a flag: a number, a name, a call or a parenthesised
    // expression, with an optional sign; it ends at a blank.
    int32_t flagValue(double& out);
    // A wave named next: a name, a data-folder path and name, or $text.
    int32_t waveReference(data::Wave*& out);
    // A data-folder path and an object name ("root:a:w", ":b:w", "w",
    // $text); the folder is the current one for a plain name.
    int32_t folderAndName(data::Folder*& folder, std::string& name);
    // A name, or $text naming something.
    int32_t nameOrReference(std::string& out);

private:
    int32_t logicalOr(Value& v);
    int32_t logicalAnd(Value& v);
    int32_t comparison(Value& v);
    int32_t additive(Value& v);
    int32_t multiplicative(Value& v);
    int32_t power(Value& v);
    int32_t unary(Value& v);
    int32_t primary(Value& v);
    int32_t numberLiteral(Value& v);
    int32_t stringLiteral(Value& v);
    int32_t identifier(Value& v);
    int32_t waveElement(data::Wave& w, Value& v);
    int32_t call(const std::string& name, Value& v);

    Cursor& c_;
    const PointContext* points_;
};

}  // namespace vorn::lang
