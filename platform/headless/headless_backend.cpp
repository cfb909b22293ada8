// The headless runner: a virtual clock, the script as input, screenshots
// and an events log instead of a window and a speaker.
//
// Time: the program's delays advance the clock by their length, every poll
// of the keyboard or mouse by 10 microseconds, and a wait for input with a
// `wait` step pending by up to 10 ms at a time. Nothing waits in real time.
//
// Input: a key, type, move, press, release or click step is delivered when
// the program waits for input (a blocking read, or the idle step of a wait
// loop). A step that follows `wait MS` or `polls N` is delivered as soon as
// the wait has run out or the N-th poll is made, even inside a long pass,
// which is how a script presses Esc in the middle of one.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "platform/input.h"
#include "platform/png.h"

namespace headless {
namespace {

constexpr uint64_t kMicrosPerPoll = 10;
constexpr uint64_t kIdleSliceMicros = 10'000;
// A program that, with the script used up, only delays (an animation that
// runs until a key) ends the run once it has delayed this long.
constexpr uint64_t kDelayAfterScriptMicros = 60'000'000;

struct State {
  Settings settings;
  std::deque<Step> steps;
  uint64_t now = 0;  // virtual microseconds since start
  uint64_t polls = 0;
  // When the last step was done: waits and polls count from there.
  uint64_t lastStepTime = 0;
  uint64_t lastStepPolls = 0;
  // Virtual time spent in delays since the script was last used up.
  uint64_t delayedAfterScript = 0;
  // The step after an expired wait or polls goes out at the next poll.
  bool deliverAtPoll = false;
  // Tones: the one playing and since when.
  int toneHz = 0;
  uint64_t toneSince = 0;
  std::vector<std::string> events;
  std::function<void()> onScriptEnd;
  // The screen as the program last waited for input, for a final shot
  // after graphics were closed: its palette indexes and colours, copied
  // into the same vectors each time, and turned into a picture only when
  // a shot needs it.
  gfx::Framebuffer lastScreen;
  uint64_t lastScreenGeneration = ~uint64_t{0};
  bool finished = false;
};
State state;

// Relative names are taken against the folder the program started in.
std::string absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  std::error_code ec;
  const auto full = std::filesystem::absolute(path, ec);
  return ec ? path : full.string();
}

void writeEvents() {
  if (state.settings.events.empty()) return;
  std::ofstream out(state.settings.events, std::ios::trunc);
  for (const std::string& e : state.events) out << e << '\n';
}

void endTone() {
  if (state.toneHz == 0) return;
  const uint64_t ms = (state.now - state.toneSince + 500) / 1000;
  state.events.push_back("tone " + std::to_string(state.toneHz) + " " + std::to_string(ms));
  state.toneHz = 0;
}

png::Picture currentPicture() {
  if (gfx::graphicsOpen()) return png::fromFramebuffer();
  if (state.lastScreen.width == 0) return {};
  return png::fromFramebuffer(state.lastScreen);
}

void writeShot(const std::string& path) {
  std::string error;
  const png::Picture picture = currentPicture();
  if (picture.width == 0 || !png::write(path, picture, error)) {
    std::fprintf(stderr, "cutweaver: cannot write the screenshot %s: %s\n", path.c_str(),
                 picture.width == 0 ? "no graphics screen" : error.c_str());
  }
}

void finishRun(int code) {
  if (state.finished) return;
  state.finished = true;
  endTone();
  if (!state.settings.screenshot.empty()) writeShot(state.settings.screenshot);
  state.events.push_back("exit " + std::to_string(code));
  writeEvents();
}

void deliver(const Step& step) {
  switch (step.kind) {
    case Step::Kind::Key:
      input::key(step.stroke, true);
      input::key(step.stroke, false);
      break;
    case Step::Kind::Move:
      input::mouseMoved(step.x, step.y);
      break;
    case Step::Kind::Press:
      input::mouseButton(step.button, true);
      break;
    case Step::Kind::Release:
      input::mouseButton(step.button, false);
      break;
    case Step::Kind::Click:
      input::mouseMoved(step.x, step.y);
      input::mouseButton(step.button, true);
      input::mouseButton(step.button, false);
      break;
    default:
      break;
  }
}

void scriptUsedUp() {
  if (state.onScriptEnd) {
    state.onScriptEnd();
    return;
  }
  finishRun(0);
  std::exit(0);
}

void popStep() {
  state.steps.pop_front();
  state.delayedAfterScript = 0;
  state.lastStepTime = state.now;
  state.lastStepPolls = state.polls;
}

// Moves the script on. `waiting` is true when the program waits for input,
// false for a poll in the middle of its work.
void advance(bool waiting) {
  while (true) {
    if (state.steps.empty()) {
      if (waiting) scriptUsedUp();
      return;
    }
    Step& head = state.steps.front();
    switch (head.kind) {
      case Step::Kind::Wait: {
        const uint64_t deadline = state.lastStepTime + static_cast<uint64_t>(head.amount) * 1000;
        if (state.now < deadline) {
          if (waiting) state.now = std::min(deadline, state.now + kIdleSliceMicros);
          if (state.now < deadline) return;
        }
        break;
      }
      case Step::Kind::Polls:
        if (state.polls < state.lastStepPolls + static_cast<uint64_t>(head.amount)) return;
        break;
      case Step::Kind::Shot:
        if (!waiting) return;
        writeShot(head.path);
        break;
      default:
        if (!waiting && !state.deliverAtPoll) return;
        {
          const Step step = head;
          popStep();
          state.deliverAtPoll = false;
          deliver(step);
        }
        return;
    }
    // A wait, polls or shot step is done.
    if (head.kind != Step::Kind::Shot) state.deliverAtPoll = true;
    popStep();
  }
}

class HeadlessBackend final : public platform::Backend {
 public:
  void graphicsChanged() override {}
  void pollEvents() override {
    ++state.polls;
    state.now += kMicrosPerPoll;
    advance(false);
  }
  void waitForInput() override {
    if (gfx::graphicsOpen() && gfx::framebuffer().generation != state.lastScreenGeneration) {
      state.lastScreen = gfx::framebuffer();
      state.lastScreenGeneration = gfx::framebuffer().generation;
    }
    state.now += kMicrosPerPoll;
    advance(true);
  }
  uint64_t nowMicros() override { return state.now; }
  void sleepMicros(uint64_t micros) override {
    state.now += micros;
    advance(false);
    // Nothing is left to give the program, and it only passes the time:
    // it would wait for ever, as it waits for input.
    if (state.steps.empty()) {
      state.delayedAfterScript += micros;
      if (state.delayedAfterScript >= kDelayAfterScriptMicros) {
        state.delayedAfterScript = 0;
        scriptUsedUp();
      }
    }
  }
  uint64_t microsSinceMidnight() override {
    return static_cast<uint64_t>(state.settings.clockStartSeconds) * 1'000'000 + state.now;
  }
  void tone(int hz) override {
    if (hz == state.toneHz) return;
    endTone();
    state.toneHz = hz;
    state.toneSince = state.now;
  }
  void bell() override { state.events.push_back("bell"); }
  void warpPointer(int x, int y) override { input::mouseMoved(x, y); }
  bool runProgram(const std::string& hostProgram, const std::vector<std::string>& hostArgs,
                  int& exitCode) override {
    std::string line = "run " + hostProgram;
    for (const std::string& a : hostArgs) line += " " + a;
    state.events.push_back(line);
    exitCode = 0;
    if (!state.settings.runPrograms) return true;
    return platform::spawnAndWait(hostProgram, hostArgs, exitCode);
  }
  void programExit(int code) override { finishRun(code); }
};

}  // namespace

std::unique_ptr<platform::Backend> makeBackend(const Settings& settings) {
  state = State{};
  state.settings = settings;
  state.settings.screenshot = absolute(settings.screenshot);
  state.settings.events = absolute(settings.events);
  return std::make_unique<HeadlessBackend>();
}

bool queueScript(const std::string& text, std::string& error) {
  std::vector<Step> steps;
  if (!parseScript(text, steps, error)) return false;
  for (Step& step : steps) {
    if (step.kind == Step::Kind::Shot) step.path = absolute(step.path);
  }
  state.steps.insert(state.steps.end(), steps.begin(), steps.end());
  state.delayedAfterScript = 0;
  return true;
}

bool loadScriptFile(const std::string& hostPath, std::string& error) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) {
    error = "cannot read the script " + hostPath;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return queueScript(text.str(), error);
}

void setOnScriptEnd(std::function<void()> action) {
  state.onScriptEnd = std::move(action);
}

const std::vector<std::string>& events() {
  return state.events;
}

uint64_t pollCount() {
  return state.polls;
}

size_t stepsLeft() {
  return state.steps.size();
}

void clearScript() {
  state.steps.clear();
  state.delayedAfterScript = 0;
}

}  // namespace headless
