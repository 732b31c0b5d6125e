#include <gtest/gtest.h>

#include "frame/save.h"
#include "frontend/frontend.h"
#include "platform/input.h"

namespace {

// Each configured key drives its action's pad bit; a rebinding replaces the old key.
TEST(KeyBindings, KeysDriveTheirActionsPadBits) {
  ClearScriptedInput();
  ClearPadKeyMappings();
  for (int i = 0; i < 7; ++i) keyConfig.padMasks[i] = kDefaultPadMasks[i];
  for (int i = 0; i < 11; ++i) keyConfig.keyCodes[i] = kDefaultKeyCodes[i];
  ApplyKeyBindings();
  const struct {
    int key;
    uint32_t bit;
  } cases[] = {{200, 8}, {205, 4}, {208, 1}, {203, 2}, {44, 0x10}, {32, 0x200}, {1, 0x400}};
  for (const auto& c : cases) {
    SetScriptedKey(c.key, 1);
    EXPECT_EQ(GetPadInputBits(0x1001), c.bit) << "key " << c.key;
    EXPECT_EQ(GetPadInputBits(1), 0u) << "the pad alone does not see keys";
    SetScriptedKey(c.key, 0);
  }
  keyConfig.keyCodes[4] = 57;  // the first button moves from Z to Space
  ApplyKeyBindings();
  SetScriptedKey(44, 1);
  EXPECT_EQ(GetPadInputBits(0x1001), 0u);
  SetScriptedKey(44, 0);
  SetScriptedKey(57, 1);
  EXPECT_EQ(GetPadInputBits(0x1001), 0x10u);
  ClearScriptedInput();
  ClearPadKeyMappings();
}

}  // namespace
