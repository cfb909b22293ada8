// The batch commands of the command line, run without a window:
// "cutweaver --import FILE.PLT OUT.CWV [--reader classic|extended]" imports
// a plot file into a drawing, and "cutweaver --arcs FILE.CWV [--tolerance T]"
// converts a drawing's chains of short lines into arcs and accepts the
// result (a drawing that holds arcs already has its jaggies cleaned, as the
// Arcs command does). Both take host paths and the configuration CWV.CFG of the current
// directory when there is one (the built-in settings otherwise, and no file
// is made); working files go to a private temporary folder.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// Runs the command when the first of `args` (the command line without the
// program's name) is --import or --arcs, and sets `handled`; otherwise
// leaves `handled` false and answers 0. Answers the exit code: 0 done, 1
// when something went wrong, with the message on `err`.
int RunBatchCommand(const std::vector<std::string>& args, bool& handled, std::ostream& err);
// The same on the standard error.
int RunBatchCommand(const std::vector<std::string>& args, bool& handled);

// The lines the program's usage text gives the commands.
std::string batchUsage();

}  // namespace app
