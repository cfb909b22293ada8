// The value prompt of the transforms: one line asking for an X and a Y
// value, typed as "X", "X,Y" or with "*" for proportional treatment, and
// the reading of each value, fractions as percentages.
#pragma once

#include <string>
#include <string_view>

namespace transform {

// The value of an empty or unreadable entry.
inline constexpr float NoValue = -1e38f;
// The value of a fraction whose entry was left with Esc.
inline constexpr float CancelledFraction = -1e36f;
// Values above this were typed; the moves leave an axis alone below it.
inline constexpr float TypedValueAbove = -1e35f;

// What the prompt gave.
struct ValuePair {
  float x = NoValue;
  float y = NoValue;
  bool proportional = false;  // "*" typed, or X = Y in the scale prompt
};

// Whether the entry was left with Esc.
enum class Escaped : bool { No, Yes };

// One value: the number the text holds (NoValue when it holds none, or
// after Esc); with a "/", a / b * 100, the fraction as a percentage (0 for
// b = 0, CancelledFraction after Esc).
float parseValue(std::string_view text, Escaped escaped = Escaped::No);

// The text of a prompt read as a pair: with a ",", X before the first one
// and Y after it, proportional when the text holds a "*" or X = Y where the
// prompt speaks of "scale"; without one, X the whole text and no Y.
ValuePair valuePairOf(std::string_view text, std::string_view prompt);

// The prompt's popup in screen pixels, already open and current.
struct PromptBox {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
};

// Writes `prompt` at (3, 3) of the open popup `box` and edits `entryText`
// to the right of it; `values` then holds what it reads. Answers false
// when the prompt was left with Esc or by a click outside the popup (the
// key code is then Esc and `values` unchanged).
bool readValuePair(std::string_view prompt, const PromptBox& box, std::string& entryText,
                   ValuePair& values);

}  // namespace transform
