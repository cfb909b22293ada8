// The HPGL reader's quick read of plain coordinate fields against its
// byte-by-byte reading: fed one byte at a time the reader never sees a whole
// field at once and reads everything byte by byte, so the same text fed in
// larger pieces must give the same instructions and the same pairs, bit for
// bit. Also the numbers' values against the division they stand for.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/hpgl_reader.h"
#include "support/hpgl_recording_sink.h"

namespace {

using drawing::HpglPair;
using drawing::HpglReader;
using testsupport::RecordingSink;

// Reads `text` in pieces of `pieceBytes` (the last one shorter).
RecordingSink readInPieces(std::string_view text, std::size_t pieceBytes) {
  RecordingSink sink;
  HpglReader reader;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (std::size_t at = 0; at < text.size(); at += pieceBytes) {
    const std::size_t count = std::min(pieceBytes, text.size() - at);
    reader.feed(std::span<const uint8_t>(bytes + at, count), sink);
  }
  reader.finish(sink);
  return sink;
}

// What a coordinate text means: the number / 1000 in double precision,
// rounded to single, and no negative zero.
float unitsOf(int64_t number) {
  if (number == 0) return 0.0f;
  const auto magnitude = static_cast<float>(static_cast<double>(number < 0 ? -number : number) /
                                            drawing::HpglUnitsPerDrawingUnit);
  return number < 0 ? -magnitude : magnitude;
}

// A long plain list: numbers of 1 to 8 digits, some signed, so that fields
// fall across every place of the reader's blocks.
std::string plainList(int pairs, uint32_t seed) {
  std::mt19937 random(seed);
  std::string text = "PD";
  for (int i = 0; i < 2 * pairs; ++i) {
    if (i > 0) text += ",";
    const int digits = 1 + static_cast<int>(random() % 8);
    if (random() % 5 == 0) text += random() % 2 == 0 ? "-" : "+";
    for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
  }
  return text + ";";
}

TEST(HpglFastPathTest, PiecesGiveWhatTheByteByByteReadingGives) {
  struct Case {
    std::string_view name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"plain pairs", "IN;SP1;PU0,0;PD100,200,300,400,500,600;PU;"},
      {"signs", "PR-5,+6,-0,+0,7,-8,+90,-12345678;"},
      {"a sign alone, doubled or late", "PA-,5,+-3,4,5-,6,--7,8;"},
      {"empty fields and a trailing comma", "PA,,1,,2,3,;PD1,2,;PU,;"},
      {"eight and nine digits", "PA12345678,87654321,123456789,987654321,1234567890123,5;"},
      {"leading zeros", "PA00000001,0000000000012,00,000000000;"},
      {"around 2^24", "PA16777215,16777216,16777217,16777218,33554431,33554433;"},
      {"dropped bytes inside fields", "PA1 2,3\n4,5.5,6 ,7,  8;"},
      {"letters inside fields", "PA1X2,3,4E5,6;"},
      {"carriage returns end lists", "PD1,2,3,4\r5,6\rPU7,8\r"},
      {"a lone number", "PA5;PD;PU7;PR,;"},
      {"huge numbers", "PA99999999999999999999,1,-340282366920938463463374607431768211456,2;"},
      {"pens", "SP;SP3;S;SX;SP12;PD1,1;"},
      {"no end", "PD1,2,3,4,5"},
      {"long plain list", plainList(400, 7)},
      {"long plain list with breaks", plainList(200, 11) + "PA1,2 3,4;" + plainList(200, 13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RecordingSink byteByByte = readInPieces(c.text, 1);
    for (const std::size_t pieceBytes : {2, 7, 63, 64, 65, 100, 4096}) {
      SCOPED_TRACE(pieceBytes);
      EXPECT_EQ(readInPieces(c.text, pieceBytes).events, byteByByte.events);
    }
  }
}

TEST(HpglFastPathTest, PlainFieldsGiveTheQuotientRoundedToSingle) {
  // Numbers spread over everything a plain field can hold, those near 2^24
  // (where singles stop holding every whole number) and the extremes.
  std::vector<int64_t> numbers = {0, 1, 9, 10, 999, 1000, 1001, 99999999, 9999999, 12345678};
  for (int64_t n = (1 << 24) - 2000; n <= (1 << 24) + 2000; ++n) numbers.push_back(n);
  std::mt19937 random(2024);
  for (int i = 0; i < 200000; ++i) {
    const auto n = static_cast<int64_t>(random() % 100'000'000);
    numbers.push_back(i % 3 == 0 ? -n : n);
  }
  std::string text = "PA";
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += ",";
    text += std::to_string(numbers[i]);
  }
  text += ",0;";  // every number in a field ended by a comma
  const RecordingSink sink = readInPieces(text, 4096);
  ASSERT_EQ(sink.values.size(), numbers.size() / 2 + 1);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const HpglPair& pair = sink.values[i / 2];
    const float value = i % 2 == 0 ? pair.x : pair.y;
    if (std::bit_cast<uint32_t>(value) != std::bit_cast<uint32_t>(unitsOf(numbers[i]))) {
      ADD_FAILURE() << numbers[i] << " reads as " << value;
      break;
    }
  }
}

}  // namespace
