// A sink for the HPGL reader's findings that writes them down as text, so
// that two ways of reading the same plot text can be compared call by call;
// pairs are kept as the bits of their floats, whatever spans they came in.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "drawing/hpgl_reader.h"

namespace testsupport {

class RecordingSink final : public drawing::HpglSink {
 public:
  RecordingSink() = default;
  // Asks the reading to stop at the end of the instruction numbered
  // `stopAt` (counted from 1).
  explicit RecordingSink(int stopAt) : stopAt_(stopAt) {}

  void penUp(bool bare) override { events.push_back(bare ? "PU bare" : "PU"); }
  void penDown(bool bare) override { events.push_back(bare ? "PD bare" : "PD"); }
  void plotAbsolute() override { events.push_back("PA"); }
  void plotRelative() override { events.push_back("PR"); }
  void selectPen(uint8_t pen) override { events.push_back("SP " + std::to_string(pen)); }
  void coordinates(std::span<const drawing::HpglPair> pairs) override {
    for (const drawing::HpglPair& pair : pairs) {
      events.push_back(std::to_string(std::bit_cast<uint32_t>(pair.x)) + " " +
                       std::to_string(std::bit_cast<uint32_t>(pair.y)));
      values.push_back(pair);
    }
  }
  bool endInstruction() override {
    events.push_back(";");
    return ++instructions_ != stopAt_;
  }

  std::vector<std::string> events;
  std::vector<drawing::HpglPair> values;

 private:
  int stopAt_ = 0;
  int instructions_ = 0;
};

}  // namespace testsupport
