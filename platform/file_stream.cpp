// The buffered file stream. One buffer serves reading and writing: it holds
// the bytes of the file from bufferStart_ on, and the part written since it
// was loaded goes back to the file before the buffer moves elsewhere. A
// stream that asks for it hands each full buffer to a worker thread, which
// writes it while the caller fills the other buffer.
#include "platform/file_stream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "platform/worker.h"

namespace dos {

// The worker and the one write it may have under way. The caller posts a
// write and waits for it to be done before posting the next one or doing
// anything else with the file; the worker touches nothing else.
struct FileStream::WriteBehind {
  // The stage decides who owns the fields below. Only the caller stores Posted and Quit, only the
  // worker goes back to Idle, and while Posted stands the job fields, the result and the bytes
  // pointed at belong to the worker.
  enum class Stage : uint8_t { Idle, Posted, Quit };

  std::vector<uint8_t> spare;  // the buffer not in use by the stream
  std::atomic<Stage> stage{Stage::Idle};
  int handle = -1;
  int64_t position = 0;
  const uint8_t* bytes = nullptr;
  uint32_t count = 0;
  int result = kOk;
  worker::Thread thread;

  void post(int fileHandle, int64_t at, const uint8_t* from, uint32_t byteCount) {
    handle = fileHandle;
    position = at;
    bytes = from;
    count = byteCount;
    // The release store comes after the plain fields are set; paired with the worker's acquire
    // load, it makes the whole job visible to the worker before it starts.
    stage.store(Stage::Posted, std::memory_order_release);
    stage.notify_one();
  }

  // Answers the posted write's error once it is done (kOk with none posted).
  int wait() {
    for (Stage seen = stage.load(std::memory_order_acquire); seen == Stage::Posted;
         seen = stage.load(std::memory_order_acquire)) {
      stage.wait(seen, std::memory_order_acquire);
    }
    // Taking the result resets it, so one failed write is answered once; the stream keeps it from
    // then on in status_.
    return std::exchange(result, kOk);
  }

  void stop() {
    // Quit stored over Posted could hide a write the worker has not picked up yet, so the write is
    // waited for first. Its error is dropped here, so a caller that needs it calls wait() before.
    wait();
    stage.store(Stage::Quit, std::memory_order_release);
    stage.notify_one();
    thread.join();
  }

  void run() {
    while (true) {
      Stage seen = stage.load(std::memory_order_acquire);
      // A wait on the atomic may return with the stage unchanged, hence the loop around it.
      while (seen == Stage::Idle) {
        stage.wait(seen, std::memory_order_acquire);
        seen = stage.load(std::memory_order_acquire);
      }
      if (seen == Stage::Quit) return;
      result = writeAt(handle, position, bytes, count);
      stage.store(Stage::Idle, std::memory_order_release);
      stage.notify_one();
    }
  }

