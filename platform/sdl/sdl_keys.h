// Turns SDL's key and text events into the key strokes of the input
// dispatch: one stroke per key press, its release when the key comes up.
//
//  [X] printable characters from the text input, so the layout is the host's
//  [X] Ctrl and Alt with the key's own character ('a', '=')
//  [X] AltGr characters ('@', '{' on European layouts)
//  [X] function keys, the separate cursor block, the keypad with NumLock off
//  [X] grey keypad keys, keypad digits with NumLock on
//  [X] releases of every key pressed, key repeat as further presses
//  [ ] characters outside code page 437, input methods that compose text
//      (their text is typed as press and release at once)
#pragma once

#include <array>

#include <SDL.h>

#include "platform/key_table.h"

namespace sdl {

class KeyTranslator {
 public:
  // Events in the order SDL queued them; flush() when the queue is empty.
  void keyDown(const SDL_KeyboardEvent& event);
  void keyUp(const SDL_KeyboardEvent& event);
  void text(const SDL_TextInputEvent& event);
  // A printable key whose text did not follow it is settled here.
  void flush();

 private:
  // A printable key press that waits for its character from the text event
  // SDL sends right after it.
  struct PendingKey {
    bool active = false;
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    keys::Modifiers textMods;  // what the produced character is reported with
    char keyChar = 0;          // the key's own character, 0 when not ASCII
    // Right Alt held: a character other than the key's own is an AltGr
    // character; the key's own character means Alt was meant.
    bool altGr = false;
    keys::KeyStroke fallback;  // delivered when no character comes
  };

  void press(SDL_Scancode scancode, const keys::KeyStroke& stroke);
  void textCharacter(char ch);

  PendingKey pending;
  // The last key down was delivered as a key of its own (Space, the grey
  // plus, Ctrl+A ...); the text SDL sends for it must not type it again.
  bool swallowText = false;
  // What each key down delivered, for its release.
  std::array<keys::KeyStroke, SDL_NUM_SCANCODES> down{};
};

}  // namespace sdl
