// The buffered file stream: reads, writes, seeks and truncation mixed in
// any order must leave the file as plain unbuffered calls would, whatever
// the buffer size.
#include "platform/file_stream.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/file_size_limit.h"
#include "support/scratch_drive.h"

namespace {

using FileStreamTest = testsupport::ScratchDriveTest;

// Reads up to count bytes and cuts the text to what arrived, so a read at or past the end gives an
// empty string. Reaching the end must still return kOk.
std::string readText(dos::FileStream& stream, uint32_t count) {
  std::string text(count, '\0');
  uint32_t got = 0;
  EXPECT_EQ(stream.read(text.data(), count, got), dos::kOk);
  text.resize(got);
  return text;
}

// A small fixed generator, so that every run makes the same operations.
struct Generator {
  uint32_t seed = 1;
  // A linear congruential step modulo 2^32. The low bits of such a generator repeat after very few
  // steps, the lowest one simply alternates, so eight are shifted out before the remainder is
  // taken. From seed 1 the next seed is 1015568748, and below(10) gives 5. The limit must not be
  // zero.
  uint32_t below(uint32_t limit) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % limit;
  }
};

TEST_F(FileStreamTest, MixedOperationsMatchAPlainFile) {
  // The smallest buffers are shorter than most of the transfers, which run to 25 bytes written and
  // 29 read, and the largest holds the whole starting file.
  for (uint32_t bufferSize : {1u, 2u, 3u, 7u, 64u, 4096u}) {
    SCOPED_TRACE("buffer size " + std::to_string(bufferSize));
    // The model string and position are what a plain file would hold. Each step changes them along
    // with the stream, so the first difference shows at the step that caused it.
    std::string model;
    for (int i = 0; i < 50; ++i) model += static_cast<char>('a' + i % 26);
    makeFile("MODEL.BIN", model);
    dos::FileStream stream;
    ASSERT_EQ(stream.open("T:\\MODEL.BIN", dos::FileStream::Mode::ReadWrite, bufferSize), dos::kOk);
    Generator generator{bufferSize};
    size_t position = 0;
    for (int step = 0; step < 3000; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      // Of ten values four write, three read, two seek and the last truncates one time in four;
      // otherwise that step only repeats the checks below.
      const uint32_t operation = generator.below(10);
      if (operation < 4) {
        std::string bytes(generator.below(26), '\0');
        for (char& c : bytes) c = static_cast<char>('A' + generator.below(26));
        ASSERT_EQ(stream.write(bytes.data(), static_cast<uint32_t>(bytes.size())), dos::kOk);
        // An empty write must not fill a gap: with the position past the end, the size stays as it
        // is.
        if (!bytes.empty()) {
          // Writing past the end fills the gap with zeros: 3 bytes at position 55 of a 50-byte
          // file make 58 bytes, of which 50 to 54 are zero.
          if (model.size() < position + bytes.size()) model.resize(position + bytes.size(), '\0');
          model.replace(position, bytes.size(), bytes);
          position += bytes.size();
        }
      } else if (operation < 7) {
        const uint32_t count = generator.below(30);
        // The position may lie past the end, where substr would throw, so that case is answered
        // with an empty string.
        const std::string expected =
            position < model.size() ? model.substr(position, count) : std::string();
        ASSERT_EQ(readText(stream, count), expected);
        position += expected.size();
      } else if (operation < 9) {
        // Up to five bytes past the end, to reach the gap cases of write, read and truncate.
        position = generator.below(static_cast<uint32_t>(model.size()) + 6);
        ASSERT_EQ(stream.seek(static_cast<int64_t>(position)), dos::kOk);
      } else if (generator.below(4) == 0) {
        ASSERT_EQ(stream.truncate(), dos::kOk);
        // Past the end this grows the file with zeros instead of cutting it; the position stays
        // where it was in both cases.
        model.resize(position, '\0');
      }
      ASSERT_EQ(stream.position(), static_cast<int64_t>(position));
      // The size must count bytes that are still in the buffer, so it is compared before anything
      // is flushed.
      ASSERT_EQ(stream.size(), static_cast<int64_t>(model.size()));
    }
    ASSERT_EQ(stream.close(), dos::kOk);
    EXPECT_EQ(hostContents("MODEL.BIN"), model);
  }
}

