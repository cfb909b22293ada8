// The 8x8 text font: the VGA console font that Debian ships, indexed by the
// PC character set (code page 437).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace font {

// Where the font is looked for unless CUTWEAVER_FONT names another file.
inline constexpr const char* kDefaultFontPath = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";
inline constexpr const char* kFontPackage = "console-setup-linux";

// Eight rows of eight pixels; bit 7 of a row is its leftmost pixel.
using Glyph = std::array<uint8_t, 8>;

// Reads a gzip-compressed PSF (version 1 or 2) font of 8x8 glyphs with a
// Unicode table and maps the 256 characters of code page 437 onto it.
// On failure `error` says why, naming the file and the package.
bool load(const std::string& path, std::string& error);
// The font path in force: CUTWEAVER_FONT or the default.
std::string configuredPath();
bool loaded();

// The glyph of a code page 437 character; blank when the font has none.
const Glyph& glyph(uint8_t character);

// The Unicode code point of each code page 437 character.
char32_t cp437ToUnicode(uint8_t character);

void init();

}  // namespace font
