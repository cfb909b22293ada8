// Post configuration files: their bytes, reading and writing them through
// the DOS file services, and the edit that the file selector runs.
#include "settings/post_config.h"

#include "app/fatal_error.h"
#include "app/working_files.h"
#include "drawing/bytes.h"
#include "files/file_selector.h"
#include "platform/dos_files.h"
#include "settings/nci_parameters.h"
#include "ui/popup.h"

namespace settings {
namespace {

// The NCI parameter form's place for post configurations.
constexpr int kFormPosition = 2;

using Identification = bytes::Text<PostConfigIdentification.size()>;

// The name of the file without its directory, as the messages show it.
std::string shownName(const std::string& path) {
  const std::size_t backslash = path.rfind('\\');
  return backslash == std::string::npos ? path : path.substr(backslash + 1);
}

void reportUnreadable(const std::string& path, int error) {
  const std::string reason = error == dos::kReadFault
                                 ? std::string("It is shorter than 224 bytes.")
                                 : std::string(app::dosErrorMeaning(error)) + ".";
  ui::ShowCentredMessage("The post configuration cannot be read:", reason,
                         shownName(path) + " is left as it is.");
}

void reportUnwritten(const std::string& path, int error) {
  ui::ShowCentredMessage(
      "The post configuration cannot be written:", std::string(app::dosErrorMeaning(error)) + ".",
      shownName(path) + " is left as it was.");
}

}  // namespace

std::array<uint8_t, PostConfigSize> encodePostConfiguration(const NciParameters& block) {
  std::array<uint8_t, PostConfigSize> data{};
  bytes::Writer out(data);
  bytes::Codec<Identification>::write(out, Identification(PostConfigIdentification));
  bytes::Codec<NciParameters>::write(out, block);
  return data;
}

std::optional<NciParameters> decodePostConfiguration(std::span<const uint8_t> data) {
  if (data.size() < PostConfigSize) return std::nullopt;
  bytes::Reader in(data);
  Identification identification;
  bytes::Codec<Identification>::read(in, identification);
  NciParameters block;
  bytes::Codec<NciParameters>::read(in, block);
  return block;
}

int ReadPostConfiguration(const std::string& path, NciParameters& block) {
  int handle = -1;
  int error = dos::open(path, dos::Access::Read, handle);
  if (error != dos::kOk) return error;
  std::array<uint8_t, PostConfigSize> data{};
  uint32_t got = 0;
  error = dos::read(handle, data.data(), PostConfigSize, got);
  dos::close(handle);
  if (error != dos::kOk) return error;
  const std::optional<NciParameters> read = decodePostConfiguration(std::span(data).first(got));
  if (!read) return dos::kReadFault;
  block = *read;
  return dos::kOk;
}

int WritePostConfiguration(const std::string& path, const NciParameters& block) {
  dos::Replacement file;
  int error = dos::beginReplacement(path, file, dos::Create::Normal);
  if (error != dos::kOk) return error;
  const auto data = encodePostConfiguration(block);
  uint32_t written = 0;
  error = dos::write(file.handle, data.data(), PostConfigSize, written);
  if (error == dos::kOk && written < PostConfigSize) error = dos::kWriteFault;
  if (error != dos::kOk) {
    dos::abandonReplacement(file);
    return error;
  }
  return dos::finishReplacement(file);
}

void EditPostConfiguration(const std::string& baseName) {
  const std::string path = baseName + std::string(PostConfigExtension);
  ui::ReattachPopup();
  NciParameters block = record().nciDefaults;
  const int readError = dos::fileExists(path) ? ReadPostConfiguration(path, block) : dos::kOk;
  if (readError != dos::kOk) {
    reportUnreadable(path, readError);
  } else {
    EditNciParameters(block, kFormPosition);
    if (const int error = WritePostConfiguration(path, block); error != dos::kOk) {
      reportUnwritten(path, error);
    }
  }
  ui::DetachPopup();
  files::selectedName() = baseName;
}

}  // namespace settings