TEST_F(FileStreamTest, RecordsRoundTripByteByByte) {
  std::string expected;
  {
    dos::FileStream stream;
    ASSERT_EQ(stream.open("T:\\RECORDS.CWV", dos::FileStream::Mode::Create, 3), dos::kOk);
    for (int record = 0; record < 300; ++record) {
      // Records are 9 to 25 bytes long, so each is larger than the 3-byte buffer. The fill byte
      // wraps after 255, which puts every byte value, zero included, into the file.
      std::string bytes(9 + record % 17, static_cast<char>(record));
      ASSERT_EQ(stream.write(bytes.data(), static_cast<uint32_t>(bytes.size())), dos::kOk);
      expected += bytes;
    }
    ASSERT_EQ(stream.close(), dos::kOk);
  }
  ASSERT_EQ(hostContents("RECORDS.CWV"), expected);

  dos::FileStream stream;
  ASSERT_EQ(stream.open("T:\\records.cwv", dos::FileStream::Mode::Read, 3), dos::kOk);
  EXPECT_EQ(stream.size(), static_cast<int64_t>(expected.size()));
  std::string read;
  uint8_t byte = 0;
  uint32_t got = 0;
  while (stream.read(&byte, 1, got) == dos::kOk && got == 1) read += static_cast<char>(byte);
  EXPECT_EQ(read, expected);
  // The loop above ends on a failed read as well as at the end of the file; only the status tells
  // the two apart.
  EXPECT_EQ(stream.status(), dos::kOk);
  EXPECT_EQ(stream.close(), dos::kOk);
}

TEST_F(FileStreamTest, ReadsAfterWritesAndWritesAfterSeeks) {
  for (uint32_t bufferSize : {1u, 3u, 4u, 100u}) {
    SCOPED_TRACE("buffer size " + std::to_string(bufferSize));
    makeFile("MIX.BIN", "0123456789");
    dos::FileStream stream;
    ASSERT_EQ(stream.open("T:\\MIX.BIN", dos::FileStream::Mode::ReadWrite, bufferSize), dos::kOk);
    // A buffer may have read further ahead than these two bytes. The write that follows must still
    // land at position 2, and the next read must go on at 4.
    EXPECT_EQ(readText(stream, 2), "01");
    ASSERT_EQ(stream.write("ab", 2), dos::kOk);
    EXPECT_EQ(readText(stream, 3), "456");
    ASSERT_EQ(stream.seek(0), dos::kOk);
    EXPECT_EQ(readText(stream, 20), "01ab456789");
    ASSERT_EQ(stream.seek(8), dos::kOk);
    // Overwrites the last two bytes and adds one: 8 + 3 = 11.
    ASSERT_EQ(stream.write("XYZ", 3), dos::kOk);
    EXPECT_EQ(stream.size(), 11);
    ASSERT_EQ(stream.seek(7), dos::kOk);
    EXPECT_EQ(readText(stream, 20), "7XYZ");
    ASSERT_EQ(stream.seek(13), dos::kOk);  // past the end: the gap reads as zeros
    ASSERT_EQ(stream.write("!", 1), dos::kOk);
    ASSERT_EQ(stream.close(), dos::kOk);
    // The length is given because the text holds zero bytes, at which a plain C string would end:
    // 11 bytes, a gap of 2 and the "!" make 14.
    EXPECT_EQ(hostContents("MIX.BIN"), std::string("01ab4567XYZ\0\0!", 14));
  }
}

