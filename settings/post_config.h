// Post configuration files: beside each post file (PST) a file of the same
// name with the extension CWP holding the machine parameters, depths and
// feedrates meant for that post.
//
// The file is 224 bytes: a length byte (48) and the identification text,
// then the NCI block (175 bytes, its layout as in the configuration file).
// The identification text is written as it is here and read back but never
// compared, so a file written by another version is taken as it is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/config.h"

namespace settings {

inline constexpr std::string_view PostConfigExtension = ".CWP";
inline constexpr std::string_view PostConfigIdentification =
    "Cutweaver Post config file Version 2.0 Beta Demo";
inline constexpr std::size_t PostConfigBlockOffset = 1 + PostConfigIdentification.size();
inline constexpr std::size_t PostConfigSize = PostConfigBlockOffset + NciParameters::kSize;
static_assert(PostConfigBlockOffset == 49 && PostConfigSize == 224);

// Bytes. Decoding answers nothing when fewer than 224 bytes are given;
// bytes beyond them are ignored.
std::array<uint8_t, PostConfigSize> encodePostConfiguration(const NciParameters& block);
std::optional<NciParameters> decodePostConfiguration(std::span<const uint8_t> data);

// Reads the file at `path` into `block`, which changes only when all 224
// bytes arrived. Answers the DOS error code; kReadFault for a file shorter
// than 224 bytes.
int ReadPostConfiguration(const std::string& path, NciParameters& block);
// Writes `block` to `path` through a new file beside it that takes the old
// one's place only when complete, so a failure (a full disk, a name that
// may not be written) leaves the old file whole. Answers the DOS error
// code; kWriteFault when fewer than 224 bytes could be written.
int WritePostConfiguration(const std::string& path, const NciParameters& block);

// The post configuration of the post file whose directory and name without
// extension is `baseName`: read from baseName + ".CWP" when that exists,
// otherwise the default NCI block of the settings record; edited in the NCI
// parameter form and written back however the form was left (after Esc it
// holds what was read or the defaults). A file that cannot be read (one
// shorter than 224 bytes, say) is reported and left as it is, without the
// form; one that cannot be written is reported and keeps its old contents.
// The selector's result becomes `baseName`. Run by the file selector while
// it chooses a post file, with its list window detached from the popup
// stack: the list is attached again while the form and the messages are
// up, so that they open above it.
void EditPostConfiguration(const std::string& baseName);

}  // namespace settings
