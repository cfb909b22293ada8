// The configuration record and CWV.CFG: the default record's bytes, the
// layout field by field, byte-exact round trips, the record made when there
// is no file, and reading, creating, checking and saving the file.
#include "settings/config.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "drawing/format.h"
#include "platform/dos_files.h"
#include "support/file_size_limit.h"
#include "support/headless_session.h"
#include "support/program_session.h"

namespace {

using settings::ConfigStatus;
using settings::NciParameters;
using settings::SettingsRecord;
using Bytes = std::vector<uint8_t>;

// A buffer of `size` bytes that differ from their neighbours and from a
// plain count, so that a field read from or written to the wrong place shows.
Bytes distinctiveBytes(std::size_t size) {
  return testsupport::distinctiveBytes(size, 0x2545F491);
}

// Gives a text as the record stores it: a length byte, then the characters, with no terminator.
// "V9" becomes 2, 'V', '9'. The length has to fit in one byte, so a text may have at most 255
// characters.
Bytes textBytes(std::string_view text) {
  Bytes data(text.size() + 1);
  data[0] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), data.begin() + 1);
  return data;
}

// Bytes to find at an offset.
struct Expect {
  std::string_view name;
  std::size_t offset;
  Bytes bytes;
};

// Compares just the listed ranges; bytes between them are not looked at. The ASSERT keeps the
// iterators inside the data, but it leaves this helper alone, so the calling test carries on after
// it.
void expectBytesAt(std::span<const uint8_t> data, const std::vector<Expect>& expected) {
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.name);
    ASSERT_LE(e.offset + e.bytes.size(), data.size());
    EXPECT_EQ(Bytes(data.begin() + e.offset, data.begin() + e.offset + e.bytes.size()), e.bytes);
  }
}

// The offsets added to this are those within the NCI block. The block is 175 bytes long, so the
// next field, arcToleranceDefault, starts at 561 + 175 = 736.
constexpr std::size_t kNci = 561;  // nciDefaults within the record
// What a colour's depth slot holds by default. It differs from a stored depth of 0.0, which is
// four zero bytes, and the saving test below relies on that difference.
const Bytes kZeroDepthMark = {0xBD, 0x37, 0x86, 0xB5};

// The offsets are written as plain numbers, not taken from the code under test, so a field that
// moves or changes size fails here. The version text takes 1 + 21 bytes, and the 42 after it fill
// its field up to offset 64 and must be zero.
TEST(SettingsRecord, DefaultRecordHasTheDefaultBytes) {
  const auto data = settings::encodeSettingsRecord(settings::DefaultSettingsRecord);
  Bytes depths;
  // Nine slots of four bytes make the 36 bytes from kNci + 103 up to kNci + 139, where the
  // feedrates begin.
  for (int colour = 0; colour < 9; ++colour) {
    depths.insert(depths.end(), kZeroDepthMark.begin(), kZeroDepthMark.end());
  }
  expectBytesAt(data, {
                          {"versionText", 0, textBytes("Version 2.0 Beta Demo")},
                          {"versionText tail", 22, Bytes(42, 0)},
                          {"paths empty", 64, {0}},
                          {"tempPath empty", 307, {0}},
                          {"toggles", 550, {1, 0, 0}},
                          {"initialScreenSize 32.0", 553, {0x00, 0x00, 0x00, 0x42}},
                          {"reservedWord", 557, {0, 0, 0, 0}},
                          {"startSequence 100", kNci + 68, {100, 0}},
                          {"sequenceIncrement 2", kNci + 70, {2, 0}},
                          {"coolantOff 1", kNci + 78, {1}},
                          {"colourDepth all ZeroDepthMark", kNci + 103, depths},
                          {"colourFeedrate zero", kNci + 139, Bytes(36, 0)},
                          {"arcToleranceDefault 0.01", 736, {0x0A, 0xD7, 0x23, 0x3C}},
                          {"arcShowEndpoints 1", 740, {1}},
                          {"jaggieTolerance 0.001", 741, {0x6F, 0x12, 0x83, 0x3A}},
                          {"jaggieCleanup 1", 745, {1}},
                          {"jaggieLength 0.0035", 746, {0x42, 0x60, 0x65, 0x3B}},
                          {"boundingTolerance 0.001", 750, {0x6F, 0x12, 0x83, 0x3A}},
                          {"collapseMode 0", 754, {0}},
                          {"autoCloseTolerance 0.0", 755, {0, 0, 0, 0}},
                          {"manualCloseTolerance 0.001", 759, {0x6F, 0x12, 0x83, 0x3A}},
                          {"postName empty", 763, {0}},
                          {"postExecutable empty", 1019, {0}},
                          {"editorExecutable empty", 1275, Bytes(256, 0)},
                      });
}

