// The extended instruction reader: a byte-by-byte tokeniser for mnemonics,
// numbers, labels, escapes and encoded polylines, and the plotter it drives
// (scaling, rotation, pen, polygon buffer), which hands the import absolute
// points and arcs in drawing units.
#include "drawing/hpgl_extended.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace drawing {
namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kEtx = 3;
constexpr double kDegree = std::numbers::pi / 180.0;
// Whole digits a number keeps exactly; beyond them only the magnitude counts.
constexpr uint64_t kDigitLimit = 100000000000000000ULL;  // 1e17
// Chords of a shape without arc form: no coarser than this, no finer.
constexpr double kLargestChordDegrees = 45.0;
constexpr double kSmallestChordDegrees = 0.5;

// A parameter taken as a whole number (cut towards zero); none when it is
// beyond an int or not a number, which no cast can take: the instruction
// is then passed over, as a plotter refuses a parameter out of range.
std::optional<int> wholeParameter(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::nullopt;
  return static_cast<int>(value);
}

constexpr uint16_t mnemonic(char a, char b) {
  return static_cast<uint16_t>((static_cast<uint8_t>(a) << 8) | static_cast<uint8_t>(b));
}

bool isLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}
uint8_t upper(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

double powerOfTen(int n) {
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (n >= 0 && n <= 22) return kExact[n];
  return std::pow(10.0, n);
}

}  // namespace

HpglExtendedReader::HpglExtendedReader(double chordTolerance) : chordTolerance_(chordTolerance) {
  resetDefaults(true);
}

std::size_t HpglExtendedReader::feed(std::span<const uint8_t> bytes, HpglPlotSink& sink) {
  const uint8_t* const data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  while (i < size) {
    // The bulk of a plot file: the digits and commas of coordinate lists,
    // taken here without the byte-by-byte steps.
    if (phase_ == Phase::Parameters && !exponentPending_) {
      uint8_t c = data[i];
      if (static_cast<uint8_t>(c - '0') <= 9 && (!inNumber_ || numberPart_ < 2)) {
        if (!inNumber_) beginNumber();
        uint64_t digits = digits_;
        const bool fraction = numberPart_ == 1;
        do {
          if (digits < kDigitLimit) {
            digits = digits * 10 + static_cast<uint64_t>(c - '0');
            fractionDigits_ += fraction ? 1 : 0;
          } else if (!fraction) {
            ++droppedDigits_;
          }
          if (++i == size) break;
          c = data[i];
        } while (static_cast<uint8_t>(c - '0') <= 9);
        digits_ = digits;
        continue;
      }
      if (c == ',') {
        endNumber(sink);
        ++i;
        continue;
      }
    }
    if (!step(data[i], sink)) return i + 1;
    ++i;
  }
  return size;
}

void HpglExtendedReader::finish(HpglPlotSink& sink) {
  switch (phase_) {
    case Phase::Parameters:
      endNumber(sink);  // a file may end inside its last number
      endInstruction(sink);
      break;
    case Phase::Encoded:
    case Phase::Label:
    case Phase::Terminator:
      endInstruction(sink);
      break;
    case Phase::Mnemonic:
      phase_ = Phase::Idle;
      break;
    default:
      break;
  }
  phase_ = Phase::Idle;
  flushPairs(sink);
}

