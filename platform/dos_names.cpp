// The DOS view of host file names: which host names are 8.3 names already,
// the short aliases of the others, and the DOS wildcard match.
#include "platform/dos_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>

#include <dirent.h>
#include <sys/stat.h>

#include "platform/dos_files.h"

namespace dos::names {
namespace {

constexpr size_t kNameWidth = 8;
constexpr size_t kExtensionWidth = 3;
constexpr size_t kAliasLeadWidth = 2;

char upperChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isNameField(std::string_view text, size_t width) {
  if (text.empty() || text.size() > width) return false;
  return std::all_of(text.begin(), text.end(), isNameCharacter);
}

// The first `width` characters of `text` that DOS accepts, in upper case.
std::string validPrefix(std::string_view text, size_t width) {
  std::string out;
  for (char c : text) {
    if (out.size() == width) break;
    if (isNameCharacter(c)) out += upperChar(c);
  }
  return out;
}

// Four hex digits that depend on the host name's bytes alone: the 32-bit
// FNV-1a hash of the name folded to 16 bits.
std::string nameHash(std::string_view hostName) {
  uint32_t hash = 2166136261u;
  for (char c : hostName) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 16777619u;
  }
  const uint32_t folded = (hash >> 16) ^ (hash & 0xFFFFu);
  static constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  std::string digits(4, '0');
  for (size_t i = 0; i < digits.size(); ++i) {
    digits[i] = kHexDigits[(folded >> (12 - 4 * i)) & 0xFu];
  }
  return digits;
}

// The alias of a name that is not an 8.3 name: up to two characters of its
// stem, the hash of the whole name, "~" and a number, and up to three
// characters of its extension. The stem is what comes before the last dot
// (the whole name when the only dot leads it, as in a host dotfile), the
// extension what follows that dot. The number is 1 unless an earlier name
// of the folder (or an 8.3 name there) already reads the same; only then
// does it count on. Since the rest depends on the name alone, a name keeps
// its alias when others come and go. A longer number leaves less room: the
// stem characters go first, then hash digits.
std::string aliasFor(std::string_view hostName, const std::set<std::string>& taken) {
  std::string_view stem = hostName;
  std::string_view extension;
  const size_t lastDot = hostName.rfind('.');
  if (lastDot != std::string_view::npos && lastDot > 0) {
    stem = hostName.substr(0, lastDot);
    extension = hostName.substr(lastDot + 1);
  }
  const std::string lead = validPrefix(stem, kAliasLeadWidth);
  const std::string hash = nameHash(hostName);
  const std::string suffix = validPrefix(extension, kExtensionWidth);
  for (unsigned number = 1;; ++number) {
    const std::string digits = std::to_string(number);
    const size_t tailSize = digits.size() + 1;
    const size_t room = tailSize < kNameWidth ? kNameWidth - tailSize : 0;
    const size_t hashSize = std::min(hash.size(), room);
    std::string candidate = lead.substr(0, std::min(lead.size(), room - hashSize));
    candidate += hash.substr(0, hashSize);
    candidate += '~';
    candidate += digits;
    if (!suffix.empty()) {
      candidate += '.';
      candidate += suffix;
    }
    if (taken.count(candidate) == 0) return candidate;
  }
}

// A name or pattern as DOS compares it: eight characters of name and three
// of extension, padded with blanks; "*" fills the rest of its field with "?".
using Fields = std::array<char, kNameWidth + kExtensionWidth>;

void fillField(std::string_view text, char* field, size_t width) {
  size_t at = 0;
  for (char c : text) {
    if (at == width) break;
    if (c == '*') {
      while (at < width) field[at++] = '?';
      break;
    }
    field[at++] = c;
  }
}

Fields fieldsOf(std::string_view text) {
  Fields fields;
  fields.fill(' ');
  if (text == "." || text == "..") {
    fillField(text, fields.data(), kNameWidth);
    return fields;
  }
  const size_t dot = text.find('.');
  fillField(text.substr(0, dot), fields.data(), kNameWidth);
  if (dot != std::string_view::npos) {
    fillField(text.substr(dot + 1), fields.data() + kNameWidth, kExtensionWidth);
  }
  return fields;
}

}  // namespace

bool isNameCharacter(char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 'a' && c <= 'z') return true;
  if (c >= '0' && c <= '9') return true;
  static constexpr std::string_view kPunctuation = "!#$%&'()-@^_`{}~";
  return kPunctuation.find(c) != std::string_view::npos;
}

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperChar(c);
  return out;
}

