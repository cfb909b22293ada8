// The text form of a drawing file, both ways: a table of the header's items
// with how each prints and parses its values, the record lines, and the two
// conversions that stream a file record by record.
#include "drawing/drawing_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdio>
#include <istream>
#include <limits>
#include <ostream>
#include <span>
#include <system_error>
#include <vector>

namespace drawing {
namespace {

using Values = std::span<const std::string_view>;

// Compared with the whole trimmed line, so "records: 5" is not taken for it; that line goes on to
// the header lookup and fails there as an unknown item.
constexpr std::string_view kRecordsLine = "records:";
// singleText spells the same prefix inside its format string, so the two have to change together
// or parseSingle no longer reads back what was printed.
constexpr std::string_view kNanPrefix = "nan:";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// The version text's items, apart from the table because one field takes
// up to three lines.
constexpr std::string_view kTextItem = "versionText";
constexpr std::string_view kTextLengthItem = "versionTextLength";
constexpr std::string_view kTextRestItem = "versionTextRest";
// The messages in assembleText and textToDrawing write this 63 out as digits; the assertion below
// guards the array's size but not those texts.
constexpr std::size_t kTextCapacity = 63;
static_assert(std::tuple_size_v<decltype(DrawingHeader{}.versionText.stored)> == kTextCapacity + 1);

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

void appendHexByte(std::string& out, uint8_t byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

// Takes upper and lower case digits, but exactly two of them: the size is checked before data() +
// 2 is formed, and the end pointer rules out a token such as "4g", where the parse stops after one
// digit.
std::optional<uint8_t> hexByte(std::string_view token) {
  uint8_t value = 0;
  if (token.size() != 2) return std::nullopt;
  const auto [end, error] = std::from_chars(token.data(), token.data() + 2, value, 16);
  if (error != std::errc() || end != token.data() + 2) return std::nullopt;
  return value;
}

// The tokens are views into `text`, not copies, so they hold only while the caller's string does;
// in textToDrawing that is until the next line is read. Blank text gives an empty list.
std::vector<std::string_view> splitBlanks(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) return tokens;
    // The last token has no blank after it: find_first_of then gives npos, which the minimum turns
    // into the end of the text.
    const std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
    tokens.push_back(text.substr(at, end - at));
    at = end;
  }
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// --- Values ---

// An integer of type T from a decimal token; an error text otherwise.
template <class T>
std::string parseInteger(std::string_view token, T& value, std::string_view kind) {
  // Parsing into a wider type lets "300" for a byte be reported as out of range with its limits,
  // and not as something that is no number. `value` is left as it was on any error.
  long long wide = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), wide);
  // An overflow of long long still leaves `end` behind the last digit, so a very long number
  // passes this test and gets the range message below, while "12x" stops early and is refused
  // here.
  if (error == std::errc::invalid_argument || end != token.data() + token.size()) {
    return quoted(token) + " is not a whole number";
  }
  if (error == std::errc::result_out_of_range || wide < std::numeric_limits<T>::min() ||
      wide > std::numeric_limits<T>::max()) {
    return quoted(token) + " is out of range for " + std::string(kind) + " (" +
           std::to_string(std::numeric_limits<T>::min()) + " to " +
           std::to_string(std::numeric_limits<T>::max()) + ")";
  }
  value = static_cast<T>(wide);
  return {};
}

// How a value of each kind of header field is printed (values separated by
// blanks) and parsed from exactly `count` tokens.
template <class T>
struct ValueText;

template <>
struct ValueText<float> {
  // parse indexes its tokens without looking at how many there are. The caller has to hand it
  // `count` of them, which textToDrawing and recordBytes check beforehand.
  static constexpr std::size_t count = 1;
  static void print(float value, std::string& out) { out += singleText(value); }
  static std::string parse(Values tokens, float& value) {
    const std::optional<float> single = parseSingle(tokens[0]);
    if (!single) return quoted(tokens[0]) + " is not a single";
    value = *single;
    return {};
  }
};

template <class T>
struct IntegerText {
  static constexpr std::size_t count = 1;
  static void print(T value, std::string& out) { out += std::to_string(value); }
  static std::string parse(Values tokens, T& value) {
    // The size of the type picks the wording of the range error: one byte reads "a byte", the two
    // wider types "an integer".
    return parseInteger(tokens[0], value, sizeof(T) == 1 ? "a byte" : "an integer");
  }
};
template <>
struct ValueText<uint8_t> : IntegerText<uint8_t> {};
template <>
struct ValueText<int16_t> : IntegerText<int16_t> {};
template <>
struct ValueText<int32_t> : IntegerText<int32_t> {};

