// Block write, reached from the File menu.
#include "files/block_write.h"

#include "ui/input.h"

namespace files {

// FIXME: of the block write only its first step, the block's name, is
// reached; that question ends as if left with Esc, so no block is written.
void WriteBlock() {
  std::string blockName;
  AskBlockName(blockName);
}

// FIXME: the question for the block's name is not built yet; it answers
// as if left with Esc, so no block is written.
bool AskBlockName(std::string& blockName) {
  blockName.clear();
  ui::currentKey().code = ui::KEY_ESC;
  return false;
}

}  // namespace files