bool isShortShape(std::string_view hostName) {
  const size_t dot = hostName.find('.');
  if (dot == std::string_view::npos) return isNameField(hostName, kNameWidth);
  return isNameField(hostName.substr(0, dot), kNameWidth) &&
         isNameField(hostName.substr(dot + 1), kExtensionWidth);
}

bool hasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool normalizePart(std::string_view part, Wildcards wildcards, std::string& dosName) {
  dosName.clear();
  if (part == "." || part == "..") {
    dosName = part;
    return true;
  }
  const std::string upper = upperCase(part);
  const size_t dot = upper.find('.');
  std::string stem = upper.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : upper.substr(dot + 1);
  // A second dot ends the extension, as the cut to three characters would.
  extension = extension.substr(0, extension.find('.'));
  stem = stem.substr(0, kNameWidth);
  extension = extension.substr(0, kExtensionWidth);
  auto accepted = [wildcards](char c) {
    return isNameCharacter(c) || (wildcards == Wildcards::Allowed && (c == '*' || c == '?'));
  };
  if (stem.empty()) return false;
  if (!std::all_of(stem.begin(), stem.end(), accepted)) return false;
  if (!std::all_of(extension.begin(), extension.end(), accepted)) return false;
  dosName = extension.empty() ? stem : stem + "." + extension;
  // In a pattern the dot of "*." says the extension must be empty, while a
  // lone "*" matches every name, so that dot is kept.
  if (wildcards == Wildcards::Allowed && extension.empty() && dot != std::string::npos) {
    dosName += '.';
  }
  return true;
}

std::vector<Entry> assignShortNames(const std::vector<std::string>& hostNames) {
  // Names already taken by host names of the 8.3 shape, clashing or not, so
  // that an alias never reads like one of them.
  std::map<std::string, int> shapeCounts;
  std::set<std::string> taken;
  for (const std::string& name : hostNames) {
    if (!isShortShape(name)) continue;
    const std::string upper = upperCase(name);
    ++shapeCounts[upper];
    taken.insert(upper);
  }
  std::vector<Entry> entries;
  entries.reserve(hostNames.size());
  for (const std::string& name : hostNames) {
    Entry entry{name, ""};
    if (isShortShape(name)) {
      std::string upper = upperCase(name);
      if (shapeCounts[upper] == 1) entry.dosName = std::move(upper);
    }
    entries.push_back(std::move(entry));
  }
  for (Entry& entry : entries) {
    if (!entry.dosName.empty()) continue;
    entry.dosName = aliasFor(entry.hostName, taken);
    taken.insert(entry.dosName);
  }
  return entries;
}

bool listFolder(const std::string& hostFolder, std::vector<Entry>& entries) {
  entries.clear();
  DIR* folder = opendir(hostFolder.c_str());
  if (folder == nullptr) return false;
  std::vector<std::string> hostNames;
  while (const dirent* item = readdir(folder)) {
    const std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    hostNames.emplace_back(name);
  }
  closedir(folder);
  std::sort(hostNames.begin(), hostNames.end());
  entries = assignShortNames(hostNames);
  return true;
}

bool findHostName(const std::string& hostFolder, const std::string& dosName,
                  std::string& hostName) {
  struct stat info {};
  if (lstat(joinHost(hostFolder, dosName).c_str(), &info) == 0) {
    hostName = dosName;
    return true;
  }
  std::vector<Entry> entries;
  if (!listFolder(hostFolder, entries)) return false;
  for (const Entry& entry : entries) {
    if (entry.dosName == dosName) {
      hostName = entry.hostName;
      return true;
    }
  }
  return false;
}

bool matchesPattern(std::string_view pattern, std::string_view dosName) {
  if (pattern == "*") return true;
  if (pattern == "." || pattern == "..") return dosName == pattern;
  const Fields wanted = fieldsOf(pattern);
  const Fields name = fieldsOf(dosName);
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (wanted[i] != '?' && wanted[i] != name[i]) return false;
  }
  return true;
}

std::string joinHost(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace dos::names

namespace dos {

std::string shortNameFor(const std::string& hostFolder, const std::string& hostName) {
  std::vector<names::Entry> entries;
  names::listFolder(hostFolder, entries);
  std::vector<std::string> hostNames;
  hostNames.reserve(entries.size() + 1);
  for (const names::Entry& entry : entries) {
    if (entry.hostName == hostName) return entry.dosName;
    hostNames.push_back(entry.hostName);
  }
  // A name the folder does not hold is named as if it were there.
  hostNames.insert(std::lower_bound(hostNames.begin(), hostNames.end(), hostName), hostName);
  for (const names::Entry& entry : names::assignShortNames(hostNames)) {
    if (entry.hostName == hostName) return entry.dosName;
  }
  return names::upperCase(hostName);
}

}  // namespace dos