TEST_F(FileStreamTest, TruncateCutsAtThePosition) {
  dos::FileStream stream;
  ASSERT_EQ(stream.open("T:\\CUT.BIN", dos::FileStream::Mode::Create, 4), dos::kOk);
  ASSERT_EQ(stream.write("0123456789abcdefghij", 20), dos::kOk);
  // Position 5 falls inside a 4-byte buffer's span, not on its edge, so the cut must also drop
  // bytes 5 to 7 of that span.
  ASSERT_EQ(stream.seek(5), dos::kOk);
  ASSERT_EQ(stream.truncate(), dos::kOk);
  EXPECT_EQ(stream.size(), 5);
  EXPECT_EQ(readText(stream, 10), "");
  ASSERT_EQ(stream.write("Q", 1), dos::kOk);
  EXPECT_EQ(stream.size(), 6);
  ASSERT_EQ(stream.seek(3), dos::kOk);
  // A stale buffer would show here as old digits after the Q.
  EXPECT_EQ(readText(stream, 10), "34Q");
  ASSERT_EQ(stream.close(), dos::kOk);
  EXPECT_EQ(hostContents("CUT.BIN"), "01234Q");
}

TEST_F(FileStreamTest, ErrorsAreStickyUntilClose) {
  makeFile("READ.BIN", "data");
  dos::FileStream stream;
  ASSERT_EQ(stream.open("T:\\READ.BIN", dos::FileStream::Mode::Read, 8), dos::kOk);
  EXPECT_EQ(stream.write("x", 1), dos::kAccessDenied);
  EXPECT_EQ(stream.status(), dos::kAccessDenied);
  uint8_t byte = 0;
  // Starts at a value other than zero, to show that a failed read clears the count.
  uint32_t got = 7;
  EXPECT_EQ(stream.read(&byte, 1, got), dos::kAccessDenied);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(stream.seek(0), dos::kAccessDenied);
  // Close reports the held error and still closes; only a new open clears it, as the second half
  // shows on the same stream.
  EXPECT_EQ(stream.close(), dos::kAccessDenied);
  EXPECT_FALSE(stream.isOpen());
  EXPECT_EQ(hostContents("READ.BIN"), "data");

  ASSERT_EQ(stream.open("T:\\READ.BIN", dos::FileStream::Mode::Read, 8), dos::kOk);
  EXPECT_EQ(stream.status(), dos::kOk);
  EXPECT_EQ(readText(stream, 10), "data");
  // A negative position is refused with the same code as a forbidden write, and it sticks in the
  // same way.
  EXPECT_EQ(stream.seek(-1), dos::kAccessDenied);
  EXPECT_EQ(stream.status(), dos::kAccessDenied);
}

TEST_F(FileStreamTest, FailedOpenLeavesTheStreamClosed) {
  dos::FileStream stream;
  EXPECT_EQ(stream.open("T:\\MISSING.BIN", dos::FileStream::Mode::Read, 8), dos::kFileNotFound);
  EXPECT_FALSE(stream.isOpen());
  // A failed open leaves no error held for later: the write is refused because nothing is open,
  // and the stream can be opened again.
  EXPECT_EQ(stream.write("x", 1), dos::kInvalidHandle);
  EXPECT_EQ(stream.open("T:\\NOPE\\NEW.BIN", dos::FileStream::Mode::Create, 8), dos::kPathNotFound);
  EXPECT_FALSE(stream.isOpen());
}

