// The HPGL instruction reader: a byte-at-a-time state machine that names
// each instruction by its first kept characters and splits a coordinate
// list into pairs at its commas while the bytes go by, with a quicker read
// for the runs of plain numbers that make up most plot files.
#include "drawing/hpgl_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// Below this, see unitsOf.
constexpr uint64_t kMultipliedBelow = 100'000'000;  // 10^8

// A number of drawing units from its digits: their quotient by 1000 in
// double precision, rounded to single ("-0" is 0: no negative zero in the
// drawing). Below 10^8 a multiplication by 1/1000 takes the place of the
// slower division and gives the same single: both lie within 2^-52 of the
// exact quotient, relatively, while the exact quotient of such a number
// lies at least 2^-35 from the nearest point halfway between two singles,
// so both round to the single nearest the exact quotient. (Every number
// below 10^8, with either sign, was checked against the division.)
float unitsOf(uint64_t digits, bool negative) {
  if (digits < kMultipliedBelow) {
    const auto value = static_cast<int64_t>(digits);
    return static_cast<float>(static_cast<double>(negative ? -value : value) *
                              (1.0 / HpglUnitsPerDrawingUnit));
  }
  const auto value = static_cast<float>(static_cast<double>(digits) / HpglUnitsPerDrawingUnit);
  return negative ? -value : value;
}

// --- The quick read of plain fields ---
//
// The usual coordinate list is a run of plain fields: an optional sign, one
// to eight digits, a comma. Such runs are read a block of bytes at a time:
// one pass over the block marks its commas and its bytes that are not
// digits, and the fields between consecutive commas are then checked and
// converted from those marks, with no byte-by-byte loop whose end would
// have to be guessed for every field.

constexpr std::ptrdiff_t kBlockBytes = 64;
constexpr int kPlainFieldDigits = 8;  // what one 64-bit word converts

// Bit i stands for byte i of the block.
struct BlockMarks {
  uint64_t commas = 0;
  uint64_t nonDigits = 0;
};

// The marks of `count` bytes (1..64) one byte at a time: the bytes beyond
// them are neither commas nor digits.
BlockMarks marksOf(const uint8_t* block, std::ptrdiff_t count) {
  BlockMarks marks{0, ~uint64_t{0}};
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    const uint64_t bit = uint64_t{1} << i;
    if (block[i] == ',') marks.commas |= bit;
    if (classOf(block[i]) == CharClass::Digit) marks.nonDigits &= ~bit;
  }
  return marks;
}

#if defined(__SSE2__)
// The marks of a whole block, sixteen bytes at a time.
BlockMarks marksOfBlock(const uint8_t* block) {
  BlockMarks marks;
  const __m128i comma = _mm_set1_epi8(',');
  // A digit, moved to -128..-119, is the only byte below -118.
  const __m128i toBottom = _mm_set1_epi8(static_cast<char>(0x80 - '0'));
  const __m128i belowTen = _mm_set1_epi8(static_cast<char>(-128 + 10));
  uint64_t digits = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
    const auto commaBits = static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)));
    const auto digitBits = static_cast<uint16_t>(
        _mm_movemask_epi8(_mm_cmplt_epi8(_mm_add_epi8(bytes, toBottom), belowTen)));
    marks.commas |= uint64_t{commaBits} << (16 * i);
    digits |= uint64_t{digitBits} << (16 * i);
  }
  marks.nonDigits = ~digits;
  return marks;
}
#else
BlockMarks marksOfBlock(const uint8_t* block) {
  return marksOf(block, kBlockBytes);
}
#endif

