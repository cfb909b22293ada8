// The DOS name rules without a file system: short aliases of host names,
// names as programs give them, and the wildcard match.
#include "platform/dos_names.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using dos::names::Entry;

// Takes the names by value so that it can sort its own copy. Strings compare as unsigned bytes, so
// "PART.CWV" comes before "Part.cwv". The order matters twice: aliases that clash are numbered
// along it, and the expected lists are written in it.
std::vector<std::string> dosNamesOf(std::vector<std::string> hostNames) {
  std::sort(hostNames.begin(), hostNames.end());
  std::vector<std::string> out;
  for (const Entry& entry : dos::names::assignShortNames(hostNames)) {
    out.push_back(entry.hostName + " -> " + entry.dosName);
  }
  return out;
}

TEST(DosNames, HostNamesGetStableShortNames) {
  struct Case {
    const char* name;
    std::vector<std::string> hostNames;
    std::vector<std::string> expected;  // in byte-wise order of the host names
  };
  // An alias joins up to two usable letters, four hash digits, a tilde number and at most three
  // letters of extension: "my plan.plt" gives MY, A257, ~1 and PLT. The hash depends on the host
  // spelling, so PART.CWV and Part.cwv, equal in upper case, still get D5BE and 1A3F.
  const Case cases[] = {
      {"valid lower-case name shows in upper case",
       {"drawing.cwv"},
       {"drawing.cwv -> DRAWING.CWV"}},
      {"valid name without extension", {"README"}, {"README -> README"}},
      {"long name", {"Long File.text"}, {"Long File.text -> LOBB8F~1.TEX"}},
      {"stem too long", {"ninechars"}, {"ninechars -> NI9A85~1"}},
      {"extension too long", {"notes.text"}, {"notes.text -> NOE470~1.TEX"}},
      {"several dots: the last one starts the extension",
       {"archive.tar.gz"},
       {"archive.tar.gz -> ARB129~1.GZ"}},
      {"blanks are dropped", {"my plan.plt"}, {"my plan.plt -> MYA257~1.PLT"}},
      {"refused characters are dropped",
       {"a+b.cwv", "x=y[1]"},
       {"a+b.cwv -> AB31CD~1.CWV", "x=y[1] -> XY4CCD~1"}},
      {"nothing valid left: the hash alone", {"+++"}, {"+++ -> 2216~1"}},
      {"trailing dot", {"name."}, {"name. -> NAD83D~1"}},
      {"host dotfile", {".bashrc"}, {".bashrc -> BA68CA~1"}},
      {"case clash: both names get aliases of their own",
       {"Part.cwv", "PART.CWV"},
       {"PART.CWV -> PAD5BE~1.CWV", "Part.cwv -> PA1A3F~1.CWV"}},
      {"names sharing their first letters differ by their hashes",
       {"report-2024.text", "report-2023.text"},
       {"report-2023.text -> RE0307~1.TEX", "report-2024.text -> RE5211~1.TEX"}},
      {"two names of the same alias: the later one counts on",
       {"report-695.text", "report-3.text"},
       {"report-3.text -> RE178A~1.TEX", "report-695.text -> RE178A~2.TEX"}},
      {"an alias never takes a real 8.3 name",
       {"Long File.text", "LOBB8F~1.TEX"},
       {"LOBB8F~1.TEX -> LOBB8F~1.TEX", "Long File.text -> LOBB8F~2.TEX"}},
      {"an alias never takes a name in a case clash",
       {"Long File.text", "LOBB8F~1.TEX", "lobb8f~1.tex"},
       {"LOBB8F~1.TEX -> LO8907~1.TEX", "Long File.text -> LOBB8F~2.TEX",
        "lobb8f~1.tex -> LOE54B~1.TEX"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dosNamesOf(c.hostNames), c.expected);
  }
}

// Ten names whose aliases all come out as LO449F~1.TXT: the tenth one
// gives up a stem character for its number.
TEST(DosNames, TenthAliasShortensTheStem) {
  // Already in byte-wise order, "4695" after "178117" because '4' is above '1', so an index here
  // is also the place in the numbering.
  const std::vector<std::string> names = dosNamesOf(
      {"longname107156.txt", "longname115321.txt", "longname148997.txt", "longname174178.txt",
       "longname175231.txt", "longname178117.txt", "longname4695.txt", "longname77533.txt",
       "longname83400.txt", "longname99403.txt"});
  EXPECT_EQ(names.front(), "longname107156.txt -> LO449F~1.TXT");
  EXPECT_EQ(names[8], "longname83400.txt -> LO449F~9.TXT");
  // A stem has room for eight characters. LO449F~9 fills it, and ~10 needs one more, so the second
  // letter goes and the hash digits stay: 5 + 3 = 8.
  EXPECT_EQ(names.back(), "longname99403.txt -> L449F~10.TXT");
}

// A name's alias is the same whichever names of the same first letters
// stand beside it, so a folder stored in the settings names the same folder
// at the next start.
TEST(DosNames, AnAliasStaysWhileSiblingsComeAndGo) {
  // The siblings must not share the alias LOC96F~1.TXT: one that did and sorted earlier would push
  // the tested name to ~2, as report-3.text does to report-695.text above.
  const std::vector<std::vector<std::string>> siblingSets = {
      {},
      {"longname0.txt"},
      {"longname0.txt", "longname2.txt"},
      {"longname2.txt", "LONGNAME.TXT", "longnam~1.txt"},
      {"Long Folder", "longname1.text", "longname1"},
  };
  for (const std::vector<std::string>& siblings : siblingSets) {
    SCOPED_TRACE(siblings.size());
    std::vector<std::string> hostNames = siblings;
    hostNames.push_back("longname1.txt");
    const std::vector<std::string> names = dosNamesOf(hostNames);
    // Searched for, not indexed, because its place in the sorted result shifts with the siblings.
    EXPECT_NE(std::find(names.begin(), names.end(), "longname1.txt -> LOC96F~1.TXT"), names.end());
  }
}

TEST(DosNames, PartsAreNormalizedAsDosDoes) {
  struct Case {
    const char* part;
    bool wildcards;
    bool valid;
    const char* expected;
  };
  // Overlong parts are cut here instead of hashed, LONGNAME1.TEXT to eight and three characters,
  // and the first dot starts the extension, so A.B.C loses its C. A trailing dot is dropped from a
  // plain name but kept in a pattern, where "*." asks for names without an extension.
  const Case cases[] = {
      {"new.cwv", false, true, "NEW.CWV"},
      {"LONGNAME1.TEXT", false, true, "LONGNAME.TEX"},
      {"NAME.", false, true, "NAME"},
      {"A.B.C", false, true, "A.B"},
      {"..", false, true, ".."},
      {"CWVTEMP2.{T}", false, true, "CWVTEMP2.{T}"},
      {".TXT", false, false, ""},
      {"A+B", false, false, ""},
      {"MY FILE", false, false, ""},
      {"*.plt", false, false, ""},
      {"*.plt", true, true, "*.PLT"},
      {"a?.*", true, true, "A?.*"},
      {"*.", true, true, "*."},
      {"NAME.", true, true, "NAME."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    std::string name;
    const auto wildcards =
        c.wildcards ? dos::names::Wildcards::Allowed : dos::names::Wildcards::Refused;
    EXPECT_EQ(dos::names::normalizePart(c.part, wildcards, name), c.valid);
    // What a refused part leaves in the output string is not pinned down.
    if (c.valid) {
      EXPECT_EQ(name, c.expected);
    }
  }
}

TEST(DosNames, PatternsMatchAsDosDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A "?" at the end of a stem may also stand for nothing, so A?.* takes A.X and AB.X but not the
  // three letters of ABC.X. The dot in *.* asks for no dot in the name, while *. refuses a name
  // with an extension.
  const Case cases[] = {
      {"*.*", "FOO.TXT", true},
      {"*.*", "FOO", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*", "FOO.TXT", true},
      {"*.", "FOO", true},
      {"*.", "FOO.TXT", false},
      {"*.", "..", true},
      {"*.PLT", "PART1.PLT", true},
      {"*.PLT", "PART1.PL", false},
      {"A?.*", "A.X", true},
      {"A?.*", "AB.X", true},
      {"A?.*", "ABC.X", false},
      {"A*.*", "..", false},
      {"FOO", "FOO", true},
      {"FOO", "FOO.TXT", false},
      {"FO*X.TXT", "FOO.TXT", true},  // DOS ignores what follows a "*"
      {"??????~1.*", "LONGFI~1.TEX", true},
      {".", ".", true},
      {".", "..", false},
      {"..", "..", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " against " + c.name);
    EXPECT_EQ(dos::names::matchesPattern(c.pattern, c.name), c.matches);
  }
}

}  // namespace
