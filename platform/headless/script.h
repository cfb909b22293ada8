// The headless session script: one step a line.
//
//   key K            one key press and release (a character or a key name)
//   type TEXT        the rest of the line, a key per character
//   move X Y         the pointer to (X, Y) in screen pixels
//   press [BUTTON]   a button down (left, right or middle; left if none)
//   release [BUTTON] a button up
//   click X Y [BUTTON]  move, press and release
//   wait MS          no input for MS milliseconds of virtual time
//   polls N          the next input arrives at the program's N-th look at
//                    the keyboard or mouse from here, even in a long pass
//   shot FILE.png    the screen, taken when the program next waits for input
//
// Blank lines and lines starting with # are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/key_table.h"

namespace headless {

struct Step {
  enum class Kind : uint8_t { Key, Move, Press, Release, Click, Wait, Polls, Shot };
  Kind kind = Kind::Key;
  keys::KeyStroke stroke;
  int x = 0, y = 0;
  int button = 0;
  int64_t amount = 0;  // milliseconds for Wait, polls for Polls
  std::string path;    // for Shot
  int line = 0;        // where it stands in the script
};

// Appends the steps of `text`; on a bad line answers false with `error`
// naming it (nothing of `text` is appended then).
bool parseScript(const std::string& text, std::vector<Step>& steps, std::string& error);

}  // namespace headless
