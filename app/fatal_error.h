// The common fatal-error exit: an input/output error on a file that must be
// there ends the program with a short report on the terminal.
#pragma once

#include <string>
#include <string_view>

namespace app {

// The report's first line: "Ick! Runerror " followed by the error number,
// " at ", the location and a full stop.
std::string fatalErrorText(int errorNumber, std::string_view location);
// What a DOS error number means, in a few words ("access denied").
std::string_view dosErrorMeaning(int errorNumber);

// Closes graphics, writes the report to the terminal (with a second line
// naming `fileName` and what the error means, when a file is given) and
// ends the program with the error number as its exit code.
[[noreturn]] void FatalError(int errorNumber, std::string_view location,
                             std::string_view fileName = {});

// The fatal-error exit of an input/output error on the current drawing's
// header, which must be there: `where` is the operation (ReadHeader or
// WriteHeader) and the drawing file is named.
[[noreturn]] void HeaderFatalError(int errorNumber, std::string_view where);

}  // namespace app
