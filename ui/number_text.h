// Numbers as the user types and sees them: the one conversion of a typed
// text to a number, and the formatting of numbers with a given width and
// number of decimals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// A real as typed: leading blanks, an optional sign, digits with at most one
// decimal point (".5" and "5." count, "." alone does not), an optional
// exponent, and nothing after. Anything else, and a value beyond the range
// of a single, answers nothing.
std::optional<float> parseReal(std::string_view text);
// A whole number as typed: leading blanks, an optional sign and digits,
// within the 16-bit range; anything else answers nothing.
std::optional<int16_t> parseWhole(std::string_view text);

// The converted value, 0 for a text that is not a valid number.
float realOrZero(std::string_view text);
int16_t wholeOrZero(std::string_view text);

// `value` with `decimals` decimals, padded on the left with blanks to
// `width` characters (0: no minimum width).
std::string formatReal(float value, int width, int decimals);
// The common form: four decimals, no minimum width.
std::string formatReal(float value);
std::string formatWhole(int value);

}  // namespace ui