// A block with a distinct value in every field, and its bytes written out
// field by field.
NciParameters sampleBlock() {
  // The floats are all exact in binary, so they can be compared for equality and their bytes are
  // easily written by hand. Arrays have values near the start and in their last element, which
  // shows a wrong length or step. 0x0102 shows the byte order and -2 the sign.
  NciParameters block;
  block.miscReals[1] = 1.0f;
  block.miscReals[10] = -2.0f;
  block.miscIntegers[0] = 0x0102;
  block.miscIntegers[10] = -2;
  block.programNumber = 1234;
  block.startSequence = 10;
  block.sequenceIncrement = 5;
  block.spindleSpeed = 18000;
  block.moverate = 100.0f;
  block.coolantOff = 0;
  block.rapidDepth = 0.25f;
  block.homePosition = {1.0f, 2.0f, 4.0f};
  block.toolDiameter = 0.125f;
  block.plungeRate = -1.5f;
  block.colourDepth = {0.0f, -0.5f, 0, 0, 0, 0, 0, 0, -8.0f};
  block.colourFeedrate = {0.0f, 10.0f, 0, 0, 0, 0, 0, 0, 80.0f};
  return block;
}

Bytes sampleBlockBytes() {
  // The parts stand in file order with no padding, so a field's offset is the sum of the sizes
  // before it. The reals and integers take 44 + 22 bytes, which puts programNumber at 66. The
  // single byte of coolantOff at 78 leaves rapidDepth at the odd offset 79.
  const std::vector<Bytes> fields = {
      {0, 0, 0, 0},              // miscReals[0]
      {0x00, 0x00, 0x80, 0x3F},  // miscReals[1] 1.0
      Bytes(32, 0),              // miscReals[2..9]
      {0x00, 0x00, 0x00, 0xC0},  // miscReals[10] -2.0
      {0x02, 0x01},              // miscIntegers[0] 0x0102
      Bytes(18, 0),              // miscIntegers[1..9]
      {0xFE, 0xFF},              // miscIntegers[10] -2
      {0xD2, 0x04},              // programNumber 1234
      {0x0A, 0x00},              // startSequence 10
      {0x05, 0x00},              // sequenceIncrement 5
      {0x50, 0x46},              // spindleSpeed 18000
      {0x00, 0x00, 0xC8, 0x42},  // moverate 100.0
      {0x00},                    // coolantOff 0
      {0x00, 0x00, 0x80, 0x3E},  // rapidDepth 0.25
      {0x00, 0x00, 0x80, 0x3F},  // homePosition X 1.0
      {0x00, 0x00, 0x00, 0x40},  // homePosition Y 2.0
      {0x00, 0x00, 0x80, 0x40},  // homePosition Z 4.0
      {0x00, 0x00, 0x00, 0x3E},  // toolDiameter 0.125
      {0x00, 0x00, 0xC0, 0xBF},  // plungeRate -1.5
      {0, 0, 0, 0},              // colourDepth[0] 0.0
      {0x00, 0x00, 0x00, 0xBF},  // colourDepth[1] -0.5
      Bytes(24, 0),              // colourDepth[2..7]
      {0x00, 0x00, 0x00, 0xC1},  // colourDepth[8] -8.0
      {0, 0, 0, 0},              // colourFeedrate[0]
      {0x00, 0x00, 0x20, 0x41},  // colourFeedrate[1] 10.0
      Bytes(24, 0),              // colourFeedrate[2..7]
      {0x00, 0x00, 0xA0, 0x42},  // colourFeedrate[8] 80.0
  };
  Bytes data;
  for (const Bytes& part : fields) data.insert(data.end(), part.begin(), part.end());
  return data;
}

TEST(NciParameters, FieldsLieAtTheirOffsets) {
  const Bytes fixture = sampleBlockBytes();
  // Checks the handwritten bytes themselves first: a part left out or too long would shift every
  // field after it and make the comparisons below misleading.
  ASSERT_EQ(fixture.size(), NciParameters::kSize);
  // Encoding and decoding are each held against the fixture, not against each other. A mistake
  // made the same way in both would pass a round trip but not this.
  const auto encoded = settings::encodeNciParameters(sampleBlock());
  EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), fixture);
  const auto decoded = settings::decodeNciParameters(fixture);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, sampleBlock());
}

