// Options of the platform layer, and starting and stopping it.
#include "platform/platform.h"

#include <cstdlib>
#include <string_view>

#include <unistd.h>

#include "platform/dos_files.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "platform/kill_points.h"
#include "platform/memory.h"
#include "platform/mouse.h"
#include "platform/speaker.h"

namespace platform {
namespace {

// Takes plain digits only, so a sign, a space or an empty text fails and the result is never
// negative; callers need to check just the upper bound. On failure `value` is left alone.
bool parseNumber(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Testing after each digit keeps the next multiplication by 10 within 64 bits, however long
    // the text is. The largest number accepted is 2 to the power 50.
    if (v > (int64_t{1} << 50)) return false;
  }
  value = v;
  return true;
}

// Names match in lower case only, and an unknown one leaves `adapter` as it was.
bool parseAdapter(std::string_view name, gfx::Adapter& adapter) {
  if (name == "vga")
    adapter = gfx::Adapter::Vga;
  else if (name == "ega")
    adapter = gfx::Adapter::Ega;
  else if (name == "herc" || name == "hercules")
    adapter = gfx::Adapter::Hercules;
  else
    return false;
  return true;
}

// "D=/mnt/usb" or "C=123456": a drive letter, '=', and the rest.
bool parseDriveValue(std::string_view text, char& drive, std::string_view& rest) {
  // At least three characters means that something follows the '=', so "D=" alone fails.
  if (text.size() < 3 || text[1] != '=') return false;
  // Clearing bit 0x20 turns a small letter into its capital: 'd' (0x64) becomes 'D' (0x44). The
  // range test then turns away what is not a letter.
  const char d = static_cast<char>(text[0] & ~0x20);
  if (d < 'A' || d > 'Z') return false;
  drive = d;
  rest = text.substr(2);
  return true;
}

// Reads one number up to each colon. Missing seconds stay 0, and a single part is refused: "09:30"
// gives 9 * 3600 + 30 * 60 = 34200, while "9" fails.
bool parseClock(std::string_view text, int64_t& seconds) {
  // HH:MM or HH:MM:SS
  int64_t parts[3] = {0, 0, 0};
  int count = 0;
  while (count < 3) {
    const size_t colon = text.find(':');
    if (!parseNumber(text.substr(0, colon), parts[count])) return false;
    ++count;
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  if (count < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
  seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
  return true;
}

}  // namespace

std::string usage() {
  return "usage: cutweaver [GOSVGA mode] [FILE.CWV] [options]\n"
         "  --headless           no window; input from --script\n"
         "  --script FILE        the headless session script\n"
         "  --screenshot FILE    PNG of the screen when the script is used up\n"
         "  --events FILE        log of tones, bells, programs run and the exit code\n"
         "  --driver vga|ega|herc  the adapter the detection finds (CUTWEAVER_DRIVER)\n"
         "  --scale N            window scale (CUTWEAVER_SCALE); 0 fits the desktop\n"
         "  --drive D=FOLDER     maps drive D: onto a host folder (C: is the host root)\n"
         "  --home               start in the home folder ($HOME), as the desktop menu does\n"
         "  --clock HH:MM[:SS]   headless: the time of day at start\n"
         "  --free-memory N      the largest free memory block, in bytes\n"
         "  --disk-free D=N      the free space reported for drive D:, in bytes\n"
         "  --no-mouse           run as on a PC without a mouse driver\n"
         "  --run-programs       headless: really start the editor and the shell\n"
         "  --help               this text\n"
         "  --version            the program's version\n";
}

// The environment is read first so that an option on the command line overrides it; a bad value
// there still fails, even when the matching option is given. On failure `options` and
// `programArgs` keep what was taken up to then.
bool parseOptions(int argc, const char* const* argv, Options& options,
                  std::vector<std::string>& programArgs, std::string& error) {
  // A variable set to an empty text counts as not set.
  if (const char* env = std::getenv("CUTWEAVER_DRIVER"); env != nullptr && *env != 0) {
    if (!parseAdapter(env, options.adapter)) {
      error = "CUTWEAVER_DRIVER must be vga, ega or herc";
      return false;
    }
  }
  if (const char* env = std::getenv("CUTWEAVER_SCALE"); env != nullptr && *env != 0) {
    int64_t v = 0;
    if (!parseNumber(env, v) || v > 16) {
      error = "CUTWEAVER_SCALE must be a number from 0 to 16";
      return false;
    }
    options.scale = static_cast<int>(v);
  }
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.size() < 2 || arg.substr(0, 2) != "--") {
      programArgs.emplace_back(arg);
      continue;
    }
    // Steps `i` past the value so that the loop does not take it for an argument of its own. The
    // next argument is used whatever it looks like, even one starting with "--".
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string_view v;
    int64_t n = 0;
    char drive = 0;
    std::string_view rest;
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--home") {
      options.startInHome = true;
    } else if (arg == "--no-mouse") {
      options.noMouse = true;
    } else if (arg == "--run-programs") {
      options.runPrograms = true;
    } else if (arg == "--script") {
      if (!value(v)) return false;
      options.script = v;
    } else if (arg == "--screenshot") {
      if (!value(v)) return false;
      options.screenshot = v;
    } else if (arg == "--events") {
      if (!value(v)) return false;
      options.events = v;
    } else if (arg == "--driver") {
      if (!value(v)) return false;
      if (!parseAdapter(v, options.adapter)) {
        error = "--driver must be vga, ega or herc";
        return false;
      }
    } else if (arg == "--scale") {
      if (!value(v)) return false;
      if (!parseNumber(v, n) || n > 16) {
        error = "--scale must be a number from 0 to 16";
        return false;
      }
      options.scale = static_cast<int>(n);
    } else if (arg == "--drive") {
      if (!value(v)) return false;
      if (!parseDriveValue(v, drive, rest) || rest.empty()) {
        error = "--drive wants D=FOLDER";
        return false;
      }
      // Repeated options add up, and start() maps the drives in the order given.
      options.drives.emplace_back(drive, std::string(rest));
    } else if (arg == "--clock") {
      if (!value(v)) return false;
      if (!parseClock(v, options.clockStartSeconds)) {
        error = "--clock wants HH:MM or HH:MM:SS";
        return false;
      }
    } else if (arg == "--free-memory") {
      if (!value(v)) return false;
      // The limit is the largest int32_t, so the cast below keeps the number as it is.
      if (!parseNumber(v, n) || n > 0x7FFFFFFF) {
        error = "--free-memory wants a number of bytes";
        return false;
      }
      options.freeMemory = static_cast<int32_t>(n);
    } else if (arg == "--disk-free") {
      if (!value(v)) return false;
      if (!parseDriveValue(v, drive, rest) || !parseNumber(rest, n)) {
        error = "--disk-free wants D=BYTES";
        return false;
      }
      options.diskFree.emplace_back(drive, n);
    } else if (arg == "--help") {
      // Returns at once, so the arguments after it are not looked at and the check for a script is
      // skipped.
      options.help = true;
      return true;
    } else if (arg == "--version") {
      options.version = true;
      return true;
    } else {
      error = "unknown option " + std::string(arg) + "\n" + usage();
      return false;
    }
  }
  // Checked after the loop because the two options may come in either order.
  if (options.headless && options.script.empty()) {
    error = "--headless needs --script FILE";
    return false;
  }
  return true;
}

