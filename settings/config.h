// The configuration file CWV.CFG: the settings record stored in it byte for
// byte, the NCI parameter block that the record shares with every drawing
// header and post configuration file, the working settings copied from the
// record at start-up, and reading, creating and saving the file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "drawing/bytes.h"

namespace settings {

inline constexpr std::string_view ConfigFileName = "CWV.CFG";
// The format's version text and date tag. Both are shown on the
// bad-configuration screen; neither is compared with a file's contents.
inline constexpr std::string_view ConfigVersionText = "Version 2.0 Beta Demo";
inline constexpr std::string_view ConfigDateTag = "01/15/91";

// The depth stored in place of an entered 0 (the bytes BD 37 86 B5).
inline constexpr float ZeroDepthMark = -0.000001f;

// A flag is one byte: 0 is off, any other value is on. Toggling writes 1
// when it was 0 and 0 otherwise.
inline bool isOn(uint8_t flag) {
  return flag != 0;
}
inline void toggleFlag(uint8_t& flag) {
  flag = flag == 0 ? 1 : 0;
}

// The machine parameters with a depth and a feedrate per pen colour, 175
// bytes. A value-initialised block holds the built-in defaults. Offsets are
// within the block.
struct NciParameters {
  static constexpr std::size_t kSize = 175;

  std::array<float, 11> miscReals{};       // 0: slots 1..10 edited, slot 0 never
  std::array<int16_t, 11> miscIntegers{};  // 44: slots 1..10 edited, slot 0 never
  int16_t programNumber = 0;               // 66
  int16_t startSequence = 100;             // 68
  int16_t sequenceIncrement = 2;           // 70
  int16_t spindleSpeed = 0;                // 72
  float moverate = 0.0f;                   // 74
  uint8_t coolantOff = 1;                  // 78: 1 shows "OFF", any other value "ON"
  float rapidDepth = 0.0f;                 // 79
  std::array<float, 3> homePosition{};     // 83: X, Y, Z
  float toolDiameter = 0.0f;               // 95
  float plungeRate = 0.0f;                 // 99
  // 103: pen colours 0..8; slot 0 is the move colour.
  std::array<float, 9> colourDepth{ZeroDepthMark, ZeroDepthMark, ZeroDepthMark,
                                   ZeroDepthMark, ZeroDepthMark, ZeroDepthMark,
                                   ZeroDepthMark, ZeroDepthMark, ZeroDepthMark};
  std::array<float, 9> colourFeedrate{};  // 139: pen colours 0..8

  friend bool operator==(const NciParameters&, const NciParameters&) = default;
};

// The stored settings, 1531 bytes, exactly the contents of CWV.CFG. A
// value-initialised record is the built-in default record; the directories
// are filled in when the file is created (recordFromDefaults).
struct SettingsRecord {
  static constexpr std::size_t kSize = 1531;

  bytes::Text<63> versionText{ConfigVersionText};  // 0
  bytes::Text<80> nciPath{};                       // 64
  bytes::Text<80> pltPath{};                       // 145
  bytes::Text<80> drawingPath{};                   // 226
  bytes::Text<80> tempPath{};                      // 307: with a trailing backslash
  bytes::Text<80> pstPath{};                       // 388
  bytes::Text<80> ncPath{};                        // 469
  uint8_t showMoveLines = 1;                       // 550
  uint8_t showAxis = 0;                            // 551
  uint8_t showEndpoints = 0;                       // 552
  float initialScreenSize = 32.0f;                 // 553
  std::array<uint8_t, 4> reservedWord{};           // 557: [0] NC units, [1] HPGL reader
  NciParameters nciDefaults{};                     // 561
  float arcToleranceDefault = 0.01f;               // 736
  uint8_t arcShowEndpoints = 1;                    // 740
  float jaggieTolerance = 0.001f;                  // 741
  uint8_t jaggieCleanup = 1;                       // 745
  float jaggieLength = 0.0035f;                    // 746
  float boundingTolerance = 0.001f;                // 750
  uint8_t collapseMode = 0;                        // 754: 0 "To point", other "Delete"
  float autoCloseTolerance = 0.0f;                 // 755
  float manualCloseTolerance = 0.001f;             // 759
  bytes::Text<255> postName{};                     // 763
  bytes::Text<255> postExecutable{};               // 1019
  bytes::Text<255> editorExecutable{};             // 1275

