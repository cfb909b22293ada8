// Loads the 8x8 console font (gzip-compressed PSF 1 or 2) and arranges its
// glyphs in the order of the PC character set through the font's Unicode
// table.
#include "platform/font.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include <zlib.h>

namespace font {
namespace {

// Code page 437: the graphic symbols of 0x01..0x1F and 0x7F, ASCII, then
// the accented letters, box drawing, Greek and mathematical signs.
constexpr std::array<char32_t, 256> kCp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 0x18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 0x28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 0x38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 0x48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 0x58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 0x68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 0x78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 0xE8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

// Second choices for characters that fonts often file under a look-alike.
struct Alternative {
  uint8_t character;
  char32_t codePoint;
};
constexpr std::array<Alternative, 4> kAlternatives = {{
    {0xE1, 0x03B2},  // sharp s as Greek beta
    {0xE6, 0x03BC},  // micro sign as Greek mu
    {0xEE, 0x2208},  // epsilon as "element of"
    {0xF9, 0x00B7},  // bullet operator as middle dot
}};

constexpr uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint8_t kPsf1ModeHas512 = 0x01;
constexpr uint8_t kPsf1ModeHasTable = 0x02;
constexpr uint8_t kPsf1ModeSequences = 0x04;
constexpr uint32_t kPsf2FlagHasTable = 0x01;
// Much more than any console font; a bigger file is not one.
constexpr size_t kMaxFileBytes = 4 << 20;
constexpr Glyph kBlank{};

struct State {
  std::array<Glyph, 256> glyphs{};
  bool loaded = false;
  bool triedLazyLoad = false;
};
State state;

uint32_t readLe(const std::vector<uint8_t>& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

struct Font {
  std::vector<Glyph> glyphs;
  std::unordered_map<char32_t, size_t> byCodePoint;  // the first glyph of each
  bool hasTable = false;
};

void addCodePoint(Font& font, char32_t codePoint, size_t glyph) {
  font.byCodePoint.emplace(codePoint, glyph);
}

bool readGzip(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) {
    why = "cannot be opened";
    return false;
  }
  std::array<uint8_t, 16384> chunk{};
  int got = 0;
  while ((got = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    if (bytes.size() > kMaxFileBytes) break;
  }
  gzclose(file);
  if (got < 0) {
    why = "is not a readable gzip file";
    return false;
  }
  if (bytes.size() > kMaxFileBytes) {
    why = "is too large for a console font";
    return false;
  }
  return true;
}

// Glyphs of `height` rows with one byte a row; only 8x8 fonts are taken.
bool readGlyphs(const std::vector<uint8_t>& bytes, size_t at, size_t count, size_t bytesPerGlyph,
                Font& font) {
  if (at + count * bytesPerGlyph > bytes.size()) return false;
  font.glyphs.resize(count);
  for (size_t g = 0; g < count; ++g) {
    for (size_t row = 0; row < 8; ++row) font.glyphs[g][row] = bytes[at + g * bytesPerGlyph + row];
  }
  return true;
}

// PSF1 Unicode table: 16-bit values for each glyph up to 0xFFFF; after a
// 0xFFFE come sequences of combining characters, which are skipped.
void readPsf1Table(const std::vector<uint8_t>& bytes, size_t at, Font& font) {
  for (size_t g = 0; g < font.glyphs.size() && at + 1 < bytes.size(); ++g) {
    bool inSequences = false;
    while (at + 1 < bytes.size()) {
      const uint32_t value = readLe(bytes, at, 2);
      at += 2;
      if (value == 0xFFFF) break;
      if (value == 0xFFFE)
        inSequences = true;
      else if (!inSequences)
        addCodePoint(font, value, g);
    }
  }
}

// PSF2 Unicode table: UTF-8 for each glyph up to 0xFF; after a 0xFE come
// sequences, which are skipped.
void readPsf2Table(const std::vector<uint8_t>& bytes, size_t at, Font& font) {
  for (size_t g = 0; g < font.glyphs.size() && at < bytes.size(); ++g) {
    bool inSequences = false;
    while (at < bytes.size()) {
      const uint8_t lead = bytes[at++];
      if (lead == 0xFF) break;
      if (lead == 0xFE) {
        inSequences = true;
        continue;
      }
      int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
      if (more < 0) continue;  // a stray continuation byte
      char32_t codePoint = more == 0 ? lead : lead & (0x3F >> more);
      for (; more > 0 && at < bytes.size() && (bytes[at] & 0xC0) == 0x80; --more) {
        codePoint = codePoint << 6 | (bytes[at++] & 0x3F);
      }
      if (more == 0 && !inSequences) addCodePoint(font, codePoint, g);
    }
  }
}

bool parsePsf(const std::vector<uint8_t>& bytes, Font& font, std::string& why) {
  if (bytes.size() >= 4 && bytes[0] == kPsf1Magic[0] && bytes[1] == kPsf1Magic[1]) {
    const uint8_t mode = bytes[2];
    const size_t height = bytes[3];
    if (height != 8) {
      why = "has glyphs " + std::to_string(height) + " pixels high, not 8";
      return false;
    }
    const size_t count = (mode & kPsf1ModeHas512) ? 512 : 256;
    if (!readGlyphs(bytes, 4, count, height, font)) {
      why = "is cut short";
      return false;
    }
    font.hasTable = (mode & (kPsf1ModeHasTable | kPsf1ModeSequences)) != 0;
    if (font.hasTable) readPsf1Table(bytes, 4 + count * height, font);
    return true;
  }
  if (bytes.size() >= 32 && std::equal(kPsf2Magic, kPsf2Magic + 4, bytes.begin())) {
    const uint32_t headerSize = readLe(bytes, 8, 4);
    const uint32_t flags = readLe(bytes, 12, 4);
    const uint32_t count = readLe(bytes, 16, 4);
    const uint32_t bytesPerGlyph = readLe(bytes, 20, 4);
    const uint32_t height = readLe(bytes, 24, 4);
    const uint32_t width = readLe(bytes, 28, 4);
    if (width != 8 || height != 8 || bytesPerGlyph < 8) {
      why = "has " + std::to_string(width) + "x" + std::to_string(height) + " glyphs, not 8x8";
      return false;
    }
    if (count > 65536 || headerSize > bytes.size() ||
        !readGlyphs(bytes, headerSize, count, bytesPerGlyph, font)) {
      why = "is cut short";
      return false;
    }
    font.hasTable = (flags & kPsf2FlagHasTable) != 0;
    if (font.hasTable)
      readPsf2Table(bytes, size_t{headerSize} + size_t{count} * bytesPerGlyph, font);
    return true;
  }
  why = "is not a PSF font";
  return false;
}

// The glyph for a character: through the Unicode table, or by position in a
// font without one. Null when the font has none.
const Glyph* findGlyph(const Font& font, uint8_t character) {
  if (!font.hasTable) return character < font.glyphs.size() ? &font.glyphs[character] : nullptr;
  auto found = font.byCodePoint.find(kCp437[character]);
  if (found != font.byCodePoint.end()) return &font.glyphs[found->second];
  for (const Alternative& alternative : kAlternatives) {
    if (alternative.character != character) continue;
    found = font.byCodePoint.find(alternative.codePoint);
    if (found != font.byCodePoint.end()) return &font.glyphs[found->second];
  }
  return nullptr;
}

}  // namespace

bool load(const std::string& path, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string why;
  Font font;
  if (!readGzip(path, bytes, why) || !parsePsf(bytes, font, why)) {
    error = "The font file " + path + " " + why + ". Install the package " + kFontPackage +
            " or name an 8x8 PSF font in CUTWEAVER_FONT.";
    return false;
  }
  for (int c = 0; c < 256; ++c) {
    const Glyph* found = findGlyph(font, static_cast<uint8_t>(c));
    state.glyphs[c] = found != nullptr ? *found : kBlank;
  }
  // Null, space and the no-break space are blank whatever the font draws.
  for (const int c : {0x00, 0x20, 0xFF}) state.glyphs[c] = kBlank;
  state.loaded = true;
  return true;
}

std::string configuredPath() {
  const char* named = std::getenv("CUTWEAVER_FONT");
  return named != nullptr && named[0] != '\0' ? named : kDefaultFontPath;
}

bool loaded() {
  return state.loaded;
}

const Glyph& glyph(uint8_t character) {
  if (!state.loaded && !state.triedLazyLoad) {
    state.triedLazyLoad = true;
    std::string error;
    if (!load(configuredPath(), error)) std::fprintf(stderr, "%s\n", error.c_str());
  }
  return state.glyphs[character];
}

char32_t cp437ToUnicode(uint8_t character) {
  return kCp437[character];
}

void init() {
  state = State{};
}

}  // namespace font
