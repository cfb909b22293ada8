#include "files/nc_export.h"

namespace files {

ExportResult ExportNcProgram(const std::string&, const std::string&, NcUnits, bool) {
  return {ExportStatus::Failed, "NC export is not available yet"};
}

}  // namespace files