template <class T, std::size_t N>
struct ValueText<std::array<T, N>> {
  // Counts multiply through the element type, so an array of four singles takes 4 tokens and
  // element i starts at token i times the element's count. An element that fails ends the parse
  // with the elements before it already stored.
  static constexpr std::size_t count = N * ValueText<T>::count;
  static void print(const std::array<T, N>& values, std::string& out) {
    for (std::size_t i = 0; i < N; ++i) {
      if (i > 0) out += ' ';
      ValueText<T>::print(values[i], out);
    }
  }
  static std::string parse(Values tokens, std::array<T, N>& values) {
    for (std::size_t i = 0; i < N; ++i) {
      const Values own = tokens.subspan(i * ValueText<T>::count, ValueText<T>::count);
      if (std::string error = ValueText<T>::parse(own, values[i]); !error.empty()) return error;
    }
    return {};
  }
};

template <>
struct ValueText<ExtentsBox> {
  // The order is minX, minY, maxX, maxY in both directions. The values go through a local array
  // first, so that a bad token leaves the box untouched instead of half replaced.
  static constexpr std::size_t count = 4;
  static void print(const ExtentsBox& box, std::string& out) {
    ValueText<std::array<float, 4>>::print({box.minX, box.minY, box.maxX, box.maxY}, out);
  }
  static std::string parse(Values tokens, ExtentsBox& box) {
    std::array<float, 4> values{};
    std::string error = ValueText<std::array<float, 4>>::parse(tokens, values);
    if (error.empty()) box = {values[0], values[1], values[2], values[3]};
    return error;
  }
};

// --- The header's items ---

struct HeaderItem {
  // One line of the header's text. Plain function pointers hide the type of the field, so fields
  // of different kinds can stand in one constexpr table that headerText prints from and
  // textToDrawing searches by name. Names must therefore be unique across the header's own fields
  // and those of its NCI block.
  std::string_view name;
  std::size_t count = 0;  // values on its line
  void (*print)(const DrawingHeader&, std::string&) = nullptr;
  std::string (*parse)(Values, DrawingHeader&) = nullptr;
};

// The member is a template argument rather than a captured value: a lambda that captures nothing
// converts to the plain function pointer HeaderItem holds. A field whose type has no ValueText
// does not compile.
template <auto Member>
constexpr HeaderItem headerItem(std::string_view name) {
  using Value = typename bytes::MemberOf<decltype(Member)>::ValueType;
  return {
      name,
      ValueText<Value>::count,
      [](const DrawingHeader& header, std::string& out) {
        ValueText<Value>::print(header.*Member, out);
      },
      [](Values tokens, DrawingHeader& header) {
        return ValueText<Value>::parse(tokens, header.*Member);
      },
  };
}

// A field of the NCI block, under its own name.
template <auto Member>
constexpr HeaderItem nciItem(std::string_view name) {
  using Value = typename bytes::MemberOf<decltype(Member)>::ValueType;
  return {
      name,
      ValueText<Value>::count,
      [](const DrawingHeader& header, std::string& out) {
        // The member pointer belongs to NciParameters, so it is applied to the header's nciBlock;
        // otherwise this is the same as headerItem.
        ValueText<Value>::print(header.nciBlock.*Member, out);
      },
      [](Values tokens, DrawingHeader& header) {
        return ValueText<Value>::parse(tokens, header.nciBlock.*Member);
      },
  };
}

using settings::NciParameters;

