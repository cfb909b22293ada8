// Converting typed texts to numbers and numbers to the texts shown.
#include "ui/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ui {
namespace {

// Text is turned into numbers in two stages: the syntax is checked over the whole text first, then
// the value is computed and range-checked, so trailing characters are refused rather than ignored.
// The parsers answer an empty optional on failure, which the OrZero variants flatten to 0, making
// a bad text and a typed zero look the same. Formatting goes the other way through snprintf. No
// state is kept between calls.
constexpr int kCommonDecimals = 4;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Skips the leading blanks and answers what follows them.
std::string_view afterBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Text of blanks alone gives an empty view; substr(npos) would throw instead.
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// Takes a run of digits from the front of `text`; answers how many.
std::size_t takeDigits(std::string_view& text) {
  std::size_t n = 0;
  while (n < text.size() && isDigit(text[n])) ++n;
  text.remove_prefix(n);
  return n;
}

// Whether `text` (blanks already skipped) is a complete real number.
bool isRealNumber(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  const std::size_t whole = takeDigits(text);
  std::size_t fraction = 0;
  if (!text.empty() && text.front() == '.') {
    text.remove_prefix(1);
    fraction = takeDigits(text);
  }
  // One side of the point may be empty, but not both: "5." has whole 1 and fraction 0 and passes.
  if (whole == 0 && fraction == 0) return false;
  if (!text.empty() && (text.front() == 'e' || text.front() == 'E')) {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (takeDigits(text) == 0) return false;
  }
  return text.empty();
}

}  // namespace

std::optional<float> parseReal(std::string_view text) {
  text = afterBlanks(text);
  // This also keeps out "inf" and "nan", which from_chars would accept, and guarantees that
  // front() below has a character.
  if (!isRealNumber(text)) return std::nullopt;
  // from_chars takes no plus sign.
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || !std::isfinite(value) ||
      std::fabs(value) > std::numeric_limits<float>::max()) {
    return std::nullopt;
  }
  return static_cast<float>(value);
}

std::optional<int16_t> parseWhole(std::string_view text) {
  text = afterBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::string_view digits = text;
  if (takeDigits(text) == 0 || !text.empty()) return std::nullopt;
  int32_t value = 0;
  for (const char c : digits) {
    value = value * 10 + (c - '0');
    // 32768 is let through here so that "-32768" can be read; without a minus it fails the later
    // maximum test. Checking after each digit keeps value at 327689 or less, so long input cannot
    // overflow.
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int16_t>::max()) return std::nullopt;
  return static_cast<int16_t>(value);
}

float realOrZero(std::string_view text) {
  return parseReal(text).value_or(0.0f);
}

int16_t wholeOrZero(std::string_view text) {
  return parseWhole(text).value_or(int16_t{0});
}

std::string formatReal(float value, int width, int decimals) {
  char buffer[64];
  const int n =
      std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, static_cast<double>(value));
  if (n < 0) return std::string();
  // snprintf returns the full length needed even when it truncates, so 64 or more means a second
  // pass into a string of that size.
  if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, n);
  // The largest singles have 39 digits before the point.
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%*.*f", width, decimals, static_cast<double>(value));
  text.resize(static_cast<std::size_t>(n));
  return text;
}

std::string formatReal(float value) {
  return formatReal(value, 0, kCommonDecimals);
}

std::string formatWhole(int value) {
  return std::to_string(value);
}

}  // namespace ui
