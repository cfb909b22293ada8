// The tally of a drawing file's records.
#include "support/record_tally.h"

namespace testsupport {

// Walks the tagged records behind the header, counting them and growing the boxes. Input shorter
// than a header returns an untouched tally; a bad record ends the walk but keeps the sums so far.
RecordTally tallyRecords(std::span<const uint8_t> bytes) {
  RecordTally tally;
  if (bytes.size() < drawing::DrawingHeader::kSize) return tally;
  tally.whole = true;
  for (std::size_t at = drawing::DrawingHeader::kSize; at < bytes.size();) {
    const std::size_t body = drawing::bodySize(bytes[at]);
    // Body size 0 marks an unusable tag. A record ending exactly at the last byte is still
    // complete.
    if (body == 0 || at + 1 + body > bytes.size()) {
      tally.whole = false;
      break;
    }
    const std::span<const uint8_t> data = bytes.subspan(at + 1, body);
    if (bytes[at] == drawing::ArcTag) {
      drawing::addArcToBoxes(tally.fullBox, tally.drawnBox, *drawing::decodeArc(data));
      ++tally.arcs;
    } else {
      const drawing::PointRecord p = *drawing::decodePoint(data);
      drawing::addPointToBoxes(tally.fullBox, tally.drawnBox, p.x, p.y, p.pen);
      ++tally.points;
    }
    at += 1 + body;
  }
  return tally;
}

}  // namespace testsupport
