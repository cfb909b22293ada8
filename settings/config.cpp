// The configuration file CWV.CFG: the layout tables of the settings record
// and the NCI block, reading and writing the file through the DOS file
// services, and the start-up steps that read or create it.
#include "settings/config.h"

#include <cctype>

#include "drawing/format.h"
#include "platform/dos_files.h"

namespace settings {
namespace {

using bytes::field;

constexpr std::array kNciLayout = {
    field<&NciParameters::miscReals>(0),          field<&NciParameters::miscIntegers>(44),
    field<&NciParameters::programNumber>(66),     field<&NciParameters::startSequence>(68),
    field<&NciParameters::sequenceIncrement>(70), field<&NciParameters::spindleSpeed>(72),
    field<&NciParameters::moverate>(74),          field<&NciParameters::coolantOff>(78),
    field<&NciParameters::rapidDepth>(79),        field<&NciParameters::homePosition>(83),
    field<&NciParameters::toolDiameter>(95),      field<&NciParameters::plungeRate>(99),
    field<&NciParameters::colourDepth>(103),      field<&NciParameters::colourFeedrate>(139),
};
static_assert(bytes::isContiguous(kNciLayout, NciParameters::kSize));

constexpr std::array kSettingsLayout = {
    field<&SettingsRecord::versionText>(0),
    field<&SettingsRecord::nciPath>(64),
    field<&SettingsRecord::pltPath>(145),
    field<&SettingsRecord::drawingPath>(226),
    field<&SettingsRecord::tempPath>(307),
    field<&SettingsRecord::pstPath>(388),
    field<&SettingsRecord::ncPath>(469),
    field<&SettingsRecord::showMoveLines>(550),
    field<&SettingsRecord::showAxis>(551),
    field<&SettingsRecord::showEndpoints>(552),
    field<&SettingsRecord::initialScreenSize>(553),
    field<&SettingsRecord::reservedWord>(557),
    field<&SettingsRecord::nciDefaults>(561),
    field<&SettingsRecord::arcToleranceDefault>(736),
    field<&SettingsRecord::arcShowEndpoints>(740),
    field<&SettingsRecord::jaggieTolerance>(741),
    field<&SettingsRecord::jaggieCleanup>(745),
    field<&SettingsRecord::jaggieLength>(746),
    field<&SettingsRecord::boundingTolerance>(750),
    field<&SettingsRecord::collapseMode>(754),
    field<&SettingsRecord::autoCloseTolerance>(755),
    field<&SettingsRecord::manualCloseTolerance>(759),
    field<&SettingsRecord::postName>(763),
    field<&SettingsRecord::postExecutable>(1019),
    field<&SettingsRecord::editorExecutable>(1275),
};
static_assert(bytes::isContiguous(kSettingsLayout, SettingsRecord::kSize));

// The six directories of the record and their working copies, in the order
// start-up tests them.
struct DirectoryField {
  bytes::Text<80> SettingsRecord::*stored;
  std::string WorkingSettings::*working;
  bool temporary;  // carries a trailing backslash
};
constexpr std::array<DirectoryField, 6> kDirectories = {{
    {&SettingsRecord::pltPath, &WorkingSettings::pltPath, false},
    {&SettingsRecord::nciPath, &WorkingSettings::nciPath, false},
    {&SettingsRecord::drawingPath, &WorkingSettings::drawingPath, false},
    {&SettingsRecord::ncPath, &WorkingSettings::ncPath, false},
    {&SettingsRecord::pstPath, &WorkingSettings::pstPath, false},
    {&SettingsRecord::tempPath, &WorkingSettings::tempPath, true},
}};

struct State {
  SettingsRecord record = DefaultSettingsRecord;
  WorkingSettings working;
  std::string configPath;
};
State state;

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The version text at the start of `data`, as the bad-configuration screen
// shows it: only the characters that are there, in a file cut short.
std::string versionTextOf(std::span<const uint8_t> data) {
  bytes::Text<63> text;
  bytes::Reader in(data);
  bytes::Codec<bytes::Text<63>>::read(in, text);
  std::string version = text.str();
  if (version.size() + 1 > data.size()) version.resize(data.empty() ? 0 : data.size() - 1);
  return version;
}

// The directory that start-up tries for a stored one: the temporary one
// without one trailing backslash, unless it is a drive root such as C:\.
std::string directoryToTest(const std::string& path, bool temporary) {
  if (temporary && path.size() != 3 && !path.empty() && path.back() == '\\') {
    return path.substr(0, path.size() - 1);
  }
  return path;
}

}  // namespace

std::array<uint8_t, NciParameters::kSize> encodeNciParameters(const NciParameters& block) {
  std::array<uint8_t, NciParameters::kSize> data{};
  bytes::Writer out(data);
  bytes::writeFields(out, block, kNciLayout);
  return data;
}

std::optional<NciParameters> decodeNciParameters(std::span<const uint8_t> data) {
  if (data.size() < NciParameters::kSize) return std::nullopt;
  NciParameters block;
  bytes::Reader in(data);
  bytes::readFields(in, block, kNciLayout);
  return block;
}

std::array<uint8_t, SettingsRecord::kSize> encodeSettingsRecord(const SettingsRecord& record) {
  std::array<uint8_t, SettingsRecord::kSize> data{};
  bytes::Writer out(data);
  bytes::writeFields(out, record, kSettingsLayout);
  return data;
}

std::optional<SettingsRecord> decodeSettingsRecord(std::span<const uint8_t> data) {
  if (data.size() < SettingsRecord::kSize) return std::nullopt;
  SettingsRecord record;
  bytes::Reader in(data);
  bytes::readFields(in, record, kSettingsLayout);
  return record;
}

SettingsRecord recordFromDefaults(const std::string& startDirectory,
                                  const std::string& tempVariable) {
  SettingsRecord record = DefaultSettingsRecord;
  for (const DirectoryField& directory : kDirectories) {
    if (!directory.temporary) (record.*directory.stored).assign(startDirectory);
  }
  // A value that already ends in a backslash gets a second one; start-up
  // strips one again when it tests the directory.
  const std::string temp = upperCase(tempVariable);
  record.tempPath.assign(temp.empty() ? startDirectory + "\\" : temp + "\\");
  record.showMoveLines = 1;
  return record;
}

WorkingSettings workingFrom(const SettingsRecord& record) {
  WorkingSettings working;
  for (const DirectoryField& directory : kDirectories) {
    working.*directory.working = (record.*directory.stored).str();
  }
  working.showMoveLines = isOn(record.showMoveLines);
  working.showAxis = isOn(record.showAxis);
  working.showEndpoints = isOn(record.showEndpoints);
  working.initialScreenSize = record.initialScreenSize;
  working.ncMillimetre = record.reservedWord[NcUnitsByte] == 1;
  return working;
}

HpglReader hpglReaderOf(const SettingsRecord& record) {
  return record.reservedWord[HpglReaderByte] == 1 ? HpglReader::Extended : HpglReader::Classic;
}

void setHpglReader(SettingsRecord& record, HpglReader reader) {
  record.reservedWord[HpglReaderByte] = reader == HpglReader::Extended ? 1 : 0;
}

void copyPathsToRecord(const WorkingSettings& working, SettingsRecord& record) {
  for (const DirectoryField& directory : kDirectories) {
    (record.*directory.stored).assign(working.*directory.working);
  }
}

ConfigResult readConfigurationFile(const std::string& path, SettingsRecord& record) {
  ConfigResult result;
  int handle = -1;
  int error = dos::open(path, dos::Access::Read, handle);
  if (error != dos::kOk) return {ConfigStatus::FileError, error, 0, ""};
  // Bytes that do not arrive stay zero, as in a record that was never read.
  std::array<uint8_t, SettingsRecord::kSize> data{};
  uint32_t got = 0;
  error = dos::read(handle, data.data(), SettingsRecord::kSize, got);
  if (error == dos::kOk) error = dos::fileSize(handle, result.fileSizeBytes);
  dos::close(handle);
  if (error != dos::kOk) return {ConfigStatus::FileError, error, result.fileSizeBytes, ""};
  result.versionText = versionTextOf(std::span(data).first(got));
  if (got < SettingsRecord::kSize || result.fileSizeBytes != int64_t{SettingsRecord::kSize}) {
    result.status = ConfigStatus::WrongSize;
    return result;
  }
  record = *decodeSettingsRecord(data);
  result.status = ConfigStatus::Loaded;
  return result;
}

int writeConfigurationFile(const std::string& path, const SettingsRecord& record) {
  // The record goes to a new file beside the old one, which is replaced
  // only once all of it is written: a full disk must not leave a short
  // file that the next start would throw away with every setting.
  dos::Replacement file;
  int error = dos::beginReplacement(path, file, dos::Create::Normal);
  if (error != dos::kOk) return error;
  const auto data = encodeSettingsRecord(record);
  uint32_t written = 0;
  error = dos::write(file.handle, data.data(), SettingsRecord::kSize, written);
  if (error == dos::kOk && written < SettingsRecord::kSize) error = dos::kWriteFault;
  if (error != dos::kOk) {
    dos::abandonReplacement(file);
    return error;
  }
  return dos::finishReplacement(file);
}

SettingsRecord& record() {
  return state.record;
}

WorkingSettings& working() {
  return state.working;
}

const std::string& configPath() {
  return state.configPath;
}

void setConfigPath(const std::string& path) {
  state.configPath = path;
}

ConfigResult LoadOrCreateConfiguration(const std::string& startDirectory) {
  drawing::header() = drawing::DefaultHeader;
  if (dos::fileExists(state.configPath)) {
    const ConfigResult result = readConfigurationFile(state.configPath, state.record);
    if (result.status != ConfigStatus::Loaded) return result;
    state.working = workingFrom(state.record);
    drawing::header().nciBlock = state.record.nciDefaults;
    return result;
  }
  // The default header's nciBlock already holds the default NCI block.
  state.record = recordFromDefaults(startDirectory, dos::getEnv("TEMP"));
  state.working = workingFrom(state.record);
  const int error = writeConfigurationFile(state.configPath, state.record);
  if (error != dos::kOk) return {ConfigStatus::FileError, error, 0, ""};
  return {ConfigStatus::Created, dos::kOk, int64_t{SettingsRecord::kSize},
          state.record.versionText.str()};
}

bool TestConfiguredDirectory(int index, std::string& path) {
  const DirectoryField& directory = kDirectories.at(static_cast<std::size_t>(index));
  path = (state.record.*directory.stored).str();
  return dos::changeDirectory(directoryToTest(path, directory.temporary)) == dos::kOk;
}

void ResetConfiguredDirectory(int index, const std::string& startDirectory) {
  const DirectoryField& directory = kDirectories.at(static_cast<std::size_t>(index));
  (state.record.*directory.stored)
      .assign(directory.temporary ? startDirectory + "\\" : startDirectory);
}

int writeDefaults() {
  state.record.nciDefaults.colourDepth[0] = 0.0f;
  state.record.nciDefaults.colourFeedrate[0] = 0.0f;
  state.record.reservedWord[NcUnitsByte] = state.working.ncMillimetre ? 1 : 0;
  return writeConfigurationFile(state.configPath, state.record);
}

void init() {
  state = State{};
}

}  // namespace settings

namespace bytes {

void Codec<settings::NciParameters>::read(Reader& in, settings::NciParameters& block) {
  readFields(in, block, settings::kNciLayout);
}

void Codec<settings::NciParameters>::write(Writer& out, const settings::NciParameters& block) {
  writeFields(out, block, settings::kNciLayout);
}

}  // namespace bytes