// One byte. Answers false when an instruction ended here and the sink asked
// to stop.
bool HpglExtendedReader::step(uint8_t c, HpglPlotSink& sink) {
  switch (phase_) {
    case Phase::Idle:
      if (isLetter(c)) {
        first_ = upper(c);
        phase_ = Phase::Mnemonic;
      } else if (c == kEsc) {
        phase_ = Phase::Escape;
      }
      return true;
    case Phase::Mnemonic:
      if (isLetter(c)) {
        startMnemonic(c);
        return true;
      }
      // Not a mnemonic after all: stray text, read again between instructions.
      phase_ = Phase::Idle;
      return step(c, sink);
    case Phase::Parameters:
      if (exponentPending_) {
        exponentPending_ = false;
        if (isDigit(c) || c == '+' || c == '-') {
          numberPart_ = 2;
          exponent_ = 0;
          exponentNegative_ = c == '-';
          if (isDigit(c)) exponent_ = c - '0';
          return true;
        }
        // The "E" began the next mnemonic.
        endNumber(sink);
        const bool go = endInstruction(sink);
        first_ = 'E';
        phase_ = Phase::Mnemonic;
        // This byte continues the mnemonic, which ends no instruction.
        step(c, sink);
        return go;
      }
      if (isDigit(c) || c == '.' || c == '+' || c == '-') {
        numberCharacter(c, sink);
        return true;
      }
      if ((c == 'E' || c == 'e') && inNumber_ && numberPart_ < 2) {
        exponentPending_ = true;
        return true;
      }
      endNumber(sink);
      if (c == ';') {
        phase_ = Phase::Idle;
        return endInstruction(sink);
      }
      if (isLetter(c)) {
        const bool go = endInstruction(sink);
        first_ = upper(c);
        phase_ = Phase::Mnemonic;
        return go;
      }
      if (c == kEsc) {
        const bool go = endInstruction(sink);
        phase_ = Phase::Escape;
        return go;
      }
      return true;  // a separator
    case Phase::Label:
      if (c == labelTerminator_) {
        phase_ = Phase::Idle;
        return endInstruction(sink);
      }
      return true;
    case Phase::Terminator:
      labelTerminator_ = c == ';' ? kEtx : c;
      if (c == ';') {
        phase_ = Phase::Idle;
        return endInstruction(sink);
      }
      phase_ = Phase::Parameters;
      return true;
    case Phase::Encoded:
      if (c == ';') {
        phase_ = Phase::Idle;
        return endInstruction(sink);
      }
      encodedByte(c, sink);
      return true;
    case Phase::Escape:
      if (c == '.') {
        pclParameterised_ = 0;
        phase_ = Phase::DeviceControl;
      } else if (c >= 0x21 && c <= 0x2F) {
        pclParameterised_ = c;
        pclValue_ = 0;
        phase_ = c == '%' ? Phase::PclValue : Phase::PclGroup;
      } else {
        phase_ = Phase::Idle;  // a two-character escape such as ESC E
      }
      return true;
    case Phase::DeviceControl:
      if (pclParameterised_ == 0) {
        pclParameterised_ = c == 0 ? 1 : c;  // the command character, after "ESC ."
        return true;
      }
      if (isDigit(c) || c == ';') return true;
      phase_ = Phase::Idle;
      if (c == ':') return true;
      return step(c, sink);
    case Phase::PclGroup:
      phase_ = Phase::PclValue;
      pclValue_ = 0;
      return true;
    case Phase::PclValue:
      if (isDigit(c)) {
        pclValue_ = std::min<int64_t>(pclValue_ * 10 + (c - '0'), int64_t{1} << 40);
        return true;
      }
      if (c == '+' || c == '-' || c == '.') return true;
      if (c >= 0x60 && c <= 0x7E) {
        // A parameter character: another value of the same group follows,
        // or the data it counts.
        if (c == 'w' && pclValue_ > 0) {
          pclDataLeft_ = pclValue_;
          phase_ = Phase::PclData;
        }
        pclValue_ = 0;
        return true;
      }
      if (c >= 0x40 && c <= 0x5E) {
        if (c == 'W' && pclValue_ > 0) {
          pclDataLeft_ = pclValue_;
          phase_ = Phase::PclData;
        } else {
          phase_ = Phase::Idle;
        }
        return true;
      }
      phase_ = Phase::Idle;
      return step(c, sink);
    case Phase::PclData:
      if (--pclDataLeft_ <= 0) phase_ = Phase::Idle;
      return true;
  }
  return true;
}

