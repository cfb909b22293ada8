// The windows of the accelerator keys that the key reader serves wherever a
// key is read: Alt-T the time of day, Alt-D the free disk space, Alt-M the
// measure of a distance in the drawing, F10 the list of accelerator keys.
// The Other menu opens the same windows.
//
// None of the windows exists yet: each call shows nothing and answers
// false, and the key reader hands the key back to its caller as it was
// read.
#pragma once

namespace tools {

// Each opens its window and, when a mouse release closed it, leaves
// ui::currentKey().code = KEY_HANDLED; a key that closed it stays in the
// keyboard buffer. Answers whether a window was shown.
bool ShowTime();
bool ShowDiskSpace();
bool Measure();
bool ShowAccelerators();

}  // namespace tools
