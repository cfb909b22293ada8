// Writes the manual page from the program's --help text, so the page lists
// exactly the options the program answers:
//
//   cutweaver_manpage HELP.txt TEMPLATE OUT [NAME=VALUE ...]
//
// The template is a man(7) page. Its line @SYNOPSIS@ becomes the help text's
// "usage:" lines and its commands, its line @OPTIONS@ one tagged paragraph per option, and
// every @NAME@ elsewhere the VALUE given for it.
//
// The help text's layout: a line starting with two spaces and a dash begins
// an option, its name and arguments first, then (after two spaces, or in the
// description column) what it does; lines indented further continue the
// description. Any other line starting with "usage:" is a synopsis.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Where the help text's descriptions start.
constexpr size_t kDescriptionColumn = 23;

struct Option {
  std::string term;  // "--drive D=FOLDER"
  std::string description;
};

struct Help {
  std::vector<std::string> synopses;  // the text after "usage: "
  std::vector<Option> options;
};

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

Help parseHelp(std::istream& in) {
  Help help;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("usage: ", 0) == 0) {
      help.synopses.push_back(trimmed(line.substr(7)));
    } else if (line.rfind("  -", 0) == 0) {
      Option option;
      size_t split = line.find("  ", 2);
      if (split == std::string::npos && line.size() > kDescriptionColumn &&
          line[kDescriptionColumn - 1] == ' ') {
        split = kDescriptionColumn - 1;
      }
      option.term = trimmed(line.substr(0, split));
      if (split != std::string::npos) option.description = trimmed(line.substr(split));
      help.options.push_back(option);
    } else if (line.rfind("   ", 0) == 0 && !help.options.empty()) {
      std::string& description = help.options.back().description;
      if (!description.empty()) description += ' ';
      description += trimmed(line);
    }
  }
  return help;
}

// Text for a man page line: a backslash as troff's \\e, and the dashes of
// a word that starts with one (an option's) written as minus signs, so the
// option can be copied from the page.
std::string escaped(const std::string& text) {
  std::string out;
  bool inOption = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool wordStart = i == 0 || text[i - 1] == ' ' || text[i - 1] == '(' ||
                           text[i - 1] == '[' || text[i - 1] == '|';
    if (wordStart) inOption = c == '-';
    if (c == ' ') inOption = false;
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && inOption) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // A line starting with a dot or a quote would be taken for a request.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

// An option's name and arguments: names and literal words in bold, the
// values to fill in (upper-case words such as FILE or D=N) in italics,
// brackets and bars upright.
std::string formattedTerm(const std::string& term) {
  std::string out;
  std::istringstream words(term);
  std::string word;
  bool first = true;
  while (words >> word) {
    if (!first) out += ' ';
    first = false;
    std::string part;
    auto flush = [&]() {
      if (part.empty()) return;
      bool lower = false;
      for (char c : part) lower = lower || (c >= 'a' && c <= 'z');
      const bool literal = part[0] == '-' || lower;
      out += (literal ? "\\fB" : "\\fI") + escaped(part) + "\\fR";
      part.clear();
    };
    for (char c : word) {
      if (c == '[' || c == ']' || c == '|') {
        flush();
        out += c;
      } else {
        part += c;
      }
    }
    flush();
  }
  return out;
}

// The usage lines, then a line for each command: an option the help text
// says must come first.
std::string synopsisLines(const Help& help) {
  std::vector<std::string> lines = help.synopses;
  for (const Option& option : help.options) {
    if (option.description.find("must come first") != std::string::npos) {
      lines.push_back("cutweaver " + option.term);
    }
  }
  std::string out;
  for (const std::string& line : lines) {
    if (!out.empty()) out += ".br\n";
    out += formattedTerm(line) + "\n";
  }
  return out;
}

std::string optionParagraphs(const Help& help) {
  std::string out;
  for (const Option& option : help.options) {
    out += ".TP\n" + formattedTerm(option.term) + "\n";
    out += option.description.empty() ? "\\&\n" : escaped(option.description) + "\n";
  }
  return out;
}

std::string substituted(std::string line, const std::map<std::string, std::string>& values) {
  for (const auto& [name, value] : values) {
    const std::string mark = "@" + name + "@";
    for (size_t at = line.find(mark); at != std::string::npos; at = line.find(mark, at)) {
      line.replace(at, mark.size(), value);
      at += value.size();
    }
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: cutweaver_manpage HELP.txt TEMPLATE OUT [NAME=VALUE ...]\n");
    return 2;
  }
  std::ifstream helpFile(argv[1]);
  std::ifstream templateFile(argv[2]);
  if (!helpFile || !templateFile) {
    std::fprintf(stderr, "cutweaver_manpage: cannot read %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  const Help help = parseHelp(helpFile);
  if (help.synopses.empty() || help.options.empty()) {
    std::fprintf(stderr, "cutweaver_manpage: %s holds no usage or no options\n", argv[1]);
    return 1;
  }
  std::map<std::string, std::string> values;
  for (int i = 4; i < argc; ++i) {
    const std::string pair = argv[i];
    const size_t equals = pair.find('=');
    if (equals == std::string::npos) {
      std::fprintf(stderr, "cutweaver_manpage: %s is not NAME=VALUE\n", argv[i]);
      return 2;
    }
    values[pair.substr(0, equals)] = pair.substr(equals + 1);
  }
  std::ostringstream page;
  std::string line;
  while (std::getline(templateFile, line)) {
    if (line == "@SYNOPSIS@") {
      page << synopsisLines(help);
    } else if (line == "@OPTIONS@") {
      page << optionParagraphs(help);
    } else {
      page << substituted(line, values) << '\n';
    }
  }
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << page.str();
  out.close();
  if (!out) {
    std::fprintf(stderr, "cutweaver_manpage: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
