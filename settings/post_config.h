// Post configuration files: beside each post file (PST) a file of the same
// name with the extension CWP holding the machine parameters, depths and
// feedrates meant for that post.
#pragma once

#include <string>

namespace settings {

// The post configuration of the post file whose directory and name without
// extension is `baseName`, edited in the NCI parameter form and written
// back. Run by the file selector while it chooses a post file, with its
// list window detached from the popup stack.
void EditPostConfiguration(const std::string& baseName);

}  // namespace settings
