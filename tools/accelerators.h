// The windows of the accelerator keys that the key reader serves wherever a
// key is read: Alt-T the time of day, Alt-D the free disk space, Alt-M the
// measure of a distance in the drawing, F10 the list of accelerator keys.
// The Other menu opens the same windows.
#pragma once

namespace tools {

// The time of day, brought up to date every second of the program's clock
// until a key is waiting or a mouse button is released.
bool ShowTime();
// The free bytes of the drawing directory's and the temporary directory's
// drives, and the size of the drawing file when it opens.
bool ShowDiskSpace();
// Two points picked in the drawing area, and their distance in drawing
// units with the error of a pixel. Without a drawing it only beeps.
bool Measure();
// The table of the accelerator keys; reads the key that closes it.
bool ShowAccelerators();

// Each leaves ui::currentKey().code = KEY_HANDLED when the key reader has
// nothing left to do: the window was closed with the mouse, or it read or
// refused the key itself (Measure and the help always). Otherwise the key
// that closed the window stays in the keyboard buffer. Each answers whether
// it served the key: the help asked for inside the help, and Measure inside
// a measurement, answer false and leave the key to the one reading it.

}  // namespace tools
