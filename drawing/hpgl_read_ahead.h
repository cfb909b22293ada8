// The import's instruction reading, done a few chunks ahead of the import
// on a second thread. The plot file is read here in pieces, as the import
// has always taken it; the instruction reader turns each piece into what it
// finds on the worker thread, which is kept in a log; the import then takes
// the pieces in order and has each one's findings handed on to it, exactly
// as if the reader were calling it. Nothing the import does depends on the
// reading being ahead: its records, preview, progress and Esc looks are
// the same, piece for piece.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/hpgl_extended.h"
#include "drawing/hpgl_reader.h"
#include "platform/file_stream.h"
#include "platform/worker.h"

namespace drawing {

// What the reader found, call by call, to be handed on to a sink later.
// Runs of coordinates are kept together, so the sink may get them in other
// spans than the reader made; a sink takes a run pair by pair anyway.
class HpglFindings final : public HpglPlotSink {
 public:
  // Where the findings stand: an event and the pairs before it.
  struct Mark {
    std::size_t event = 0;
    std::size_t pair = 0;
    std::size_t arc = 0;
  };

  void clear();
  Mark mark();

  void penUp(bool bare) override { add(Kind::PenUp, bare ? 1 : 0); }
  void penDown(bool bare) override { add(Kind::PenDown, bare ? 1 : 0); }
  void plotAbsolute() override { add(Kind::PlotAbsolute, 0); }
  void plotRelative() override { add(Kind::PlotRelative, 0); }
  void selectPen(uint8_t pen) override { add(Kind::SelectPen, pen); }
  void coordinates(std::span<const HpglPair> pairs) override;
  bool endInstruction() override {
    add(Kind::EndInstruction, 0);
    return true;
  }
  void arcTo(double centreX, double centreY, double endX, double endY,
             bool counterClockwise) override;

  // Hands the findings from `from` to `to` on to `sink`, in order. Answers
  // false, with the rest not handed on, when the sink asks to stop at the
  // end of an instruction. Arcs (of the extended reader) go to a plot sink
  // only.
  bool handOn(Mark from, Mark to, HpglSink& sink) const { return handOn(from, to, sink, nullptr); }
  bool handOn(Mark from, Mark to, HpglPlotSink& sink) const {
    return handOn(from, to, sink, &sink);
  }

 private:
  enum class Kind : uint8_t {
    PenUp,
    PenDown,
    PlotAbsolute,
    PlotRelative,
    SelectPen,
    Coordinates,
    EndInstruction,
    Arc,
  };
  struct ArcStep {
    double centreX = 0, centreY = 0, endX = 0, endY = 0;
    bool counterClockwise = false;
  };
  bool handOn(Mark from, Mark to, HpglSink& sink, HpglPlotSink* plot) const;
  struct Event {
    Kind kind = Kind::EndInstruction;
    uint8_t value = 0;   // bare, or the pen
    uint32_t pairs = 0;  // of a run of coordinates
  };
  void add(Kind kind, uint8_t value) {
    events_.push_back(Event{kind, value, 0});
    runOpen_ = false;
  }

  std::vector<Event> events_;
  std::vector<HpglPair> pairs_;
  std::vector<ArcStep> arcs_;
  bool runOpen_ = false;  // the last event is a run that more pairs may join
};

class HpglReadAhead {
 public:
  // The plot file is taken in pieces of this size.
  static constexpr uint32_t kPieceBytes = 4096;

  enum class Threads : uint8_t {
    Worker,  // the reader runs on a second thread where one can be had
    None,    // the reader runs in the caller's thread, just in time
  };

  // One piece of the plot file as it was read.
  struct Piece {
    uint32_t got = 0;  // bytes read: fewer than a piece only at the end
    int error = dos::kOk;
    // The last piece: the file ends (or cannot be read) here, and the
    // reader has taken what it held as the last instruction.
    bool last() const { return got == 0 || error != dos::kOk; }
  };

  explicit HpglReadAhead(dos::FileStream& plotFile, Threads threads = Threads::Worker);
  // The same with the extended reader (drawing/hpgl_extended.h) in place
  // of the classic one.
  HpglReadAhead(dos::FileStream& plotFile, double extendedChordTolerance,
                Threads threads = Threads::Worker);
  // Stops the reading wherever it is ahead.
  ~HpglReadAhead();
  HpglReadAhead(const HpglReadAhead&) = delete;
  HpglReadAhead& operator=(const HpglReadAhead&) = delete;

  // The next piece, once the reader is through with it. Not called again
  // after the last piece.
  Piece nextPiece();
  // What the reader found in the piece nextPiece gave, handed on to `sink`
  // up to where it asks to stop (answering false then).
  bool handOnPiece(HpglSink& sink);
  bool handOnPiece(HpglPlotSink& sink);
  // For the last piece: the last instruction, as the reader's finish gave it.
  void handOnFinish(HpglSink& sink);
  void handOnFinish(HpglPlotSink& sink);

 private:
  static constexpr int kSlots = 3;
  static constexpr int kPiecesPerChunk = 16;
  enum class SlotState : uint8_t { Free, Filled, Read, Quit };

  struct PieceFindings {
    Piece piece;
    uint32_t offset = 0;  // in the chunk's bytes
    HpglFindings::Mark start;
    HpglFindings::Mark fed;  // after the piece, before the finish
    HpglFindings::Mark end;
  };
  // A chunk of pieces on its way through: filled from the file by the
  // caller's thread, read by the worker, handed on by the caller's thread.
  struct Slot {
    std::vector<uint8_t> bytes;
    std::array<PieceFindings, kPiecesPerChunk> pieces{};
    int pieceCount = 0;
    HpglFindings findings;
    std::atomic<SlotState> state{SlotState::Free};
  };

  void fill(Slot& slot);
  void read(Slot& slot);
  void workerLoop();
  void waitUntilRead(Slot& slot);

  dos::FileStream& plotFile_;
  bool fileEnded_ = false;  // the last piece has been read from the file
  std::unique_ptr<std::array<Slot, kSlots>> slots_;
  int current_ = 0;        // the slot the pieces come from
  int currentPiece_ = -1;  // the piece of it nextPiece gave last
  // The reader and everything it touches belong to the worker while it runs.
  HpglReader reader_;
  std::unique_ptr<HpglExtendedReader> extended_;  // when it reads instead
  std::atomic<bool> quit_{false};
  worker::Thread worker_;
};

}  // namespace drawing