// Every header field after the version text, in the order of the file.
constexpr std::array kHeaderItems = {
    headerItem<&DrawingHeader::drawnBox>("drawnBox"),
    headerItem<&DrawingHeader::fullBox>("fullBox"),
    headerItem<&DrawingHeader::offsetX>("offsetX"),
    headerItem<&DrawingHeader::offsetY>("offsetY"),
    headerItem<&DrawingHeader::scaleX>("scaleX"),
    headerItem<&DrawingHeader::scaleY>("scaleY"),
    headerItem<&DrawingHeader::recordCount>("recordCount"),
    headerItem<&DrawingHeader::colourUsed>("colourUsed"),
    headerItem<&DrawingHeader::hasArcs>("hasArcs"),
    headerItem<&DrawingHeader::arcTolerance>("arcTolerance"),
    headerItem<&DrawingHeader::arcCount>("arcCount"),
    headerItem<&DrawingHeader::pointCount>("pointCount"),
    nciItem<&NciParameters::miscReals>("miscReals"),
    nciItem<&NciParameters::miscIntegers>("miscIntegers"),
    nciItem<&NciParameters::programNumber>("programNumber"),
    nciItem<&NciParameters::startSequence>("startSequence"),
    nciItem<&NciParameters::sequenceIncrement>("sequenceIncrement"),
    nciItem<&NciParameters::spindleSpeed>("spindleSpeed"),
    nciItem<&NciParameters::moverate>("moverate"),
    nciItem<&NciParameters::coolantOff>("coolantOff"),
    nciItem<&NciParameters::rapidDepth>("rapidDepth"),
    nciItem<&NciParameters::homePosition>("homePosition"),
    nciItem<&NciParameters::toolDiameter>("toolDiameter"),
    nciItem<&NciParameters::plungeRate>("plungeRate"),
    nciItem<&NciParameters::colourDepth>("colourDepth"),
    nciItem<&NciParameters::colourFeedrate>("colourFeedrate"),
};

// --- The version text ---

// Printable ASCII stands as it is but for the quote and the backslash;
// every other byte is \xHH.
std::string escapedText(std::span<const uint8_t> characters) {
  // For example, the bytes 41 22 0A come out as "A\"\x0A", quotes included. unescapedText undoes
  // exactly these three forms, so a new escape has to be added on both sides.
  std::string out = "\"";
  for (const uint8_t c : characters) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      appendHexByte(out, c);
    }
  }
  return out + "\"";
}

// The characters of a quoted text; an error text in `error` otherwise.
std::string unescapedText(std::string_view value, std::string& error) {
  // The length test comes first because a lone double quote is both front and back of its text and
  // would otherwise pass as a quoted one.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
    error = "versionText needs its text in double quotes";
    return {};
  }
  const std::string_view inner = value.substr(1, value.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    const char c = inner[i];
    if (c == '"') {
      error = "a double quote inside versionText must be written \\\"";
      return {};
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    // Reached when the closing quote is itself preceded by a lone backslash, as in "abc\": the
    // outer quotes have been taken off, and nothing is left for the backslash to escape.
    if (i + 1 >= inner.size()) {
      error = "versionText ends in a lone backslash";
      return {};
    }
    const char next = inner[++i];
    if (next == '"' || next == '\\') {
      out += next;
    } else if (const auto byte = next == 'x' ? hexByte(inner.substr(i + 1, 2)) : std::nullopt) {
      out += static_cast<char>(*byte);
      // Skips the two hex digits; the loop's own step then moves past the second one. With fewer
      // than two characters after the x, hexByte gets a shorter token and gives nothing, which
      // ends in the unknown escape error.
      i += 2;
    } else {
      error = "unknown escape in versionText (use \\\", \\\\ or \\xHH)";
      return {};
    }
  }
  return out;
}

// What the text's lines gave, put together once the header is complete.
struct TextParts {
  // A text without a versionText line gets the standard version text. The line numbers are kept
  // because the parts are checked against each other only after the header lines are read, and an
  // error should still point at the line that caused it.
  std::string characters{DrawingVersionText};
  std::optional<uint8_t> lengthByte;
  int lengthLine = 0;
  std::vector<uint8_t> rest;
  int restLine = 0;
};

struct LineError {
  int line = 0;
  std::string text;
};

// Working from the collected parts makes the order of the three version text lines irrelevant. A
// length byte up to 63 follows from the characters, so giving one is refused; 200 with 63
// characters is accepted and stored as 200, which Text::size() cuts back to 63 when read.
std::optional<LineError> assembleText(const TextParts& parts, bytes::Text<kTextCapacity>& text) {
  const std::size_t count = parts.characters.size();
  if (parts.lengthByte) {
    if (*parts.lengthByte <= kTextCapacity || count != kTextCapacity) {
      return LineError{parts.lengthLine,
                       "versionTextLength stands only for a length byte above 63, with all 63 "
                       "characters in versionText"};
    }
  }
  // With 10 characters, 53 bytes remain for the rest. textToDrawing has already refused a given
  // text of more than 63 characters, which keeps this subtraction from wrapping round.
  if (parts.rest.size() > kTextCapacity - count) {
    return LineError{parts.restLine, "versionTextRest has " + std::to_string(parts.rest.size()) +
                                         " bytes, but only " +
                                         std::to_string(kTextCapacity - count) +
                                         " follow the text's characters"};
  }
  // Clearing first gives zero to the bytes that no line mentions. headerText relies on this when
  // it leaves the trailing zeros out of versionTextRest.
  text.stored = {};
  text.stored[0] = parts.lengthByte.value_or(static_cast<uint8_t>(count));
  std::size_t at = 1;
  for (const char c : parts.characters) text.stored[at++] = static_cast<uint8_t>(c);
  for (const uint8_t byte : parts.rest) text.stored[at++] = byte;
  return std::nullopt;
}

