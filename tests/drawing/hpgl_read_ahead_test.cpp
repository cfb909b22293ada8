// The import's read-ahead: the plot file's pieces, and what the reader finds
// in each, must reach the import exactly as if the reader were called piece
// by piece in the import's own thread, whether or not a worker thread reads
// ahead, across the ring of chunks and when the import stops early; the
// same for the extended reader and its arcs.
#include "drawing/hpgl_read_ahead.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "support/hpgl_recording_sink.h"
#include "support/scratch_drive.h"

namespace {

using drawing::HpglReadAhead;
using testsupport::RecordingSink;

constexpr uint32_t kPiece = HpglReadAhead::kPieceBytes;
constexpr uint32_t kChunk = 16 * kPiece;  // what the read-ahead takes at a time

// Plot text of exactly `bytes` bytes: every kind of instruction, lists long
// and short, so instructions and fields cross the pieces' edges; the last
// instruction is cut wherever the size falls.
std::string plotText(std::size_t bytes, uint32_t seed) {
  std::mt19937 random(seed);
  std::string text;
  const char* const heads[] = {"PU", "PD", "PA", "PR", "SP", "IN", "pd", "SP7", "PU;PD"};
  while (text.size() < bytes) {
    text += heads[random() % 9];
    const int pairs = static_cast<int>(random() % (random() % 8 == 0 ? 600 : 12));
    for (int i = 0; i < 2 * pairs; ++i) {
      if (i > 0) text += ",";
      if (random() % 4 == 0) text += "-";
      text += std::to_string(random() % 40000);
    }
    text += random() % 5 == 0 ? "\r\n" : ";";
  }
  text.resize(bytes);
  return text;
}

// The reader fed the import's way: piece by piece, then its finish.
RecordingSink readDirectly(const std::string& text) {
  RecordingSink sink;
  drawing::HpglReader reader;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    const std::size_t count = std::min<std::size_t>(kPiece, text.size() - at);
    reader.feed(std::span<const uint8_t>(bytes + at, count), sink);
  }
  reader.finish(sink);
  return sink;
}

class HpglReadAheadTest : public testsupport::ScratchDriveTest {
 protected:
  void openPlotFile(const std::string& text) {
    scratch.write("PLOT.PLT", std::vector<uint8_t>(text.begin(), text.end()));
    ASSERT_EQ(plotFile.open("T:\\PLOT.PLT", dos::FileStream::Mode::Read, 65280), dos::kOk);
  }

  dos::FileStream plotFile;
};

TEST_F(HpglReadAheadTest, HandsOnWhatTheReaderFindsPieceByPiece) {
  const std::vector<std::size_t> sizes = {
      0,      10,         kPiece,     kPiece + 1,       kChunk - 1,
      kChunk, kChunk + 1, 3 * kChunk, 3 * kChunk + 123, 7 * kChunk + 5000};
  for (const HpglReadAhead::Threads threads :
       {HpglReadAhead::Threads::Worker, HpglReadAhead::Threads::None}) {
    for (const std::size_t size : sizes) {
      SCOPED_TRACE(testing::Message()
                   << size << " bytes, "
                   << (threads == HpglReadAhead::Threads::Worker ? "worker" : "inline"));
      const std::string text = plotText(size, static_cast<uint32_t>(size));
      openPlotFile(text);
      // Whole pieces, the part left over, and an empty read at the end.
      std::vector<uint32_t> expectedGot(size / kPiece, kPiece);
      if (size % kPiece != 0) expectedGot.push_back(static_cast<uint32_t>(size % kPiece));
      expectedGot.push_back(0);

      RecordingSink sink;
      std::vector<uint32_t> got;
      {
        HpglReadAhead reading(plotFile, threads);
        while (got.size() <= expectedGot.size()) {
          const HpglReadAhead::Piece piece = reading.nextPiece();
          EXPECT_EQ(piece.error, dos::kOk);
          got.push_back(piece.got);
          EXPECT_TRUE(reading.handOnPiece(sink));
          if (piece.last()) {
            reading.handOnFinish(sink);
            break;
          }
        }
      }
      EXPECT_EQ(got, expectedGot);
      EXPECT_EQ(sink.events, readDirectly(text).events);
      plotFile.close();
    }
  }
}

