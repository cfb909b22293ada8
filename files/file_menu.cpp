// The File menu: its items with their hot letters, the items that are not
// available, the chosen item pressed while its command runs; Load and
// Import with the file selector, and what they do with the chosen file;
// eXit with its question.
//
// A chosen file that cannot become the drawing (a drawing file that is
// short or of another kind, a plot file that cannot be read or has nothing
// to draw, a drawing that cannot be made or written) is reported in a
// message, and the current drawing is kept with its names and flags: the
// selector has renamed it by then.
// The same holds when the overwrite question, or the new name asked after
// it, is left with Esc: Merge and Block write would otherwise work on the
// file whose overwriting the user has just declined.
#include "files/file_menu.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "app/main_loop.h"
#include "app/startup.h"
#include "app/working_files.h"
#include "drawing/format.h"
#include "drawing/hpgl_import.h"
#include "files/block_write.h"
#include "files/editor_shell.h"
#include "files/export_dialog.h"
#include "files/file_info.h"
#include "files/file_selector.h"
#include "files/merge.h"
#include "platform/dos_files.h"
#include "platform/file_stream.h"
#include "platform/graphics.h"
#include "settings/config.h"
#include "ui/input.h"
#include "ui/main_screen.h"
#include "ui/popup.h"
#include "view/redraw.h"
#include "view/zoom.h"

namespace files {
namespace {

struct State {
  bool menuDone = false;
};
State state;

// The menu's popup, and its items: text, hot letter, the y of the text in
// the popup and the item's mouse rectangle (screen pixels).
constexpr int kMenuLeft = 121;
constexpr int kMenuTop = 53;
constexpr int kMenuRight = 217;
constexpr int kMenuBottom = 175;
constexpr int kItemX = 5;
// Clicks are taken from x 123 to 214; the pressed outline reaches 215.
constexpr int kClickLeft = 123;
constexpr int kClickRight = 214;
constexpr int kPressRight = 215;

struct Item {
  std::string_view text;
  int hot;  // the hot letter's place in the text, from 1
  int y;    // the text's y in the popup
  int top;  // the mouse rectangle's rows (screen pixels)
  int bottom;
  uint8_t key;
};
constexpr std::array<Item, 9> kItems{{
    {"Load", 1, 3, 54, 64, 'L'},
    {"Import", 1, 13, 64, 74, 'I'},
    {"Export", 1, 23, 74, 84, 'E'},
    {"Merge", 1, 43, 94, 104, 'M'},
    {"Block write", 1, 53, 104, 114, 'B'},
    {"eDit", 2, 73, 124, 134, 'D'},
    {"Get info", 1, 83, 134, 144, 'G'},
    {"Shell", 1, 93, 144, 154, 'S'},
    {"eXit", 2, 113, 164, 174, 'X'},
}};
// The separators lie under these y (each line 4 pixels lower).
constexpr std::array<int, 3> kSeparators{33, 63, 103};

const Item& item(uint8_t key) {
  for (const Item& i : kItems) {
    if (i.key == key) return i;
  }
  return kItems.back();
}

bool editorConfigured() {
  return !settings::record().editorExecutable.str().empty();
}

// The hot letter of an item drawn again in white: the item is not available.
void dimHotLetter(const Item& i) {
  const auto at = static_cast<std::size_t>(i.hot - 1);
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(kItemX + 8 * (i.hot - 1), i.y, i.text.substr(at, 1));
}

void drawMenu() {
  for (const Item& i : kItems) ui::DrawButton(kItemX, i.y, i.text, i.hot);
  for (const int y : kSeparators) ui::DrawSeparator(y);
  if (!app::drawingLoaded()) {
    for (const uint8_t key : {'E', 'M', 'B'}) dimHotLetter(item(key));
  }
  if (!editorConfigured()) dimHotLetter(item('D'));
}

// Every item in light grey without its hot letter, and the chosen one
// drawn again as a button, so that only it looks active.
void showChosen(const Item& chosen) {
  ui::MouseHide();
  gfx::setColour(gfx::LIGHTGRAY);
  for (const Item& i : kItems) gfx::outTextXY(kItemX, i.y, i.text);
  ui::MouseShow();
  ui::DrawButton(kItemX, chosen.y, chosen.text, chosen.hot);
}

// The chosen item shown and its rectangle pressed while its command runs;
// afterwards released, unless the command finished the menu.
void pressChosen(const Item& chosen) {
  showChosen(chosen);
  ui::PressButton(kClickLeft, chosen.top, kPressRight, chosen.bottom);
}
void releaseUnlessDone(const Item& chosen) {
  if (!state.menuDone) ui::ReleaseButton(kClickLeft, chosen.top, kPressRight, chosen.bottom);
}

// The standard input step of the menu: a key, or a release turned into an
// item's key; a release on no item counts as Esc.
void readChoice() {
  ui::ReadMenuChoice([] {
    return std::any_of(kItems.begin(), kItems.end(), [](const Item& i) {
      return ui::ClickIn(kClickLeft, i.top, kClickRight, i.bottom, i.key);
    });
  });
}

// --- Messages ---

// --- The current drawing ---

// What Load and Import change of the current drawing before they know
// whether the chosen file can become it.
struct CurrentDrawing {
  std::string name;
  std::string shownName;
  std::string plotFile;
  bool fileChosen = false;
  bool loaded = false;
  bool exported = false;
  app::UndoState undo = app::UndoState::Nothing;

