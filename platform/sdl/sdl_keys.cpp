// The key translation of the window backend: SDL key codes and text onto
// the host keys of the key table, and every press paired with its release.
#include "platform/sdl/sdl_keys.h"

#include <cctype>
#include <optional>
#include <string_view>

#include "platform/font.h"
#include "platform/input.h"

namespace sdl {
namespace {

using keys::HostKey;
using keys::KeyStroke;
using keys::Modifiers;

// Keys that are keys of their own on every layout.
std::optional<HostKey> namedKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
      return HostKey::Enter;
    case SDLK_ESCAPE:
      return HostKey::Esc;
    case SDLK_TAB:
      return HostKey::Tab;
    case SDLK_BACKSPACE:
      return HostKey::Backspace;
    case SDLK_SPACE:
      return HostKey::Space;
    case SDLK_F1:
      return HostKey::F1;
    case SDLK_F2:
      return HostKey::F2;
    case SDLK_F3:
      return HostKey::F3;
    case SDLK_F4:
      return HostKey::F4;
    case SDLK_F5:
      return HostKey::F5;
    case SDLK_F6:
      return HostKey::F6;
    case SDLK_F7:
      return HostKey::F7;
    case SDLK_F8:
      return HostKey::F8;
    case SDLK_F9:
      return HostKey::F9;
    case SDLK_F10:
      return HostKey::F10;
    case SDLK_F11:
      return HostKey::F11;
    case SDLK_F12:
      return HostKey::F12;
    case SDLK_UP:
      return HostKey::Up;
    case SDLK_DOWN:
      return HostKey::Down;
    case SDLK_LEFT:
      return HostKey::Left;
    case SDLK_RIGHT:
      return HostKey::Right;
    case SDLK_HOME:
      return HostKey::Home;
    case SDLK_END:
      return HostKey::End;
    case SDLK_PAGEUP:
      return HostKey::PgUp;
    case SDLK_PAGEDOWN:
      return HostKey::PgDn;
    case SDLK_INSERT:
      return HostKey::Ins;
    case SDLK_DELETE:
      return HostKey::Del;
    default:
      return std::nullopt;
  }
}

// The grey keys of the keypad, the same with NumLock on or off.
std::optional<HostKey> keypadOperator(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_PLUS:
      return HostKey::KpPlus;
    case SDL_SCANCODE_KP_MINUS:
      return HostKey::KpMinus;
    case SDL_SCANCODE_KP_MULTIPLY:
      return HostKey::KpMultiply;
    case SDL_SCANCODE_KP_DIVIDE:
      return HostKey::KpDivide;
    case SDL_SCANCODE_KP_ENTER:
      return HostKey::KpEnter;
    default:
      return std::nullopt;
  }
}

// The keypad's digit keys: the cursor key each is with NumLock off, and the
// character it types with NumLock on.
struct KeypadKey {
  SDL_Scancode scancode;
  HostKey cursor;
  char digit;
};

constexpr KeypadKey kKeypadKeys[] = {
    {SDL_SCANCODE_KP_8, HostKey::KpUp, '8'},     {SDL_SCANCODE_KP_2, HostKey::KpDown, '2'},
    {SDL_SCANCODE_KP_4, HostKey::KpLeft, '4'},   {SDL_SCANCODE_KP_6, HostKey::KpRight, '6'},
    {SDL_SCANCODE_KP_7, HostKey::KpHome, '7'},   {SDL_SCANCODE_KP_1, HostKey::KpEnd, '1'},
    {SDL_SCANCODE_KP_9, HostKey::KpPgUp, '9'},   {SDL_SCANCODE_KP_3, HostKey::KpPgDn, '3'},
    {SDL_SCANCODE_KP_0, HostKey::KpIns, '0'},    {SDL_SCANCODE_KP_PERIOD, HostKey::KpDel, '.'},
    {SDL_SCANCODE_KP_5, HostKey::KpCenter, '5'},
};

const KeypadKey* keypadKey(SDL_Scancode scancode) {
  for (const KeypadKey& k : kKeypadKeys) {
    if (k.scancode == scancode) return &k;
  }
  return nullptr;
}

Modifiers modifiersOf(Uint16 mod) {
  return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0};
}

// One code point of UTF-8 text; a broken sequence counts as U+FFFD.
char32_t nextCodePoint(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x06 ? 2
                        : (lead >> 4) == 0x0E ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
  if (length == 0 || text.size() < length) {
    text.remove_prefix(1);
    return 0xFFFD;
  }
  char32_t codePoint = length == 1 ? lead : lead & (0x7Fu >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) {
      text.remove_prefix(1);
      return 0xFFFD;
    }
    codePoint = codePoint << 6 | (next & 0x3Fu);
  }
  text.remove_prefix(length);
  return codePoint;
}

// The code page 437 character of a code point; 0 for control characters
// and for what the PC character set does not have.
char toCp437(char32_t codePoint) {
  if (codePoint < 0x80) {
    return codePoint >= 0x20 && codePoint < 0x7F ? static_cast<char>(codePoint) : 0;
  }
  for (int c = 0x80; c <= 0xFF; ++c) {
    if (font::cp437ToUnicode(static_cast<uint8_t>(c)) == codePoint) return static_cast<char>(c);
  }
  return 0;
}