// Neighbouring fields get different values, so a swap of two of them shows. A new field in the
// record needs a value here and its bytes in the list below, or the test says nothing about it.
TEST(SettingsRecord, FieldsLieAtTheirOffsets) {
  SettingsRecord expected;
  expected.versionText = "V9";
  expected.nciPath = "C:\\NCI";
  expected.pltPath = "C:\\PLT";
  expected.drawingPath = "C:\\CWV";
  expected.tempPath = "D:\\";
  expected.pstPath = "C:\\PST";
  expected.ncPath = "C:\\NC";
  expected.showMoveLines = 0;
  expected.showAxis = 2;
  expected.showEndpoints = 3;
  expected.initialScreenSize = 1.0f;
  expected.reservedWord = {9, 8, 7, 6};
  expected.nciDefaults = sampleBlock();
  expected.arcToleranceDefault = 2.0f;
  expected.arcShowEndpoints = 4;
  expected.jaggieTolerance = 4.0f;
  expected.jaggieCleanup = 5;
  expected.jaggieLength = -1.0f;
  expected.boundingTolerance = -2.0f;
  expected.collapseMode = 6;
  expected.autoCloseTolerance = 0.5f;
  expected.manualCloseTolerance = 0.25f;
  expected.postName = "C:\\PST\\MILL.PST";
  expected.postExecutable = "C:\\BIN\\POST.EXE";
  expected.editorExecutable = "C:\\BIN\\EDIT.EXE";

  // Starting from zeros means that whatever the list does not cover, which is the unused rest of
  // each text field, must be encoded as zero too.
  Bytes fixture(SettingsRecord::kSize, 0);
  const Bytes block = sampleBlockBytes();
  const std::vector<Expect> fields = {
      {"versionText", 0, textBytes("V9")},
      {"nciPath", 64, textBytes("C:\\NCI")},
      {"pltPath", 145, textBytes("C:\\PLT")},
      {"drawingPath", 226, textBytes("C:\\CWV")},
      {"tempPath", 307, textBytes("D:\\")},
      {"pstPath", 388, textBytes("C:\\PST")},
      {"ncPath", 469, textBytes("C:\\NC")},
      {"showMoveLines, showAxis, showEndpoints", 550, {0, 2, 3}},
      {"initialScreenSize 1.0", 553, {0x00, 0x00, 0x80, 0x3F}},
      {"reservedWord", 557, {9, 8, 7, 6}},
      {"nciDefaults", 561, block},
      {"arcToleranceDefault 2.0", 736, {0x00, 0x00, 0x00, 0x40}},
      {"arcShowEndpoints", 740, {4}},
      {"jaggieTolerance 4.0", 741, {0x00, 0x00, 0x80, 0x40}},
      {"jaggieCleanup", 745, {5}},
      {"jaggieLength -1.0", 746, {0x00, 0x00, 0x80, 0xBF}},
      {"boundingTolerance -2.0", 750, {0x00, 0x00, 0x00, 0xC0}},
      {"collapseMode", 754, {6}},
      {"autoCloseTolerance 0.5", 755, {0x00, 0x00, 0x00, 0x3F}},
      {"manualCloseTolerance 0.25", 759, {0x00, 0x00, 0x80, 0x3E}},
      {"postName", 763, textBytes("C:\\PST\\MILL.PST")},
      {"postExecutable", 1019, textBytes("C:\\BIN\\POST.EXE")},
      {"editorExecutable", 1275, textBytes("C:\\BIN\\EDIT.EXE")},
  };
  // Each part is laid over the zeros at its own offset, so the order of the list does not matter.
  // A path field is 81 bytes, a length and 80 characters, hence the steps from 64 to 145 to 226.
  for (const Expect& f : fields) std::copy(f.bytes.begin(), f.bytes.end(), &fixture[f.offset]);

  const auto encoded = settings::encodeSettingsRecord(expected);
  EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), fixture);
  const auto decoded = settings::decodeSettingsRecord(fixture);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, expected);
}

// The import's reader is byte 558, the second of reservedWord: 1 the
// extended reader, any other value (0 by default) the classic one.
TEST(SettingsRecord, TheHpglReaderIsByte558) {
  EXPECT_EQ(settings::hpglReaderOf(settings::DefaultSettingsRecord), settings::HpglReader::Classic);
  SettingsRecord record;
  // The neighbouring byte is set first to show that setHpglReader changes its own byte and leaves
  // this one, stored at 557, as it was.
  record.reservedWord[settings::NcUnitsByte] = 1;
  settings::setHpglReader(record, settings::HpglReader::Extended);
  const auto bytes = settings::encodeSettingsRecord(record);
  EXPECT_EQ(bytes[557], 1);
  EXPECT_EQ(bytes[558], 1);
  struct Case {
    uint8_t stored;
    settings::HpglReader reader;
  };
  // Stored values with no meaning of their own, such as 2 and 255, must read as the classic reader
  // and not as an error.
  for (const Case c :
       {Case{0, settings::HpglReader::Classic}, Case{1, settings::HpglReader::Extended},
        Case{2, settings::HpglReader::Classic}, Case{255, settings::HpglReader::Classic}}) {
    SCOPED_TRACE(static_cast<int>(c.stored));
    Bytes data(bytes.begin(), bytes.end());
    data[558] = c.stored;
    const auto decoded = settings::decodeSettingsRecord(data);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(settings::hpglReaderOf(*decoded), c.reader);
    EXPECT_EQ(decoded->reservedWord[settings::NcUnitsByte], 1);
  }
}

