// Parsing the headless session script.
#include "platform/headless/script.h"

#include <sstream>

namespace headless {
namespace {

// Turns script text into a list of steps, one line at a time. Each line is trimmed to find its
// command word, the remainder is split into arguments, and the small helpers here check numbers
// and buttons. Key names and typed characters go through keys::parseName. Steps gather in a local
// list that joins the caller's only when the whole text has parsed.
bool parseInt(const std::string& text, int64_t& value) {
  if (text.empty()) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // Checked after each digit, so v is at most 1,000,000,000 before the next multiplication and
    // cannot overflow. The accepted range also fits an int, which the casts of X and Y rely on.
    if (v > 1'000'000'000) return false;
  }
  value = text[0] == '-' ? -v : v;
  return true;
}

bool parseButton(const std::string& word, int& button) {
  if (word.empty() || word == "left")
    button = 0;
  else if (word == "right")
    button = 1;
  else if (word == "middle")
    button = 2;
  else
    return false;
  return true;
}

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

}  // namespace

bool parseScript(const std::string& text, std::vector<Step>& steps, std::string& error) {
  std::vector<Step> parsed;
  std::istringstream lines(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(lines, raw)) {
    ++lineNo;
    // With CRLF line ends the carriage return would otherwise stay in raw and be typed as the last
    // character of a `type` line.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string line = trimmed(raw);
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    const std::string command = line.substr(0, space);
    // `type` keeps its text exactly, blanks included.
    const std::string rest =
        space == std::string::npos ? "" : raw.substr(raw.find(command) + command.size() + 1);
    std::istringstream words(trimmed(rest));
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    auto bad = [&](const std::string& why) {
      error = "script line " + std::to_string(lineNo) + ": " + why + ": " + line;
      return false;
    };
    Step step;
    step.line = lineNo;
    int64_t a = 0, b = 0;
    if (command == "key") {
      if (args.size() != 1) return bad("key wants one key");
      const auto stroke = keys::parseName(args[0]);
      if (!stroke) return bad("unknown key");
      step.kind = Step::Kind::Key;
      step.stroke = *stroke;
      parsed.push_back(step);
    } else if (command == "type") {
      // One step per character, all with this line's number. `type Hi` gives 'H' and 'i'; a bare
      // `type` adds none.
      for (char c : rest) {
        const auto stroke = keys::parseName(std::string(1, c));
        if (!stroke) return bad("cannot type this character");
        step.kind = Step::Kind::Key;
        step.stroke = *stroke;
        parsed.push_back(step);
      }
    } else if (command == "move" || command == "click") {
      // The count is tested first, so args[0] and args[1] exist when they are parsed. A third word
      // passes for click alone.
      if (args.size() < 2 || args.size() > (command == "click" ? 3u : 2u) ||
          !parseInt(args[0], a) || !parseInt(args[1], b)) {
        return bad(command + " wants X Y");
      }
      step.kind = command == "move" ? Step::Kind::Move : Step::Kind::Click;
      step.x = static_cast<int>(a);
      step.y = static_cast<int>(b);
      if (args.size() == 3 && !parseButton(args[2], step.button)) return bad("unknown button");
      parsed.push_back(step);
    } else if (command == "press" || command == "release") {
      // A missing argument is passed on as an empty word, which parseButton takes as left.
      if (args.size() > 1 || !parseButton(args.empty() ? "" : args[0], step.button)) {
        return bad("unknown button");
      }
      step.kind = command == "press" ? Step::Kind::Press : Step::Kind::Release;
      parsed.push_back(step);
    } else if (command == "wait" || command == "polls") {
      if (args.size() != 1 || !parseInt(args[0], a) || a < 0)
        return bad(command + " wants a number");
      step.kind = command == "wait" ? Step::Kind::Wait : Step::Kind::Polls;
      step.amount = a;
      parsed.push_back(step);
    } else if (command == "shot") {
      if (args.size() != 1) return bad("shot wants a file name");
      step.kind = Step::Kind::Shot;
      step.path = args[0];
      parsed.push_back(step);
    } else {
      return bad("unknown command");
    }
  }
  // Every error returns before this point, so a bad last line leaves steps as it was.
  steps.insert(steps.end(), parsed.begin(), parsed.end());
  return true;
}

}  // namespace headless
