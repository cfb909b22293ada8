// Little-endian byte encoding of the program's fixed binary records: a
// bounded reader and writer, length-prefixed texts of fixed capacity, and
// layout tables ({offset, member}) that one reader/writer pair walks field
// by field. The drawing file and the configuration file are both described
// with these tables.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace bytes {

// A text of at most `Capacity` characters as it is stored: one length byte,
// then `Capacity` character bytes. The bytes past the length are kept as
// they were read, so that a record read and written back is unchanged.
template <std::size_t Capacity>
struct Text {
  static_assert(Capacity >= 1 && Capacity <= 255);
  std::array<uint8_t, Capacity + 1> stored{};

  constexpr Text() = default;
  constexpr explicit Text(std::string_view text) { assign(text); }

  // The length byte as stored; a file may hold one above the capacity.
  constexpr uint8_t storedLength() const { return stored[0]; }
  // The characters, at most `Capacity` of them whatever the length byte says.
  constexpr std::size_t size() const { return stored[0] < Capacity ? stored[0] : Capacity; }
  std::string str() const { return std::string(reinterpret_cast<const char*>(&stored[1]), size()); }
  // Sets the text, cut to the capacity; the unused bytes become zero.
  constexpr void assign(std::string_view text) {
    const std::size_t length = text.size() < Capacity ? text.size() : Capacity;
    stored = {};
    stored[0] = static_cast<uint8_t>(length);
    for (std::size_t i = 0; i < length; ++i) stored[i + 1] = static_cast<uint8_t>(text[i]);
  }
  constexpr Text& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  friend constexpr bool operator==(const Text&, const Text&) = default;
};

// Writes into a fixed buffer. Bytes past its end are dropped but counted, so
// that position() shows how far the layout went.
class Writer {
 public:
  explicit Writer(std::span<uint8_t> out) : out_(out) {}
  void u8(uint8_t value) { put(value); }
  void u16(uint16_t value) {
    put(static_cast<uint8_t>(value));
    put(static_cast<uint8_t>(value >> 8));
  }
  void u32(uint32_t value) {
    u16(static_cast<uint16_t>(value));
    u16(static_cast<uint16_t>(value >> 16));
  }
  void i16(int16_t value) { u16(static_cast<uint16_t>(value)); }
  void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
  void f32(float value) { u32(std::bit_cast<uint32_t>(value)); }
  std::size_t position() const { return position_; }

 private:
  void put(uint8_t value) {
    if (position_ < out_.size()) out_[position_] = value;
    ++position_;
  }
  std::span<uint8_t> out_;
  std::size_t position_ = 0;
};

// Reads from a buffer. A read past its end gives zero bytes and clears ok().
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> in) : in_(in) {}
  uint8_t u8() { return get(); }
  uint16_t u16() {
    const uint16_t low = get();
    return static_cast<uint16_t>(low | (get() << 8));
  }
  uint32_t u32() {
    const uint32_t low = u16();
    return low | (static_cast<uint32_t>(u16()) << 16);
  }
  int16_t i16() { return static_cast<int16_t>(u16()); }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  float f32() { return std::bit_cast<float>(u32()); }
  bool ok() const { return ok_; }
  std::size_t position() const { return position_; }

 private:
  uint8_t get() {
    if (position_ >= in_.size()) {
      ok_ = false;
      return 0;
    }
    return in_[position_++];
  }
  std::span<const uint8_t> in_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

// How one kind of field is stored: its size and its read and write. Records
// that are fields of other records (the NCI block inside the settings record
// and the drawing header, a box inside the header) specialise it themselves.
template <class T>
struct Codec;

template <>
struct Codec<uint8_t> {
  static constexpr std::size_t size = 1;
  static void read(Reader& in, uint8_t& value) { value = in.u8(); }
  static void write(Writer& out, uint8_t value) { out.u8(value); }
};
template <>
struct Codec<int16_t> {
  static constexpr std::size_t size = 2;
  static void read(Reader& in, int16_t& value) { value = in.i16(); }
  static void write(Writer& out, int16_t value) { out.i16(value); }
};
template <>
struct Codec<int32_t> {
  static constexpr std::size_t size = 4;
  static void read(Reader& in, int32_t& value) { value = in.i32(); }
  static void write(Writer& out, int32_t value) { out.i32(value); }
};
template <>
struct Codec<float> {
  static constexpr std::size_t size = 4;
  static void read(Reader& in, float& value) { value = in.f32(); }
  static void write(Writer& out, float value) { out.f32(value); }
};
template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
  static constexpr std::size_t size = N * Codec<T>::size;
  static void read(Reader& in, std::array<T, N>& values) {
    for (T& value : values) Codec<T>::read(in, value);
  }
  static void write(Writer& out, const std::array<T, N>& values) {
    for (const T& value : values) Codec<T>::write(out, value);
  }
};
template <std::size_t Capacity>
struct Codec<Text<Capacity>> {
  static constexpr std::size_t size = Capacity + 1;
  static void read(Reader& in, Text<Capacity>& text) {
    for (uint8_t& byte : text.stored) byte = in.u8();
  }
  static void write(Writer& out, const Text<Capacity>& text) {
    for (uint8_t byte : text.stored) out.u8(byte);
  }
};

// One line of a layout table: where a member of `Record` is stored, how many
// bytes it takes, and how it is read and written.
template <class Record>
struct Field {
  std::size_t offset = 0;
  std::size_t size = 0;
  void (*read)(Reader&, Record&) = nullptr;
  void (*write)(Writer&, const Record&) = nullptr;
};

template <class>
struct MemberOf;
template <class Record, class Value>
struct MemberOf<Value Record::*> {
  using RecordType = Record;
  using ValueType = Value;
};

// The table line for the member `Member` stored at `offset`:
//   bytes::field<&PointRecord::pen>(8)
template <auto Member>
constexpr auto field(std::size_t offset) {
  using Record = typename MemberOf<decltype(Member)>::RecordType;
  using Value = typename MemberOf<decltype(Member)>::ValueType;
  return Field<Record>{
      offset,
      Codec<Value>::size,
      [](Reader& in, Record& record) { Codec<Value>::read(in, record.*Member); },
      [](Writer& out, const Record& record) { Codec<Value>::write(out, record.*Member); },
  };
}

// True when the table starts at 0, each field begins where the one before it
// ends, and the last ends at `recordSize`: the layout has no gap or overlap.
template <class Record, std::size_t N>
constexpr bool isContiguous(const std::array<Field<Record>, N>& table, std::size_t recordSize) {
  std::size_t next = 0;
  for (const Field<Record>& line : table) {
    if (line.offset != next) return false;
    next += line.size;
  }
  return next == recordSize;
}

template <class Record, std::size_t N>
void readFields(Reader& in, Record& record, const std::array<Field<Record>, N>& table) {
  for (const Field<Record>& line : table) line.read(in, record);
}

template <class Record, std::size_t N>
void writeFields(Writer& out, const Record& record, const std::array<Field<Record>, N>& table) {
  for (const Field<Record>& line : table) line.write(out, record);
}

}  // namespace bytes
