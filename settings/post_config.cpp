// Post configuration files, opened from the file selector.
#include "settings/post_config.h"

namespace settings {

// FIXME: post configurations are not built yet; picking a post file opens
// none and writes nothing.
void EditPostConfiguration(const std::string&) {}

}  // namespace settings
