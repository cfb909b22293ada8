// The translation of host keys into BIOS keyboard codes. Every figure here
// is what the PC BIOS extended keyboard service (int 16h, function 10h)
// reports for a US keyboard layout.
#include "platform/key_table.h"

#include <array>
#include <cctype>
#include <string>

namespace keys {
namespace {

// The set-1 scan code of the key that produces each ASCII character, shifted
// or not (0 for characters no key produces).
constexpr std::array<uint8_t, 128> kCharScan = [] {
  // The zero fill matters: a character missing from the rows keeps scan 0, which charKey answers
  // with no key and makeCode returns as unknown.
  std::array<uint8_t, 128> t{};
  const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "zxcvbnm,./"};
  // Must match rows position by position, since one index fills both characters of a key. '=' and
  // '+' are both at index 11 of the first row, so both get 0x02 + 11 = 0x0D.
  const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "ZXCVBNM<>?"};
  const uint8_t first[] = {0x02, 0x10, 0x1E, 0x2C};
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; rows[r][i] != 0; ++i) {
      t[static_cast<uint8_t>(rows[r][i])] = static_cast<uint8_t>(first[r] + i);
      t[static_cast<uint8_t>(shifted[r][i])] = static_cast<uint8_t>(first[r] + i);
    }
  }
  t['\\'] = t['|'] = 0x2B;
  t[' '] = 0x39;
  return t;
}();

// Function keys: plain, Shift, Ctrl, Alt.
struct FourWay {
  uint8_t plain, shift, ctrl, alt;
};

// F1 to F10 run without gaps in each of the four sets, so an offset is enough: F5 gives 63 plain,
// 88 with Shift, 98 with Ctrl and 108 with Alt. F11 and F12 stand outside these runs.
FourWay functionKey(int n) {  // n = 1..12
  if (n <= 10) {
    return {static_cast<uint8_t>(58 + n), static_cast<uint8_t>(83 + n),
            static_cast<uint8_t>(93 + n), static_cast<uint8_t>(103 + n)};
  }
  return n == 11 ? FourWay{0x85, 0x87, 0x89, 0x8B} : FourWay{0x86, 0x88, 0x8A, 0x8C};
}

// The cursor keys, shared by the separate block and the keypad: the scan of
// the key, the scan with Ctrl and the scan with Alt (separate block only).
struct CursorKey {
  HostKey grey;
  HostKey keypad;
  uint8_t scan, ctrlScan, altScan;
};

// One row serves both twins of a key. toBios tells them apart by the character code, makeCode by
// the extended flag, and scan serves as both the plain BIOS scan and the make code.
constexpr CursorKey kCursorKeys[] = {
    {HostKey::Home, HostKey::KpHome, 0x47, 0x77, 0x97},
    {HostKey::Up, HostKey::KpUp, 0x48, 0x8D, 0x98},
    {HostKey::PgUp, HostKey::KpPgUp, 0x49, 0x84, 0x99},
    {HostKey::Left, HostKey::KpLeft, 0x4B, 0x73, 0x9B},
    {HostKey::Right, HostKey::KpRight, 0x4D, 0x74, 0x9D},
    {HostKey::End, HostKey::KpEnd, 0x4F, 0x75, 0x9F},
    {HostKey::Down, HostKey::KpDown, 0x50, 0x91, 0xA0},
    {HostKey::PgDn, HostKey::KpPgDn, 0x51, 0x76, 0xA1},
    {HostKey::Ins, HostKey::KpIns, 0x52, 0x92, 0xA2},
    {HostKey::Del, HostKey::KpDel, 0x53, 0x93, 0xA3},
};

