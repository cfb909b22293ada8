// The value prompt of the transforms and the reading of its values.
#include "transform/value_prompt.h"

#include "platform/graphics.h"
#include "ui/field_entry.h"
#include "ui/input.h"
#include "ui/number_text.h"

namespace transform {
namespace {

// The prompt's place in its popup, and the field one blank to its right
// and three pixels short of the popup's right edge.
constexpr int kPromptX = 3;
constexpr int kPromptY = 3;
constexpr int kCharPx = 8;
constexpr int kFieldMargin = 3;

// Digits and "*,.+-" for the values and the two forms, and "/" for the
// fractions, which are read as percentages.
constexpr ui::AcceptList kValueChars{ui::DigitClass, "*,.+-/"};

constexpr float kPercent = 100.0f;

bool contains(std::string_view text, char c) {
  return text.find(c) != std::string_view::npos;
}

// A click outside the popup, which EditLine reports as Enter with the
// field's click scan, leaves the prompt as Esc does.
bool clickedOutside(const PromptBox& box) {
  const ui::KeyRecord& key = ui::currentKey();
  if (key.code != ui::KEY_ENTER || key.scan != static_cast<uint8_t>(ui::ClickScan::Scan250)) {
    return false;
  }
  const ui::ScreenRect popup{box.x1, box.y1, box.x2, box.y2};
  return !popup.contains(ui::releaseX(), ui::releaseY());
}

}  // namespace

float parseValue(std::string_view text, Escaped escaped) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) {
    if (escaped == Escaped::Yes) return NoValue;
    return ui::parseReal(text).value_or(NoValue);
  }
  if (escaped == Escaped::Yes) return CancelledFraction;
  const float a = ui::realOrZero(text.substr(0, slash));
  const float b = ui::realOrZero(text.substr(slash + 1));
  if (b == 0.0f) return 0.0f;
  return a / b * kPercent;
}

ValuePair valuePairOf(std::string_view text, std::string_view prompt) {
  ValuePair values;
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    values.x = parseValue(text);
    return values;
  }
  values.x = parseValue(text.substr(0, comma));
  values.y = parseValue(text.substr(comma + 1));
  values.proportional =
      contains(text, '*') || (values.x == values.y && prompt.find("scale") != prompt.npos);
  return values;
}

bool readValuePair(std::string_view prompt, const PromptBox& box, std::string& entryText,
                   ValuePair& values) {
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(kPromptX, kPromptY, prompt);
  ui::MouseShow();

  ui::LineField field;
  field.x1 = box.x1 + kPromptX + static_cast<int>(prompt.size() + 1) * kCharPx;
  field.y1 = box.y1 + kPromptY;
  field.x2 = box.x2 - kFieldMargin;
  field.accept = kValueChars;
  std::string text = entryText;
  ui::EditLine(text, field);

  ui::KeyRecord& key = ui::currentKey();
  if (clickedOutside(box)) key.code = ui::KEY_ESC;
  if (key.code == ui::KEY_ESC) return false;
  entryText = text;
  values = valuePairOf(text, prompt);
  return true;
}

}  // namespace transform
