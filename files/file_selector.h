// The file selector: the one dialog through which every command that needs
// a file gets it. It lists the directories and the files of one extension,
// lets the user type a name or pick one with the mouse, moves between
// directories, and for Load and Import names the current drawing after the
// chosen file. Also the overwrite question and the prompt for another
// drawing name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace files {

// What the selector is choosing. Each kind has its extension and the
// working directory it starts in.
enum class SelectorKind : uint8_t {
  ImportPlot = 1,    // "PLT" in pltPath: File, Import
  LoadDrawing = 2,   // "CWV" in drawingPath: File, Load
  PostFile = 4,      // "PST" in pstPath: Default settings, Post
  EditNci = 5,       // "NCI" in nciPath: eDit, NCI
  EditNc = 6,        // "NC" in ncPath: eDit, NC
  InfoDrawing = 7,   // "CWV" in drawingPath: Get info, CWV
  InfoNci = 8,       // "NCI" in nciPath: Get info, NCI
  InfoNc = 9,        // "NC" in ncPath: Get info, NC
  MergeDrawing = 10  // "CWV" in drawingPath: Merge
};

// The extension text ("PLT"), without its full stop.
std::string_view extensionText(SelectorKind kind);
// The information kinds keep the selector open after each file.
bool isInformationKind(SelectorKind kind);

// Runs the selector for `kind`. Afterwards selectedName() holds the chosen
// file's full name with its extension, or is empty and currentKey() is Esc
// when the user left with Esc or a click outside the selector. The current
// directory is the one the selector showed last; the File menu changes
// back to the start directory when it closes.
//
// For ImportPlot and LoadDrawing a chosen file also names the current
// drawing: sourceName() becomes the chosen file; drawingName() the file
// without its extension (Load) or drawingPath plus the file's name (Import);
// displayName() the name alone; drawingFileChosen is set and the undo
// state cleared. The caller then loads or imports the drawing.
//
// A name typed that is neither a directory nor an existing file sounds the
// console bell, loses its extension again and stays in the field for
// correction, and drawingFileChosen is cleared.
void SelectFile(SelectorKind kind);

// The selector's result: the chosen file's full name with extension, empty
// when it was left with Esc.
std::string& selectedName();
// Set when the last SelectFile ended on an existing file.
bool fileChosen();
// The plot file chosen by the last Import: what the import reads.
std::string& sourceName();

// The question "This file already exists. Overwrite?": leaves 'Y', 'N' or
// Esc in currentKey(). A click on the left part of the box answers Yes, on
// the right part No; a click outside it is ignored.
void AskOverwrite();
// True when `name` does not exist, or exists and the overwrite question is
// answered Yes; currentKey() then holds the answer.
bool CheckedCreate(const std::string& name);
// The prompt "Enter a new name:" over the selector's place, which edits
// drawingName(); the name is then cut at the first full stop of its file
// name and displayName() follows it. A name typed without a directory is
// taken in drawingPath. currentKey() holds the key that ended the entry.
void EnterNewDrawingName();

// Resets the module: no result.
void initFileSelector();

}  // namespace files