// --- Records ---

void writeBytes(std::ostream& out, std::span<const uint8_t> data) {
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

std::string hexBytes(std::span<const uint8_t> data) {
  std::string out;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i > 0) out += ' ';
    appendHexByte(out, data[i]);
  }
  return out;
}

// Token i goes to the field behind singles[i], so the order of the pointers is the order on the
// line. There must be at least as many tokens as pointers; recordBytes checks that with `needs`.
std::string parseValues(Values tokens, std::span<float* const> singles) {
  for (std::size_t i = 0; i < singles.size(); ++i) {
    if (std::string error = ValueText<float>::parse(tokens.subspan(i, 1), *singles[i]);
        !error.empty()) {
      return error;
    }
  }
  return {};
}

// One record line to its bytes; an error text otherwise. `cutShort` is set
// by the line of a last record cut short.
std::string recordBytes(const std::vector<std::string_view>& tokens, std::vector<uint8_t>& out,
                        bool& cutShort) {
  // There is at least one token here, since textToDrawing skips blank lines before it splits them.
  const std::string_view kind = tokens[0];
  const Values values = Values(tokens).subspan(1);
  // Gives an empty text when the number of values fits, like the parsers. The fixed positions used
  // by the P, A and ? branches depend on this check coming first.
  auto needs = [&](std::size_t count, std::string_view form) -> std::string {
    if (values.size() == count) return {};
    return "a " + std::string(kind) + " line is \"" + std::string(form) + "\" (" +
           std::to_string(count) + " values), found " + std::to_string(values.size());
  };
  // The caller reuses one buffer for its record lines, so what the line before left has to go.
  // After a success the buffer starts with the tag, and textToDrawing reads bytes[0] on the
  // strength of that.
  out.clear();
  if (kind == "P") {
    if (std::string error = needs(3, "P x y pen"); !error.empty()) return error;
    PointRecord point;
    const std::array singles = {&point.x, &point.y};
    if (std::string error = parseValues(values, singles); !error.empty()) return error;
    if (std::string error = ValueText<uint8_t>::parse(values.subspan(2), point.pen);
        !error.empty()) {
      return error;
    }
    appendTagged(out, point);
  } else if (kind == "A") {
    if (std::string error = needs(8, "A ccw sx sy ex ey cx cy pen"); !error.empty()) return error;
    ArcRecord arc;
    if (std::string error = ValueText<uint8_t>::parse(values, arc.counterClockwise);
        !error.empty()) {
      return error;
    }
    const std::array singles = {&arc.start.x, &arc.start.y,  &arc.end.x,
                                &arc.end.y,   &arc.centre.x, &arc.centre.y};
    if (std::string error = parseValues(values.subspan(1), singles); !error.empty()) return error;
    if (std::string error = ValueText<uint8_t>::parse(values.subspan(7), arc.pen); !error.empty()) {
      return error;
    }
    appendTagged(out, arc);
  } else if (kind == "?") {
    if (std::string error = needs(1, "? TAG"); !error.empty()) return error;
    uint8_t tag = 0;
    if (std::string error = ValueText<uint8_t>::parse(values, tag); !error.empty()) return error;
    // A byte that is a record's tag cannot stand alone: when the file is read back, it would
    // swallow the bytes after it as its body and shift what follows.
    if (bodySize(tag) != 0) {
      return "? " + std::to_string(tag) + " would start a record: write a P or A line";
    }
    out.push_back(tag);
  } else if (kind == "!") {
    for (const std::string_view token : values) {
      const std::optional<uint8_t> byte = hexByte(token);
      if (!byte) return quoted(token) + " is not a byte in two hex digits";
      out.push_back(*byte);
    }
    // The size here includes the tag. If a body takes 9 bytes, a whole record takes 10, so 1 to 9
    // bytes are a record cut short and 10 are refused. The tag alone is allowed, as a file may end
    // right behind it.
    if (out.empty() || bodySize(out[0]) == 0 || out.size() > bodySize(out[0])) {
      return "a \"!\" line holds a record cut short: its tag (01 or 02) and fewer bytes than "
             "its body";
    }
    cutShort = true;
  } else {
    return "a record line starts with P, A, ? or !, not " + quoted(kind);
  }
  return {};
}