void HpglExtendedReader::startMnemonic(uint8_t c) {
  mnemonic_ = static_cast<uint16_t>((first_ << 8) | upper(c));
  paramCount_ = 0;
  haveX_ = false;
  inNumber_ = false;
  exponentPending_ = false;
  phase_ = Phase::Parameters;
  switch (mnemonic_) {
    case mnemonic('L', 'B'):
      phase_ = Phase::Label;
      break;
    case mnemonic('D', 'T'):
      phase_ = Phase::Terminator;
      break;
    case mnemonic('P', 'E'):
      phase_ = Phase::Encoded;
      peSevenBit_ = false;
      peFractionBits_ = 0;
      peAccumulator_ = 0;
      peShift_ = 0;
      peFlag_ = 0;
      peUp_ = false;
      peAbsolute_ = false;
      peHaveX_ = false;
      pePenBefore_ = penDown_;
      break;
    default:
      break;
  }
  beginInstruction();
}

void HpglExtendedReader::beginNumber() {
  inNumber_ = true;
  numberNegative_ = false;
  numberPart_ = 0;
  digits_ = 0;
  fractionDigits_ = 0;
  droppedDigits_ = 0;
  exponent_ = 0;
  exponentNegative_ = false;
}

void HpglExtendedReader::numberCharacter(uint8_t c, HpglPlotSink& sink) {
  if (!inNumber_) {
    beginNumber();
    if (c == '+' || c == '-') {
      numberNegative_ = c == '-';
      return;
    }
  } else if (c == '+' || c == '-') {
    if (numberPart_ == 2 && exponent_ == 0) {
      exponentNegative_ = c == '-';
      return;
    }
    // A sign inside a number starts the next one.
    endNumber(sink);
    numberCharacter(c, sink);
    return;
  }
  if (c == '.') {
    if (numberPart_ == 0) {
      numberPart_ = 1;
      return;
    }
    endNumber(sink);  // a second point starts the next number
    numberCharacter(c, sink);
    return;
  }
  const int d = c - '0';
  if (numberPart_ == 2) {
    exponent_ = std::min(exponent_ * 10 + d, 1000);
    return;
  }
  if (digits_ < kDigitLimit) {
    digits_ = digits_ * 10 + static_cast<uint64_t>(d);
    if (numberPart_ == 1) ++fractionDigits_;
  } else if (numberPart_ == 0) {
    ++droppedDigits_;
  }
}

void HpglExtendedReader::endNumber(HpglPlotSink& sink) {
  if (exponentPending_) exponentPending_ = false;
  if (!inNumber_) return;
  inNumber_ = false;
  double value = static_cast<double>(digits_);
  const int scale = droppedDigits_ - fractionDigits_ + (exponentNegative_ ? -exponent_ : exponent_);
  // Zero stays zero whatever its exponent (0 times an infinite power would
  // be no number).
  if (scale != 0 && value != 0.0) {
    value = scale < 0 ? value / powerOfTen(-scale) : value * powerOfTen(scale);
  }
  if (numberNegative_) value = -value;
  parameter(value, sink);
}

void HpglExtendedReader::parameter(double value, HpglPlotSink& sink) {
  switch (mnemonic_) {
    case mnemonic('P', 'U'):
    case mnemonic('P', 'D'):
    case mnemonic('P', 'A'):
    case mnemonic('P', 'R'):
      if (!haveX_) {
        pendingX_ = value;
        haveX_ = true;
      } else {
        haveX_ = false;
        ++paramCount_;
        plotPair(pendingX_, value, sink);
      }
      return;
    default:
      if (paramCount_ < kKept) params_[paramCount_] = value;
      ++paramCount_;
  }
}

bool HpglExtendedReader::endInstruction(HpglPlotSink& sink) {
  executeInstruction(sink);
  mnemonic_ = 0;
  flushPairs(sink);
  return sink.endInstruction();
}

// --- PE ---

void HpglExtendedReader::encodedByte(uint8_t c, HpglPlotSink& sink) {
  switch (c) {
    case ':':
    case '>':
      peFlag_ = c;
      return;
    case '<':
      peUp_ = true;
      return;
    case '=':
      peAbsolute_ = true;
      return;
    case '7':
      peSevenBit_ = true;
      return;
    default:
      break;
  }
  const int bits = peSevenBit_ ? 5 : 6;
  int digit = -1;
  bool last = false;
  if (peSevenBit_) {
    if (c >= 63 && c <= 94) digit = c - 63;
    if (c >= 95 && c <= 126) digit = c - 95, last = true;
  } else {
    if (c >= 63 && c <= 126) digit = c - 63;
    if (c >= 191 && c <= 254) digit = c - 191, last = true;
  }
  if (digit < 0) return;  // blanks and other bytes between values
  if (peShift_ < 60) peAccumulator_ |= static_cast<int64_t>(digit) << peShift_;
  peShift_ += bits;
  if (!last) return;
  const int64_t raw = peAccumulator_;
  peAccumulator_ = 0;
  peShift_ = 0;
  encodedValue(raw, sink);
}

