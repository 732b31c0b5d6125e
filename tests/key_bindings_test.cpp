#include <gtest/gtest.h>

#include "frame/game_state.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "platform/input.h"

namespace {

// Each configured key drives its action's pad bit; a rebinding replaces the old key.
TEST(KeyBindings, KeysDriveTheirActionsPadBits) {
  ResetGameState();  // the default bindings
  ClearScriptedInput();
  ClearPadKeyMappings();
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