// --- Boxes the text leaves out ---

// The places of the two boxes among the header's items.
constexpr std::size_t itemIndex(std::string_view name) {
  // A name that is not in the table gives the table's size. The assertion below turns that into a
  // compile error, so renaming a box item cannot leave a useless index behind.
  std::size_t index = 0;
  while (index < kHeaderItems.size() && kHeaderItems[index].name != name) ++index;
  return index;
}
constexpr std::size_t kDrawnBoxItem = itemIndex("drawnBox");
constexpr std::size_t kFullBoxItem = itemIndex("fullBox");
static_assert(kDrawnBoxItem < kHeaderItems.size() && kFullBoxItem < kHeaderItems.size());

// What the listed records give for a box the text leaves out, widened the
// way a drawing's writer widens the header's boxes: `drawn` by the drawn
// records (pen above 0), `all` by every record, moves too, in file units;
// an arc by its start, its end and the extremes it sweeps. Bytes that are
// no record, and a record cut short, add nothing.
struct RecordBoxes {
  // Both boxes start as the empty box, and `drawn` stays so when the records are moves alone.
  // `any` tells fullBoxOf whether there was a record to map at all.
  ExtentsBox drawn = EmptyBox1e35;
  ExtentsBox all = EmptyBox1e35;
  bool any = false;

  // Takes one record as recordBytes leaves it, the tag followed by the body. The size check drops
  // stray bytes, whose body size is 0, and records cut short before anything is decoded.
  void add(std::span<const uint8_t> tagged) {
    if (tagged.empty()) return;
    const std::size_t size = bodySize(tagged[0]);
    if (size == 0 || tagged.size() < 1 + size) return;
    const auto body = tagged.subspan(1, size);
    if (tagged[0] == PointTag) {
      const PointRecord point = *decodePoint(body);
      // The box of all records comes first and the drawn one second, here and in the call for
      // arcs; swapping them would compile and exchange the two boxes.
      addPointToBoxes(all, drawn, point.x, point.y, point.pen);
    } else {
      addArcToBoxes(all, drawn, *decodeArc(body));
    }
    any = true;
  }
};

// fullBox is in drawing units and takes in the origin: the box of every
// record mapped through the header's scale and offset, as fullBox is
// rebuilt from drawnBox after an import. Without records it is the origin
// alone.
ExtentsBox fullBoxOf(const DrawingHeader& header, const RecordBoxes& boxes) {
  // The work is done on a copy because rebuildFullBox takes its input from drawnBox, which here
  // has to hold the box of every record, moves included. The caller's own drawnBox must not
  // change. The scale and offset have to be final by now, which is why this runs from writeHeader
  // and not while items are still being read.
  DrawingHeader mapped = header;
  if (!boxes.any) {
    mapped.fullBox = EmptyBox1e34;
    widenBox(mapped.fullBox, 0.0f, 0.0f);
    return mapped.fullBox;
  }
  mapped.drawnBox = boxes.all;
  rebuildFullBox(mapped);
  return mapped.fullBox;
}

// A differing count is reported and not corrected: the header keeps the number it came with.
// `where` brings its own verb, giving for example "but the file holds 12 point and arc records".
std::string recordCountWarning(int32_t recordCount, int64_t found, std::string_view where) {
  return "recordCount is " + std::to_string(recordCount) + ", but the " + std::string(where) + " " +
         std::to_string(found) + " point and arc records";
}

}  // namespace

