// The values of the transform prompts: one number, a fraction taken as a
// percentage, the "X,Y" and "*" forms, and the scales Scale and Force make
// of them.
#include "transform/value_prompt.h"

#include <string_view>

#include <gtest/gtest.h>

#include "drawing/format.h"
#include "transform/header_transforms.h"

namespace {

using transform::NoValue;
using transform::ValuePair;

TEST(ParseValueTest, ReadsNumbersAndFractionsAsPercentages) {
  struct Case {
    std::string_view text;
    transform::Escaped escaped;
    float value;
  };
  using transform::Escaped;
  const Case cases[] = {
      {"200", Escaped::No, 200.0f},
      {"-1.5", Escaped::No, -1.5f},
      {"", Escaped::No, NoValue},
      {"*", Escaped::No, NoValue},
      {"1.2.3", Escaped::No, NoValue},
      {"3/4", Escaped::No, 75.0f},
      {"1/2", Escaped::No, 50.0f},
      {"-3/4", Escaped::No, -75.0f},
      {"5/0", Escaped::No, 0.0f},
      {"200", Escaped::Yes, NoValue},
      {"3/4", Escaped::Yes, transform::CancelledFraction},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(transform::parseValue(c.text, c.escaped), c.value);
  }
}

TEST(ParseValueTest, ReadsPairsAndTheProportionalForms) {
  constexpr std::string_view kScale = "% to scale X and Y axis (X,Y):";
  constexpr std::string_view kForce = "Size to force X and Y axis to (X,Y):";
  struct Case {
    std::string_view text;
    std::string_view prompt;
    ValuePair values;
  };
  const Case cases[] = {
      {"200", kScale, {200.0f, NoValue, false}},   {"200,100", kScale, {200.0f, 100.0f, false}},
      {"200,200", kScale, {200.0f, 200.0f, true}},  // equal values in the scale prompt
      {"10,10", kForce, {10.0f, 10.0f, false}},     // but not in the others
      {"200,*", kScale, {200.0f, NoValue, true}},  {"*,50", kForce, {NoValue, 50.0f, true}},
      {",8", kForce, {NoValue, 8.0f, false}},      {"1/2,3/4", kForce, {50.0f, 75.0f, false}},
      {"1,2,3", kForce, {1.0f, NoValue, false}},  // Y is all after the first comma
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ValuePair v = transform::valuePairOf(c.text, c.prompt);
    EXPECT_EQ(v.x, c.values.x);
    EXPECT_EQ(v.y, c.values.y);
    EXPECT_EQ(v.proportional, c.values.proportional);
  }
}

// A header scaled (2, 4) whose drawn box is 5 wide and 4 high.
drawing::DrawingHeader scaledHeader() {
  drawing::DrawingHeader header;
  header.scaleX = 2.0f;
  header.scaleY = 4.0f;
  header.drawnBox = {3.0f, -2.0f, 8.0f, 2.0f};
  return header;
}

TEST(ScalesTest, ScaleTakesPercentagesOfTheScalesThereAre) {
  struct Case {
    const char* name;
    ValuePair values;
    float x, y;
  };
  const Case cases[] = {
      {"x only", {50.0f, NoValue, false}, 1.0f, 4.0f},
      {"y only", {NoValue, 25.0f, false}, 2.0f, 1.0f},
      {"both", {50.0f, 25.0f, false}, 1.0f, 1.0f},
      {"x for both", {50.0f, NoValue, true}, 1.0f, 2.0f},
      {"y for both", {NoValue, 300.0f, true}, 6.0f, 12.0f},
      {"both proportional: y wins", {50.0f, 300.0f, true}, 6.0f, 12.0f},
      {"0 and less leave their axis", {0.0f, -50.0f, false}, 2.0f, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const transform::Scales s = transform::scalesForScale(scaledHeader(), c.values);
    EXPECT_FLOAT_EQ(s.x, c.x);
    EXPECT_FLOAT_EQ(s.y, c.y);
  }
}

TEST(ScalesTest, ForceTakesSizesOfTheDrawnBox) {
  struct Case {
    const char* name;
    ValuePair values;
    float x, y;
  };
  const Case cases[] = {
      {"width only", {10.0f, NoValue, false}, 2.0f, 4.0f},
      {"height only", {NoValue, 12.0f, false}, 2.0f, 3.0f},
      {"width for both", {20.0f, NoValue, true}, 4.0f, 8.0f},
      {"height for both", {NoValue, 2.0f, true}, 0.25f, 0.5f},
      // With both sizes and the proportions kept, the height's factor
      // makes both scales.
      {"both sizes kept in proportion", {20.0f, 2.0f, true}, 0.25f, 0.5f},
      {"both sizes", {20.0f, 2.0f, false}, 4.0f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const transform::Scales s = transform::scalesForForce(scaledHeader(), c.values);
    EXPECT_FLOAT_EQ(s.x, c.x);
    EXPECT_FLOAT_EQ(s.y, c.y);
  }
}

// A drawing without extent along an axis keeps that axis's scale rather
// than taking an infinite one.
TEST(ScalesTest, ForceLeavesAnAxisWithoutExtent) {
  drawing::DrawingHeader header = scaledHeader();
  header.drawnBox = {3.0f, 1.0f, 8.0f, 1.0f};
  const transform::Scales s = transform::scalesForForce(header, {10.0f, 10.0f, false});
  EXPECT_FLOAT_EQ(s.x, 2.0f);
  EXPECT_FLOAT_EQ(s.y, 4.0f);
}

}  // namespace
