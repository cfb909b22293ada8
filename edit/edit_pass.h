// The edit pass: the common frame of every command that rewrites the records
// of the drawing. The drawing file is opened for reading and the working
// file CWVTEMP1.CWV created in the temporary directory; the command streams
// every record from the one into the other while it draws its result, and
// the working file then either takes the drawing's place or is thrown away.
#pragma once

#include <cstdint>

#include "drawing/stream.h"

namespace edit {

// The buffer each of the pass's two streams gets: 65280 bytes, or, when the
// largest free block is below 2 x 64 KiB + 26488 bytes, half of the block
// less 13500 bytes (at least 1).
uint32_t editBufferBytes(int32_t largestFreeBlock);

// The pass's streams: the drawing being read and the working file being
// written. They are open from beginEditPass (or openEditStreams) until
// acceptEditPass or abandonEditPass; closed streams otherwise.
drawing::DrawingStream& editInput();
drawing::DrawingStream& editOutput();

// Opens the drawing file for reading and writing at its start and creates
// the working file, with these buffers, and nothing else. For a command that
// prepares the working file's header itself. Answers false, both streams
// closed, when either file cannot be opened or its buffer does not fit in
// the free memory, having said so in a message.
bool openEditStreams(uint32_t inputBufferBytes, uint32_t outputBufferBytes);

// Begins a pass on the current drawing: the header read back from the file
// and the side panel's values drawn again; the drawing area as the viewport
// with the progress bar at 0 and the origin marked in white (the current
// position left there); the mapping factors cached for plotting. The
// drawing is opened at its records and the working file created with the
// working header. A pending scale and offset are folded into drawnBox and
// fullBox and then set to 1 and 0: the input applies them to every record
// it reads, so the working file holds drawing units. Answers false as
// openEditStreams does, having changed nothing on disk.
bool beginEditPass();

// Whether the pass replaced arcs for lines, which the header then records.
enum class ArcsConverted : uint8_t { No, Yes };

// Ends a pass by making the working file the drawing. The caller has
// finished the working file. The header takes the working file's counts
// (and, for ArcsConverted::Yes, hasArcs and `arcTolerance`) and a fullBox
// rebuilt from drawnBox; the working file, with that header in place of
// its first one, replaces the drawing file in one step (app::ReplaceFile)
// and is deleted; the entity count is shown, the whole screen made the
// viewport and undoState() set to FileBackup.
// Answers the DOS error code. When the working file could not be written
// whole, or the copy failed, the drawing file is left as it was, the working
// file deleted, the working header read back from the drawing file and a
// message says what failed.
int acceptEditPass(ArcsConverted arcs = ArcsConverted::No, float arcTolerance = 0.0f);

// The replace at the heart of acceptEditPass, for passes that end in their
// own way: both streams closed and the finished working file, with the
// working header in place of its first one, put in the drawing's place in
// one step. The working file stays. On an error (the working file not
// written whole, the copy failed) the drawing is left as it was, the working
// file deleted, the working header read back from the drawing and a message
// says what failed. Answers the DOS error code.
int replaceDrawingByWorkingFile();
// The same for any finished working file: `working` (the caller has closed
// the other streams of its pass) is closed and, when it was written whole,
// put in the drawing's place in one step with the working header in place
// of its first one; on an error it is deleted, the drawing left as it was,
// the working header read back and a message says what failed.
int replaceDrawingByFile(drawing::DrawingStream& working);

// What the screen gets after a pass is thrown away.
enum class AfterAbandon : uint8_t { Keep, Redraw };

// Ends a pass without touching the drawing: both streams closed, the working
// file deleted, and the working header read back from the drawing file (the
// pass changed its boxes, scale and offset); then the redraw when asked for.
void abandonEditPass(AfterAbandon after);

// Closes both streams without a word; the working file stays.
void initEditPass();

}  // namespace edit
