// The one translation from keys of today's keyboards to what the PC BIOS
// extended keyboard service reports for them: a character code and a scan
// code, plus the hardware make code that the keyboard interrupt sees.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace keys {

// A key as the backends see it, independent of SDL and of the script.
enum class HostKey : uint8_t {
  None,
  Char,  // a printable character; see KeyStroke::ch
  Enter,
  Esc,
  Tab,
  Backspace,
  Space,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  // The separate cursor block of the enhanced keyboard ("grey" keys).
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del,
  // The numeric keypad with NumLock off.
  KpUp,
  KpDown,
  KpLeft,
  KpRight,
  KpHome,
  KpEnd,
  KpPgUp,
  KpPgDn,
  KpIns,
  KpDel,
  KpCenter,
  KpPlus,
  KpMinus,
  KpMultiply,
  KpDivide,
  KpEnter,
};

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

struct KeyStroke {
  HostKey key = HostKey::None;
  // For HostKey::Char: the character the key produces. Without Ctrl or Alt
  // it is the shifted character ('A', '+'); with Ctrl or Alt it is the
  // key's own character ('a', '=').
  char ch = 0;
  Modifiers mods;
};

struct BiosKey {
  uint8_t code = 0;
  uint8_t scan = 0;
  bool operator==(const BiosKey&) const = default;
};

// What the BIOS buffer receives for a stroke; nothing for strokes the BIOS
// ignores (Alt with most punctuation, Ctrl with most digits).
std::optional<BiosKey> toBios(const KeyStroke& stroke);

// The hardware make code of the key (the set-1 scan code); 0 when unknown.
// Keys of the cursor block and the grey keypad keys are sent after the
// prefix byte 0xE0, which `extended` reports.
struct MakeCode {
  uint8_t code = 0;
  bool extended = false;
};
MakeCode makeCode(const KeyStroke& stroke);

// Parses a script key name: a single character or a name such as "Enter",
// "F1", "KpHome", with modifiers "Alt+", "Ctrl+", "Shift+" ("Ctrl+Plus" and
// "Ctrl+Minus" are the grey keypad keys).
std::optional<KeyStroke> parseName(std::string_view name);

}  // namespace keys
