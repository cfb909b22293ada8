// Post configuration files: their bytes, the edit run for a post file (a
// new one gets the defaults even when the form is left with Esc, an
// existing one is read and written back with what was changed), files that
// cannot be read or written, and the way there from the file selector.
#include "settings/post_config.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "files/file_selector.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "settings/config.h"
#include "support/file_size_limit.h"
#include "support/headless_session.h"
#include "support/program_session.h"
#include "support/screen_text.h"
#include "ui/input.h"
#include "ui/popup.h"

namespace {

namespace fs = std::filesystem;
using settings::NciParameters;
using Bytes = std::vector<uint8_t>;

constexpr std::string_view kOurText = "Cutweaver Post config file Version 2.0 Beta Demo";
constexpr std::size_t kBlock = 49;         // where the NCI block starts in the file
constexpr std::size_t kSpindleSpeed = 72;  // within the block
constexpr std::size_t kToolDiameter = 95;  // within the block

// A block whose every field differs from the built-in defaults.
NciParameters sampleBlock(int16_t spindleSpeed) {
  NciParameters block;
  for (std::size_t i = 0; i < block.miscReals.size(); ++i) {
    block.miscReals[i] = 0.5f + static_cast<float>(i);
    block.miscIntegers[i] = static_cast<int16_t>(300 + i);
  }
  block.programNumber = 17;
  block.startSequence = 10;
  block.sequenceIncrement = 5;
  block.spindleSpeed = spindleSpeed;
  block.moverate = 55.5f;
  block.coolantOff = 0;
  block.rapidDepth = 0.125f;
  block.homePosition = {1.0f, 2.0f, 3.0f};
  block.toolDiameter = 0.25f;
  block.plungeRate = -4.0f;
  for (std::size_t i = 0; i < block.colourDepth.size(); ++i) {
    block.colourDepth[i] = -0.1f * static_cast<float>(i);
    block.colourFeedrate[i] = 10.0f * static_cast<float>(i);
  }
  return block;
}

Bytes blockBytes(const NciParameters& block) {
  const auto data = settings::encodeNciParameters(block);
  return Bytes(data.begin(), data.end());
}

// A post configuration file: the identification `text`, padded to 48
// characters, and the block.
Bytes fileBytes(std::string_view text, const NciParameters& block) {
  Bytes data(kBlock, 0);
  data[0] = static_cast<uint8_t>(text.size());
  std::copy(text.begin(), text.end(), data.begin() + 1);
  const Bytes nci = blockBytes(block);
  data.insert(data.end(), nci.begin(), nci.end());
  return data;
}

uint16_t wordAt(const Bytes& data, std::size_t offset) {
  return static_cast<uint16_t>(data.at(offset) | data.at(offset + 1) << 8);
}

// The lines of the message popup, as they stand in a picture of the screen.
void expectMessage(const std::vector<uint8_t>& shown, const std::vector<std::string>& lines) {
  ASSERT_FALSE(shown.empty()) << "no message was shown";
  int y = 3;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(testsupport::textShownIn(shown, gfx::framebuffer().width,
                                         121 + (375 - 8 * static_cast<int>(line.size())) / 2,
                                         51 + y, line, gfx::WHITE));
    y += 10;
  }
}

const std::string kPressAKey = "Press a key or click to continue.";

class PostConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder_.file("POSTS")); }
  void TearDown() override {
    headless::setOnScriptEnd([] { throw testsupport::ScriptUsedUp{}; });
    testsupport::stopHeadless();
  }

  // A session on drive T: with the post file T:\POSTS\MILL.PST and
  // distinctive default NCI parameters.
  void start(const std::string& script) {
    ASSERT_TRUE(testsupport::startProgramSession(script));  // VGA, 640 x 480
    ASSERT_TRUE(dos::mapDrive('T', folder_.path()));
    folder_.write("POSTS/MILL.PST", {'x'});
    settings::record().nciDefaults = defaults;
    settings::working().pstPath = "T:\\POSTS";
  }

  // The edit as the selector runs it: over a list popup that is detached
  // from the popup stack. A message that waits for a key when the script
  // is used up is captured in `shown` and closed with Enter.
  void edit() {
    headless::setOnScriptEnd([this] {
      if (!shown.empty()) throw testsupport::ScriptUsedUp{};
      shown = gfx::framebuffer().pixels;
      testsupport::queue("key enter\n");
    });
    ui::OpenPopup(121, 126, 600, 300);
    ui::DetachPopup();
    try {
      settings::EditPostConfiguration("T:\\POSTS\\MILL");
    } catch (const testsupport::ScriptUsedUp&) {
      ADD_FAILURE() << "the edit did not end";
    }
    EXPECT_EQ(headless::stepsLeft(), 0u);
    // The list popup is detached again, as the selector left it.
    EXPECT_EQ(ui::popupDepth(), 0);
    ui::ReattachPopup();
    ui::ClosePopup();
  }

  Bytes configuration() const { return folder_.read("POSTS/MILL.CWP"); }
  void writeConfiguration(const Bytes& data) const { folder_.write("POSTS/MILL.CWP", data); }
  std::vector<std::string> postsNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.file("POSTS"))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  const NciParameters defaults = sampleBlock(1200);
  std::vector<uint8_t> shown;
  testsupport::ScratchFolder folder_;
};

TEST(PostConfigBytes, IdentificationThenTheBlockFieldByField) {
  const NciParameters block = sampleBlock(0x1234);
  const auto data = settings::encodePostConfiguration(block);
  EXPECT_EQ(Bytes(data.begin(), data.end()), fileBytes(kOurText, block));
  EXPECT_EQ(data[kBlock + kSpindleSpeed], 0x34);
  EXPECT_EQ(data[kBlock + kSpindleSpeed + 1], 0x12);
  // 0.25f little-endian.
  EXPECT_EQ(Bytes(data.begin() + kBlock + kToolDiameter, data.begin() + kBlock + kToolDiameter + 4),
            (Bytes{0x00, 0x00, 0x80, 0x3E}));

  const Bytes other = fileBytes("written by someone else", block);
  EXPECT_EQ(settings::decodePostConfiguration(other), block);
  Bytes longer = other;
  longer.push_back(0xAA);
  EXPECT_EQ(settings::decodePostConfiguration(longer), block);
  EXPECT_EQ(settings::decodePostConfiguration(std::span(other).first(223)), std::nullopt);
}

TEST_F(PostConfigTest, ANewPostFileGetsTheDefaultsEvenWhenTheFormIsLeftWithEsc) {
  start("key esc\n");
  edit();
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(configuration(), fileBytes(kOurText, defaults));
  EXPECT_EQ(files::selectedName(), "T:\\POSTS\\MILL");
  EXPECT_EQ(postsNames(), (std::vector<std::string>{"MILL.CWP", "MILL.PST"}));
}