TEST_F(FileStreamTest, PrivateFilesAndTheDestructorFlushes) {
  {
    dos::FileStream stream;
    ASSERT_EQ(stream.open("T:\\WORK.TMP", dos::FileStream::Mode::CreatePrivate, 64), dos::kOk);
    // Four bytes do not fill the 64-byte buffer and nobody calls close, so it is the destructor
    // that must write them.
    ASSERT_EQ(stream.write("kept", 4), dos::kOk);
  }
  EXPECT_EQ(hostContents("WORK.TMP"), "kept");
  struct stat info {};
  ASSERT_EQ(stat(host("WORK.TMP").c_str(), &info), 0);
  // The mask drops the file type bits; what remains is reading and writing for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A stream on a handle opened elsewhere, the new file of a replacement
// here: it reads and writes that file from its start, and its close
// writes what is buffered but leaves the handle to its owner.
TEST_F(FileStreamTest, AStreamOnAHandleLeavesItOpen) {
  makeFile("PART.CWV", "old");
  dos::Replacement replacement;
  ASSERT_EQ(dos::beginReplacement("T:\\PART.CWV", replacement), dos::kOk);
  uint32_t written = 0;
  // Leaves the handle's own offset at 3, yet the stream opened on it below must begin at 0.
  ASSERT_EQ(dos::write(replacement.handle, "xyz", 3, written), dos::kOk);
  {
    dos::FileStream stream;
    ASSERT_EQ(stream.open(replacement.handle, 4), dos::kOk);
    EXPECT_EQ(readText(stream, 2), "xy");
    // Starts at position 2, so it replaces the "z": 2 + 16 = 18 bytes.
    ASSERT_EQ(stream.write("the new contents", 16), dos::kOk);
    EXPECT_EQ(stream.close(), dos::kOk);
    EXPECT_FALSE(stream.isOpen());
  }
  EXPECT_EQ(hostContents("PART.CWV"), "old");
  // The dot must follow the stream's last byte, so close has to leave the handle's offset at the
  // stream's position.
  ASSERT_EQ(dos::write(replacement.handle, ".", 1, written), dos::kOk) << "still open";
  ASSERT_EQ(dos::finishReplacement(replacement), dos::kOk);
  EXPECT_EQ(hostContents("PART.CWV"), "xythe new contents.");

  dos::FileStream stream;
  // Once the replacement is finished its handle is no longer accepted.
  EXPECT_EQ(stream.open(replacement.handle, 4), dos::kInvalidHandle);
  EXPECT_FALSE(stream.isOpen());
}

// Long runs of writes fill the buffer again and again, and each full
// buffer is written while the next one fills: reads, seeks, sizes and
// truncation in between must still see the file as written, byte for byte.
TEST_F(FileStreamTest, BuffersWrittenBehindMatchAPlainFile) {
  const uint32_t writeBehind = dos::FileStream::kWriteBehindBytes;
  // One size just below kWriteBehindBytes and one exactly on it, to cover both sides of that
  // bound.
  for (uint32_t bufferSize : {writeBehind - 1, writeBehind, 5000u}) {
    SCOPED_TRACE("buffer size " + std::to_string(bufferSize));
    dos::FileStream stream;
    ASSERT_EQ(stream.open("T:\\LONG.BIN", dos::FileStream::Mode::Create, bufferSize), dos::kOk);
    stream.writeBehind();
    Generator generator{bufferSize};
    std::string model;
    size_t position = 0;
    for (int step = 0; step < 400; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      const uint32_t operation = generator.below(20);
      if (operation < 14) {
        // Mostly records, now and then more than a buffer at once.
        std::string bytes(operation == 0 ? 3 * bufferSize : 1 + generator.below(1200), '\0');
        for (char& c : bytes) c = static_cast<char>('A' + generator.below(26));
        ASSERT_EQ(stream.write(bytes.data(), static_cast<uint32_t>(bytes.size())), dos::kOk);
        // Unlike in the first test there is no gap to fill: writes hold at least one byte and
        // seeks stop at the end, so the position stays within the file. That also keeps substr and
        // the shrinking resize below valid.
        if (model.size() < position + bytes.size()) model.resize(position + bytes.size(), '\0');
        model.replace(position, bytes.size(), bytes);
        position += bytes.size();
      } else if (operation < 16) {
        position = generator.below(static_cast<uint32_t>(model.size()) + 1);
        ASSERT_EQ(stream.seek(static_cast<int64_t>(position)), dos::kOk);
        const uint32_t count = generator.below(3 * bufferSize);
        const std::string expected = model.substr(position, count);
        ASSERT_EQ(readText(stream, count), expected);
        position += expected.size();
      } else if (operation < 19) {
        // Going back to the end keeps the file growing; without it most writes would land on old
        // bytes after a seek.
        position = model.size();
        ASSERT_EQ(stream.seek(static_cast<int64_t>(position)), dos::kOk);
      } else {
        ASSERT_EQ(stream.truncate(), dos::kOk);
        model.resize(position);
      }
      ASSERT_EQ(stream.size(), static_cast<int64_t>(model.size()));
    }
    // After a flush the host file must be complete while the stream is still open, not only after
    // close.
    ASSERT_EQ(stream.flush(), dos::kOk);
    EXPECT_EQ(hostContents("LONG.BIN"), model);
    ASSERT_EQ(stream.close(), dos::kOk);
    EXPECT_EQ(hostContents("LONG.BIN"), model);
  }
}

// Straight after a large buffer is handed over, while it is still being
// written, whatever looks at the file must find it whole.
TEST_F(FileStreamTest, ABufferWrittenBehindIsInTheFileForWhatFollows) {
  constexpr uint32_t kBuffer = 4 << 20;
  std::string first(kBuffer, 'a');
  // Marks the start of each 4096-byte block with a letter from b to u in turn, so that a block
  // written to the wrong place is likely to show.
  for (uint32_t i = 0; i < kBuffer; i += 4096) first[i] = static_cast<char>('b' + i / 4096 % 20);
  dos::FileStream stream;
  ASSERT_EQ(stream.open("T:\\BIG.BIN", dos::FileStream::Mode::Create, kBuffer), dos::kOk);
  stream.writeBehind();
  ASSERT_EQ(stream.write(first.data(), kBuffer), dos::kOk);
  ASSERT_EQ(stream.write("+", 1), dos::kOk);  // the full buffer goes behind
  EXPECT_EQ(stream.size(), kBuffer + 1);
  // With the "+" this makes exactly kBuffer bytes, the second full buffer.
  ASSERT_EQ(stream.write(first.data(), kBuffer - 1), dos::kOk);
  ASSERT_EQ(stream.write("=", 1), dos::kOk);  // full again: the next write hands it over
  ASSERT_EQ(stream.write("-", 1), dos::kOk);
  ASSERT_EQ(stream.seek(kBuffer - 2), dos::kOk);  // back into the first buffer's bytes
  // The four bytes straddle the two buffers: the last two of the first, then the "+" and the first
  // byte of the second.
  EXPECT_EQ(readText(stream, 4), first.substr(kBuffer - 2) + "+" + first[0]);
  ASSERT_EQ(stream.close(), dos::kOk);
  EXPECT_EQ(hostContents("BIG.BIN"), first + "+" + first.substr(0, kBuffer - 1) + "=-");
}

// A disk that fills up under a buffer being written behind: the writes go
// on into the other buffer, and the fault shows at the next step that
// reaches the file, sticky from then on.
TEST_F(FileStreamTest, AFullDiskShowsAfterTheBufferWrittenBehind) {
  const uint32_t bufferSize = 2 * dos::FileStream::kWriteBehindBytes;
  // Gathered while the size limit is in force and checked after its block has ended.
  struct Outcome {
    int firstError = dos::kOk;
    uint32_t bytesWhenSeen = 0;
    int closed = dos::kOk;
    int status = dos::kOk;
  } outcome;
  {
    const testsupport::FileSizeLimit limit(3 * bufferSize + 100);
    dos::FileStream stream;
    ASSERT_EQ(stream.open("T:\\FULL.BIN", dos::FileStream::Mode::Create, bufferSize), dos::kOk);
    stream.writeBehind();
    const std::string record(100, 'r');
    // The bound of ten buffers ends the loop even if no error is ever reported.
    for (uint32_t bytes = 0; bytes < 10 * bufferSize; bytes += 100) {
      const int error = stream.write(record.data(), 100);
      if (error != dos::kOk) {
        // Here bytes counts what was accepted before the failing write.
        outcome = {error, bytes, dos::kOk, dos::kOk};
        break;
      }
    }
    outcome.status = stream.status();
    outcome.closed = stream.close();
  }
  EXPECT_EQ(outcome.firstError, dos::kWriteFault);
  // The fourth buffer takes the bytes past the limit; its fault shows when
  // the fifth is full, or sooner.
  EXPECT_GT(outcome.bytesWhenSeen, 3 * bufferSize);
  EXPECT_LE(outcome.bytesWhenSeen, 5 * bufferSize);
  EXPECT_EQ(outcome.status, dos::kWriteFault);
  EXPECT_EQ(outcome.closed, dos::kWriteFault);
  // The part of the fourth buffer that fitted stays in the file: three whole buffers and 100
  // bytes, exactly the limit.
  EXPECT_EQ(hostContents("FULL.BIN").size(), 3 * bufferSize + 100);
}

}  // namespace
