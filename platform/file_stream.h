// A buffered file stream over the DOS file services: the byte stream that
// drawing streams, the import and file copies read and write through.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_files.h"

namespace dos {

class FileStream {
 public:
  enum class Mode : uint8_t {
    Read,           // an existing file, read only
    ReadWrite,      // an existing file, read and write
    Create,         // a new or truncated file, read and write
    CreatePrivate,  // as Create, for working files (see dos::create)
  };

  FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  ~FileStream();

  // Opens with a buffer of `bufferSize` bytes (at least 1). Answers a DOS
  // error code; the stream is unusable after a failed open.
  int open(const std::string& path, Mode mode, uint32_t bufferSize);
  // Reads and writes the file already open as `handle` (the new file of a
  // dos::Replacement, say) from its start, with a buffer as above. The
  // handle stays the caller's: close() writes what is buffered and leaves
  // it open. Answers kInvalidHandle for a handle that is not open.
  int open(int handle, uint32_t bufferSize);
  // Writes what is buffered and closes (the file too, unless it was handed
  // in open). Answers the first error seen.
  int close();
  bool isOpen() const { return handle_ >= 0; }

  // Reads `count` bytes; `got` tells how many arrived (fewer at the end).
  // Records are a few bytes each and nearly always lie wholly in the
  // buffer: that case is answered here, inline, and the rest goes to the
  // general path.
  int read(void* buffer, uint32_t count, uint32_t& got) {
    if (count <= bufferFill_ - cursor_ && status_ == kOk && handle_ >= 0) {
      std::memcpy(buffer, buffer_.data() + cursor_, count);
      cursor_ += count;
      got = count;
      return kOk;
    }
    return readSlow(buffer, count, got);
  }
  int write(const void* buffer, uint32_t count) {
    if (uint8_t* const at = room(count)) {
      std::memcpy(at, buffer, count);
      markWritten(count);
      return kOk;
    }
    return writeSlow(buffer, count);
  }
  // The bytes buffered from the current position on, read from the file
  // already: a reader that finds a whole record there decodes it in place
  // and then skips it. Empty once the status is not kOk.
  uint32_t buffered(const uint8_t*& at) const {
    at = buffer_.data() + cursor_;
    return status_ == kOk ? bufferFill_ - cursor_ : 0;
  }
  // Moves past `count` of the buffered bytes (at most what buffered gave).
  void skip(uint32_t count) { cursor_ += count; }
  // Room for `count` bytes at the current position inside the buffer, or
  // nullptr when they do not fit there (or the stream cannot write): a
  // writer that gets room codes its record in place and then calls wrote().
  uint8_t* room(uint32_t count) {
    if (count <= buffer_.size() - cursor_ && status_ == kOk && writable_) {
      return buffer_.data() + cursor_;
    }
    return nullptr;
  }
  // The `count` bytes at the room just given are written.
  void wrote(uint32_t count) { markWritten(count); }
  int seek(int64_t position);
  int64_t position() const;
  int64_t size();
  // Cuts the file at the current position.
  int truncate();
  int flush();
  // The first error met, kOk when none; sticky until close: once it is set,
  // reads, writes, seeks, truncation and flushes do nothing and answer it.
  // A write only fills the buffer, so a full disk shows at a later flush,
  // seek, read or close (kWriteFault).
  int status() const { return status_; }

  // From here until the stream closes, a full buffer of at least
  // kWriteBehindBytes is written out on a worker thread while a second
  // buffer of the same size takes the writes that follow; anything else
  // that reaches the file waits for that write first and answers its
  // error. For a long file written straight through by a pass with much
  // else to do (the import): handing each buffer over costs more than its
  // write saves when writing is most of what a pass does.
  void writeBehind() { writeBehindWanted_ = true; }
  static constexpr uint32_t kWriteBehindBytes = 4096;

 private:
  int readSlow(void* buffer, uint32_t count, uint32_t& got);
  int writeSlow(const void* buffer, uint32_t count);
  // Notes `count` bytes just copied to the cursor as written, and moves
  // the cursor past them.
  void markWritten(uint32_t count) {
    // The buffer's bytes below bufferFill_ are the file's, so the written
    // stretches may be joined into one with what lies between them.
    if (dirty_) {
      dirtyStart_ = std::min(dirtyStart_, cursor_);
      dirtyEnd_ = std::max(dirtyEnd_, cursor_ + count);
    } else {
      dirty_ = true;
      dirtyStart_ = cursor_;
      dirtyEnd_ = cursor_ + count;
    }
    cursor_ += count;
    bufferFill_ = std::max(bufferFill_, cursor_);
  }
  int fillBuffer();
  int flushWrites();
  // Hands the full buffer to the worker and goes on in the spare one, or
  // writes it here when that is not wanted, the buffer is small or no
  // worker can be had.
  int writeFullBuffer();
  // Waits for the worker's write, if one is under way, and takes its error.
  int settle();
  int fail(int error);  // keeps the first error as the status
  // Who closes the file: the stream, or whoever handed its handle in.
  enum class HandleOwner : uint8_t { Stream, Caller };
  // Starts afresh on the open `handle`.
  void begin(int handle, Access access, HandleOwner owner, uint32_t bufferSize);

  struct WriteBehind;
  bool writeBehindWanted_ = false;
  std::unique_ptr<WriteBehind> behind_;  // once a buffer has been written behind

  int handle_ = -1;
  HandleOwner owner_ = HandleOwner::Stream;
  bool writable_ = false;
  std::vector<uint8_t> buffer_;
  int64_t bufferStart_ = 0;  // file position of buffer_[0]
  uint32_t bufferFill_ = 0;  // valid bytes in the buffer
  uint32_t cursor_ = 0;      // position inside the buffer
  bool dirty_ = false;       // the buffer holds bytes not yet written
  uint32_t dirtyStart_ = 0;  // those bytes: buffer_[dirtyStart_, dirtyEnd_)
  uint32_t dirtyEnd_ = 0;
  int status_ = kOk;
};

// A file rewritten whole through a stream: the new contents go to a new
// file beside it (dos::beginReplacement) that takes its place only when
// putInPlace() succeeds. Until then the file of the name is the one that
// was there; discarded, or destroyed without being put in place, the new
// file is removed.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile() { discard(); }

  // Makes the new file beside `path`; fails as a create of `path` would.
  int begin(const std::string& path, Create kind = Create::Normal);
  // The stream the new file is written through, with buffers of `bufferBytes`.
  int openStream(uint32_t bufferBytes);
  FileStream& stream() { return stream_; }
  // The stream closed (what it holds written), the new file written out to
  // the disk and put in the place of `path` in one step; on an error it is
  // removed and the old file stays.
  int putInPlace();
  void discard();

 private:
  Replacement replacement_;
  FileStream stream_;
};

}  // namespace dos