KeyStroke characterStroke(char ch, const Modifiers& mods) {
  if (ch == ' ') return {HostKey::Space, 0, mods};
  return {HostKey::Char, ch, mods};
}

bool sameLetter(char typed, char keyChar) {
  return typed == keyChar ||
         std::tolower(static_cast<unsigned char>(typed)) == static_cast<unsigned char>(keyChar);
}

}  // namespace

void KeyTranslator::keyDown(const SDL_KeyboardEvent& event) {
  flush();
  swallowText = false;
  const SDL_Keysym& key = event.keysym;
  const Modifiers mods = modifiersOf(key.mod);

  if (const auto op = keypadOperator(key.scancode)) {
    press(key.scancode, {*op, 0, mods});
    swallowText = true;
    return;
  }
  char keyChar = 0;
  KeyStroke fallback;
  const KeypadKey* keypad = keypadKey(key.scancode);
  if (keypad != nullptr) {
    // Whether a keypad key types its digit is told by the text that follows
    // it: it does with NumLock on, and Shift turns that round, as on the PC.
    // The host's NumLock state is the one that counts; SDL's copy of it can
    // be stale. With Ctrl or Alt the keys are the cursor keys, as the PC
    // BIOS takes them whatever NumLock says.
    if ((key.mod & (KMOD_CTRL | KMOD_ALT)) != 0) {
      press(key.scancode, {keypad->cursor, 0, mods});
      swallowText = true;
      return;
    }
    keyChar = keypad->digit;
    fallback = {keypad->cursor, 0, mods};
  } else if (const auto named = namedKey(key.sym)) {
    press(key.scancode, {*named, 0, mods});
    swallowText = true;
    return;
  } else if (key.sym > ' ' && key.sym < 0x7F) {
    keyChar = static_cast<char>(key.sym);
  } else if (key.sym < 0x80 || (key.sym & SDLK_SCANCODE_MASK) != 0) {
    // Shift, Ctrl, Alt, the lock keys and keys the PC does not have.
    return;
  }

  // A printable key. Windows reports AltGr as left Ctrl with right Alt, so
  // left Ctrl counts as Ctrl only without right Alt.
  const bool leftAlt = (key.mod & KMOD_LALT) != 0;
  const bool rightAlt = (key.mod & (KMOD_RALT | KMOD_MODE)) != 0;
  const bool ctrl = (key.mod & KMOD_RCTRL) != 0 || ((key.mod & KMOD_LCTRL) != 0 && !rightAlt);
  const bool shift = (key.mod & KMOD_SHIFT) != 0;
  if (ctrl || leftAlt) {
    if (keyChar != 0) {
      press(key.scancode, {HostKey::Char, keyChar, {shift, ctrl, leftAlt || rightAlt}});
    }
    swallowText = true;
    return;
  }
  pending = PendingKey{};
  pending.active = true;
  pending.scancode = key.scancode;
  pending.textMods = {shift, false, false};
  pending.keyChar = keyChar;
  pending.fallback = fallback;
  if (rightAlt && keypad == nullptr) {
    pending.altGr = true;
    if (keyChar != 0) pending.fallback = {HostKey::Char, keyChar, {shift, false, true}};
  }
}

void KeyTranslator::keyUp(const SDL_KeyboardEvent& event) {
  flush();
  const SDL_Scancode scancode = event.keysym.scancode;
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return;
  const KeyStroke stroke = down[scancode];
  if (stroke.key == HostKey::None) return;
  down[scancode] = KeyStroke{};
  input::key(stroke, false);
}

void KeyTranslator::text(const SDL_TextInputEvent& event) {
  if (swallowText) {
    swallowText = false;
    return;
  }
  std::string_view text(event.text);
  while (!text.empty()) textCharacter(toCp437(nextCodePoint(text)));
}

void KeyTranslator::textCharacter(char ch) {
  if (pending.active) {
    const PendingKey key = pending;
    pending = PendingKey{};
    if (key.altGr && key.keyChar != 0 && sameLetter(ch, key.keyChar)) {
      // Right Alt that makes no character of its own on this layout: Alt.
      press(key.scancode, key.fallback);
    } else if (ch != 0) {
      press(key.scancode, characterStroke(ch, key.textMods));
    }
    return;
  }
  // Text without a key of its own (a composed character): typed at once.
  if (ch == 0) return;
  const KeyStroke stroke = characterStroke(ch, Modifiers{});
  input::key(stroke, true);
  input::key(stroke, false);
}

void KeyTranslator::flush() {
  if (!pending.active) return;
  const PendingKey key = pending;
  pending = PendingKey{};
  if (key.fallback.key != HostKey::None) press(key.scancode, key.fallback);
}

void KeyTranslator::press(SDL_Scancode scancode, const KeyStroke& stroke) {
  if (scancode >= 0 && scancode < SDL_NUM_SCANCODES) down[scancode] = stroke;
  input::key(stroke, true);
}

}  // namespace sdl