// The value of `count` (1..8) digits at `p`, all eight bytes' worth in one
// 64-bit word: the digits are moved to the word's top, zeros come in below
// as leading zeros, and three multiplications add up the places. Fewer than
// eight bytes may remain before `end`; then the word is filled with zeros,
// which are shifted out with everything else beyond the digits.
uint64_t valueOfDigits(const uint8_t* p, const uint8_t* end, int count) {
  uint64_t word = 0;
  if (end - p >= 8) {
    for (int i = 7; i >= 0; --i) word = word << 8 | p[i];  // the first digit lowest
  } else {
    for (std::ptrdiff_t i = end - p - 1; i >= 0; --i) word = word << 8 | p[i];
  }
  // Subtracting borrows only from above a byte below '0', which lies beyond
  // the digits and is shifted out.
  word -= 0x3030303030303030ULL;
  word <<= 8 * (8 - count);
  word = word * 10 + (word >> 8);  // pairs of digits
  constexpr uint64_t kLowOfFour = 0x000000FF000000FFULL;
  word = ((word & kLowOfFour) * (100 + (1000000ULL << 32)) +
          ((word >> 16) & kLowOfFour) * (1 + (10000ULL << 32))) >>
         32;
  return word;
}

// The field from `field` to the comma at `comma`, whose bytes that are not
// digits are `others` (bits as in the block's marks, `fieldBit` the
// field's first): answers whether it is a plain field, and its value.
bool plainFieldValue(const uint8_t* field, const uint8_t* comma, const uint8_t* end,
                     uint64_t others, uint64_t fieldBit, float& value) {
  const uint8_t* first = field;
  bool negative = false;
  if (others != 0) {
    if (others != fieldBit || (*first != '-' && *first != '+')) return false;
    negative = *first++ == '-';
  }
  const std::ptrdiff_t count = comma - first;
  if (count < 1 || count > kPlainFieldDigits) return false;
  value = unitsOf(valueOfDigits(first, end, static_cast<int>(count)), negative);
  return true;
}

}  // namespace

// One pair on its own, outside a run of plain fields.
void HpglReader::coordinate(float x, float y, HpglSink& sink) {
  const HpglPair pair{x, y};
  sink.coordinates(std::span(&pair, 1));
}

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
    coordinate(x_, value, sink);
    pendingX_ = false;
  } else {
    x_ = value;
    pendingX_ = true;
  }
  commaSeen_ = true;
}

// The coordinate list as the usual files have it, plain fields one after
// the other, read a block at a time and handed on in batches, the pair in
// progress held in locals. Answers where the bytes go on: at the first
// field that is not plain, or that may go on past `end`, which is then read
// byte by byte.
const uint8_t* HpglReader::readPlainFields(const uint8_t* p, const uint8_t* end, HpglSink& sink) {
  bool pendingX = pendingX_;
  float x = x_;
  std::array<HpglPair, kBatchPairs>& batch = batch_;
  std::size_t batched = 0;
  const uint8_t* const start = p;
  bool plain = true;
  while (plain && p < end) {
    const std::ptrdiff_t count = std::min(end - p, kBlockBytes);
    const BlockMarks marks = count == kBlockBytes ? marksOfBlock(p) : marksOf(p, count);
    int fieldStart = 0;     // the next field's first byte in the block
    uint64_t fieldBit = 1;  // and its bit in the marks
    float value = 0.0f;
    for (uint64_t commas = marks.commas; commas != 0; commas &= commas - 1) {
      const int comma = std::countr_zero(commas);
      const uint64_t commaBit = commas & -commas;
      const uint64_t others = marks.nonDigits & (commaBit - fieldBit);
      if (!plainFieldValue(p + fieldStart, p + comma, end, others, fieldBit, value)) {
        plain = false;
        break;
      }
      if (pendingX) batch[batched++] = {x, value};
      x = value;
      pendingX = !pendingX;
      fieldStart = comma + 1;
      fieldBit = commaBit << 1;
    }
    if (fieldStart == 0) break;  // not one whole plain field here
    p += fieldStart;
    // A block holds at most 32 fields, 16 pairs.
    if (batched > batch.size() - kBlockBytes / 4) {
      sink.coordinates(std::span(batch.data(), batched));
      batched = 0;
    }
  }
  if (batched > 0) sink.coordinates(std::span(batch.data(), batched));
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
    coordinate(x_, value, sink);
  } else if (!commaSeen_ || field_ != Field::Empty) {
    coordinate(0.0f, value, sink);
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