void HpglExtendedReader::encodedValue(int64_t raw, HpglPlotSink& sink) {
  const int64_t magnitude = raw >> 1;
  const bool negative = (raw & 1) != 0;
  if (peFlag_ == ':') {
    peFlag_ = 0;
    flushPairs(sink);
    sink.selectPen(static_cast<uint8_t>(std::min<int64_t>(magnitude, 255)));
    return;
  }
  if (peFlag_ == '>') {
    peFlag_ = 0;
    peFractionBits_ = static_cast<int>(std::min<int64_t>(magnitude, 26));
    return;
  }
  double value = std::ldexp(static_cast<double>(magnitude), -peFractionBits_);
  if (negative) value = -value;
  if (!peHaveX_) {
    peX_ = value;
    peHaveX_ = true;
    return;
  }
  peHaveX_ = false;
  double px = 0, py = 0;
  if (peAbsolute_) {
    toPlotter(peX_, value, px, py);
  } else {
    deltaToPlotter(peX_, value, px, py);
    px += posX_;
    py += posY_;
  }
  if (peUp_) {
    penDown_ = false;
    moveTo(px, py, sink);
  } else {
    penDown_ = true;
    lineTo(px, py, sink);
  }
  peUp_ = false;
  peAbsolute_ = false;
}

// --- The plotter ---

void HpglExtendedReader::beginInstruction() {
  switch (mnemonic_) {
    case mnemonic('P', 'U'):
      penDown_ = false;
      break;
    case mnemonic('P', 'D'):
      penDown_ = true;
      break;
    case mnemonic('P', 'A'):
      relative_ = false;
      break;
    case mnemonic('P', 'R'):
      relative_ = true;
      break;
    default:
      break;
  }
}

void HpglExtendedReader::plotPair(double x, double y, HpglPlotSink& sink) {
  double px = 0, py = 0;
  if (relative_) {
    deltaToPlotter(x, y, px, py);
    px += posX_;
    py += posY_;
  } else {
    toPlotter(x, y, px, py);
  }
  if (penDown_) {
    lineTo(px, py, sink);
  } else {
    moveTo(px, py, sink);
  }
}

