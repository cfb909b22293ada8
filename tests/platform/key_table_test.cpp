// The translation of keys into BIOS codes, case by case, through the same
// names the scripts use.
#include "platform/key_table.h"

#include <string_view>

#include <gtest/gtest.h>

namespace {

// One row of the table: a name as parseName takes it, and the two bytes toBios must make of it.
// Where a key has no character, code is 0 or 224 and scan tells which key it was: Up gives 224 and
// 72, KpUp 0 and 72.
struct Case {
  std::string_view name;
  uint8_t code, scan;
};

// What the BIOS extended keyboard service reports for each key.
constexpr Case kCases[] = {
    // Characters with their key's scan code.
    {"a", 'a', 0x1E},
    {"A", 'A', 0x1E},
    {"Shift+a", 'A', 0x1E},
    {"y", 'y', 0x15},
    {"7", '7', 0x08},
    {"+", '+', 0x0D},
    {"-", '-', 0x0C},
    {"$", '$', 0x05},
    {".", '.', 0x34},
    {"\\", '\\', 0x2B},
    {"`", '`', 0x29},
    {"~", '~', 0x29},
    {"Space", ' ', 0x39},
    {"'", '\'', 0x28},
    {"?", '?', 0x35},
    // Control keys.
    {"Enter", 13, 28},
    {"Esc", 27, 1},
    {"Tab", 9, 15},
    {"Shift+Tab", 0, 15},
    {"Backspace", 8, 14},
    {"Ctrl+Y", 25, 0x15},
    {"Ctrl+a", 1, 0x1E},
    {"Ctrl+-", 31, 12},
    {"Ctrl+Enter", 10, 28},
    // Function keys and Alt combinations.
    {"F1", 0, 59},
    {"F2", 0, 60},
    {"F6", 0, 64},
    {"F10", 0, 68},
    {"F11", 0, 0x85},
    {"Alt+F1", 0, 104},
    {"Shift+F1", 0, 84},
    {"Ctrl+F1", 0, 94},
    {"Alt+A", 0, 30},
    {"Alt+C", 0, 46},
    {"Alt+D", 0, 32},
    {"Alt+I", 0, 23},
    {"Alt+M", 0, 50},
    {"Alt+S", 0, 31},
    {"Alt+T", 0, 20},
    {"Alt+Z", 0, 44},
    {"Alt+1", 0, 0x78},
    {"Alt+0", 0, 0x81},
    // The separate cursor block.
    {"Up", 224, 72},
    {"Down", 224, 80},
    {"Left", 224, 75},
    {"Right", 224, 77},
    {"Home", 224, 71},
    {"End", 224, 79},
    {"Ins", 224, 82},
    {"Del", 224, 83},
    {"PgDn", 224, 81},
    {"PgUp", 224, 73},
    {"Ctrl+Left", 224, 115},
    {"Ctrl+Right", 224, 116},
    {"Ctrl+Up", 224, 0x8D},
    {"Ctrl+Down", 224, 0x91},
    {"Shift+Up", 224, 72},
    {"Alt+Up", 0, 0x98},
    // The keypad with NumLock off, and its grey keys.
    {"KpUp", 0, 72},
    {"KpDown", 0, 80},
    {"KpLeft", 0, 75},
    {"KpRight", 0, 77},
    {"KpHome", 0, 71},
    {"KpEnd", 0, 79},
    {"KpPgDn", 0, 81},
    {"Ctrl+KpLeft", 0, 115},
    {"KpPlus", '+', 0x4E},
    {"KpMinus", '-', 0x4A},
    {"Ctrl+Plus", 0, 0x90},
    {"Ctrl+Minus", 0, 0x8E},
    {"KpEnter", 13, 0xE0},
};

// Each name goes through parseName and then toBios, so a failing row can come from either step.
// The optionals are checked with ASSERT because they are dereferenced next; a wrong byte is an
// EXPECT, so the rows after it still run.
TEST(KeyTable, TranslatesEveryKeyAsTheBiosReportsIt) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto stroke = keys::parseName(c.name);
    ASSERT_TRUE(stroke.has_value());
    const auto bios = keys::toBios(*stroke);
    ASSERT_TRUE(bios.has_value());
    EXPECT_EQ(bios->code, c.code);
    EXPECT_EQ(bios->scan, c.scan);
  }
}

TEST(KeyTable, NationalCharactersComeWithoutAScanCode) {
  // Where char is signed this holds -127, and toBios must still report the byte 0x81.
  const keys::KeyStroke stroke{keys::HostKey::Char, static_cast<char>(0x81), {}};  // u umlaut
  EXPECT_EQ(keys::toBios(stroke), (keys::BiosKey{0x81, 0}));
}

// These names do parse, so the refusal has to come from toBios. Alt+1 has a code in the table
// above, but Ctrl+1 must give an empty result, not a key of two zero bytes.
TEST(KeyTable, KeysTheBiosIgnoresGiveNothing) {
  for (std::string_view name : {"Ctrl+1", "Alt+KpUp", "Alt+!"}) {
    SCOPED_TRACE(name);
    const auto stroke = keys::parseName(name);
    ASSERT_TRUE(stroke.has_value());
    EXPECT_FALSE(keys::toBios(*stroke).has_value());
  }
}

// Here parseName itself refuses: a number outside the function keys, a known name with a letter
// too many, and a modifier followed by nothing or by an unknown key.
TEST(KeyTable, UnknownNamesAreRefused) {
  for (std::string_view name : {"", "F13", "F0", "Enterr", "Alt+", "Ctrl+Foo"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(keys::parseName(name).has_value());
  }
}

TEST(KeyTable, MakeCodesAreWhatTheKeyboardControllerSends) {
  struct MakeCase {
    std::string_view name;
    uint8_t code;
    bool extended;
  };
  // Modifiers leave the make code alone: Ctrl+Left is 0x4B, though its BIOS scan code is 115. Up
  // and KpUp share 0x48, and the extended flag alone tells them apart.
  constexpr MakeCase cases[] = {
      {"Esc", 1, false},  {"F6", 64, false},     {"Alt+F6", 64, false},     {"a", 0x1E, false},
      {"Up", 0x48, true}, {"KpUp", 0x48, false}, {"Ctrl+Left", 0x4B, true}, {"KpEnter", 0x1C, true},
  };
  for (const MakeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto make = keys::makeCode(*keys::parseName(c.name));
    EXPECT_EQ(make.code, c.code);
    EXPECT_EQ(make.extended, c.extended);
  }
}

}  // namespace
