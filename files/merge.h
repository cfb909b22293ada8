// Merge: the records of another drawing file appended to the current
// drawing, with the depths and feedrates of the colours both use
// reconciled.
#pragma once

namespace files {

// The File menu's Merge. Leaves ui::currentKey() at Esc when nothing was
// merged.
void MergeFile();

}  // namespace files