std::string singleText(float value) {
  // NaN is the one value unequal to itself. Its bits are printed, since a plain "nan" would lose
  // the sign and payload, and the file could not be rebuilt byte for byte.
  if (value != value) {
    char text[16];
    std::snprintf(text, sizeof text, "nan:%08X", std::bit_cast<uint32_t>(value));
    return text;
  }
  char text[32];
  // Nine significant digits are enough to bring any single back exactly: 0.1 is stored as the
  // nearest single, prints as 0.100000001 and parses to the same bits.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

std::optional<float> parseSingle(std::string_view token) {
  if (token.starts_with(kNanPrefix)) {
    const std::string_view digits = token.substr(kNanPrefix.size());
    uint32_t bits = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), bits, 16);
    // All eight digits are required, so a shortened pattern is refused instead of being filled up
    // with zeros on the left.
    if (digits.size() != 8 || error != std::errc() || end != digits.data() + digits.size()) {
      return std::nullopt;
    }
    return std::bit_cast<float>(bits);
  }
  float value = 0.0f;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  // The whole token has to be used up, so "1.5mm" is refused, and so is a number too large for a
  // single, such as 1e99.
  if (error != std::errc() || end != token.data() + token.size() || token.empty()) {
    return std::nullopt;
  }
  return value;
}

std::string headerText(const DrawingHeader& header) {
  const auto& stored = header.versionText.stored;
  // This is the size cut to the capacity, not the stored length byte, so the spans below stay
  // inside the array even when that byte says 200. The byte itself is then kept by the line that
  // follows.
  const std::size_t count = header.versionText.size();
  std::string out =
      std::string(kTextItem) + ": " + escapedText(std::span(stored).subspan(1, count)) + "\n";
  if (header.versionText.storedLength() > kTextCapacity) {
    out += std::string(kTextLengthItem) + ": " + std::to_string(header.versionText.storedLength()) +
           "\n";
  }
  // The bytes behind the characters, up to the last that is not zero.
  const auto rest = std::span(stored).subspan(1 + count);
  // Inner zeros are kept and only those at the end are dropped. With 10 characters and the 53
  // bytes behind them 00 05 00 00 and so on, the line reads "00 05".
  std::size_t restCount = rest.size();
  while (restCount > 0 && rest[restCount - 1] == 0) --restCount;
  if (restCount > 0) {
    out += std::string(kTextRestItem) + ": " + hexBytes(rest.first(restCount)) + "\n";
  }
  for (const HeaderItem& item : kHeaderItems) {
    out += std::string(item.name) + ": ";
    item.print(header, out);
    out += '\n';
  }
  return out;
}

// The order of the values has to match what recordBytes parses for P and A. Pens and tags are
// bytes, and to_string prints them as numbers, not as characters.
std::string recordText(const StoredRecord& record) {
  if (record.tag == PointTag) {
    const PointRecord& p = record.point;
    return "P " + singleText(p.x) + " " + singleText(p.y) + " " + std::to_string(p.pen);
  }
  if (record.tag == ArcTag) {
    const ArcRecord& a = record.arc;
    return "A " + std::to_string(a.counterClockwise) + " " + singleText(a.start.x) + " " +
           singleText(a.start.y) + " " + singleText(a.end.x) + " " + singleText(a.end.y) + " " +
           singleText(a.centre.x) + " " + singleText(a.centre.y) + " " + std::to_string(a.pen);
  }
  return "? " + std::to_string(record.tag);
}