  static CurrentDrawing save() {
    return {app::drawingName(),       ui::displayName(),    files::sourceName(),
            app::drawingFileChosen(), app::drawingLoaded(), app::drawingExported(),
            app::undoState()};
  }
  void restore() const {
    app::drawingName() = name;
    ui::displayName() = shownName;
    files::sourceName() = plotFile;
    app::drawingFileChosen() = fileChosen;
    app::drawingLoaded() = loaded;
    app::drawingExported() = exported;
    app::undoState() = undo;
  }
};

// The header of the drawing file `path`, read whole, when the file can be
// a drawing: a header long at least, a record count that is not negative
// and, when anything follows the header, a record's tag first. A file of
// another kind shows itself there, as text or other data rarely has the
// byte 1 or 2 where the first record starts.
enum class DrawingFile : uint8_t { Good, CannotOpen, NotADrawing };

DrawingFile readDrawingHeader(const std::string& path, drawing::DrawingHeader& header) {
  constexpr std::size_t kHeaderBytes = drawing::DrawingHeader::kSize;
  std::array<uint8_t, kHeaderBytes + 1> bytes{};
  dos::FileStream file;
  if (file.open(path, dos::FileStream::Mode::Read, static_cast<uint32_t>(bytes.size())) !=
      dos::kOk) {
    return DrawingFile::CannotOpen;
  }
  uint32_t got = 0;
  const int error = file.read(bytes.data(), static_cast<uint32_t>(bytes.size()), got);
  file.close();
  if (error != dos::kOk) return DrawingFile::CannotOpen;
  const std::optional<drawing::DrawingHeader> decoded =
      got < kHeaderBytes ? std::nullopt : drawing::decodeHeader(bytes);
  if (!decoded || decoded->recordCount < 0) return DrawingFile::NotADrawing;
  const uint8_t firstTag = bytes[kHeaderBytes];
  if (got > kHeaderBytes && firstTag != drawing::PointTag && firstTag != drawing::ArcTag) {
    return DrawingFile::NotADrawing;
  }
  header = *decoded;
  return DrawingFile::Good;
}

// The drawing file of drawingName() as the current drawing: its header
// read, the whole screen drawn afresh and the drawing on it. A file that
// cannot be the drawing is reported and nothing changes; answers whether
// the drawing is shown.
bool showDrawingFile() {
  const std::string path = app::drawingFilePath();
  drawing::DrawingHeader header;
  switch (readDrawingHeader(path, header)) {
    case DrawingFile::CannotOpen:
      ui::ShowFileMessage("The drawing file cannot be opened:", path);
      return false;
    case DrawingFile::NotADrawing:
      ui::ShowFileMessage("This is not a drawing file:", path);
      return false;
    case DrawingFile::Good:
      break;
  }
  ui::CloseAllPopups();
  drawing::header() = header;
  // The windows zoomed in the drawing before are none of this one's.
  view::ResetZoom();
  ui::ClearScreen(ui::ClearAndDrawFrame);
  view::Redraw();
  app::drawingLoaded() = true;
  // No NC program has been written from the drawing just loaded.
  app::drawingExported() = false;
  return true;
}

// --- Load and Import ---

void loadDrawing() {
  const CurrentDrawing previous = CurrentDrawing::save();
  SelectFile(SelectorKind::LoadDrawing);
  if (!fileChosen() || !app::drawingFileChosen()) return;
  state.menuDone = true;
  if (!showDrawingFile()) previous.restore();
}

// What an import that did not simply finish says, and whether it ended
// before it cleared the screen.
struct ImportOutcome {
  std::string_view message;  // empty: nothing to say
  bool aboutPlotFile = false;
  bool screenKept = false;
};

ImportOutcome outcomeOf(drawing::ImportStatus status) {
  using drawing::ImportStatus;
  switch (status) {
    case ImportStatus::Finished:
    case ImportStatus::Stopped:
      break;
    case ImportStatus::RecordLimit:
      return {"The drawing is full; the rest was not read:", true, false};
    case ImportStatus::ReadFailed:
      return {"The plot file could not be read to its end:", true, false};
    case ImportStatus::PlotFileUnreadable:
      return {"The plot file cannot be opened:", true, true};
    case ImportStatus::DrawingIsPlotFile:
      return {"The drawing would overwrite the plot file:", false, true};
    case ImportStatus::DrawingNotCreated:
      return {"The drawing file cannot be created:", false, true};
    case ImportStatus::NoMemory:
      return {"There is not enough memory to import:", true, true};
    case ImportStatus::WriteFailed:
      return {"The drawing file could not be written:", false, false};
  }
  return {};
}

// The import of the chosen plot file into the drawing, once its name is
// settled; the drawing made is redrawn with no zoom of the drawing before.
// When none was made the drawing before stays current, with its names and
// flags, and the screen the import cleared shows it again.
void importChosenPlotFile(const CurrentDrawing& previous) {
  const drawing::ImportResult result = drawing::ImportPlotFile(sourceName(), app::drawingName());
  const ImportOutcome outcome = outcomeOf(result.status);
  if (!outcome.message.empty()) {
    ui::ShowFileMessage(outcome.message,
                        outcome.aboutPlotFile ? sourceName() : app::drawingFilePath());
  } else if (!result.drawingLoaded) {
    ui::ShowFileMessage("There is nothing to draw in the plot file:", sourceName());
  }
  if (result.drawingLoaded) {
    app::drawingExported() = false;
    view::ResetZoom();
    view::Redraw();
    return;
  }
  previous.restore();
  if (outcome.screenKept) return;
  ui::ClearScreen(ui::ClearAndDrawFrame);
  if (previous.loaded) view::Redraw();
}

// The drawing takes the plot file's name in the drawing directory; when a
// file of that name exists, the overwrite question decides, and No asks
// for another name, until a name is settled or Esc.
void importPlotFile() {
  const CurrentDrawing previous = CurrentDrawing::save();
  SelectFile(SelectorKind::ImportPlot);
  if (!fileChosen() || !app::drawingFileChosen()) return;
  state.menuDone = true;
  const ui::KeyRecord& key = ui::currentKey();
  while (true) {
    ui::CloseAllPopups();
    app::drawingLoaded() = false;
    if (CheckedCreate(app::drawingFilePath())) {
      importChosenPlotFile(previous);
      return;
    }
    if (key.code == ui::KEY_ESC) break;
    EnterNewDrawingName();
    if (key.code == ui::KEY_ESC) break;
  }
  previous.restore();
}

// --- The other commands ---

// Runs a command of another module with its item pressed.
void runPressed(uint8_t key, void (*command)()) {
  pressChosen(item(key));
  command();
}

// Acts on the key the menu read. Export, Merge, Block write and eDit are
// refused without a sound while they are not available. Each command leaves
// its last key: the menu is done after Export when it went on to write,
// after Merge unless it ended with Esc, after eDit when it ended with Enter;
// Block write and Shell finish the menu themselves; Get info leaves it open.
void actOn(uint8_t code) {
  const ui::KeyRecord& key = ui::currentKey();
  switch (code) {
    case ui::KEY_ESC:
      state.menuDone = true;
      break;
    case ui::KEY_EXTENDED:
    case ui::KEY_HANDLED:  // an accelerator window was closed with the mouse
      break;
    case 'L':
      pressChosen(item('L'));
      loadDrawing();
      releaseUnlessDone(item('L'));
      break;
    case 'I':
      pressChosen(item('I'));
      importPlotFile();
      releaseUnlessDone(item('I'));
      break;
    case 'E':
      if (!app::drawingLoaded()) break;
      pressChosen(item('E'));
      if (ExportDrawing()) state.menuDone = true;
      releaseUnlessDone(item('E'));
      break;
    case 'M':
      if (!app::drawingFileChosen()) break;
      runPressed('M', MergeFile);
      if (key.code != ui::KEY_ESC) state.menuDone = true;
      releaseUnlessDone(item('M'));
      break;
    case 'B':
      if (!app::drawingFileChosen()) break;
      runPressed('B', WriteBlock);
      releaseUnlessDone(item('B'));
      break;
    case 'D':
      if (!editorConfigured()) break;
      runPressed('D', RunEditor);
      if (key.code == ui::KEY_ENTER) state.menuDone = true;
      releaseUnlessDone(item('D'));
      break;
    case 'G':
      runPressed('G', ShowFileInfoMenu);
      releaseUnlessDone(item('G'));
      break;
    case 'S':
      // Not pressed: the shell leaves the graphics screen at once.
      RunShell();
      break;
    case 'X': {
      const Item& exit = item('X');
      ui::PressButton(kClickLeft, exit.top, kPressRight, exit.bottom);
      Exit();
      ui::ReleaseButton(kClickLeft, exit.top, kPressRight, exit.bottom);
      break;
    }
    default:
      ui::RefusalBeep();
      break;
  }
}

// The question before leaving a drawing that has not been exported, centred
// on the drawing area; the left part of the box, up to x 376, answers Yes.
constexpr int kQuestionLeftOfCentre = 40;
constexpr int kQuestionWidth = 290;
constexpr int kQuestionHeight = 47;
constexpr int kYesAreaRight = 376;

bool exitAnyway() {
  const int x = (gfx::maxX() - 81) / 2 - kQuestionLeftOfCentre;
  const int y = (gfx::maxY() - 21) / 2;
  ui::OpenPopup(x, y, x + kQuestionWidth, y + kQuestionHeight);
  ui::MouseHide();
  gfx::setColour(gfx::WHITE);
  gfx::outTextXY(5, 8, "This drawing has not been exported.");
  gfx::outTextXY(5, 18, "           Exit anyway?");
  gfx::outTextXY(5, 33, "            es       o");
  gfx::setColour(gfx::YELLOW);
  gfx::outTextXY(5, 33, "           Y        N");
  ui::MouseShow();
  ui::KeyRecord& key = ui::currentKey();
  if (!ui::ReadKeyOrRelease()) {
    ui::ClickIn(x, y, kYesAreaRight, y + kQuestionHeight, 'Y');
  }
  ui::ClosePopup();
  return key.code == 'Y';
}

// The main screen shows at most this much of the drawing's name.
constexpr std::size_t kDisplayNameLength = 10;

// The file part of a DOS name: what follows its last backslash or colon.
std::size_t fileNameStart(const std::string& name) {
  const std::size_t separator = name.find_last_of("\\:");
  return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

void OpenFileMenu() {
  ui::OpenPopup(kMenuLeft, kMenuTop, kMenuRight, kMenuBottom);
  state.menuDone = false;
  while (!state.menuDone && !app::quitRequested()) {
    drawMenu();
    readChoice();
    actOn(ui::currentKey().code);
  }
  ui::ClosePopup();
  dos::changeDirectory(app::startDirectory());
}

void Exit() {
  const bool loaded = app::drawingLoaded();
  const bool exported = app::drawingExported();
  if (loaded == exported) {
    app::quitRequested() = true;
  } else if (loaded && exitAnyway()) {
    app::quitRequested() = true;
  }
}

bool LoadDrawingNamed(const std::string& name) {
  std::string path = dos::fullPath(name);
  const std::size_t nameFrom = fileNameStart(path);
  const std::size_t dot = path.find('.', nameFrom);
  if (dot == std::string::npos) {
    path += app::DrawingExtension;
  } else if (std::string_view(path).substr(dot) != app::DrawingExtension) {
    // The drawing is always its name followed by .CWV: a file of another
    // extension cannot be it.
    ui::ShowFileMessage("This is not a drawing file:", path);
    return false;
  }
  const CurrentDrawing previous = CurrentDrawing::save();
  sourceName() = path;
  app::drawingName() = path.substr(0, path.size() - app::DrawingExtension.size());
  ui::displayName() = app::drawingName().substr(nameFrom, kDisplayNameLength);
  app::drawingFileChosen() = true;
  app::undoState() = app::UndoState::Nothing;
  if (showDrawingFile()) return true;
  previous.restore();
  return false;
}

bool& menuDone() {
  return state.menuDone;
}

void initFileMenu() {
  state = State{};
}

}  // namespace files