  friend bool operator==(const SettingsRecord&, const SettingsRecord&) = default;
};

// The built-in default record (its directories empty).
inline constexpr SettingsRecord DefaultSettingsRecord{};

// The settings in use while the program runs, copied from the record at
// start-up and kept apart from it. The directories carry no trailing
// backslash except `tempPath` (always one) and a drive root.
struct WorkingSettings {
  std::string pltPath;
  std::string nciPath;
  std::string drawingPath;
  std::string tempPath;
  std::string pstPath;
  std::string ncPath;
  bool showMoveLines = false;
  bool showAxis = false;
  bool showEndpoints = false;
  float initialScreenSize = 32.0f;
  // The units Export last wrote an NC program in: millimetre (G21) when
  // set, inch (G20) otherwise.
  bool ncMillimetre = false;
};

// The byte of the record's reservedWord that holds the units of the NC
// programs Export writes: 1 millimetre, any other value inch. The last
// two bytes are read by nothing.
inline constexpr std::size_t NcUnitsByte = 0;

// The byte of reservedWord that chooses the HPGL import's instruction
// reader: 1 the extended reader, any other value the classic one.
inline constexpr std::size_t HpglReaderByte = 1;
enum class HpglReader : uint8_t { Classic = 0, Extended = 1 };
HpglReader hpglReaderOf(const SettingsRecord& record);
void setHpglReader(SettingsRecord& record, HpglReader reader);

// Bytes. Decoding answers nothing when fewer bytes than the record's size
// are given; bytes beyond it are ignored.
std::array<uint8_t, NciParameters::kSize> encodeNciParameters(const NciParameters& block);
std::optional<NciParameters> decodeNciParameters(std::span<const uint8_t> data);
std::array<uint8_t, SettingsRecord::kSize> encodeSettingsRecord(const SettingsRecord& record);
std::optional<SettingsRecord> decodeSettingsRecord(std::span<const uint8_t> data);

// The record made when there is no configuration file: the defaults with the
// plot, NCI, drawing, post and NC directories set to `startDirectory`, the
// temporary directory set to `tempVariable` upper-cased plus a backslash (or
// `startDirectory` plus a backslash when it is empty) and showMoveLines on.
SettingsRecord recordFromDefaults(const std::string& startDirectory,
                                  const std::string& tempVariable);
// The six directories, the three toggles, initialScreenSize and the NC
// program units.
WorkingSettings workingFrom(const SettingsRecord& record);
// The six working directories back into the record (the File paths dialog),
// each cut to 80 characters.
void copyPathsToRecord(const WorkingSettings& working, SettingsRecord& record);

// Reading CWV.CFG.
enum class ConfigStatus : uint8_t {
  Loaded,     // read, exactly 1531 bytes
  Created,    // there was none; it was made from the defaults and written
  WrongSize,  // not 1531 bytes long, or fewer could be read: the bad-configuration screen
  FileError,  // a DOS call failed: the fatal-error exit
};
struct ConfigResult {
  ConfigStatus status = ConfigStatus::Loaded;
  int dosError = 0;           // FileError: the DOS error code
  int64_t fileSizeBytes = 0;  // the file's actual size (WrongSize, Loaded)
  std::string versionText;    // the version text at the start of the file as read
};

// Reads the file at `path` whole. `record` changes only when it is Loaded.
ConfigResult readConfigurationFile(const std::string& path, SettingsRecord& record);
// Writes the record whole to `path` through a new file beside it that
// replaces the old one only when complete (keeping its permission bits), so
// a failure leaves the old file as it was. Answers a DOS error code,
// kWriteFault when fewer than 1531 bytes could be written.
int writeConfigurationFile(const std::string& path, const SettingsRecord& record);

// The module's state: the one settings record of the run, the working
// settings and the full name of CWV.CFG.
SettingsRecord& record();
WorkingSettings& working();
const std::string& configPath();
// Start-up sets the full name of CWV.CFG in the start directory.
void setConfigPath(const std::string& path);

// Start-up's configuration step, without its mouse pointer handling: the
// working drawing header becomes DefaultHeader; when the file at
// configPath() exists it is read into record(), copied into working() and
// its nciDefaults into the header's nciBlock; otherwise the record is made
// from the defaults (TEMP from the environment) and written. Answers Loaded,
// Created, WrongSize (the caller shows the bad-configuration screen) or
// FileError (the caller ends the program through the fatal-error exit).
ConfigResult LoadOrCreateConfiguration(const std::string& startDirectory);

// The record's six directories, in the order start-up tests them: plot,
// NCI, drawing, NC, post, temporary.
inline constexpr int ConfiguredDirectoryCount = 6;
// Makes directory `index` of the record the current directory (the
// temporary one without one trailing backslash, unless it is a
// three-character drive root) and answers whether that worked. `path`
// receives the directory's text as stored.
bool TestConfiguredDirectory(int index, std::string& path);
// Directory `index` of the record becomes `startDirectory` (with a
// backslash for the temporary one).
void ResetConfiguredDirectory(int index, const std::string& startDirectory);

// The file half of "Save changes as defaults": slot 0 of the default depth
// and feedrate tables becomes 0.0, the working NC program units go into
// the record's units byte (0 inch, 1 millimetre) and record() is written
// whole to
// configPath(). Answers the DOS error code. The command SaveDefaults calls
// it and then shows its confirmation whatever it answered.
int writeDefaults();

void init();

}  // namespace settings

namespace bytes {
// The NCI block as a field of the settings record and of the drawing header.
template <>
struct Codec<settings::NciParameters> {
  static constexpr std::size_t size = settings::NciParameters::kSize;
  static void read(Reader& in, settings::NciParameters& block);
  static void write(Writer& out, const settings::NciParameters& block);
};
}  // namespace bytes
