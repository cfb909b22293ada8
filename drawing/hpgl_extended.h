// The extended instruction reader of the HPGL import: reads plot files as a
// plotter draws them, for the files today's programs write. Instructions
// end at ";" or where the next mnemonic starts; blanks, commas and line ends
// separate numbers, which may carry signs, decimals and exponents; escape
// sequences (device control and PCL) and label text are passed over. IP,
// SC and RO map user units to plotter units; PE polylines are decoded;
// circles, arcs and wedges come out as arc records, rectangles as lines,
// polygons of PM as their outline, once. Everything else is read and
// passed over.
//
// The reader keeps the plotter's position itself and hands the import
// absolute points only, through the same calls the classic reader makes,
// so the import's rules for records, contours and repeats stay the same.
// Two things a plotter does it leaves out, as they would lose or move what
// the machine is to cut: RO turns about the origin (not about the page),
// and nothing is clipped to IW or the page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "drawing/hpgl_reader.h"

namespace drawing {

// The import's side of the extended reader: the classic calls and an arc.
class HpglPlotSink : public HpglSink {
 public:
  // An arc from the current point, pen down, about (centreX, centreY) to
  // (endX, endY), in drawing units; never a whole circle.
  virtual void arcTo(double centreX, double centreY, double endX, double endY,
                     bool counterClockwise) = 0;
};

// P1 is (0, 0) and P2 these plotter units until an IP sets them, so a
// file that scales without IP (gnuplot's SC0,10000,0,7500) keeps its user
// units as plotter units.
inline constexpr double HpglDefaultP2X = 10000.0;
inline constexpr double HpglDefaultP2Y = 7500.0;

class HpglExtendedReader {
 public:
  // `chordTolerance`: in drawing units, the largest distance of the chords
  // from the curve where a shape has no arc form (a circle under unequal
  // scales of x and y becomes an ellipse).
  explicit HpglExtendedReader(double chordTolerance);

  // Reads `bytes`, the piece of the file after those read before. Answers
  // how many were read: all, or fewer when the sink asked to stop at the
  // end of an instruction.
  std::size_t feed(std::span<const uint8_t> bytes, HpglPlotSink& sink);
  // The end of the data: the instruction in progress is executed.
  void finish(HpglPlotSink& sink);

 private:
  enum class Phase : uint8_t {
    Idle,           // between instructions
    Mnemonic,       // one letter of a mnemonic read
    Parameters,     // the parameter list of an instruction
    Label,          // LB text, up to the label terminator
    Terminator,     // DT: the next byte is the new label terminator
    Encoded,        // PE data
    Escape,         // ESC read
    DeviceControl,  // ESC . x and its parameters
    PclGroup,       // ESC and a parameterised character: the group character follows
    PclValue,       // the value and parameter characters of a PCL escape
    PclData,        // binary data of a PCL escape, skipped by count
  };
  bool step(uint8_t c, HpglPlotSink& sink);
  // SC's mapping of each axis: x' = a x + e, y' = d y + f.
  struct Scaling {
    double a = 1, d = 1, e = 0, f = 0;
  };
  struct Vertex {
    double x = 0, y = 0;  // plotter units
    bool down = false;
    bool arc = false;
    double cx = 0, cy = 0;
    bool ccw = false;
  };

  // Byte-level steps. Each answers false when the sink asked to stop.
  void startMnemonic(uint8_t c);
  bool endInstruction(HpglPlotSink& sink);
  // A new number: no sign, no digits, no point, no exponent yet.
  void beginNumber();
  void numberCharacter(uint8_t c, HpglPlotSink& sink);
  void endNumber(HpglPlotSink& sink);
  void parameter(double value, HpglPlotSink& sink);
  void encodedByte(uint8_t c, HpglPlotSink& sink);
  void encodedValue(int64_t raw, HpglPlotSink& sink);