// Applies no options: the mouse becomes present and the free memory 400000 bytes again, so a call
// after start() undoes what start() set there.
void init() {
  gfx::init();
  font::init();
  keyboard::init();
  mousedrv::init();
  speaker::init();
  memory::init();
  dos::init();
}

bool start(const Options& options, const std::vector<std::string>& programArgs,
           std::unique_ptr<Backend> backend, std::string& error) {
  // The desktop menu starts the program wherever its launcher happens to
  // stand; --home makes that the user's home folder. The DOS layer takes
  // its current folder from the host's when it is reset, so this comes first.
  if (options.startInHome) {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == 0 || ::chdir(home) != 0) {
      error = std::string("cannot start in the home folder ") +
              (home != nullptr ? home : "($HOME is not set)");
      return false;
    }
  }
  // Comes before the settings below, because it would put the free memory and the presence of the
  // mouse back to their defaults.
  init();
  killpoints::init();
  if (!font::load(font::configuredPath(), error)) return false;
  gfx::setDetectedAdapter(options.adapter);
  memory::setTotal(options.freeMemory);
  mousedrv::setPresent(!options.noMouse);
  for (const auto& [drive, folder] : options.drives) {
    if (!dos::mapDrive(drive, folder)) {
      error = "cannot map drive " + std::string(1, drive) + ": onto " + folder;
      return false;
    }
  }
  for (const auto& [drive, bytes] : options.diskFree) dos::setDiskFreeOverride(drive, bytes);
  dos::setCommandLine(programArgs);
  // Done last, so that a failure above never puts the new backend in service; it is then destroyed
  // along with the argument.
  setBackend(std::move(backend));
  return true;
}

void stop(int exitCode) {
  // The backend has to hear of the exit while it is still in service. The test lets stop() be
  // called when there is none.
  if (hasBackend()) backend().programExit(exitCode);
  setBackend(nullptr);
}

}  // namespace platform
