// The DOS name rules without a file system: short aliases of host names,
// names as programs give them, and the wildcard match.
#include "platform/dos_names.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using dos::names::Entry;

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
  const Case cases[] = {
      {"valid lower-case name shows in upper case",
       {"drawing.cwv"},
       {"drawing.cwv -> DRAWING.CWV"}},
      {"valid name without extension", {"README"}, {"README -> README"}},
      {"long name", {"Long File.text"}, {"Long File.text -> LONGFI~1.TEX"}},
      {"stem too long", {"ninechars"}, {"ninechars -> NINECH~1"}},
      {"extension too long", {"notes.text"}, {"notes.text -> NOTES~1.TEX"}},
      {"several dots: the last one starts the extension",
       {"archive.tar.gz"},
       {"archive.tar.gz -> ARCHIV~1.GZ"}},
      {"blanks are dropped", {"my plan.plt"}, {"my plan.plt -> MYPLAN~1.PLT"}},
      {"refused characters are dropped",
       {"a+b.cwv", "x=y[1]"},
       {"a+b.cwv -> AB~1.CWV", "x=y[1] -> XY1~1"}},
      {"nothing valid left", {"+++"}, {"+++ -> _~1"}},
      {"trailing dot", {"name."}, {"name. -> NAME~1"}},
      {"host dotfile", {".bashrc"}, {".bashrc -> BASHRC~1"}},
      {"case clash: both names get aliases in byte-wise order",
       {"Part.cwv", "PART.CWV"},
       {"PART.CWV -> PART~1.CWV", "Part.cwv -> PART~2.CWV"}},
      {"names sharing a base are numbered in host order",
       {"report-2024.text", "report-2023.text"},
       {"report-2023.text -> REPORT~1.TEX", "report-2024.text -> REPORT~2.TEX"}},
      {"an alias never takes a real 8.3 name",
       {"Long File.text", "LONGFI~1.TEX"},
       {"LONGFI~1.TEX -> LONGFI~1.TEX", "Long File.text -> LONGFI~2.TEX"}},
      {"an alias never takes a name in a case clash",
       {"Long File.text", "LONGFI~1.TEX", "longfi~1.tex"},
       {"LONGFI~1.TEX -> LONGFI~2.TEX", "Long File.text -> LONGFI~3.TEX",
        "longfi~1.tex -> LONGFI~4.TEX"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dosNamesOf(c.hostNames), c.expected);
  }
}

TEST(DosNames, TenthAliasShortensTheStem) {
  std::vector<std::string> hostNames;
  for (char digit = '0'; digit <= '9'; ++digit) {
    hostNames.push_back(std::string("longname") + digit + ".txt");
  }
  const std::vector<std::string> names = dosNamesOf(hostNames);
  EXPECT_EQ(names.front(), "longname0.txt -> LONGNA~1.TXT");
  EXPECT_EQ(names.back(), "longname9.txt -> LONGN~10.TXT");
}

TEST(DosNames, PartsAreNormalizedAsDosDoes) {
  struct Case {
    const char* part;
    bool wildcards;
    bool valid;
    const char* expected;
  };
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