  // Worker and stream share one file position on the handle, so each write seeks first instead of
  // relying on where the last one ended. A short write without an error counts as kWriteFault.
  static int writeAt(int handle, int64_t position, const uint8_t* bytes, uint32_t count) {
    int64_t at = 0;
    if (const int error = dos::seek(handle, position, Origin::Start, at); error != kOk) {
      return error;
    }
    uint32_t written = 0;
    if (const int error = dos::write(handle, bytes, count, written); error != kOk) return error;
    return written < count ? kWriteFault : kOk;
  }
};

FileStream::FileStream() = default;

// An error of this close has nowhere to go; a caller that must know whether the last bytes arrived
// calls close() itself.
FileStream::~FileStream() {
  if (isOpen()) close();
}

int FileStream::open(const std::string& path, Mode mode, uint32_t bufferSize) {
  if (isOpen()) close();
  int handle = -1;
  int error = kOk;
  switch (mode) {
    case Mode::Read:
      error = dos::open(path, Access::Read, handle);
      break;
    case Mode::ReadWrite:
      error = dos::open(path, Access::ReadWrite, handle);
      break;
    case Mode::Create:
      error = dos::create(path, handle, Create::Normal);
      break;
    case Mode::CreatePrivate:
      error = dos::create(path, handle, Create::Private);
      break;
  }
  if (error != kOk) {
    // The handle stays -1, so later calls answer kInvalidHandle while status() still tells why the
    // open failed.
    status_ = error;
    return error;
  }
  begin(handle, mode == Mode::Read ? Access::Read : Access::ReadWrite, HandleOwner::Stream,
        bufferSize);
  return kOk;
}

int FileStream::open(int handle, uint32_t bufferSize) {
  if (isOpen()) close();
  int64_t size = 0;
  // The size itself is not used; asking for it shows whether the handle is open.
  if (dos::fileSize(handle, size) != kOk) {
    status_ = kInvalidHandle;
    return kInvalidHandle;
  }
  begin(handle, Access::ReadWrite, HandleOwner::Caller, bufferSize);
  return kOk;
}

void FileStream::begin(int handle, Access access, HandleOwner owner, uint32_t bufferSize) {
  status_ = kOk;
  bufferStart_ = 0;
  bufferFill_ = 0;
  cursor_ = 0;
  dirty_ = false;
  dirtyStart_ = 0;
  dirtyEnd_ = 0;
  writeBehindWanted_ = false;
  handle_ = handle;
  owner_ = owner;
  writable_ = access != Access::Read;
  // At least one byte, since with no capacity writeSlow would copy nothing and loop forever, and
  // readSlow would take the empty buffer for the end of the file.
  buffer_.assign(std::max<uint32_t>(bufferSize, 1), 0);
}

int FileStream::close() {
  if (!isOpen()) return kInvalidHandle;
  // After an earlier error the buffered bytes are not written any more, but the worker and the
  // handle are still released below.
  int result = status_;
  if (result == kOk) result = flushWrites();
  if (behind_) {
    // flushWrites has already waited unless an earlier error skipped it; in that case a write may
    // still be under way, and it must end before the handle is closed.
    const int behind = behind_->wait();
    if (result == kOk) result = behind;
    behind_->stop();
    behind_.reset();
  }
  writeBehindWanted_ = false;
  if (owner_ == HandleOwner::Stream) {
    const int closed = dos::close(handle_);
    if (result == kOk) result = closed;
  }
  handle_ = -1;
  owner_ = HandleOwner::Stream;
  writable_ = false;
  buffer_ = std::vector<uint8_t>();
  bufferStart_ = 0;
  bufferFill_ = 0;
  cursor_ = 0;
  dirty_ = false;
  status_ = kOk;
  return result;
}

// Drains the buffer and refills it until `count` bytes are copied or a refill brings none. On an
// error `got` still tells how many bytes were copied before it.
int FileStream::readSlow(void* buffer, uint32_t count, uint32_t& got) {
  got = 0;
  if (!isOpen()) return kInvalidHandle;
  if (status_ != kOk) return status_;
  auto* out = static_cast<uint8_t*>(buffer);
  while (got < count) {
    if (cursor_ == bufferFill_) {
      if (const int error = fillBuffer(); error != kOk) return error;
      if (bufferFill_ == 0) break;  // the end of the file
    }
    const uint32_t n = std::min(count - got, bufferFill_ - cursor_);
    std::memcpy(out + got, buffer_.data() + cursor_, n);
    cursor_ += n;
    got += n;
  }
  return kOk;
}

// Fills the buffer to its end and empties it only when more bytes follow. With 8 bytes of capacity
// and the cursor at 6, a write of 10 puts 2 in, writes the buffer out, moves bufferStart_ on by 8
// and leaves the other 8 waiting in a full buffer.
int FileStream::writeSlow(const void* buffer, uint32_t count) {
  if (!isOpen()) return kInvalidHandle;
  if (status_ != kOk) return status_;
  if (!writable_) return fail(kAccessDenied);
  const auto* in = static_cast<const uint8_t*>(buffer);
  const auto capacity = static_cast<uint32_t>(buffer_.size());
  uint32_t done = 0;
  while (done < count) {
    if (cursor_ == capacity) {
      if (const int error = writeFullBuffer(); error != kOk) return error;
      bufferStart_ += cursor_;
      cursor_ = 0;
      bufferFill_ = 0;
    }
    const uint32_t n = std::min(count - done, capacity - cursor_);
    std::memcpy(buffer_.data() + cursor_, in + done, n);
    markWritten(n);
    done += n;
  }
  return kOk;
}

// A target inside the loaded bytes or just behind them only moves the cursor: with 50 bytes loaded
// from 100, that is 100 to 150. Any other target writes the changes out and empties the buffer;
// the handle itself is moved later, by the read or write that needs it.
int FileStream::seek(int64_t position) {
  if (!isOpen()) return kInvalidHandle;
  if (status_ != kOk) return status_;
  if (position < 0) return fail(kAccessDenied);
  if (position >= bufferStart_ && position <= bufferStart_ + bufferFill_) {
    cursor_ = static_cast<uint32_t>(position - bufferStart_);
    return kOk;
  }
  if (const int error = flushWrites(); error != kOk) return error;
  bufferStart_ = position;
  cursor_ = 0;
  bufferFill_ = 0;
  return kOk;
}

int64_t FileStream::position() const {
  return bufferStart_ + cursor_;
}

// Answers the size without flushing: a 100-byte file with 10 bytes buffered from 96 gives 106. An
// empty buffer is left out because bufferStart_ may then be a position sought beyond the end.
int64_t FileStream::size() {
  if (!isOpen()) return -1;
  if (status_ == kOk && settle() != kOk) return -1;
  int64_t hostSize = 0;
  if (const int error = dos::fileSize(handle_, hostSize); error != kOk) {
    fail(error);
    return -1;
  }
  // Buffered bytes exist in the file or are about to be written there.
  return bufferFill_ == 0 ? hostSize : std::max(hostSize, bufferStart_ + bufferFill_);
}

int FileStream::truncate() {
  if (!isOpen()) return kInvalidHandle;
  if (status_ != kOk) return status_;
  if (!writable_) return fail(kAccessDenied);
  // Changes on both sides of the cursor go out before the cut; a stretch still pending beyond it
  // would make the file grow again at the next flush.
  if (const int error = flushWrites(); error != kOk) return error;
  int64_t at = 0;
  if (const int error = dos::seek(handle_, position(), Origin::Start, at); error != kOk) {
    return fail(error);
  }
  if (const int error = dos::truncate(handle_); error != kOk) return fail(error);
  // Bytes beyond the cut are no longer the file's, so reads must not find them in the buffer.
  bufferFill_ = cursor_;
  return kOk;
}

int FileStream::flush() {
  if (!isOpen()) return kInvalidHandle;
  if (status_ != kOk) return status_;
  return flushWrites();
}

// Loads the bytes that follow the cursor, which readSlow has brought to the end of the buffer. The
// flush has to come first, as it places the changed bytes by the old bufferStart_. A fill of 0
// afterwards means the end of the file.
int FileStream::fillBuffer() {
  if (const int error = flushWrites(); error != kOk) return error;
  bufferStart_ += cursor_;
  cursor_ = 0;
  bufferFill_ = 0;
  int64_t at = 0;
  if (const int error = dos::seek(handle_, bufferStart_, Origin::Start, at); error != kOk) {
    return fail(error);
  }
  uint32_t got = 0;
  const int error = dos::read(handle_, buffer_.data(), static_cast<uint32_t>(buffer_.size()), got);
  if (error != kOk) return fail(error);
  bufferFill_ = got;
  return kOk;
}

// Writes only the changed stretch: with bufferStart_ 4096 and bytes 10 to 30 changed, 20 bytes go
// to 4106. Buffer and cursor stay as they are, so reading and writing go on in place.
int FileStream::flushWrites() {
  if (const int error = settle(); error != kOk) return error;
  if (!dirty_) return kOk;
  dirty_ = false;
  int64_t at = 0;
  if (const int error = dos::seek(handle_, bufferStart_ + dirtyStart_, Origin::Start, at);
      error != kOk) {
    return fail(error);
  }
  const uint32_t count = dirtyEnd_ - dirtyStart_;
  uint32_t written = 0;
  const int error = dos::write(handle_, buffer_.data() + dirtyStart_, count, written);
  if (error != kOk) return fail(error);
  if (written < count) return fail(kWriteFault);
  dirtyStart_ = 0;
  dirtyEnd_ = 0;
  return kOk;
}

int FileStream::writeFullBuffer() {
  // The spare buffer is free again only once the previous write is done, so at most one write is
  // ever under way and a slow disk holds the caller up here.
  if (const int error = settle(); error != kOk) return error;
  if (!dirty_) return kOk;
  if (!writeBehindWanted_ || buffer_.size() < kWriteBehindBytes) return flushWrites();
  if (!behind_) {
    auto behind = std::make_unique<WriteBehind>();
    // The thread keeps this plain pointer; moving the unique_ptr into behind_ leaves the object
    // where it is.
    WriteBehind* const worker = behind.get();
    if (!behind->thread.start([worker] { worker->run(); })) return flushWrites();
    behind->spare.assign(buffer_.size(), 0);
    behind_ = std::move(behind);
  }
  // The spare buffer takes over; the full one stays as it is until the
  // worker is done with it.
  behind_->post(handle_, bufferStart_ + dirtyStart_, buffer_.data() + dirtyStart_,
                dirtyEnd_ - dirtyStart_);
  // Swapping vectors exchanges their storage without moving the bytes, so the pointer just posted
  // stays valid. The buffer taken over holds old bytes, which writeSlow hides by setting
  // bufferFill_ to 0.
  std::swap(buffer_, behind_->spare);
  dirty_ = false;
  dirtyStart_ = 0;
  dirtyEnd_ = 0;
  return kOk;
}

// Everything that uses the handle while the stream is open passes through here first, and a
// failure of the worker becomes the stream's status here.
int FileStream::settle() {
  if (!behind_) return kOk;
  if (const int error = behind_->wait(); error != kOk) return fail(error);
  return kOk;
}

int FileStream::fail(int error) {
  if (status_ == kOk) status_ = error;
  return error;
}

int ReplacingFile::begin(const std::string& path, Create kind) {
  return beginReplacement(path, replacement_, kind);
}

int ReplacingFile::openStream(uint32_t bufferBytes) {
  // The handle remains the replacement's, so closing the stream leaves it open for
  // finishReplacement or abandonReplacement.
  return stream_.open(replacement_.handle, bufferBytes);
}

int ReplacingFile::putInPlace() {
  if (stream_.isOpen()) {
    // Closing brings out write errors still held back by the buffer; only a file written without
    // error may take the old one's place.
    if (const int error = stream_.close(); error != kOk) {
      discard();
      return error;
    }
  }
  return finishReplacement(replacement_);
}

// The stream lets go of the handle before the replacement is abandoned. Its close error does not
// matter, as the contents are thrown away.
void ReplacingFile::discard() {
  if (stream_.isOpen()) stream_.close();
  abandonReplacement(replacement_);
}

}  // namespace dos