void HpglExtendedReader::executeInstruction(HpglPlotSink& sink) {
  const int n = std::min(paramCount_, kKept);
  const double* p = params_;
  switch (mnemonic_) {
    case mnemonic('P', 'U'):
    case mnemonic('P', 'D'):
      // A bare PU or PD lifts or lowers the pen where it is.
      if (paramCount_ == 0 && !polygonMode_) setSinkPen(penDown_, sink);
      break;
    case mnemonic('P', 'E'):
      penDown_ = pePenBefore_;
      break;
    case mnemonic('S', 'P'):
      flushPairs(sink);
      // A pen number that is no number selects no pen, like SP0.
      sink.selectPen(n == 0 || std::isnan(p[0])
                         ? 0
                         : static_cast<uint8_t>(std::clamp(std::trunc(p[0]), 0.0, 255.0)));
      break;
    case mnemonic('I', 'N'):
      resetDefaults(true);
      break;
    case mnemonic('D', 'F'):
      resetDefaults(false);
      break;
    case mnemonic('I', 'P'):
      if (n == 0) {
        p1x_ = 0, p1y_ = 0, p2x_ = HpglDefaultP2X, p2y_ = HpglDefaultP2Y;
      } else if (n >= 2) {
        const double wx = p2x_ - p1x_, wy = p2y_ - p1y_;
        p1x_ = p[0], p1y_ = p[1];
        if (n >= 4) {
          p2x_ = p[2], p2y_ = p[3];
        } else {
          p2x_ = p1x_ + wx, p2y_ = p1y_ + wy;
        }
      }
      updateTransform();
      break;
    case mnemonic('I', 'R'):
      if (n == 0) {
        p1x_ = 0, p1y_ = 0, p2x_ = HpglDefaultP2X, p2y_ = HpglDefaultP2Y;
      } else if (n >= 2) {
        const double wx = p2x_ - p1x_, wy = p2y_ - p1y_;
        p1x_ = p[0] / 100.0 * HpglDefaultP2X, p1y_ = p[1] / 100.0 * HpglDefaultP2Y;
        if (n >= 4) {
          p2x_ = p[2] / 100.0 * HpglDefaultP2X, p2y_ = p[3] / 100.0 * HpglDefaultP2Y;
        } else {
          p2x_ = p1x_ + wx, p2y_ = p1y_ + wy;
        }
      }
      updateTransform();
      break;
    case mnemonic('S', 'C'):
      scaling_ = n >= 4;
      scaleCount_ = n;
      for (int i = 0; i < 7; ++i) scale_[i] = i < n ? p[i] : 0.0;
      updateTransform();
      break;
    case mnemonic('R', 'O'): {
      const std::optional<int> degrees = n == 0 ? 0 : wholeParameter(std::round(p[0]));
      if (!degrees) break;
      rotation_ = ((*degrees % 360) + 360) % 360 / 90 * 90;
      break;
    }
    case mnemonic('A', 'A'):
      if (n >= 3) arcAbout(p[0], p[1], p[2], sink);
      break;
    case mnemonic('A', 'R'):
      if (n >= 3) {
        double ux = 0, uy = 0;
        toUser(posX_, posY_, ux, uy);
        arcAbout(ux + p[0], uy + p[1], p[2], sink);
      }
      break;
    case mnemonic('C', 'I'):
      if (n >= 1) circle(p[0], sink);
      break;
    case mnemonic('E', 'A'):
    case mnemonic('R', 'A'):
      if (n >= 2) rectangle(p[0], p[1], sink);
      break;
    case mnemonic('E', 'R'):
    case mnemonic('R', 'R'):
      if (n >= 2) {
        double ux = 0, uy = 0;
        toUser(posX_, posY_, ux, uy);
        rectangle(ux + p[0], uy + p[1], sink);
      }
      break;
    case mnemonic('E', 'W'):
    case mnemonic('W', 'G'):
      if (n >= 3) wedge(p[0], p[1], p[2], sink);
      break;
    case mnemonic('P', 'M'): {
      const std::optional<int> given = n == 0 ? 0 : wholeParameter(p[0]);
      if (!given) break;
      const int mode = *given;
      if (mode == 0) {
        polygonMode_ = true;
        polygonDrawn_ = false;
        polygon_.clear();
        polygon_.push_back(Vertex{posX_, posY_, false});
        subpolygonStart_ = 0;
      } else if (polygonMode_) {
        closeSubpolygon();
        if (mode == 1) {
          subpolygonStart_ = polygon_.size();
          polygon_.push_back(Vertex{posX_, posY_, false});
        } else {
          polygonMode_ = false;
        }
      }
      break;
    }
    case mnemonic('E', 'P'):
    case mnemonic('F', 'P'):
      if (!polygonMode_ && !polygonDrawn_ && !polygon_.empty()) {
        drawPolygon(sink);
        polygonDrawn_ = true;
      }
      break;
    default:
      break;  // instructions that do not draw
  }
  paramCount_ = 0;
  haveX_ = false;
}

void HpglExtendedReader::resetDefaults(bool initialise) {
  scaling_ = false;
  scaleCount_ = 0;
  relative_ = false;
  labelTerminator_ = kEtx;
  polygonMode_ = false;
  if (initialise) {
    p1x_ = 0, p1y_ = 0, p2x_ = HpglDefaultP2X, p2y_ = HpglDefaultP2Y;
    rotation_ = 0;
    penDown_ = false;
  }
  updateTransform();
}