// Alt is tested before Ctrl, so a stroke with both is reported as an Alt stroke. An empty result
// means the stroke puts nothing into the buffer.
std::optional<BiosKey> charKey(char ch, const Modifiers& mods) {
  const auto c = static_cast<unsigned char>(ch);
  // Characters beyond ASCII (code page 437, typed on a national layout)
  // come as the BIOS gives characters entered with Alt and the keypad.
  if (c >= 128) return mods.ctrl || mods.alt ? std::nullopt : std::optional(BiosKey{c, 0});
  const uint8_t scan = kCharScan[c];
  if (scan == 0) return std::nullopt;
  const char lower = static_cast<char>(std::tolower(c));
  if (mods.alt) {
    if (lower >= 'a' && lower <= 'z') return BiosKey{0, scan};
    // The digit keys have Alt codes of their own instead of their scan codes: '1' gives 0x78, '9'
    // gives 0x78 + 8 = 0x80, and '0' follows with 0x81.
    if (lower >= '1' && lower <= '9') return BiosKey{0, static_cast<uint8_t>(0x78 + lower - '1')};
    if (lower == '0') return BiosKey{0, 0x81};
    if (ch == '-' || ch == '_') return BiosKey{0, 0x82};
    if (ch == '=' || ch == '+') return BiosKey{0, 0x83};
    if (std::string_view("[]{};:'\"`~\\|,<.>/?").find(ch) != std::string_view::npos) {
      return BiosKey{0, scan};
    }
    return std::nullopt;
  }
  if (mods.ctrl) {
    // Ctrl with a letter gives its place in the alphabet: 'c' becomes 3 with scan 0x2E.
    if (lower >= 'a' && lower <= 'z') return BiosKey{static_cast<uint8_t>(lower - 'a' + 1), scan};
    switch (ch) {
      case '[':
      case '{':
        return BiosKey{0x1B, scan};
      case '\\':
      case '|':
        return BiosKey{0x1C, scan};
      case ']':
      case '}':
        return BiosKey{0x1D, scan};
      case '6':
      case '^':
        return BiosKey{0x1E, scan};
      case '-':
      case '_':
        return BiosKey{0x1F, scan};
      case '2':
      case '@':
        return BiosKey{0x00, scan};
      default:
        return std::nullopt;
    }
  }
  char produced = ch;
  // Only letters change here; any other character is expected to be the shifted one already, as
  // KeyStroke::ch describes.
  if (mods.shift && lower >= 'a' && lower <= 'z') produced = static_cast<char>(std::toupper(c));
  return BiosKey{static_cast<uint8_t>(produced), scan};
}

}  // namespace