// Copies the header first and then reads tag by tag, so memory does not grow with the number of
// records. Only a file shorter than its header or a failed write is an error; other oddities
// become warnings and are still written out, so that textToDrawing can restore them.
TextConversion drawingToText(std::istream& drawing, std::ostream& text) {
  TextConversion result;
  std::array<uint8_t, DrawingHeader::kSize> head{};
  drawing.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  const auto got = static_cast<std::size_t>(drawing.gcount());
  if (got < head.size()) {
    result.error = "the file is " + std::to_string(got) +
                   " bytes long, too short for a drawing: its header alone takes 313 bytes";
    return result;
  }
  const DrawingHeader header = *decodeHeader(head);
  text << headerText(header) << kRecordsLine << '\n';
  if (header.versionText.str() != DrawingVersionText) {
    result.warnings.push_back("versionText is not \"" + std::string(DrawingVersionText) +
                              "\": this may not be a drawing file");
  }

  // Follows the position in the file by adding up the bytes consumed, for the offsets named in the
  // warnings. It starts behind the header.
  int64_t offset = static_cast<int64_t>(DrawingHeader::kSize);
  int64_t strayTags = 0;
  int64_t firstStray = -1;
  int firstStrayTag = 0;
  int64_t drawnRecords = 0;
  std::array<uint8_t, 1 + ArcRecord::kSize> data{};
  std::string line;
  while (true) {
    const int c = drawing.get();
    if (c == std::char_traits<char>::eof()) break;
    StoredRecord record;
    record.tag = static_cast<uint8_t>(c);
    const std::size_t size = bodySize(record.tag);
    // A byte that starts no record is passed on as a "?" line, and reading resumes at the very
    // next byte. It counts in result.records but not in drawnRecords. Just the first one's place
    // is remembered, so a damaged stretch gives one warning and not thousands.
    if (size == 0) {
      if (strayTags++ == 0) {
        firstStray = offset;
        firstStrayTag = record.tag;
      }
      text << recordText(record) << '\n';
      ++result.records;
      ++offset;
      continue;
    }
    data[0] = record.tag;
    drawing.read(reinterpret_cast<char*>(data.data() + 1), static_cast<std::streamsize>(size));
    const auto body = static_cast<std::size_t>(drawing.gcount());
    // If 4 of 9 body bytes are left, the "!" line holds 5 bytes, the tag and those 4. The shared
    // buffer still contains the previous record behind them, hence the cut to 1 + body.
    if (body < size) {
      text << "! " << hexBytes(std::span(data).first(1 + body)) << '\n';
      ++result.records;
      result.warnings.push_back("the last record, at file offset " + std::to_string(offset) +
                                ", is cut short: " + std::to_string(1 + body) + " of its " +
                                std::to_string(1 + size) + " bytes are in the file");
      break;
    }
    const auto bodyBytes = std::span<const uint8_t>(data).subspan(1, size);
    if (record.tag == PointTag) {
      record.point = *decodePoint(bodyBytes);
    } else {
      record.arc = *decodeArc(bodyBytes);
    }
    line = recordText(record);
    line += '\n';
    text << line;
    ++result.records;
    ++drawnRecords;
    offset += static_cast<int64_t>(1 + size);
  }
  if (strayTags > 0) {
    result.warnings.push_back(std::to_string(strayTags) +
                              " byte(s) among the records are neither tag 1 nor 2 (the first, " +
                              std::to_string(firstStrayTag) + ", at file offset " +
                              std::to_string(firstStray) + ")");
  }
  if (drawnRecords != header.recordCount) {
    result.warnings.push_back(recordCountWarning(header.recordCount, drawnRecords, "file holds"));
  }
  // Stream errors stick, so one look at the end covers the writes before it.
  if (!text) result.error = "the text could not be written";
  return result;
}

