// A post configuration (.CWP) of any bytes: decoded from memory and read
// from a file, and when it reads, written back and read again to the same
// block.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_support.h"
#include "settings/config.h"
#include "settings/post_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)settings::decodePostConfiguration(std::span<const uint8_t>(data, size));
  fuzzsupport::resetProgram();
  const std::string path = fuzzsupport::writeInput("IN.CWP", data, size);
  settings::NciParameters block;
  if (settings::ReadPostConfiguration(path, block) != dos::kOk) return 0;
  fuzzsupport::require(settings::WritePostConfiguration("T:\\OUT.CWP", block) == dos::kOk,
                       "a post configuration that was read cannot be written");
  settings::NciParameters again;
  fuzzsupport::require(settings::ReadPostConfiguration("T:\\OUT.CWP", again) == dos::kOk,
                       "a written post configuration cannot be read");
  fuzzsupport::require(settings::encodeNciParameters(again) == settings::encodeNciParameters(block),
                       "a post configuration changed on its way through the file");
  return 0;
}