void HpglExtendedReader::updateTransform() {
  user_ = Scaling{};
  if (scaling_) {
    const double xmin = scale_[0], ymin = scale_[2];
    const int type = scaleCount_ >= 5 ? wholeParameter(scale_[4]).value_or(0) : 0;
    const double width = p2x_ - p1x_, height = p2y_ - p1y_;
    double a = 1, d = 1, e = 0, f = 0;
    if (type == 2) {
      a = scale_[1];
      d = scale_[3];
      e = p1x_ - xmin * a;
      f = p1y_ - ymin * d;
    } else {
      const double xspan = scale_[1] - xmin, yspan = scale_[3] - ymin;
      if (xspan == 0.0 || yspan == 0.0) return;
      a = width / xspan;
      d = height / yspan;
      double extraX = 0, extraY = 0;
      if (type == 1) {
        const double s = std::min(std::fabs(a), std::fabs(d));
        a = std::copysign(s, a);
        d = std::copysign(s, d);
        const double left = scaleCount_ >= 6 ? scale_[5] : 50.0;
        const double bottom = scaleCount_ >= 7 ? scale_[6] : 50.0;
        extraX = (width - a * xspan) * left / 100.0;
        extraY = (height - d * yspan) * bottom / 100.0;
      }
      e = p1x_ + extraX - xmin * a;
      f = p1y_ + extraY - ymin * d;
    }
    if (a == 0.0 || d == 0.0 || !std::isfinite(a) || !std::isfinite(d)) return;
    user_ = Scaling{a, d, e, f};
  }
  userInverse_ = Scaling{1 / user_.a, 1 / user_.d, -user_.e / user_.a, -user_.f / user_.d};
}

void HpglExtendedReader::toPlotter(double ux, double uy, double& px, double& py) const {
  px = user_.a * ux + user_.e;
  py = user_.d * uy + user_.f;
}

void HpglExtendedReader::toUser(double px, double py, double& ux, double& uy) const {
  ux = userInverse_.a * px + userInverse_.e;
  uy = userInverse_.d * py + userInverse_.f;
}

void HpglExtendedReader::deltaToPlotter(double dx, double dy, double& px, double& py) const {
  px = user_.a * dx;
  py = user_.d * dy;
}

void HpglExtendedReader::setSinkPen(bool down, HpglPlotSink& sink) {
  if (down == sinkPenDown_) return;
  sinkPenDown_ = down;
  flushPairs(sink);
  if (down) {
    sink.penDown(false);
  } else {
    sink.penUp(false);
  }
}

// RO's turn of plotter units, counter-clockwise by the angle about the
// origin: where the picture lies on a page is no matter to the machine.
void HpglExtendedReader::turn(double& x, double& y) const {
  const double px = x, py = y;
  switch (rotation_) {
    case 90:
      x = -py, y = px;
      break;
    case 180:
      x = -px, y = -py;
      break;
    case 270:
      x = py, y = -px;
      break;
    default:
      break;
  }
}

void HpglExtendedReader::emitPoint(double px, double py, HpglPlotSink& sink) {
  double x = px, y = py;
  turn(x, y);
  const HpglPair pair{static_cast<float>(x / HpglUnitsPerDrawingUnit),
                      static_cast<float>(y / HpglUnitsPerDrawingUnit)};
  batch_[batched_++] = pair;
  if (batched_ == batch_.size()) flushPairs(sink);
}

void HpglExtendedReader::emitArc(double pcx, double pcy, double pex, double pey, bool ccw,
                                 HpglPlotSink& sink) {
  // An arc whose centre or end no single can hold (a scaling gone beyond
  // any drawing) has no arc to store: the pen goes straight to the end, as
  // a line to such a point does.
  const auto single = [](double v) {
    return std::isfinite(static_cast<float>(v / HpglUnitsPerDrawingUnit));
  };
  if (!single(pcx) || !single(pcy) || !single(pex) || !single(pey)) {
    emitPoint(pex, pey, sink);
    return;
  }
  turn(pcx, pcy);
  turn(pex, pey);
  flushPairs(sink);
  sink.arcTo(pcx / HpglUnitsPerDrawingUnit, pcy / HpglUnitsPerDrawingUnit,
             pex / HpglUnitsPerDrawingUnit, pey / HpglUnitsPerDrawingUnit, ccw);
}