// The extended reader's findings, arcs among them, written down as text.
class RecordingPlotSink final : public drawing::HpglPlotSink {
 public:
  void penUp(bool bare) override { plain.penUp(bare); }
  void penDown(bool bare) override { plain.penDown(bare); }
  void plotAbsolute() override { plain.plotAbsolute(); }
  void plotRelative() override { plain.plotRelative(); }
  void selectPen(uint8_t pen) override { plain.selectPen(pen); }
  void coordinates(std::span<const drawing::HpglPair> pairs) override { plain.coordinates(pairs); }
  bool endInstruction() override { return plain.endInstruction(); }
  void arcTo(double centreX, double centreY, double endX, double endY,
             bool counterClockwise) override {
    plain.events.push_back("arc " + std::to_string(centreX) + " " + std::to_string(centreY) + " " +
                           std::to_string(endX) + " " + std::to_string(endY) +
                           (counterClockwise ? " ccw" : " cw"));
  }
  RecordingSink plain;
};

TEST_F(HpglReadAheadTest, HandsOnTheExtendedReadersFindingsWithItsArcs) {
  std::string text = "IN;IP0,0,8128,8128;SC0,10000,0,10000;";
  for (int i = 0; text.size() < 5 * kChunk; ++i) {
    text += "SP" + std::to_string(i % 12) + "PA" + std::to_string(i % 9000) + " 500 CI" +
            std::to_string(100 + i % 700) + ";PD" + std::to_string(i % 9000) + ",900,\r\n" +
            std::to_string(i % 5000) + ",1.5e3;AA5000,5000," + std::to_string(i % 300 - 150) +
            "PU;";
  }
  for (const HpglReadAhead::Threads threads :
       {HpglReadAhead::Threads::Worker, HpglReadAhead::Threads::None}) {
    SCOPED_TRACE(threads == HpglReadAhead::Threads::Worker ? "worker" : "inline");
    openPlotFile(text);
    RecordingPlotSink ahead;
    {
      HpglReadAhead reading(plotFile, 1e-4, threads);
      while (true) {
        const HpglReadAhead::Piece piece = reading.nextPiece();
        EXPECT_TRUE(reading.handOnPiece(ahead));
        if (piece.last()) {
          reading.handOnFinish(ahead);
          break;
        }
      }
    }
    plotFile.close();
    RecordingPlotSink direct;
    drawing::HpglExtendedReader reader(1e-4);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (std::size_t at = 0; at < text.size(); at += kPiece) {
      reader.feed(
          std::span<const uint8_t>(bytes + at, std::min<std::size_t>(kPiece, text.size() - at)),
          direct);
    }
    reader.finish(direct);
    // The text gives arcs, and they come through in their places.
    EXPECT_TRUE(std::any_of(direct.plain.events.begin(), direct.plain.events.end(),
                            [](const std::string& e) { return e.starts_with("arc"); }));
    EXPECT_EQ(ahead.plain.events, direct.plain.events);
  }
}

TEST_F(HpglReadAheadTest, StopsWhereTheSinkAsksWhileTheWorkerIsAhead) {
  const std::string text = plotText(5 * kChunk, 99);
  const std::vector<std::string> all = readDirectly(text).events;
  const auto instructions = static_cast<int>(std::count(all.begin(), all.end(), ";"));
  ASSERT_GT(instructions, 100);
  for (const int stopAt : {1, 40, instructions / 2, instructions - 3}) {
    SCOPED_TRACE(stopAt);
    openPlotFile(text);
    RecordingSink sink(stopAt);
    {
      HpglReadAhead reading(plotFile);
      bool goOn = true;
      while (goOn) {
        const HpglReadAhead::Piece piece = reading.nextPiece();
        ASSERT_FALSE(piece.last()) << "the stop was never asked for";
        goOn = reading.handOnPiece(sink);
      }
    }  // the worker is still reading ahead here, and must stop cleanly
    // Everything up to and including the stopping instruction's end.
    std::size_t ends = 0, length = 0;
    while (length < all.size() && ends < static_cast<std::size_t>(stopAt)) {
      if (all[length++] == ";") ++ends;
    }
    EXPECT_EQ(sink.events, std::vector<std::string>(all.begin(), all.begin() + length));
    plotFile.close();
  }
  // Given up before the first piece is even asked for.
  openPlotFile(text);
  { HpglReadAhead reading(plotFile); }
}

}  // namespace