  // The instruction's execution.
  void beginInstruction();
  void executeInstruction(HpglPlotSink& sink);
  void plotPair(double x, double y, HpglPlotSink& sink);
  void resetDefaults(bool initialise);
  void updateTransform();
  // User units (or plotter units with scaling off) to plotter units, and back.
  void toPlotter(double ux, double uy, double& px, double& py) const;
  void toUser(double px, double py, double& ux, double& uy) const;
  void deltaToPlotter(double dx, double dy, double& px, double& py) const;
  // Drawing in the output frame (plotter units turned by RO).
  void moveTo(double px, double py, HpglPlotSink& sink);
  void lineTo(double px, double py, HpglPlotSink& sink);
  void arcAbout(double ucx, double ucy, double sweepDegrees, HpglPlotSink& sink);
  void circle(double radius, HpglPlotSink& sink);
  void rectangle(double ux, double uy, HpglPlotSink& sink);
  void wedge(double radius, double startDegrees, double sweepDegrees, HpglPlotSink& sink);
  void setSinkPen(bool down, HpglPlotSink& sink);
  void emitPoint(double px, double py, HpglPlotSink& sink);
  void turn(double& x, double& y) const;
  // The points are handed on in runs, before anything else reaches the sink.
  void flushPairs(HpglPlotSink& sink);
  void emitArc(double pcx, double pcy, double pex, double pey, bool ccw, HpglPlotSink& sink);
  void closeSubpolygon();
  void drawPolygon(HpglPlotSink& sink);

  double chordTolerance_;
  Phase phase_ = Phase::Idle;
  uint8_t first_ = 0;
  uint16_t mnemonic_ = 0;

  // The number being read.
  bool inNumber_ = false;
  bool numberNegative_ = false;
  bool exponentNegative_ = false;
  uint8_t numberPart_ = 0;        // 0 whole digits, 1 fraction, 2 exponent
  bool exponentPending_ = false;  // an "E" after digits that may start an exponent
  uint64_t digits_ = 0;           // the digits read, as a whole number
  int fractionDigits_ = 0;        // how many of them follow the point
  int droppedDigits_ = 0;         // whole digits beyond what digits_ holds
  int exponent_ = 0;

  // The instruction's parameters: the first few kept, pairs of coordinate
  // lists handed on as they complete.
  static constexpr int kKept = 8;
  double params_[kKept] = {};
  int paramCount_ = 0;
  bool haveX_ = false;
  double pendingX_ = 0;

  // Labels and escapes.
  uint8_t labelTerminator_ = 3;
  uint8_t pclParameterised_ = 0;
  int64_t pclValue_ = 0;
  int64_t pclDataLeft_ = 0;

  // PE.
  bool peSevenBit_ = false;
  int peFractionBits_ = 0;
  int64_t peAccumulator_ = 0;
  int peShift_ = 0;
  uint8_t peFlag_ = 0;  // the flag the next value belongs to (':' '>' or 0)
  bool peUp_ = false;
  bool peAbsolute_ = false;
  bool peHaveX_ = false;
  double peX_ = 0;
  bool pePenBefore_ = false;

  // The plotter.
  bool penDown_ = false;
  bool relative_ = false;
  double posX_ = 0, posY_ = 0;  // plotter units, before RO
  double p1x_ = 0, p1y_ = 0, p2x_ = HpglDefaultP2X, p2y_ = HpglDefaultP2Y;
  bool scaling_ = false;
  double scale_[7] = {};  // the SC parameters
  int scaleCount_ = 0;
  int rotation_ = 0;  // 0, 90, 180, 270
  Scaling user_;      // user units to plotter units
  Scaling userInverse_;
  bool sinkPenDown_ = false;
  std::array<HpglPair, 64> batch_{};
  std::size_t batched_ = 0;

  // PM.
  bool polygonMode_ = false;
  bool polygonDrawn_ = false;
  std::vector<Vertex> polygon_;
  std::size_t subpolygonStart_ = 0;
};

}  // namespace drawing