void HpglExtendedReader::flushPairs(HpglPlotSink& sink) {
  if (batched_ == 0) return;
  sink.coordinates(std::span<const HpglPair>(batch_.data(), batched_));
  batched_ = 0;
}

void HpglExtendedReader::moveTo(double px, double py, HpglPlotSink& sink) {
  posX_ = px;
  posY_ = py;
  if (polygonMode_) {
    polygon_.push_back(Vertex{px, py, false});
    return;
  }
  setSinkPen(false, sink);
  emitPoint(px, py, sink);
}

void HpglExtendedReader::lineTo(double px, double py, HpglPlotSink& sink) {
  posX_ = px;
  posY_ = py;
  if (polygonMode_) {
    polygon_.push_back(Vertex{px, py, true});
    return;
  }
  setSinkPen(true, sink);
  emitPoint(px, py, sink);
}

// An arc about the user point (ucx, ucy) from the current position through
// `sweepDegrees` (counter-clockwise when positive, in user units). With the
// pen up the pen only goes to the arc's end.
void HpglExtendedReader::arcAbout(double ucx, double ucy, double sweepDegrees, HpglPlotSink& sink) {
  double sx = 0, sy = 0;
  toUser(posX_, posY_, sx, sy);
  const double radius = std::hypot(sx - ucx, sy - ucy);
  const double sweep = std::clamp(sweepDegrees, -360.0, 360.0);
  if (radius == 0.0 || sweep == 0.0 || !std::isfinite(sweep) || !std::isfinite(radius)) return;
  const double startAngle = std::atan2(sy - ucy, sx - ucx);
  const bool whole = std::fabs(sweep) >= 360.0;
  const auto userPointAt = [&](double degrees, double& px, double& py) {
    const double angle = startAngle + degrees * kDegree;
    toPlotter(ucx + radius * std::cos(angle), ucy + radius * std::sin(angle), px, py);
  };
  double ex = 0, ey = 0;
  if (whole) {
    ex = posX_, ey = posY_;
  } else {
    userPointAt(sweep, ex, ey);
  }
  if (!penDown_) {
    moveTo(ex, ey, sink);
    return;
  }
  // The shape keeps its arc form when x and y are scaled alike, or so
  // nearly alike that the circle stays within the tolerance of the ellipse.
  const double sxScale = std::fabs(user_.a), syScale = std::fabs(user_.d);
  const double deviation = radius * std::fabs(sxScale - syScale);
  const double tolerance = chordTolerance_ * HpglUnitsPerDrawingUnit;
  if (deviation <= tolerance) {
    double cx = 0, cy = 0;
    toPlotter(ucx, ucy, cx, cy);
    const bool mirrored = user_.a * user_.d < 0;
    const bool ccw = (sweep > 0) != mirrored;
    const auto piece = [&](double tx, double ty) {
      if (polygonMode_) {
        Vertex v{tx, ty, true, true, cx, cy, ccw};
        polygon_.push_back(v);
      } else {
        setSinkPen(true, sink);
        emitArc(cx, cy, tx, ty, ccw, sink);
      }
      posX_ = tx;
      posY_ = ty;
    };
    if (whole) {
      double mx = 0, my = 0;
      userPointAt(sweep / 2, mx, my);
      piece(mx, my);
    }
    piece(ex, ey);
    return;
  }
  // An ellipse: chords within the tolerance.
  const double largest = std::max(sxScale, syScale) * radius;
  double step = kLargestChordDegrees;
  if (largest > tolerance) {
    step = std::clamp(2.0 * std::acos(1.0 - tolerance / largest) / kDegree, kSmallestChordDegrees,
                      kLargestChordDegrees);
  }
  const int count = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / step)));
  for (int i = 1; i <= count; ++i) {
    double px = 0, py = 0;
    if (i == count) {
      px = ex, py = ey;
    } else {
      userPointAt(sweep * i / count, px, py);
    }
    lineTo(px, py, sink);
  }
}