// Keys with codes of their own are answered in the switch; function and cursor keys go on to the
// range test and the table. The order of the modifier tests decides combinations: Alt beats Ctrl
// for Enter and Tab, but Ctrl beats Alt on the keypad's plus, minus, multiply and divide keys.
std::optional<BiosKey> toBios(const KeyStroke& s) {
  const Modifiers& m = s.mods;
  switch (s.key) {
    case HostKey::None:
      return std::nullopt;
    case HostKey::Char:
      return charKey(s.ch, m);
    case HostKey::Space:
      return BiosKey{0x20, 0x39};
    case HostKey::Enter:
      if (m.alt) return BiosKey{0, 0x1C};
      return m.ctrl ? BiosKey{0x0A, 0x1C} : BiosKey{0x0D, 0x1C};
    case HostKey::Esc:
      return m.alt ? BiosKey{0, 0x01} : BiosKey{0x1B, 0x01};
    case HostKey::Tab:
      if (m.alt) return BiosKey{0, 0xA5};
      if (m.ctrl) return BiosKey{0, 0x94};
      return m.shift ? BiosKey{0, 0x0F} : BiosKey{0x09, 0x0F};
    case HostKey::Backspace:
      if (m.alt) return BiosKey{0, 0x0E};
      return m.ctrl ? BiosKey{0x7F, 0x0E} : BiosKey{0x08, 0x0E};
    case HostKey::KpPlus:
      if (m.ctrl) return BiosKey{0, 0x90};
      return m.alt ? BiosKey{0, 0x4E} : BiosKey{'+', 0x4E};
    case HostKey::KpMinus:
      if (m.ctrl) return BiosKey{0, 0x8E};
      return m.alt ? BiosKey{0, 0x4A} : BiosKey{'-', 0x4A};
    case HostKey::KpMultiply:
      if (m.ctrl) return BiosKey{0, 0x96};
      return m.alt ? BiosKey{0, 0x37} : BiosKey{'*', 0x37};
    case HostKey::KpDivide:
      if (m.ctrl) return BiosKey{0, 0x95};
      // Without modifiers the keypad slash reports scan 0xE0 where the main '/' key reports 0x35,
      // so a program can tell them apart.
      return m.alt ? BiosKey{0, 0xA4} : BiosKey{'/', 0xE0};
    case HostKey::KpEnter:
      if (m.alt) return BiosKey{0, 0xA6};
      return m.ctrl ? BiosKey{0x0A, 0xE0} : BiosKey{0x0D, 0xE0};
    case HostKey::KpCenter:
      return m.ctrl ? BiosKey{0, 0x8F} : BiosKey{0, 0x4C};
    default:
      break;
  }
  // Depends on F1 to F12 being consecutive in HostKey. Ctrl+F5 gives n = 5 and scan 93 + 5 = 0x62.
  if (s.key >= HostKey::F1 && s.key <= HostKey::F12) {
    const FourWay f = functionKey(static_cast<int>(s.key) - static_cast<int>(HostKey::F1) + 1);
    if (m.alt) return BiosKey{0, f.alt};
    if (m.ctrl) return BiosKey{0, f.ctrl};
    return BiosKey{0, m.shift ? f.shift : f.plain};
  }
  for (const CursorKey& k : kCursorKeys) {
    if (s.key == k.grey) {
      if (m.alt) return BiosKey{0, k.altScan};
      // Code 0xE0 marks the separate block; the keypad twin has code 0 with the same scan.
      // keyboard::readConsoleChar treats both codes as an extended key.
      return BiosKey{0xE0, m.ctrl ? k.ctrlScan : k.scan};
    }
    if (s.key == k.keypad) {
      if (m.alt) return std::nullopt;  // Alt with the keypad enters a code by digits
      return BiosKey{0, m.ctrl ? k.ctrlScan : k.scan};
    }
  }
  return std::nullopt;
}

// Modifiers play no part, because the make code names the physical key: 'a' and 'A' both give
// 0x1E. keyboard::keyEvent uses the result for press and release, and skips the hook when the code
// is 0.
MakeCode makeCode(const KeyStroke& s) {
  switch (s.key) {
    case HostKey::None:
      return {};
    case HostKey::Char: {
      const auto c = static_cast<unsigned char>(s.ch);
      return {c < 128 ? kCharScan[c] : uint8_t{0}, false};
    }
    case HostKey::Enter:
      return {0x1C, false};
    case HostKey::Esc:
      return {0x01, false};
    case HostKey::Tab:
      return {0x0F, false};
    case HostKey::Backspace:
      return {0x0E, false};
    case HostKey::Space:
      return {0x39, false};
    case HostKey::F11:
      return {0x57, false};
    case HostKey::F12:
      return {0x58, false};
    case HostKey::KpPlus:
      return {0x4E, false};
    case HostKey::KpMinus:
      return {0x4A, false};
    case HostKey::KpMultiply:
      return {0x37, false};
    case HostKey::KpDivide:
      return {0x35, true};
    case HostKey::KpEnter:
      return {0x1C, true};
    case HostKey::KpCenter:
      return {0x4C, false};
    default:
      break;
  }
  // F11 and F12 were answered above, since 0x57 and 0x58 do not continue this run, which ends at
  // 0x44 for F10.
  if (s.key >= HostKey::F1 && s.key <= HostKey::F10) {
    return {static_cast<uint8_t>(0x3B + static_cast<int>(s.key) - static_cast<int>(HostKey::F1)),
            false};
  }
  for (const CursorKey& k : kCursorKeys) {
    if (s.key == k.grey) return {k.scan, true};
    if (s.key == k.keypad) return {k.scan, false};
  }
  return {};
}

