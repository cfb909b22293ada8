// Kill points: a whole-program test can ask the program to end itself with
// SIGKILL just before its Nth change to a file (CUTWEAVER_KILL_AT=N), to
// stop a pass at any step of writing the user's drawing, exactly and the
// same way every time; CUTWEAVER_COUNT_CHANGES=PATH writes the number of
// changes made to PATH when the program ends normally, so that a test knows
// how many steps there are. A change is a write, a cut, a create, a rename,
// a delete, a sync or a change of permissions. With neither variable set a
// change costs a test of one flag.
#pragma once

#include <cstdint>

namespace killpoints {

// The DOS file services call this before every change to a file.
void beforeFileChange();

// The changes made so far.
uint64_t changesMade();

// Reads the two variables; platform::start calls it.
void init();

}  // namespace killpoints