// Header lines come first in any order, then the records. When both boxes are given, records are
// written while later lines are still unread, so an error may leave a partly written drawing
// behind: the caller has to look at result.error before using the output.
TextConversion textToDrawing(std::istream& text, std::ostream& drawing) {
  TextConversion result;
  // Items the text does not mention keep the values of the default header, apart from the two
  // boxes and the version text, which writeHeader fills in.
  DrawingHeader header = DefaultHeader;
  TextParts textParts;
  std::array<bool, kHeaderItems.size()> seen{};
  std::array<bool, 3> textSeen{};  // versionText, its length, its rest
  bool inRecords = false;
  bool cutShort = false;
  int64_t drawnRecords = 0;
  int lineNumber = 0;
  std::string line;
  std::vector<uint8_t> bytes;
  auto fail = [&](int at, const std::string& what) {
    result.error = "line " + std::to_string(at) + ": " + what;
    return result;
  };
  // A box the text leaves out comes from the records, so the header waits
  // for them; they are kept until then. With both boxes given everything
  // is written as it comes.
  RecordBoxes boxes;
  bool boxesLeftOut = false;
  std::vector<uint8_t> heldRecords;
  // Must run once, and before any record is written, as the header stands first in the file. The
  // version text is assembled before the write, so an error in it leaves the output untouched.
  auto writeHeader = [&]() -> std::optional<LineError> {
    if (auto error = assembleText(textParts, header.versionText)) return error;
    if (!seen[kDrawnBoxItem]) header.drawnBox = boxes.drawn;
    if (!seen[kFullBoxItem]) header.fullBox = fullBoxOf(header, boxes);
    writeBytes(drawing, encodeHeader(header));
    return std::nullopt;
  };

  while (std::getline(text, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view content = trimmed(line);
    // This comes before the check for a cut-short record, so blank lines and comments may still
    // follow a "!" line. A # later in a line is part of its values.
    if (content.empty() || content.front() == '#') continue;

    if (inRecords) {
      if (cutShort) return fail(lineNumber, "nothing may follow a record cut short (\"!\")");
      const std::vector<std::string_view> tokens = splitBlanks(content);
      if (std::string error = recordBytes(tokens, bytes, cutShort); !error.empty()) {
        return fail(lineNumber, error);
      }
      if (boxesLeftOut) {
        boxes.add(bytes);
        heldRecords.insert(heldRecords.end(), bytes.begin(), bytes.end());
      } else {
        writeBytes(drawing, bytes);
      }
      ++result.records;
      // Both tests are needed: a cut-short record begins with a valid tag, so its body size is not
      // 0, while a stray byte does not set the flag. result.records counts both kinds.
      if (!cutShort && bodySize(bytes[0]) != 0) ++drawnRecords;
      continue;
    }

    if (content == kRecordsLine) {
      // This can be settled here for good, because the lines after this one are read as records
      // and can no longer supply a box.
      boxesLeftOut = !seen[kDrawnBoxItem] || !seen[kFullBoxItem];
      if (!boxesLeftOut) {
        if (auto error = writeHeader()) return fail(error->line, error->text);
      }
      inRecords = true;
      continue;
    }
    // The first colon splits the line, so a value may hold more of them: a version text such as
    // "a:b" or a single such as nan:7FC00000 stays whole.
    const std::size_t colon = content.find(':');
    if (colon == std::string_view::npos) {
      return fail(lineNumber,
                  "expected \"name: values\" or \"records:\", found " + quoted(content));
    }
    const std::string_view name = trimmed(content.substr(0, colon));
    const std::string_view value = trimmed(content.substr(colon + 1));
    auto once = [&](bool& flag) {
      const bool first = !flag;
      flag = true;
      return first;
    };

    if (name == kTextItem || name == kTextLengthItem || name == kTextRestItem) {
      const std::size_t which = name == kTextItem ? 0 : name == kTextLengthItem ? 1 : 2;
      if (!once(textSeen[which])) return fail(lineNumber, std::string(name) + " is given twice");
      std::string error;
      if (which == 0) {
        textParts.characters = unescapedText(value, error);
        if (error.empty() && textParts.characters.size() > kTextCapacity) {
          error = "versionText holds at most 63 characters, found " +
                  std::to_string(textParts.characters.size());
        }
      } else if (which == 1) {
        const std::vector<std::string_view> tokens = splitBlanks(value);
        uint8_t length = 0;
        // Any byte value is accepted at this point. Whether it may stand beside the characters is
        // left to assembleText, as versionText may come on a later line.
        error = tokens.size() == 1 ? parseInteger(tokens[0], length, "a byte")
                                   : "versionTextLength needs one value";
        textParts.lengthByte = length;
        textParts.lengthLine = lineNumber;
      } else {
        for (const std::string_view token : splitBlanks(value)) {
          const std::optional<uint8_t> byte = hexByte(token);
          if (!byte) {
            error = quoted(token) + " is not a byte in two hex digits";
            break;
          }
          textParts.rest.push_back(*byte);
        }
        textParts.restLine = lineNumber;
      }
      if (!error.empty()) return fail(lineNumber, error);
      continue;
    }

    std::size_t index = 0;
    while (index < kHeaderItems.size() && kHeaderItems[index].name != name) ++index;
    if (index == kHeaderItems.size()) {
      return fail(lineNumber, "unknown header item " + quoted(name));
    }
    const HeaderItem& item = kHeaderItems[index];
    if (!once(seen[index])) return fail(lineNumber, std::string(name) + " is given twice");
    const std::vector<std::string_view> tokens = splitBlanks(value);
    // The parsers index their tokens by fixed positions, so the count has to be exact before
    // item.parse is called.
    if (tokens.size() != item.count) {
      return fail(lineNumber, std::string(name) + " needs " + std::to_string(item.count) +
                                  (item.count == 1 ? " value" : " values") + ", found " +
                                  std::to_string(tokens.size()));
    }
    if (std::string error = item.parse(tokens, header); !error.empty()) {
      return fail(lineNumber, std::string(name) + ": " + error);
    }
  }
  // A text without records is a drawing without records.
  if (!inRecords || boxesLeftOut) {
    // For a text that ends before "records:", nothing is held and the header alone is written.
    // With no records and no boxes given, drawnBox is the empty box and fullBox the origin.
    if (auto error = writeHeader()) return fail(error->line, error->text);
    writeBytes(drawing, heldRecords);
  }
  if (drawnRecords != header.recordCount) {
    result.warnings.push_back(recordCountWarning(header.recordCount, drawnRecords, "text lists"));
  }
  if (!drawing) result.error = "the drawing could not be written";
  return result;
}

}  // namespace drawing
