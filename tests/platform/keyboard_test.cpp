// The BIOS key buffer and the keyboard interrupt hook, fed by a headless
// script.
#include "platform/keyboard.h"

#include <vector>

#include <gtest/gtest.h>

#include "support/headless_session.h"

namespace {

class KeyboardTest : public ::testing::Test {
 protected:
  void TearDown() override { testsupport::stopHeadless(); }
};

std::vector<uint8_t>& hookBytes() {
  static std::vector<uint8_t> bytes;
  return bytes;
}
void recordByte(uint8_t b) {
  hookBytes().push_back(b);
}

TEST_F(KeyboardTest, KeysArriveOnlyWhenTheProgramWaits) {
  ASSERT_TRUE(testsupport::startHeadless("key a\ntype Hi\nkey F1\n"));
  // A poll in the middle of work sees nothing: the script's keys are for
  // the program's waits.
  EXPECT_FALSE(keyboard::keyWaiting());
  const keyboard::BiosKey expected[] = {{'a', 0x1E}, {'H', 0x23}, {'i', 0x17}, {0, 59}};
  for (const auto& key : expected) EXPECT_EQ(keyboard::readKey(), key);
  EXPECT_THROW(keyboard::readKey(), testsupport::ScriptUsedUp);
}

TEST_F(KeyboardTest, ConsoleReaderSplitsExtendedKeys) {
  ASSERT_TRUE(testsupport::startHeadless("key Up\nkey F2\nkey q\n"));
  const uint8_t expected[] = {0, 72, 0, 60, 'q'};
  for (uint8_t b : expected) EXPECT_EQ(keyboard::readConsoleChar(), b);
}

TEST_F(KeyboardTest, HookSeesMakeAndBreakCodesBeforeTheBuffer) {
  ASSERT_TRUE(testsupport::startHeadless("key Esc\nkey F6\nkey Up\n"));
  hookBytes().clear();
  keyboard::setScanHook(recordByte);
  EXPECT_EQ(keyboard::readKey(), (keyboard::BiosKey{27, 1}));
  EXPECT_EQ(keyboard::readKey(), (keyboard::BiosKey{0, 64}));
  EXPECT_EQ(keyboard::readKey(), (keyboard::BiosKey{224, 72}));
  keyboard::setScanHook(nullptr);
  const std::vector<uint8_t> expected = {0x01, 0x81, 64, 192, 0xE0, 0x48, 0xE0, 0xC8};
  EXPECT_EQ(hookBytes(), expected);
}

TEST_F(KeyboardTest, PollsStepDeliversAKeyInsideALongPass) {
  // A pass that never waits, only polls: the key comes at the fifth poll.
  ASSERT_TRUE(testsupport::startHeadless("polls 5\nkey Esc\n"));
  int pollsUntilKey = 0;
  while (!keyboard::keyWaiting() && pollsUntilKey < 100) ++pollsUntilKey;
  EXPECT_EQ(pollsUntilKey, 4);
  EXPECT_EQ(keyboard::readKey(), (keyboard::BiosKey{27, 1}));
}

TEST_F(KeyboardTest, BufferHoldsFifteenKeys) {
  ASSERT_TRUE(testsupport::startHeadless());
  for (int i = 0; i < 20; ++i) keyboard::pushKey({static_cast<uint8_t>('a' + i), 0});
  for (int i = 0; i < 15; ++i) EXPECT_EQ(keyboard::readKey().code, 'a' + i);
  EXPECT_FALSE(keyboard::keyWaiting());
}

}  // namespace
