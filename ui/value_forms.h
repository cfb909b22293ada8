// The forms built on the line editor: one number edited in place, a
// numbered list of up to ten values (in a popup, or inside the side panel
// for the drawing's depths and feedrates), and the three-line X/Y/Z form.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace ui {

// One number edited in the field (x1, y1)-(x2, y1 + 8), screen pixels,
// with only the `allowed` characters, starting empty. The value changes
// only when a valid number other than the one shown was entered; either way
// the field shows it in yellow afterwards. currentKey() holds the key that ended the
// entry: Enter with scan 250 for a click elsewhere, whose position stays in
// releaseX(), releaseY().
void EditNumberAt(std::string_view allowed, float& value, int x1, int y1, int x2);
void EditNumberAt(std::string_view allowed, int16_t& value, int x1, int y1, int x2);

// The largest list the form shows.
inline constexpr int MaxListRows = 10;

// Entries 1 to `count` of `values` (reals or whole numbers) edited one at a
// time; `values` holds entries 0 to at least `count`, and entry 0 is carried
// along unchanged. The array is replaced only when the form ends with
// Enter. Up and Down move between the rows (wrapping), a click on a row or
// a typed digit moves to it, and after an entry ended with Enter one more
// Enter (or a click on the "Press ENTER" line) accepts the form, Esc (or a
// click outside) drops it.
//
// When `values` is the working drawing header's depth or feedrate table the
// form runs inside the side panel at (x, y), without a popup: only the rows
// of colours in use are visited, and Tab and Shift-Tab end it keeping the
// entries (the caller moves on to the next table). Otherwise it is a popup
// at (x, y) with `title`; when `values` is the depth table of the default
// NCI parameters, the positive depths question follows an accepted form.
void EditValueList(std::string_view title, int count, std::span<float> values, int x, int y);
void EditValueList(std::string_view title, int count, std::span<int16_t> values, int x, int y);

// X, Y and Z edited in a popup at (px, py); the letters X, Y, Z move to
// their row. The three values are replaced unless the form ends with Esc.
void EditXYZ(std::string_view title, float& x, float& y, float& z, int px, int py);

}  // namespace ui
