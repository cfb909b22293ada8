// The windows of arc conversion: the settings dialog (also the one the
// Default settings menu edits the configured values with), the statistics
// window that asks whether a conversion or clean-up is kept, and the
// redisplay of source and result that zooming and panning under it use.
#pragma once

#include <cstdint>

#include "edit/arc_conversion.h"
#include "edit/edit_pass.h"

namespace edit {

// Which settings the dialog edits: the ones the next conversion runs with,
// or the configuration record's defaults.
enum class SettingsMode : uint8_t { Conversion, Defaults };

// The settings dialog. A edits the arc tolerance, G the jaggie length, J
// the jaggie tolerance, C and S switch jaggie clean-up and the endpoint
// marks; Enter accepts, Esc cancels (the values go back, all but the
// jaggie length in conversion mode). In conversion mode a drawing that has
// arcs shows the arc tolerance as N/A and jaggie clean-up forced on, and A
// and C are refused; closing, the dialog also closes the popup beneath it
// (the Modify menu, when it is open). Answers false for Esc.
bool editConversionSettings(SettingsMode mode);

// What the statistics window is asked about: arc conversion or jaggie
// clean-up, collapsing small contours (which draws in colour 13 and can
// show or hide that), or closing contours (an increase, not a reduction).
enum class StatisticsType : uint8_t { Conversion = 0, Collapse = 1, Close = 2 };
enum class StatisticsAnswer : uint8_t { Yes, No, Redo };

// The statistics of the pass whose working file is editOutput(), finished:
// the header's record count against the lines and arcs written, the
// tolerance used and the reduction. Waits for Y, N or R (keys or clicks);
// H hides and shows the window, T switches palette entry 13 between black
// and its colour, Z, Alt-Z and the grey cursor keys zoom, unzoom and pan
// the view under it (shown through redisplayConversion). Leaves 'Y', 'N'
// or 'R' in ui::currentKey().code and palette entry 13 at its colour.
StatisticsAnswer showConversionStatistics(StatisticsType type, float toleranceUsed);

// How a pass over the edit pass's streams ends once its working file is
// finished: aborted by Esc, it is abandoned with a redraw (Aborted);
// otherwise the statistics are shown and Yes accepts it (acceptEditPass
// with `arcs` and `arcTolerance`), No and Redo abandon it without a redraw.
// Answers Yes, No, Redo or Aborted; any redraw after the answer is the
// caller's.
ConversionAnswer answerPassStatistics(StatisticsType type, float toleranceUsed,
                                      ArcsConverted arcs = ArcsConverted::No,
                                      float arcTolerance = 0.0f);

// The drawing area drawn again for the view in force: every record of the
// drawing being converted (lines and arcs light grey, moves yellow, with
// move lines on or off) and over it what the working file holds (lines
// colour 5, arcs colour 1, moves colour 5 while move lines are on, the
// start of each record marked when endpoints are marked), with the count
// of records written. The working header and the visible window stay as
// they were.
void redisplayConversion();

}  // namespace edit
