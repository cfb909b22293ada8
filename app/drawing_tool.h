// The drawing tool of the command line: "cutweaver --dump FILE.CWV" prints a
// drawing file as text, "cutweaver --make TEXT FILE.CWV" writes the drawing
// such a text describes, "cutweaver --export FILE.CWV OUT.NC" writes a
// drawing's NC program. It runs before the platform is started (the export
// starts it without a window) and takes host paths, not DOS ones.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// Runs the tool when the first of `args` (the command line without the
// program's name) is --dump, --make or --export, and sets `handled`; otherwise leaves
// `handled` false and answers 0. Answers the exit code: 0 done, 1 when
// something went wrong (the message is on `err`). --make reads the text
// from `in` when TEXT is "-"; --dump writes to `out`.
int RunDrawingTool(const std::vector<std::string>& args, bool& handled, std::istream& in,
                   std::ostream& out, std::ostream& err);
// The same on the standard streams.
int RunDrawingTool(const std::vector<std::string>& args, bool& handled);

// The lines the program's usage text gives the tool.
std::string drawingToolUsage();

}  // namespace app