// CI: the circle about the current position, drawn whatever the pen's
// state; the pen comes back to the centre in the state it had.
void HpglExtendedReader::circle(double radius, HpglPlotSink& sink) {
  if (radius == 0.0) return;
  const double cx = posX_, cy = posY_;
  const bool wasDown = penDown_;
  double ux = 0, uy = 0;
  toUser(cx, cy, ux, uy);
  double sx = 0, sy = 0;
  toPlotter(ux + radius, uy, sx, sy);
  penDown_ = false;
  moveTo(sx, sy, sink);
  penDown_ = true;
  arcAbout(ux, uy, 360.0, sink);
  penDown_ = false;
  moveTo(cx, cy, sink);
  penDown_ = wasDown;
  if (wasDown && !polygonMode_) setSinkPen(true, sink);
}

// EA, ER, RA, RR: the rectangle's outline from the current position to the
// opposite corner (user units), drawn whatever the pen's state; the pen
// ends where it started.
void HpglExtendedReader::rectangle(double ux, double uy, HpglPlotSink& sink) {
  const double startX = posX_, startY = posY_;
  const bool wasDown = penDown_;
  double sx = 0, sy = 0;
  toUser(startX, startY, sx, sy);
  const double corners[4][2] = {{sx, uy}, {ux, uy}, {ux, sy}};
  for (int i = 0; i < 3; ++i) {
    double px = 0, py = 0;
    toPlotter(corners[i][0], corners[i][1], px, py);
    lineTo(px, py, sink);
  }
  lineTo(startX, startY, sink);
  penDown_ = wasDown;
  if (!wasDown && !polygonMode_) setSinkPen(false, sink);
}

// EW, WG: the wedge's outline: a radius, the arc, the other radius back to
// the centre, drawn whatever the pen's state.
void HpglExtendedReader::wedge(double radius, double startDegrees, double sweepDegrees,
                               HpglPlotSink& sink) {
  if (radius == 0.0) return;
  const double cx = posX_, cy = posY_;
  const bool wasDown = penDown_;
  double ux = 0, uy = 0;
  toUser(cx, cy, ux, uy);
  const double angle = startDegrees * kDegree;
  double px = 0, py = 0;
  toPlotter(ux + radius * std::cos(angle), uy + radius * std::sin(angle), px, py);
  penDown_ = true;
  if (!polygonMode_) setSinkPen(true, sink);
  lineTo(px, py, sink);
  arcAbout(ux, uy, sweepDegrees, sink);
  lineTo(cx, cy, sink);
  penDown_ = wasDown;
  if (!wasDown && !polygonMode_) setSinkPen(false, sink);
}

// PM1 and PM2 close the subpolygon with a line back to its first point
// when the pen is down; with the pen up it stays open (a polyline).
void HpglExtendedReader::closeSubpolygon() {
  if (subpolygonStart_ >= polygon_.size() || !penDown_) return;
  const Vertex first = polygon_[subpolygonStart_];
  bool drawn = false;
  for (std::size_t i = subpolygonStart_ + 1; i < polygon_.size(); ++i) drawn |= polygon_[i].down;
  const Vertex& last = polygon_.back();
  if (drawn && (last.x != first.x || last.y != first.y)) {
    polygon_.push_back(Vertex{first.x, first.y, true});
  }
  posX_ = polygon_.back().x;
  posY_ = polygon_.back().y;
}

// EP and FP: the polygon buffer's outline; the pen then goes back, lifted,
// to where it was.
void HpglExtendedReader::drawPolygon(HpglPlotSink& sink) {
  const double x = posX_, y = posY_;
  const bool wasDown = penDown_;
  for (const Vertex& v : polygon_) {
    if (!v.down) {
      moveTo(v.x, v.y, sink);
    } else if (v.arc) {
      setSinkPen(true, sink);
      emitArc(v.cx, v.cy, v.x, v.y, v.ccw, sink);
      posX_ = v.x;
      posY_ = v.y;
    } else {
      lineTo(v.x, v.y, sink);
    }
  }
  if (posX_ != x || posY_ != y) moveTo(x, y, sink);
  penDown_ = wasDown;
  if (!wasDown) setSinkPen(false, sink);
}

}  // namespace drawing