// What was stored is what the form starts from, whatever identification
// text the file carries; the file is written back with this program's text.
TEST_F(PostConfigTest, AnExistingConfigurationIsEditedAndWrittenBack) {
  const NciParameters stored = sampleBlock(800);
  struct Case {
    const char* name;
    std::string storedText;
    std::string script;
    int16_t spindleSpeed;
  };
  const Case cases[] = {
      {"the spindle speed changed and accepted", std::string(kOurText),
       "key n\ntype 1500\nkey enter\nkey enter\n", 1500},
      {"the spindle speed changed, then Esc", std::string(kOurText),
       "key n\ntype 1500\nkey enter\nkey esc\n", 800},
      {"another identification text", "Cutweaver Post config file Version 1.0", "key esc\n", 800},
      {"no identification text", "", "key enter\n", 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    writeConfiguration(fileBytes(c.storedText, stored));
    shown.clear();
    edit();
    EXPECT_TRUE(shown.empty());
    const Bytes written = configuration();
    ASSERT_EQ(written.size(), 224u);
    EXPECT_EQ(wordAt(written, kBlock + kSpindleSpeed), static_cast<uint16_t>(c.spindleSpeed));
    NciParameters expected = stored;
    expected.spindleSpeed = c.spindleSpeed;
    EXPECT_EQ(written, fileBytes(kOurText, expected));
  }
}

// A file that cannot be read is reported and left alone; the form does not
// open, so nothing is written in its place.
TEST_F(PostConfigTest, AConfigurationThatCannotBeReadIsReportedAndLeftAlone) {
  struct Case {
    const char* name;
    bool directory;
    std::size_t size;
    std::string reason;
  };
  const Case cases[] = {
      {"one byte short", false, 223, "It is shorter than 224 bytes."},
      {"empty", false, 0, "It is shorter than 224 bytes."},
      {"a directory in its place", true, 0, "access denied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("");
    fs::remove_all(folder_.file("POSTS/MILL.CWP"));
    Bytes old = fileBytes(kOurText, sampleBlock(800));
    old.resize(c.size);
    if (c.directory) {
      fs::create_directory(folder_.file("POSTS/MILL.CWP"));
    } else {
      writeConfiguration(old);
    }
    shown.clear();
    edit();
    expectMessage(shown, {"The post configuration cannot be read:", c.reason,
                          "MILL.CWP is left as it is.", "", kPressAKey});
    EXPECT_EQ(fs::is_directory(folder_.file("POSTS/MILL.CWP")), c.directory);
    if (!c.directory) {
      EXPECT_EQ(configuration(), old);
    }
    EXPECT_EQ(postsNames(), (std::vector<std::string>{"MILL.CWP", "MILL.PST"}));
    EXPECT_EQ(files::selectedName(), "T:\\POSTS\\MILL");
  }
}

// A full disk: the new contents cannot all be written, which is reported,
// and the old file stays whole with nothing left beside it.
TEST_F(PostConfigTest, AConfigurationThatCannotBeWrittenKeepsTheOldFile) {
  struct Case {
    const char* name;
    bool existing;
  };
  const Case cases[] = {{"an existing configuration", true}, {"a new configuration", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start("key n\ntype 1500\nkey enter\nkey enter\n");
    fs::remove_all(folder_.file("POSTS/MILL.CWP"));
    const Bytes old = fileBytes(kOurText, sampleBlock(800));
    if (c.existing) writeConfiguration(old);
    shown.clear();
    {
      const testsupport::FileSizeLimit limit(100);
      edit();
    }
    expectMessage(
        shown, {"The post configuration cannot be written:", "write fault (the disk may be full).",
                "MILL.CWP is left as it was.", "", kPressAKey});
    if (c.existing) {
      EXPECT_EQ(configuration(), old);
      EXPECT_EQ(postsNames(), (std::vector<std::string>{"MILL.CWP", "MILL.PST"}));
    } else {
      EXPECT_EQ(postsNames(), (std::vector<std::string>{"MILL.PST"}));
    }
    EXPECT_EQ(files::selectedName(), "T:\\POSTS\\MILL");
  }
}

// The selector's post kind opens the configuration of the post file picked
// with the mouse or typed and ended with the Enter key, and still chooses
// the post file afterwards.
TEST_F(PostConfigTest, ReachedFromTheFileSelectorsPostKind) {
  // T:\POSTS lists ".", "..", MILL; MILL is the third entry.
  const std::string clickOnMill = "click 141 150\n";
  struct Case {
    const char* name;
    std::string script;
    int16_t spindleSpeed;
  };
  const Case cases[] = {
      // The pick's click is still the last one when the form closes: it
      // is taken again and accepts the post file.
      {"picked with the mouse", clickOnMill + "key n\ntype 900\nkey enter\nkey enter\n", 900},
      {"typed and ended with Enter", "type MILL\nkey enter\nkey enter\n", 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.script);
    fs::remove_all(folder_.file("POSTS/MILL.CWP"));
    try {
      files::SelectFile(files::SelectorKind::PostFile);
    } catch (const testsupport::ScriptUsedUp&) {
      ADD_FAILURE() << "the selector did not end";
    }
    EXPECT_EQ(headless::stepsLeft(), 0u);
    EXPECT_EQ(ui::popupDepth(), 0);
    EXPECT_EQ(files::selectedName(), "T:\\POSTS\\MILL.PST");
    NciParameters expected = defaults;
    expected.spindleSpeed = c.spindleSpeed;
    EXPECT_EQ(configuration(), fileBytes(kOurText, expected));
  }
}

}  // namespace
