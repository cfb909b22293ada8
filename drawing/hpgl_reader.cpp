// The HPGL instruction reader: a byte-at-a-time state machine that names
// each instruction by its first kept characters and splits a coordinate
// list into pairs at its commas while the bytes go by.
#include "drawing/hpgl_reader.h"

#include <algorithm>
#include <array>
#include <limits>

namespace drawing {
namespace {

// What a byte of the plot file is to the reader.
enum class CharClass : uint8_t {
  Dropped,         // anything not listed below: not kept, ends nothing
  Digit,           // 0..9
  Letter,          // A..Z
  Minus,           // -
  Plus,            // +
  Comma,           // ,
  Semicolon,       // ; ends the instruction
  CarriageReturn,  // ends the instruction once a character has been kept
};

constexpr std::array<CharClass, 256> kClasses = [] {
  std::array<CharClass, 256> classes{};
  for (int c = '0'; c <= '9'; ++c) classes[c] = CharClass::Digit;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = CharClass::Letter;
  classes['-'] = CharClass::Minus;
  classes['+'] = CharClass::Plus;
  classes[','] = CharClass::Comma;
  classes[';'] = CharClass::Semicolon;
  classes['\r'] = CharClass::CarriageReturn;
  return classes;
}();

CharClass classOf(uint8_t c) {
  return kClasses[c];
}

// Digits are gathered in an integer while it stays exact; a longer number
// goes on in double precision (where it may grow to infinity and then reads
// as 0, see fieldValue).
constexpr uint64_t kExactDigitsBelow = 100'000'000'000'000'000ULL;  // 10^17
constexpr uint64_t kExactInSingleBelow = uint64_t{1} << 24;
// The most digits the quick read of a field takes; longer ones go byte by byte.
constexpr std::ptrdiff_t kPlainFieldDigits = 9;

// A number of drawing units from its digits. Below 2^24 the digits are
// exact in single precision, and a single division gives the same single
// as dividing in double precision and rounding, only sooner.
float unitsOf(uint64_t digits, bool negative) {
  if (digits == 0) return 0.0f;  // "-0" too: no negative zero in the drawing
  float value = 0.0f;
  if (digits < kExactInSingleBelow) {
    value = static_cast<float>(digits) / static_cast<float>(HpglUnitsPerDrawingUnit);
  } else {
    value = static_cast<float>(static_cast<double>(digits) / HpglUnitsPerDrawingUnit);
  }
  return negative ? -value : value;
}

// The usual field: a few digits with or without a sign, then a comma.
// Answers where the bytes go on after the comma and gives the field's
// value; answers nullptr when the field is anything else or may go on past
// `end`.
const uint8_t* readPlainField(const uint8_t* p, const uint8_t* end, float& value) {
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  const uint8_t* const firstDigit = p;
  const uint8_t* const digitsEnd = firstDigit + std::min(end - firstDigit, kPlainFieldDigits);
  uint64_t digits = 0;
  while (p < digitsEnd && classOf(*p) == CharClass::Digit) {
    digits = digits * 10 + static_cast<uint64_t>(*p++ - '0');
  }
  if (p == firstDigit || p == end || *p != ',') return nullptr;
  value = unitsOf(digits, negative);
  return p + 1;
}

}  // namespace

void HpglReader::startInstruction() {
  phase_ = Phase::Head;
  keptCount_ = 0;
  first_ = 0;
  second_ = 0;
  pendingX_ = false;
  x_ = 0.0f;
  commaSeen_ = false;
  startField();
}

void HpglReader::startField() {
  field_ = Field::Empty;
  negative_ = false;
  huge_ = false;
  digits_ = 0;
  hugeValue_ = 0.0;
}

// The field's number in drawing units. A number beyond the range of a
// single-precision value cannot stand in a drawing and reads as 0, like any
// other malformed number.
float HpglReader::fieldValue() const {
  if (field_ != Field::Digits) return 0.0f;
  if (!huge_) return unitsOf(digits_, negative_);
  const double value = hugeValue_ / HpglUnitsPerDrawingUnit;
  if (!(value <= std::numeric_limits<float>::max())) return 0.0f;
  return static_cast<float>(negative_ ? -value : value);
}

// A field ended by a comma: the x of a pair, or the y that completes it.
void HpglReader::endField(float value, HpglSink& sink) {
  if (pendingX_) {
    sink.coordinate(x_, value);
    pendingX_ = false;
  } else {
    x_ = value;
    pendingX_ = true;
  }
  commaSeen_ = true;
}

// The coordinate list as the usual files have it, plain fields one after
// the other, read in one go with the pair in progress held in locals.
// Answers where the bytes go on: at the first field that is not plain,
// which is then read byte by byte.
const uint8_t* HpglReader::readPlainFields(const uint8_t* p, const uint8_t* end, HpglSink& sink) {
  bool pendingX = pendingX_;
  float x = x_;
  float value = 0.0f;
  const uint8_t* const start = p;
  while (const uint8_t* const next = readPlainField(p, end, value)) {
    p = next;
    if (pendingX) {
      sink.coordinate(x, value);
    } else {
      x = value;
    }
    pendingX = !pendingX;
  }
  if (p != start) commaSeen_ = true;
  pendingX_ = pendingX;
  x_ = x;
  return p;
}

// The list's last field, at the end of the instruction. The pair waiting
// for its y takes it; otherwise it is a lone number, x 0 and y the number,
// unless it is the empty text after a trailing comma. A list without any
// comma always gives its one pair, (0, 0) when it is empty.
void HpglReader::endList(HpglSink& sink) {
  const float value = fieldValue();
  if (pendingX_) {
    sink.coordinate(x_, value);
  } else if (!commaSeen_ || field_ != Field::Empty) {
    sink.coordinate(0.0f, value);
  }
}

// An instruction that ends before its third character: the two-character
// forms of PU, PD and S (PA and PR are already in their list).
void HpglReader::endHead(HpglSink& sink) {
  if (keptCount_ == 1 && first_ == 'S') {
    sink.selectPen(0);  // no third character, which is no digit
  } else if (keptCount_ == 2) {
    if (first_ == 'P' && second_ == 'U') sink.penUp(true);
    if (first_ == 'P' && second_ == 'D') sink.penDown(true);
    if (first_ == 'S') sink.selectPen(1);
  }
}

bool HpglReader::headCharacter(uint8_t c, HpglSink& sink) {
  if (keptCount_ == 0) {
    first_ = c;
    keptCount_ = 1;
    return false;
  }
  if (keptCount_ == 1) {
    second_ = c;
    keptCount_ = 2;
    if (first_ == 'P' && (c == 'A' || c == 'R')) {
      if (c == 'A') {
        sink.plotAbsolute();
      } else {
        sink.plotRelative();
      }
      phase_ = Phase::List;
    } else if (!(first_ == 'P' && (c == 'U' || c == 'D')) && first_ != 'S') {
      phase_ = Phase::Skip;
    }
    return false;
  }
  // The third character: PU and PD have a list, S takes its pen from it.
  if (first_ == 'S') {
    sink.selectPen(classOf(c) == CharClass::Digit ? static_cast<uint8_t>(c - '0') : 0);
    phase_ = Phase::Skip;
    return false;
  }
  if (second_ == 'U') {
    sink.penUp(false);
  } else {
    sink.penDown(false);
  }
  phase_ = Phase::List;
  return true;
}

// A digit of a number that has outgrown the exact integer.
void HpglReader::addHugeDigit(uint8_t c) {
  if (!huge_) {
    huge_ = true;
    hugeValue_ = static_cast<double>(digits_);
  }
  hugeValue_ = hugeValue_ * 10.0 + static_cast<double>(c - '0');
}

std::size_t HpglReader::feed(std::span<const uint8_t> bytes, HpglSink& sink) {
  const uint8_t* const begin = bytes.data();
  const uint8_t* const end = begin + bytes.size();
  const uint8_t* p = begin;
  while (p < end) {
    bool instructionEnds = false;
    switch (phase_) {
      case Phase::Head: {
        const uint8_t c = *p++;
        const CharClass kind = classOf(c);
        if (kind == CharClass::Semicolon || (kind == CharClass::CarriageReturn && keptCount_ > 0)) {
          endHead(sink);
          instructionEnds = true;
        } else if (kind != CharClass::Dropped && kind != CharClass::CarriageReturn) {
          if (headCharacter(c, sink)) --p;  // the list's first character: read it there
        }
        break;
      }
      case Phase::Skip:
        while (p < end && *p != ';' && *p != '\r') ++p;
        if (p < end) {
          ++p;
          instructionEnds = true;
        }
        break;
      case Phase::List:
        while (p < end && !instructionEnds) {
          if (field_ == Field::Empty) {
            const uint8_t* const next = readPlainFields(p, end, sink);
            if (next != p) {
              p = next;
              continue;
            }
          }
          const uint8_t c = *p++;
          switch (classOf(c)) {
            case CharClass::Digit: {
              if (field_ == Field::Invalid) break;
              if (field_ != Field::Digits) {
                field_ = Field::Digits;
                digits_ = 0;
              }
              if (huge_ || digits_ >= kExactDigitsBelow) {
                addHugeDigit(c);
                break;
              }
              // The run of digits that follows, in one go while it stays exact.
              uint64_t digits = digits_ * 10 + static_cast<uint64_t>(c - '0');
              while (p < end && classOf(*p) == CharClass::Digit && digits < kExactDigitsBelow) {
                digits = digits * 10 + static_cast<uint64_t>(*p++ - '0');
              }
              digits_ = digits;
              break;
            }
            case CharClass::Minus:
            case CharClass::Plus:
              if (field_ == Field::Empty) {
                field_ = Field::Sign;
                negative_ = c == '-';
              } else {
                field_ = Field::Invalid;
              }
              break;
            case CharClass::Letter:
              field_ = Field::Invalid;
              break;
            case CharClass::Comma:
              endField(fieldValue(), sink);
              startField();
              break;
            case CharClass::Semicolon:
            case CharClass::CarriageReturn:
              endList(sink);
              instructionEnds = true;
              break;
            case CharClass::Dropped:
              break;
          }
        }
        break;
    }
    if (instructionEnds) {
      const bool goOn = sink.endInstruction();
      startInstruction();
      if (!goOn) break;
    }
  }
  return static_cast<std::size_t>(p - begin);
}

void HpglReader::finish(HpglSink& sink) {
  switch (phase_) {
    case Phase::Head:
      endHead(sink);
      break;
    case Phase::List:
      endList(sink);
      break;
    case Phase::Skip:
      break;
  }
  sink.endInstruction();
  startInstruction();
}

}  // namespace drawing
