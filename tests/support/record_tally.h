// What the records behind a drawing file's header add up to, for the tests
// that check a written drawing against its own header: whether they are
// whole, how many of each kind there are and the boxes they draw, by the
// drawing file's rules.
#pragma once

#include <cstdint>
#include <span>

#include "drawing/format.h"

namespace testsupport {

struct RecordTally {
  bool whole = false;  // a header, then nothing but complete records
  int32_t points = 0;
  int32_t arcs = 0;
  drawing::ExtentsBox drawnBox = drawing::EmptyBox1e35;
  drawing::ExtentsBox fullBox = drawing::EmptyBox1e35;
};

// The records of the file `bytes` (its header included), read as the
// drawing stream reads them, stored coordinates unmapped.
RecordTally tallyRecords(std::span<const uint8_t> bytes);

}  // namespace testsupport
