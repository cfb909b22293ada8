// The read-ahead of the import: chunks of pieces go round a ring of three
// slots. The caller's thread fills a free slot from the plot file, the
// worker runs the reader over the slot's pieces into its findings, and the
// caller's thread hands those on to the import piece by piece and then
// fills the slot again. Each slot's state says whose it is; only its owner
// touches the rest of it.
#include "drawing/hpgl_read_ahead.h"

namespace drawing {

void HpglFindings::clear() {
  events_.clear();
  pairs_.clear();
  arcs_.clear();
  runOpen_ = false;
}

HpglFindings::Mark HpglFindings::mark() {
  runOpen_ = false;  // a run handed on in two parts must not grow across a mark
  return Mark{events_.size(), pairs_.size(), arcs_.size()};
}

void HpglFindings::arcTo(double centreX, double centreY, double endX, double endY,
                         bool counterClockwise) {
  add(Kind::Arc, 0);
  arcs_.push_back(ArcStep{centreX, centreY, endX, endY, counterClockwise});
}

void HpglFindings::coordinates(std::span<const HpglPair> pairs) {
  if (pairs.empty()) return;
  if (!runOpen_) {
    events_.push_back(Event{Kind::Coordinates, 0, 0});
    runOpen_ = true;
  }
  events_.back().pairs += static_cast<uint32_t>(pairs.size());
  pairs_.insert(pairs_.end(), pairs.begin(), pairs.end());
}

bool HpglFindings::handOn(Mark from, Mark to, HpglSink& sink, HpglPlotSink* plot) const {
  std::size_t pair = from.pair;
  std::size_t arc = from.arc;
  for (std::size_t i = from.event; i < to.event; ++i) {
    const Event& event = events_[i];
    switch (event.kind) {
      case Kind::PenUp:
        sink.penUp(event.value != 0);
        break;
      case Kind::PenDown:
        sink.penDown(event.value != 0);
        break;
      case Kind::PlotAbsolute:
        sink.plotAbsolute();
        break;
      case Kind::PlotRelative:
        sink.plotRelative();
        break;
      case Kind::SelectPen:
        sink.selectPen(event.value);
        break;
      case Kind::Coordinates:
        sink.coordinates(std::span<const HpglPair>(pairs_.data() + pair, event.pairs));
        pair += event.pairs;
        break;
      case Kind::EndInstruction:
        if (!sink.endInstruction()) return false;
        break;
      case Kind::Arc: {
        const ArcStep& step = arcs_[arc++];
        if (plot != nullptr) {
          plot->arcTo(step.centreX, step.centreY, step.endX, step.endY, step.counterClockwise);
        }
        break;
      }
    }
  }
  return true;
}

HpglReadAhead::HpglReadAhead(dos::FileStream& plotFile, Threads threads)
    : plotFile_(plotFile), slots_(std::make_unique<std::array<Slot, kSlots>>()) {
  for (Slot& slot : *slots_) slot.bytes.resize(std::size_t{kPieceBytes} * kPiecesPerChunk);
  if (threads == Threads::Worker) worker_.start([this] { workerLoop(); });
  for (Slot& slot : *slots_) fill(slot);
}

HpglReadAhead::HpglReadAhead(dos::FileStream& plotFile, double extendedChordTolerance,
                             Threads threads)
    : plotFile_(plotFile),
      slots_(std::make_unique<std::array<Slot, kSlots>>()),
      extended_(std::make_unique<HpglExtendedReader>(extendedChordTolerance)) {
  for (Slot& slot : *slots_) slot.bytes.resize(std::size_t{kPieceBytes} * kPiecesPerChunk);
  if (threads == Threads::Worker) worker_.start([this] { workerLoop(); });
  for (Slot& slot : *slots_) fill(slot);
}

HpglReadAhead::~HpglReadAhead() {
  quit_.store(true, std::memory_order_release);
  // A changed state wakes the worker wherever it waits; a slot it is still
  // reading it will mark read, and then it sees the quit.
  for (Slot& slot : *slots_) {
    slot.state.store(SlotState::Quit, std::memory_order_release);
    slot.state.notify_all();
  }
  worker_.join();
}

// Reads the next pieces of the plot file into a slot the caller's thread
// owns and gives it to the reader. Nothing is read after the last piece.
void HpglReadAhead::fill(Slot& slot) {
  if (fileEnded_) return;
  slot.pieceCount = 0;
  while (slot.pieceCount < kPiecesPerChunk && !fileEnded_) {
    PieceFindings& found = slot.pieces[static_cast<std::size_t>(slot.pieceCount)];
    found.offset = kPieceBytes * static_cast<uint32_t>(slot.pieceCount);
    ++slot.pieceCount;
    uint32_t got = 0;
    found.piece.error = plotFile_.read(slot.bytes.data() + found.offset, kPieceBytes, got);
    found.piece.got = got;
    if (found.piece.last()) fileEnded_ = true;
  }
  slot.state.store(SlotState::Filled, std::memory_order_release);
  slot.state.notify_one();
}

// The reader over a filled slot's pieces, on whichever thread owns it.
void HpglReadAhead::read(Slot& slot) {
  HpglFindings& findings = slot.findings;
  findings.clear();
  for (int i = 0; i < slot.pieceCount; ++i) {
    PieceFindings& found = slot.pieces[static_cast<std::size_t>(i)];
    found.start = findings.mark();
    const std::span<const uint8_t> bytes(slot.bytes.data() + found.offset, found.piece.got);
    if (extended_) {
      extended_->feed(bytes, findings);
    } else {
      reader_.feed(bytes, findings);
    }
    found.fed = findings.mark();
    if (found.piece.last()) {
      if (extended_) {
        extended_->finish(findings);
      } else {
        reader_.finish(findings);
      }
    }
    found.end = findings.mark();
  }
}

void HpglReadAhead::workerLoop() {
  for (int k = 0;; k = (k + 1) % kSlots) {
    Slot& slot = (*slots_)[static_cast<std::size_t>(k)];
    while (true) {
      const SlotState seen = slot.state.load(std::memory_order_acquire);
      if (quit_.load(std::memory_order_acquire)) return;
      if (seen == SlotState::Filled) break;
      slot.state.wait(seen, std::memory_order_acquire);
    }
    read(slot);
    slot.state.store(SlotState::Read, std::memory_order_release);
    slot.state.notify_one();
  }
}

void HpglReadAhead::waitUntilRead(Slot& slot) {
  if (!worker_.started()) {
    if (slot.state.load(std::memory_order_relaxed) == SlotState::Filled) {
      read(slot);
      slot.state.store(SlotState::Read, std::memory_order_relaxed);
    }
    return;
  }
  while (true) {
    const SlotState seen = slot.state.load(std::memory_order_acquire);
    if (seen == SlotState::Read) return;
    slot.state.wait(seen, std::memory_order_acquire);
  }
}

HpglReadAhead::Piece HpglReadAhead::nextPiece() {
  std::array<Slot, kSlots>& slots = *slots_;
  if (currentPiece_ >= 0) {
    Slot& slot = slots[static_cast<std::size_t>(current_)];
    if (currentPiece_ + 1 < slot.pieceCount) {
      ++currentPiece_;
      return slot.pieces[static_cast<std::size_t>(currentPiece_)].piece;
    }
    // Every piece of this chunk has been handed on: the slot reads on.
    slot.state.store(SlotState::Free, std::memory_order_relaxed);
    fill(slot);
    current_ = (current_ + 1) % kSlots;
  }
  Slot& slot = slots[static_cast<std::size_t>(current_)];
  waitUntilRead(slot);
  currentPiece_ = 0;
  return slot.pieces[0].piece;
}

bool HpglReadAhead::handOnPiece(HpglSink& sink) {
  const Slot& slot = (*slots_)[static_cast<std::size_t>(current_)];
  const PieceFindings& found = slot.pieces[static_cast<std::size_t>(currentPiece_)];
  return slot.findings.handOn(found.start, found.fed, sink);
}

bool HpglReadAhead::handOnPiece(HpglPlotSink& sink) {
  const Slot& slot = (*slots_)[static_cast<std::size_t>(current_)];
  const PieceFindings& found = slot.pieces[static_cast<std::size_t>(currentPiece_)];
  return slot.findings.handOn(found.start, found.fed, sink);
}

void HpglReadAhead::handOnFinish(HpglSink& sink) {
  const Slot& slot = (*slots_)[static_cast<std::size_t>(current_)];
  const PieceFindings& found = slot.pieces[static_cast<std::size_t>(currentPiece_)];
  slot.findings.handOn(found.fed, found.end, sink);
}

void HpglReadAhead::handOnFinish(HpglPlotSink& sink) {
  const Slot& slot = (*slots_)[static_cast<std::size_t>(current_)];
  const PieceFindings& found = slot.pieces[static_cast<std::size_t>(currentPiece_)];
  slot.findings.handOn(found.fed, found.end, sink);
}

}  // namespace drawing
