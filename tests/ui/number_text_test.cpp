// The conversion of typed texts to numbers, and the texts numbers are shown
// as.
#include "ui/number_text.h"

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Both functions get the same text: parseReal must give the number or nullopt, and realOrZero the
// same number or 0, so a 0 from the latter can mean a typed zero or a text that is no number.
TEST(NumberTextTest, RealsAreTakenOnlyWhenTheWholeTextIsANumber) {
  struct Case {
    const char* text;
    std::optional<float> expected;
  };
  const Case cases[] = {
      {"12.5", 12.5f},
      {"  -3", -3.0f},  // leading blanks are skipped
      {"+0.25", 0.25f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"1e3", 1000.0f},
      {"-2.5E-1", -0.25f},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"12 ", std::nullopt},  // a trailing blank is not part of a
                              // number
      {"1.2.3", std::nullopt},
      {"--1", std::nullopt},
      {"1e", std::nullopt},
      {"2,5", std::nullopt},
      {"1e39", std::nullopt},  // beyond the range of a single
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The expected values are exact in binary, so they are compared without a tolerance.
    EXPECT_EQ(ui::parseReal(c.text), c.expected);
    EXPECT_EQ(ui::realOrZero(c.text), c.expected.value_or(0.0f));
  }
}

TEST(NumberTextTest, WholeNumbersAreSixteenBit) {
  struct Case {
    const char* text;
    std::optional<int16_t> expected;
  };
  // Both ends of the range appear with their neighbours: 32767 and -32768 are taken, while 32768
  // and -32769 give nullopt instead of wrapping round.
  const Case cases[] = {
      {"120", 120},
      {" +7", 7},
      {"-32768", -32768},
      {"32767", 32767},
      {"32768", std::nullopt},
      {"-32769", std::nullopt},
      {"1.0", std::nullopt},
      {"-", std::nullopt},
      {"99999999999", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ui::parseWhole(c.text), c.expected);
    EXPECT_EQ(ui::wholeOrZero(c.text), c.expected.value_or(int16_t{0}));
  }
}

TEST(NumberTextTest, NumbersAreShownWithTheirWidthAndDecimals) {
  struct Case {
    float value;
    int width, decimals;
    const char* expected;
  };
  // The width is a minimum, filled with blanks on the left: 12.50 has five characters and gets one
  // blank at width 6, while -123.5000 at width 0 is neither padded nor cut. The value -0.000001
  // rounds to zero at four decimals but keeps its minus sign.
  const Case cases[] = {
      {12.5f, 0, 4, "12.5000"},
      {-0.000001f, 0, 4, "-0.0000"},  // the mark of an entered 0 depth
      {12.5f, 6, 2, " 12.50"},
      {0.25f, 6, 4, "0.2500"},
      {-123.5f, 0, 4, "-123.5000"},
      {std::ldexp(1.0f, 100), 0, 2, "1267650600228229401496703205376.00"},
      {1.0f, 70, 1, "                                                                   1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(ui::formatReal(c.value, c.width, c.decimals), c.expected);
  }
  // Without a width and decimals the text gets four decimals and no padding.
  EXPECT_EQ(ui::formatReal(1.5f), "1.5000");
  EXPECT_EQ(ui::formatWhole(-42), "-42");
}

}  // namespace
