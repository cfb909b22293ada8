// How host file names appear as DOS 8.3 names, and the DOS wildcard match.
// The DOS file services build on these; nothing here keeps state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos::names {

// DOS accepts `c` in a file name: letters, digits and ! # $ % & ' ( ) - @
// ^ _ ` { } ~. Blanks, dots, wildcards, the characters " + , / : ; < = > [
// \ ] | and every byte outside printable ASCII are refused.
bool isNameCharacter(char c);
std::string upperCase(std::string_view text);
// `hostName` has the shape of an 8.3 name in any case: one to eight name
// characters, optionally one dot and one to three more.
bool isShortShape(std::string_view hostName);

// The DOS form of one path part as a program gives it: upper case, the name
// cut to eight characters and the extension (from the first dot) to three,
// as DOS does. "." and ".." stay as they are. False when the part is empty
// or holds a character DOS refuses. With `wildcards` allowed (a search
// pattern) * and ? count as name characters and the dot of a name without
// extension stays ("*." and "*" differ).
enum class Wildcards : bool { Refused, Allowed };
bool normalizePart(std::string_view part, Wildcards wildcards, std::string& dosName);
bool hasWildcards(std::string_view text);

struct Entry {
  std::string hostName;
  std::string dosName;
};
// The DOS names of all the names of one host folder (the rule of
// dos::shortNameFor). `hostNames` must be sorted byte-wise without repeats.
std::vector<Entry> assignShortNames(const std::vector<std::string>& hostNames);
// The entries of a host folder ("." and ".." left out) with their DOS names,
// sorted by host name. False when the folder cannot be read.
bool listFolder(const std::string& hostFolder, std::vector<Entry>& entries);
// The host name that the DOS name `dosName` (as normalizePart gives it)
// stands for in `hostFolder`. A host name equal to `dosName` byte for byte
// is taken first, even when a case clash gives it an alias in listings.
bool findHostName(const std::string& hostFolder, const std::string& dosName, std::string& hostName);

// Matches a DOS name against a search pattern the way DOS does: both are
// compared as an eight-character name and a three-character extension
// padded with blanks, "*" fills the rest of its field with "?", and "?"
// matches any character or the padding. A pattern without a dot has an
// empty extension ("*." and "NAME" alike), except that "*" alone matches
// every name. The entries "." and ".." match "." and ".." and the patterns
// whose name field accepts them.
bool matchesPattern(std::string_view pattern, std::string_view dosName);

// `folder` + "/" + `name` without doubling the slash of the root.
std::string joinHost(const std::string& folder, const std::string& name);

}  // namespace dos::names