// Decoding must lose nothing, not even what a field's value does not show, such as bytes after the
// end of a text. Bytes are compared rather than records because an arbitrary bit pattern can be a
// NaN, which is not equal to itself.
TEST(SettingsRecord, ReadAndWrittenBackIsByteIdentical) {
  struct Case {
    std::string_view name;
    std::size_t size;
    // A plain function pointer is enough, as the lambdas below capture nothing. They dereference
    // the decoded result without a check, so size has to be the full size of the structure.
    Bytes (*roundTrip)(const Bytes&);
  };
  const Case cases[] = {
      {"record", SettingsRecord::kSize,
       [](const Bytes& data) {
         const auto encoded = settings::encodeSettingsRecord(*settings::decodeSettingsRecord(data));
         return Bytes(encoded.begin(), encoded.end());
       }},
      {"NCI block", NciParameters::kSize,
       [](const Bytes& data) {
         const auto encoded = settings::encodeNciParameters(*settings::decodeNciParameters(data));
         return Bytes(encoded.begin(), encoded.end());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes data = distinctiveBytes(c.size);
    EXPECT_EQ(c.roundTrip(data), data);
  }
}

// One byte too few must already give an empty result, not a record with its last field half read.
TEST(SettingsRecord, ShortDataDecodesToNothingAndTextsKeepTheirCapacity) {
  EXPECT_FALSE(settings::decodeSettingsRecord(Bytes(SettingsRecord::kSize - 1)).has_value());
  EXPECT_FALSE(settings::decodeNciParameters(Bytes(NciParameters::kSize - 1)).has_value());

  // A length byte above the capacity reads as a text of the full capacity.
  Bytes data(SettingsRecord::kSize, 'A');
  data[64] = 200;  // nciPath, capacity 80
  const auto record = settings::decodeSettingsRecord(data);
  ASSERT_TRUE(record.has_value());
  // The length byte says 200, but reading stops at 80 characters and does not run on into pltPath,
  // which follows at 145.
  EXPECT_EQ(record->nciPath.str(), std::string(80, 'A'));

  // Texts given longer than the capacity are cut to it.
  SettingsRecord cut;
  cut.pltPath = std::string(100, 'B');
  EXPECT_EQ(cut.pltPath.str(), std::string(80, 'B'));
}

// The temporary path gets a backslash added without a look at how it ends, so "C:\" becomes
// "C:\\". In the last case 3 + 90 characters and the backslash make 94; the cut to 80 leaves "C:\"
// and 77 X, and the backslash is lost.
TEST(SettingsRecord, MadeFromTheDefaultsWithTheStartDirectoryAndTemp) {
  struct Case {
    std::string_view name;
    std::string temp, tempPath;
  };
  const Case cases[] = {
      {"no TEMP", "", "C:\\CNC\\JOBS\\"},
      {"TEMP upper-cased, one backslash added", "c:\\tmp", "C:\\TMP\\"},
      {"TEMP ending in a backslash gets a second", "C:\\", "C:\\\\"},
      {"cut to 80 characters", "C:\\" + std::string(90, 'x'), "C:\\" + std::string(77, 'X')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsRecord record = settings::recordFromDefaults("C:\\CNC\\JOBS", c.temp);
    EXPECT_EQ(record.tempPath.str(), c.tempPath);
    // The other five take the start directory just as given: no backslash is added to them.
    for (const auto* path :
         {&record.pltPath, &record.nciPath, &record.drawingPath, &record.pstPath, &record.ncPath}) {
      EXPECT_EQ(path->str(), "C:\\CNC\\JOBS");
    }
    // With the six paths blanked, the rest must equal the defaults, which proves that nothing else
    // was touched.
    SettingsRecord rest = record;
    rest.pltPath = rest.nciPath = rest.drawingPath = rest.pstPath = rest.ncPath = rest.tempPath =
        bytes::Text<80>{};
    EXPECT_EQ(rest, settings::DefaultSettingsRecord);
  }
}

// The working copy holds plain strings and truth values, the record its stored bytes. Paths can be
// edited in the working copy and are brought back by copyPathsToRecord.
TEST(WorkingSettings, CopiedFromTheRecord) {
  SettingsRecord record = settings::recordFromDefaults("C:\\A", "C:\\T");
  record.pltPath = "C:\\PLT";
  record.showMoveLines = 0;
  record.showAxis = 2;  // any value but 0 is on
  record.showEndpoints = 1;
  record.initialScreenSize = 12.5f;
  const settings::WorkingSettings working = settings::workingFrom(record);
  EXPECT_EQ(working.pltPath, "C:\\PLT");
  EXPECT_EQ(working.nciPath, "C:\\A");
  EXPECT_EQ(working.tempPath, "C:\\T\\");
  EXPECT_FALSE(working.showMoveLines);
  EXPECT_TRUE(working.showAxis);
  EXPECT_TRUE(working.showEndpoints);
  EXPECT_EQ(working.initialScreenSize, 12.5f);

  settings::WorkingSettings edited = working;
  edited.ncPath = "D:\\NC";
  settings::copyPathsToRecord(edited, record);
  EXPECT_EQ(record.ncPath.str(), "D:\\NC");
  // The path already ends in its backslash, and copying it back must not add a second one, or it
  // would grow with each edit.
  EXPECT_EQ(record.tempPath.str(), "C:\\T\\");
}

// The file tests work in a scratch folder seen through the DOS services.
class ConfigFile : public ::testing::Test {
 protected:
  // The record, the working settings and the drawing header outlive a single test, so the modules
  // are initialised before each one. The configuration path is set after that and leads into this
  // test's own folder.
  void SetUp() override {
    dos::init();
    settings::init();
    drawing::init();
    folder = dos::dosPathOf(scratch.path());
    configPath = folder + "\\CWV.CFG";
    settings::setConfigPath(configPath);
  }
  void TearDown() override { dos::init(); }

  // Writes and reads here go straight to the host, past the DOS services, so that a fault in those
  // cannot hide itself. The stream closes on return, and the file is complete when the test goes
  // on.
  void writeHostFile(const std::string& name, const Bytes& data) {
    std::ofstream out(scratch.file(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
  }
  // A file that cannot be opened comes back as no bytes at all.
  Bytes readHostFile(const std::string& name) {
    std::ifstream in(scratch.file(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  testsupport::ScratchFolder scratch;
  // The folder's DOS name, for paths given to the settings code; scratch.file gives the host name
  // of the same place.
  std::string folder;
  std::string configPath;
};

// The size alone decides: a full-sized file with another version text is loaded. The version text
// is reported for a wrong size as well, as far as the file goes. Of the 4-byte file, the length
// byte claims 9 characters but three follow, giving "Oth".
TEST_F(ConfigFile, OnlyExactly1531BytesAreAccepted) {
  struct Case {
    std::string_view name;
    std::size_t size;
    ConfigStatus status;
    std::string_view versionText;
  };
  const Case cases[] = {
      {"1531 bytes of another version", 1531, ConfigStatus::Loaded, "Other 1.0"},
      {"1530 bytes", 1530, ConfigStatus::WrongSize, "Other 1.0"},
      {"1532 bytes", 1532, ConfigStatus::WrongSize, "Other 1.0"},
      {"cut inside the version text", 4, ConfigStatus::WrongSize, "Oth"},
      {"empty", 0, ConfigStatus::WrongSize, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = distinctiveBytes(c.size);
    const Bytes version = textBytes("Other 1.0");
    // Copies no more of the version than the file has room for; with size 0 nothing is copied.
    std::copy_n(version.begin(), std::min(version.size(), c.size), data.begin());
    writeHostFile("CWV.CFG", data);

    SettingsRecord record;
    const settings::ConfigResult result = settings::readConfigurationFile(configPath, record);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.fileSizeBytes, static_cast<int64_t>(c.size));
    EXPECT_EQ(result.versionText, c.versionText);
    if (c.status == ConfigStatus::Loaded) {
      const auto encoded = settings::encodeSettingsRecord(record);
      EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), data);
    } else {
      // None of a refused file's bytes may reach the record, not even those that could be read.
      EXPECT_EQ(record, settings::DefaultSettingsRecord);
    }
  }
}

TEST_F(ConfigFile, MissingFileIsAFileError) {
  SettingsRecord record;
  const auto result = settings::readConfigurationFile(configPath, record);
  EXPECT_EQ(result.status, ConfigStatus::FileError);
  EXPECT_EQ(result.dosError, dos::kFileNotFound);
}

TEST_F(ConfigFile, FirstStartCreatesTheFileFromTheDefaults) {
  const char* savedTemp = std::getenv("TEMP");
  // A copy is needed because setenv may overwrite or free the string getenv pointed to. Whether
  // TEMP was set at all is remembered by the pointer being null or not, since unset and empty are
  // different states.
  const std::string saved = savedTemp != nullptr ? savedTemp : "";
  setenv("TEMP", "c:\\tmp", 1);
  const auto result = settings::LoadOrCreateConfiguration("C:\\WORK");
  // The environment is put back before the first check, so a failing check cannot leave the
  // changed TEMP to later tests.
  if (savedTemp != nullptr) {
    setenv("TEMP", saved.c_str(), 1);
  } else {
    unsetenv("TEMP");
  }

  EXPECT_EQ(result.status, ConfigStatus::Created);
  const Bytes data = readHostFile("CWV.CFG");
  ASSERT_EQ(data.size(), SettingsRecord::kSize);
  // The file is read back in full and checked at its fixed offsets. The last of the nine depth
  // slots begins 8 * 4 = 32 bytes after the first.
  expectBytesAt(data, {
                          {"versionText", 0, textBytes("Version 2.0 Beta Demo")},
                          {"nciPath", 64, textBytes("C:\\WORK")},
                          {"pltPath", 145, textBytes("C:\\WORK")},
                          {"drawingPath", 226, textBytes("C:\\WORK")},
                          {"tempPath", 307, textBytes("C:\\TMP\\")},
                          {"pstPath", 388, textBytes("C:\\WORK")},
                          {"ncPath", 469, textBytes("C:\\WORK")},
                          {"showMoveLines", 550, {1}},
                          {"startSequence, sequenceIncrement", kNci + 68, {100, 0, 2, 0}},
                          {"coolantOff", kNci + 78, {1}},
                          {"colourDepth[0]", kNci + 103, kZeroDepthMark},
                          {"colourDepth[8]", kNci + 103 + 32, kZeroDepthMark},
                      });
  EXPECT_EQ(settings::working().drawingPath, "C:\\WORK");
  EXPECT_EQ(settings::working().tempPath, "C:\\TMP\\");
  EXPECT_TRUE(settings::working().showMoveLines);
  EXPECT_FALSE(settings::working().showAxis);
  EXPECT_EQ(settings::working().initialScreenSize, 32.0f);
  EXPECT_EQ(drawing::header(), drawing::DefaultHeader);
}

TEST_F(ConfigFile, ExistingFileIsLoadedIntoTheWorkingSettingsAndHeader) {
  SettingsRecord stored = settings::recordFromDefaults("C:\\JOBS", "");
  stored.showAxis = 1;
  stored.initialScreenSize = 8.0f;
  stored.nciDefaults.toolDiameter = 0.25f;
  const auto data = settings::encodeSettingsRecord(stored);
  writeHostFile("CWV.CFG", Bytes(data.begin(), data.end()));
  // A leftover value that loading must clear: the header has to come out as the default one with
  // the file's NCI block in it.
  drawing::header().recordCount = 99;

  // The start directory differs from the stored paths on purpose; with a file present it must not
  // appear anywhere.
  const auto result = settings::LoadOrCreateConfiguration("C:\\ELSEWHERE");
  EXPECT_EQ(result.status, ConfigStatus::Loaded);
  EXPECT_EQ(settings::record(), stored);
  EXPECT_EQ(settings::working().pltPath, "C:\\JOBS");
  EXPECT_EQ(settings::working().tempPath, "C:\\JOBS\\");
  EXPECT_TRUE(settings::working().showAxis);
  EXPECT_EQ(settings::working().initialScreenSize, 8.0f);
  drawing::DrawingHeader expected = drawing::DefaultHeader;
  expected.nciBlock = stored.nciDefaults;
  EXPECT_EQ(drawing::header(), expected);
}

// One byte too many is enough to refuse the file. It must not be replaced by a new default file,
// as the user's settings would be lost.
TEST_F(ConfigFile, WrongSizeIsReportedAndTheFileLeftAlone) {
  const Bytes data = distinctiveBytes(1532);
  writeHostFile("CWV.CFG", data);
  const auto result = settings::LoadOrCreateConfiguration("C:\\WORK");
  EXPECT_EQ(result.status, ConfigStatus::WrongSize);
  EXPECT_EQ(result.fileSizeBytes, 1532);
  EXPECT_EQ(readHostFile("CWV.CFG"), data);
}

// Slot 0 goes from the mark to a real 0.0 on saving, while slot 1, four bytes on at kNci + 107,
// keeps its mark.
TEST_F(ConfigFile, SavingTheDefaultsClearsSlotZeroAndWritesTheRecordWhole) {
  settings::record() = settings::recordFromDefaults("C:\\WORK", "");
  settings::record().postName = "C:\\PST\\MILL.PST";
  EXPECT_EQ(settings::writeDefaults(), dos::kOk);
  const Bytes data = readHostFile("CWV.CFG");
  ASSERT_EQ(data.size(), SettingsRecord::kSize);
  expectBytesAt(data, {
                          {"colourDepth[0] 0.0", kNci + 103, {0, 0, 0, 0}},
                          {"colourDepth[1] still ZeroDepthMark", kNci + 107, kZeroDepthMark},
                          {"colourFeedrate[0] 0.0", kNci + 139, {0, 0, 0, 0}},
                          {"postName", 763, textBytes("C:\\PST\\MILL.PST")},
                      });
  settings::setConfigPath(folder + "\\NOWHERE\\CWV.CFG");
  EXPECT_EQ(settings::writeDefaults(), dos::kPathNotFound);
}

// The names in the scratch folder, sorted.
std::vector<std::string> namesIn(const std::string& hostFolder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(hostFolder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory entries come in no fixed order, so they are sorted before lists are compared. The
  // tilde sorts after the capitals, which is why the ~NEW names stand last in the lists below.
  std::sort(names.begin(), names.end());
  return names;
}

// Uses lstat, so for a link it gives the bits of the link itself, not those of its target. A
// missing file gives -1, which matches no expected mode.
int modeOf(const std::string& hostPath) {
  struct stat info {};
  return lstat(hostPath.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// A disk that takes only 1024 bytes of the file: the save fails as a short
// write, and the old file stays whole with its permission bits, so the
// next start keeps every setting. Nothing is left beside it.
TEST_F(ConfigFile, ASaveTheDiskCannotHoldLeavesTheOldFileWhole) {
  const auto old = settings::encodeSettingsRecord(settings::recordFromDefaults("C:\\OLD", ""));
  writeHostFile("CWV.CFG", Bytes(old.begin(), old.end()));
  ASSERT_EQ(chmod(scratch.file("CWV.CFG").c_str(), 0640), 0);
  settings::record() = settings::recordFromDefaults("C:\\NEW", "");

  // The limit is confined to this lambda, so it holds for the save and is gone before the test
  // looks at the files. The record needs 1531 bytes, so a limit of 1024 stops the write part of
  // the way.
  const int error = [] {
    const testsupport::FileSizeLimit limit(1024);
    return settings::writeDefaults();
  }();

  EXPECT_EQ(error, dos::kWriteFault);
  EXPECT_EQ(readHostFile("CWV.CFG"), Bytes(old.begin(), old.end()));
  EXPECT_EQ(modeOf(scratch.file("CWV.CFG")), 0640);
  // The unfinished new file must have been removed as well, or each failed save would leave
  // another behind.
  EXPECT_EQ(namesIn(scratch.path()), std::vector<std::string>{"CWV.CFG"});
}

// Every save replaces the file whole: the new one keeps the old one's
// permission bits (a new one gets those of a normal create), a link in
// its place is written through, and names that already stand beside it
// are neither opened nor followed.
TEST_F(ConfigFile, ASaveReplacesTheFileWholeBesideIt) {
  // The mask is fixed because the mode of a new file depends on it: 0666 without the bits of 022
  // is 0644.
  const mode_t savedMask = umask(022);
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::string savedAs;  // the host file that holds the saved record
    int mode;
    std::vector<std::string> names;  // the folder's names afterwards
  };
  const Case cases[] = {
      {"a first file", [] {}, "CWV.CFG", 0644, {"CWV.CFG"}},
      {"the old file's bits are kept",
       [this] {
         writeHostFile("CWV.CFG", Bytes(SettingsRecord::kSize, 7));
         // A plain create under this mask would give 0644, so 0604 can only come from the old
         // file.
         chmod(scratch.file("CWV.CFG").c_str(), 0604);
       },
       "CWV.CFG",
       0604,
       {"CWV.CFG"}},
      {"a link is written through and stays a link",
       [this] {
         writeHostFile("REAL.CFG", Bytes(SettingsRecord::kSize, 7));
         chmod(scratch.file("REAL.CFG").c_str(), 0600);
         // The target is relative and is looked up in the folder of the link. If a save replaced
         // the link instead of following it, REAL.CFG would still hold its sevens and the
         // comparison of bytes would fail.
         symlink("REAL.CFG", scratch.file("CWV.CFG").c_str());
       },
       "REAL.CFG",
       0600,
       {"CWV.CFG", "REAL.CFG"}},
      {"names beside it are passed over",
       [this] {
         writeHostFile("~NEW0000.TMP", {1, 2, 3});
         writeHostFile("VICTIM", {4, 5, 6});
         // A save that opened this name would write through the link into VICTIM, whose bytes are
         // checked after the loop.
         symlink("VICTIM", scratch.file("~NEW0001.TMP").c_str());
       },
       "CWV.CFG",
       0644,
       {"CWV.CFG", "VICTIM", "~NEW0000.TMP", "~NEW0001.TMP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder. The names are collected before anything is deleted,
    // and remove takes away a link itself, not what it points to.
    for (const std::string& name : namesIn(scratch.path())) {
      std::filesystem::remove(scratch.file(name));
    }
    c.prepare();
    settings::record() = settings::recordFromDefaults("C:\\SAVED", "");
    ASSERT_EQ(settings::writeDefaults(), dos::kOk);
    // Encoded after the save, not before it: saving also clears depth slot 0 in the record in
    // memory, and the file holds that cleared value.
    const auto expected = settings::encodeSettingsRecord(settings::record());
    EXPECT_EQ(readHostFile(c.savedAs), Bytes(expected.begin(), expected.end()));
    EXPECT_EQ(modeOf(scratch.file(c.savedAs)), c.mode);
    EXPECT_EQ(namesIn(scratch.path()), c.names);
  }
  // These two files are still there because the case that made them is the last one; a case added
  // after it would empty the folder first.
  EXPECT_EQ(readHostFile("~NEW0000.TMP"), (Bytes{1, 2, 3}));
  EXPECT_EQ(readHostFile("VICTIM"), (Bytes{4, 5, 6}));
  umask(savedMask);
}

// The errors are those a create of the file gives; the old file and the
// folder stay as they were.
TEST_F(ConfigFile, ASaveThatCannotStartChangesNothing) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::string path;
    int error;
  };
  const Case cases[] = {
      {"a folder on the way is missing", [] {}, "\\NOWHERE\\CWV.CFG", dos::kPathNotFound},
      {"a directory of the name",
       [this] { std::filesystem::create_directory(scratch.file("CWV.CFG")); }, "\\CWV.CFG",
       dos::kAccessDenied},
      {"a link into a folder that does not exist",
       [this] { symlink("/nonexistent-cw-folder/CWV.CFG", scratch.file("CWV.CFG").c_str()); },
       "\\CWV.CFG", dos::kPathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : namesIn(scratch.path())) {
      std::filesystem::remove(scratch.file(name));
    }
    c.prepare();
    // Taken after prepare, so the directory or link set up for the case belongs to what must still
    // be there after the refused save.
    const std::vector<std::string> before = namesIn(scratch.path());
    settings::setConfigPath(folder + c.path);
    EXPECT_EQ(settings::writeDefaults(), c.error);
    EXPECT_EQ(namesIn(scratch.path()), before);
  }
  // A file the user may not write is refused as a create refuses it (root
  // may write any file).
  if (geteuid() != 0) {
    writeHostFile("CWV.CFG", Bytes(SettingsRecord::kSize, 7));
    chmod(scratch.file("CWV.CFG").c_str(), 0444);
    settings::setConfigPath(configPath);
    EXPECT_EQ(settings::writeDefaults(), dos::kAccessDenied);
    EXPECT_EQ(readHostFile("CWV.CFG"), Bytes(SettingsRecord::kSize, 7));
  }
}

TEST_F(ConfigFile, BadDirectoriesAreFoundAndReplacedByTheStartDirectory) {
  ASSERT_EQ(dos::makeDirectory(folder + "\\PLT"), dos::kOk);
  // A reference to the live record, so the changes made by ResetConfiguredDirectory further down
  // are seen through it.
  SettingsRecord& record = settings::record();
  record = settings::recordFromDefaults(folder + "\\PLT", "");
  // The stored paths hold 80 characters, so the scratch folder's DOS name must leave room for what
  // is added here, or the comparisons below would meet a cut path.
  record.nciPath = folder + "\\GONE";
  record.ncPath = folder + "\\NC";  // never made
  record.tempPath = folder + "\\PLT\\";

  // Plot, NCI, drawing, NC, post, temporary.
  const std::vector<std::string> stored = {folder + "\\PLT", folder + "\\GONE", folder + "\\PLT",
                                           folder + "\\NC",  folder + "\\PLT",  folder + "\\PLT\\"};
  const std::vector<bool> good = {true, false, true, false, true, true};
  // Guards the indexing of the two lists: a directory added to the settings needs an entry in
  // both.
  ASSERT_EQ(settings::ConfiguredDirectoryCount, static_cast<int>(stored.size()));
  for (int index = 0; index < settings::ConfiguredDirectoryCount; ++index) {
    SCOPED_TRACE(index);
    std::string path;
    EXPECT_EQ(settings::TestConfiguredDirectory(index, path), good[index]);
    // The path is handed back as stored even when the directory is bad, so that a caller can name
    // it.
    EXPECT_EQ(path, stored[index]);
  }
  // The reset follows the rule for a new record: the NCI path takes the start directory as it is,
  // the temporary one gets a backslash. Index 3 is bad as well but was not asked for, so it stays.
  settings::ResetConfiguredDirectory(1, "C:\\START");
  settings::ResetConfiguredDirectory(5, "C:\\START");
  EXPECT_EQ(record.nciPath.str(), "C:\\START");
  EXPECT_EQ(record.tempPath.str(), "C:\\START\\");
  EXPECT_EQ(record.ncPath.str(), folder + "\\NC");
  EXPECT_EQ(record.pltPath.str(), folder + "\\PLT");
}

// One backslash is taken off before the test if the path is longer than three characters. "C:\\"
// is therefore tested as "C:\" and found, while a folder with two still ends in one and is
// refused. "C:\" keeps its backslash, without which it would no longer name the root.
TEST_F(ConfigFile, TemporaryDirectoryIsTestedWithoutOneTrailingBackslash) {
  struct Case {
    std::string_view name;
    std::string tempPath;
    bool good;
  };
  const Case cases[] = {
      {"folder with its backslash", folder + "\\", true},
      {"folder with two backslashes", folder + "\\\\", false},
      {"drive root, three characters, tested unchanged", "C:\\", true},
      {"drive root with a second backslash", "C:\\\\", true},
      {"missing folder", folder + "\\GONE\\", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings::record() = settings::recordFromDefaults(folder, "");
    settings::record().tempPath = c.tempPath;
    std::string path;
    EXPECT_EQ(settings::TestConfiguredDirectory(5, path), c.good);
    // The shortened form serves the test alone; the caller gets the path with all its backslashes.
    EXPECT_EQ(path, c.tempPath);
  }
}

}  // namespace