std::optional<KeyStroke> parseName(std::string_view name) {
  KeyStroke stroke;
  // Needs at least one character after the prefix, so name never becomes empty here and `ctrl++`
  // leaves '+' as the key. The prefix must be given in lower case, as only name is folded.
  auto takePrefix = [&name](std::string_view prefix) {
    if (name.size() <= prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(name[i])) != prefix[i]) return false;
    }
    name.remove_prefix(prefix.size());
    return true;
  };
  // Repeats until a pass finds nothing, so modifiers may come in any order: `shift+alt+x` takes
  // shift in the first pass and alt in the second.
  for (bool more = true; more;) {
    more = false;
    if (takePrefix("alt+")) stroke.mods.alt = more = true;
    if (takePrefix("ctrl+")) stroke.mods.ctrl = more = true;
    if (takePrefix("shift+")) stroke.mods.shift = more = true;
  }
  if (name.empty()) return std::nullopt;
  if (name.size() == 1) {
    stroke.key = HostKey::Char;
    char ch = name[0];
    if (ch == ' ') {
      stroke.key = HostKey::Space;
      return stroke;
    }
    // Follows the rule for KeyStroke::ch: `Ctrl+A` is stored as 'a', even when Shift is given as
    // well.
    if (stroke.mods.alt || stroke.mods.ctrl) {
      ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    } else if (stroke.mods.shift) {
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    stroke.ch = ch;
    return stroke;
  }
  struct Named {
    std::string_view name;
    HostKey key;
  };
  static constexpr Named kNames[] = {
      {"enter", HostKey::Enter},       {"esc", HostKey::Esc},
      {"tab", HostKey::Tab},           {"backspace", HostKey::Backspace},
      {"space", HostKey::Space},       {"up", HostKey::Up},
      {"down", HostKey::Down},         {"left", HostKey::Left},
      {"right", HostKey::Right},       {"home", HostKey::Home},
      {"end", HostKey::End},           {"pgup", HostKey::PgUp},
      {"pgdn", HostKey::PgDn},         {"ins", HostKey::Ins},
      {"del", HostKey::Del},           {"kpup", HostKey::KpUp},
      {"kpdown", HostKey::KpDown},     {"kpleft", HostKey::KpLeft},
      {"kpright", HostKey::KpRight},   {"kphome", HostKey::KpHome},
      {"kpend", HostKey::KpEnd},       {"kppgup", HostKey::KpPgUp},
      {"kppgdn", HostKey::KpPgDn},     {"kpins", HostKey::KpIns},
      {"kpdel", HostKey::KpDel},       {"kpcenter", HostKey::KpCenter},
      {"kpplus", HostKey::KpPlus},     {"kpminus", HostKey::KpMinus},
      {"kpenter", HostKey::KpEnter},   {"plus", HostKey::KpPlus},
      {"minus", HostKey::KpMinus},     {"kpmultiply", HostKey::KpMultiply},
      {"kpdivide", HostKey::KpDivide},
  };
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Named& n : kNames) {
    if (lower == n.name) {
      stroke.key = n.key;
      return stroke;
    }
  }
  if (lower[0] == 'f') {
    const std::string digits = lower.substr(1);
    // At most two characters, digits only, so stoi cannot throw. `f01` is read as F1, while `f13`
    // fails the range test below and ends as no key.
    if (!digits.empty() && digits.size() <= 2 &&
        digits.find_first_not_of("0123456789") == std::string::npos) {
      const int n = std::stoi(digits);
      if (n >= 1 && n <= 12) {
        stroke.key = static_cast<HostKey>(static_cast<int>(HostKey::F1) + n - 1);
        return stroke;
      }
    }
  }
  return std::nullopt;
}

}  // namespace keys
