// The File paths dialog of the Default settings menu: the six working
// directories edited one field at a time, each checked by making it the
// current directory.
#pragma once

#include <string>

namespace settings {

// Runs the dialog on working() and copies the six directories into
// record() when it ends (with Enter or Esc alike: a field left with Esc
// keeps its previous text). The current directory is the last one checked.
void EditPaths();

// The check of one typed path: a root such as \ or C:\ keeps exactly one
// backslash, any other path loses one trailing backslash, and the text
// becomes a full upper-case path. Answers whether it could be made the
// current directory (it then is).
bool checkPath(std::string& path);

}  // namespace settings
