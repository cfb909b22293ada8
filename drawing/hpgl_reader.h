// The instruction reader of the HPGL import: turns the bytes of a plot file
// into instructions and their coordinate lists, as they arrive, without
// holding an instruction in memory, so an instruction of any length is read
// whole in the same few bytes of state.
//
// Only the characters A..Z, 0..9, ",", "-" and "+" are kept; an instruction
// ends at ";", at a carriage return once a character has been kept, or at
// the end of the data. Its first two kept characters name it: PU, PD, PA
// and PR take a coordinate list, an instruction beginning with S selects a
// pen, anything else is passed over.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace drawing {

// One pair of a coordinate list, in drawing units (file units / 1000).
struct HpglPair {
  float x = 0.0f;
  float y = 0.0f;
};

// What the reader finds, in the order it finds it. The coordinate pairs of
// an instruction come between its opening call (penUp, penDown,
// plotAbsolute, plotRelative) and endInstruction.
class HpglSink {
 public:
  virtual ~HpglSink() = default;
  // PU or PD; `bare` when the instruction is just those two characters.
  // When it is not, its coordinate list follows.
  virtual void penUp(bool bare) = 0;
  virtual void penDown(bool bare) = 0;
  // PA and PR; the coordinate list follows (at least one pair).
  virtual void plotAbsolute() = 0;
  virtual void plotRelative() = 0;
  // An instruction beginning with S: 1 when it is two characters long,
  // otherwise its third character as a digit (0 when it is not a digit).
  virtual void selectPen(uint8_t pen) = 0;
  // The next pairs of the coordinate list, in order: a run of them at a
  // time where the list is read quickly, otherwise one.
  virtual void coordinates(std::span<const HpglPair> pairs) = 0;
  // The instruction has ended. Answers false to stop the reading here.
  virtual bool endInstruction() = 0;
};

// An HPGL number is divided by this to give drawing units.
inline constexpr double HpglUnitsPerDrawingUnit = 1000.0;

class HpglReader {
 public:
  // Reads `bytes`, a piece of the file that follows the pieces already read.
  // Answers how many were read: all of them, or fewer when the sink asked to
  // stop at the end of an instruction (the rest is not looked at).
  std::size_t feed(std::span<const uint8_t> bytes, HpglSink& sink);
  // The end of the data: the characters kept so far form the last
  // instruction, which is executed.
  void finish(HpglSink& sink);

 private:
  enum class Phase : uint8_t {
    Head,  // fewer than three characters kept: the instruction is not named yet
    List,  // inside the coordinate list of PU, PD, PA or PR
    Skip,  // nothing more to take from this instruction
  };
  // The text of one coordinate between commas, read as a decimal number:
  // an optional sign and one or more digits; anything else reads as 0.
  enum class Field : uint8_t { Empty, Sign, Digits, Invalid };

  // A kept character while the instruction is being named. Answers true
  // when it is the first character of a coordinate list (PU, PD).
  bool headCharacter(uint8_t c, HpglSink& sink);
  void endHead(HpglSink& sink);
  void endList(HpglSink& sink);
  void addHugeDigit(uint8_t c);
  void endField(float value, HpglSink& sink);
  const uint8_t* readPlainFields(const uint8_t* p, const uint8_t* end, HpglSink& sink);
  static void coordinate(float x, float y, HpglSink& sink);
  // The most pairs handed on at once.
  static constexpr std::size_t kBatchPairs = 64;
  float fieldValue() const;
  void startField();
  void startInstruction();

  Phase phase_ = Phase::Head;
  uint8_t keptCount_ = 0;  // kept characters while naming the instruction (0..2)
  uint8_t first_ = 0;
  uint8_t second_ = 0;
  // The coordinate list: the field being read, the x of a pair waiting for
  // its y, and whether a comma has been seen in the list.
  Field field_ = Field::Empty;
  bool negative_ = false;
  bool huge_ = false;       // more digits than `digits_` holds exactly: see `hugeValue_`
  uint64_t digits_ = 0;     // the digits read so far, as a number
  double hugeValue_ = 0.0;  // the value once it has outgrown `digits_`
  bool pendingX_ = false;
  float x_ = 0.0f;
  bool commaSeen_ = false;
  // The pairs of plain fields on their way to the sink.
  std::array<HpglPair, kBatchPairs> batch_{};
};

}  // namespace drawing
