// NC export: the current drawing file written out as an NC program
// (RS-274/NGC G-code) with the machining parameters of its header.
#pragma once

#include <cstdint>
#include <string>

namespace files {

enum class NcUnits : uint8_t { Inch = 0, Millimetre = 1 };
enum class ExportStatus : uint8_t { Written, Refused, Aborted, Failed };

struct ExportResult {
  ExportStatus status = ExportStatus::Failed;
  std::string message;  // for Refused and Failed: one plain line saying why
};

// Writes the NC program of the drawing file `drawingFile` (a DOS path) into
// `ncFile` (a DOS path), streamed record by record. With `interactive`, the
// progress bar is shown and Esc stops it (the partial file removed);
// without, nothing is drawn (the command line). Nothing is written when it
// is refused.
ExportResult ExportNcProgram(const std::string& drawingFile, const std::string& ncFile,
                             NcUnits units, bool interactive);

}  // namespace files
