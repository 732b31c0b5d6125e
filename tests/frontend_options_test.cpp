// The sound options and the key configuration driven headless with scripted
// hold counters, keys and pad bits, as main-loop screens and as pause pages:
// the level steps and their repeat, the volumes, the files written on the way
// out, the key and pad-button rebinding with its swaps and refusals, and what
// the key list draws.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "frontend/pause_pages.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "platform/trace.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "support/draw_trace.h"
#include "support/stage_harness.h"
#include "support/wav_builder.h"

namespace {

constexpr int KEY_A = 30, KEY_Z = 44, KEY_X = 45, KEY_SPACE = 57;

int32_t* const kHolds[] = {&holdUp,      &holdDown,    &holdLeft,    &holdRight,   &holdButton1, &holdButton2,
                           &holdButton3, &holdButton4, &holdButton5, &holdButton6, &holdButton7};

void ClearHolds() {
  for (int32_t* h : kHolds) *h = 0;
}

bool Played(int id) { return sePlayedThisFrame[id] != 0; }

// One frame of the screen (variant 0) or the pause page (variant 1) with one
// hold counter at `value` (nullptr: nothing held).
void Frame(int variant, bool keyConfig, int32_t* hold = nullptr, int value = 1) {
  ClearHolds();
  if (hold) *hold = value;
  ClearSoundsPlayedThisFrame();
  if (keyConfig)
    RunKeyConfig(variant);
  else
    RunSoundOptions(variant);
  ClearHolds();
}

std::vector<uint8_t> ReadFile(const char* path) {
  std::vector<uint8_t> bytes;
  FILE* f = std::fopen(path, "rb");
  if (!f) return bytes;
  int c;
  while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return bytes;
}

class Options : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness(true));
    ClearScriptedInput();
    SetSaveDefaults();
    for (int i = 0; i < 7; ++i) keyConfig.padMasks[i] = kDefaultPadMasks[i];
    for (int i = 0; i < 11; ++i) keyConfig.keyCodes[i] = kDefaultKeyCodes[i];
    ApplyKeyBindings();
    gameState = STATE_SOUND_OPTIONS;
    pausePage = PAUSE_SOUND_OPTIONS;
    G_TIME = 10;
    std::remove("Data/config.dat");
    std::remove("Data/key2.dat");
  }
  void TearDown() override {
    SetDrawTraceEnabled(false);
    ClearScriptedInput();
  }
  // A list of the key configuration open on `item`, ready for input.
  static void OpenList(bool keyboard, int item) {
    gameState = STATE_KEY_CONFIG;
    optionsItem = keyboard ? 1 : 0;
    Frame(0, true, &holdButton1);
    ASSERT_EQ(keyConfigEditing, 1);
    optionsItem = optionsPrevItem = item;
    Frame(0, true);
    Frame(0, true);
    ASSERT_GT(keyConfigFrames, 1);
  }
  // A list frame with keys and pad bits held as scripted (and the button
  // counters the caller sets).
  static void ListFrame(int32_t* hold = nullptr, int value = 1) { Frame(0, true, hold, value); }
};

TEST_F(Options, LevelVolumesAndSteps) {
  const struct { int level, volume; } volumes[] = {{0, 0}, {1, 1}, {2, 2}, {10, 63}, {20, 255}};
  for (const auto& v : volumes) EXPECT_EQ(SoundLevelVolume(v.level), v.volume) << v.level;

  const std::vector<uint8_t> wav = MakeWav(1, 16, 22050, std::vector<int16_t>(2000, 1000));
  bgmHandle = LoadSoundFromMemory(wav.data(), wav.size());
  ASSERT_GT(bgmHandle, 0);
  // Music level: right from 0 plays at volume 1 at once; the ends hold.
  configData.bgmLevel = 0;
  Frame(0, false, &holdRight);
  EXPECT_EQ(configData.bgmLevel, 1);
  EXPECT_EQ(GetSoundGain(bgmHandle), SoundVolumeToGain(1));
  Frame(0, false, &holdLeft);
  Frame(0, false, &holdLeft);
  EXPECT_EQ(configData.bgmLevel, 0);
  EXPECT_EQ(GetSoundGain(bgmHandle), 0);
  configData.bgmLevel = 19;
  Frame(0, false, &holdRight);
  Frame(0, false, &holdRight);
  EXPECT_EQ(configData.bgmLevel, 20);
  EXPECT_EQ(GetSoundGain(bgmHandle), SoundVolumeToGain(255));
  // The effect level goes to every effect handle.
  optionsItem = 1;
  seHandles[SE_JUMP] = LoadSoundFromMemory(wav.data(), wav.size());
  configData.seLevel = 5;
  Frame(0, false, &holdLeft);
  EXPECT_EQ(configData.seLevel, 4);
  EXPECT_EQ(GetSoundGain(seHandles[SE_JUMP]), SoundVolumeToGain(SoundLevelVolume(4)));
  DeleteSoundHandle(seHandles[SE_JUMP]);
  seHandles[SE_JUMP] = 0;
  DeleteSoundHandle(bgmHandle);
  bgmHandle = 0;
}

// A held right steps on its first frame, then after 24 frames only on frames
// whose clock is 1 mod 4: on the screen the clock runs, in the pause menu it
// stands still.
TEST_F(Options, HeldLevelRepeatsByTheClock) {
  const struct {
    int variant;
    int time;
    bool clockRuns;
    int expected;  // level after holding 1..40
  } cases[] = {{0, 0, true, 1 + 4}, {1, 1, false, 1 + 16}, {1, 2, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant * 10 + c.time);
    configData.bgmLevel = 0;
    optionsItem = 0;
    G_TIME = c.time;
    for (int hold = 1; hold <= 40; ++hold) {
      Frame(c.variant, false, &holdRight, hold);
      if (c.clockRuns) G_TIME += 1;
    }
    EXPECT_EQ(configData.bgmLevel, c.expected);
  }
}

TEST_F(Options, CursorWrapsAndBackJumpsToTheLastItem) {
  Frame(0, false, &holdUp);
  EXPECT_EQ(optionsItem, 3);
  EXPECT_TRUE(Played(SE_SELECT));
  Frame(0, false, &holdDown);
  EXPECT_EQ(optionsItem, 0);
  EXPECT_EQ(optionsSlide, 11);
  Frame(0, false, &holdButton2);
  EXPECT_EQ(optionsItem, 3);
  EXPECT_TRUE(Played(SE_CANCEL));
  EXPECT_EQ(gameState, STATE_SOUND_OPTIONS);  // back only moves the cursor
}

// Leaving the options writes the settings file (44 bytes) every time; the
// pause variant returns to the main page.
TEST_F(Options, LeavingWritesTheSettings) {
  for (int variant : {0, 1}) {
    SCOPED_TRACE(variant);
    std::remove("Data/config.dat");
    gameState = STATE_SOUND_OPTIONS;
    pausePage = PAUSE_SOUND_OPTIONS;
    configData.bgmLevel = 7 + variant;
    configData.seLevel = 3;
    optionsItem = 3;
    optionsFrames = 40;
    Frame(variant, false, &holdButton1);
    EXPECT_EQ(optionsItem, 0);
    EXPECT_TRUE(Played(SE_CANCEL));
    if (variant == 0) {
      EXPECT_EQ(gameState, STATE_TITLE);
      EXPECT_EQ(optionsFrames, 0);
    } else {
      EXPECT_EQ(pausePage, PAUSE_MAIN);
      EXPECT_EQ(pausePageFrames, -8);
      EXPECT_EQ(optionsFrames, 41);
    }
    const std::vector<uint8_t> bytes = ReadFile("Data/config.dat");
    ASSERT_EQ(bytes.size(), kConfigDataBytes);
    ConfigData read{};
    DecodeConfigData(bytes.data(), read);
    EXPECT_EQ(read.bgmLevel, 7 + variant);
    EXPECT_EQ(read.seLevel, 3);
    EXPECT_EQ(access("Data/config.dat.tmp", F_OK), -1);  // written beside and renamed over
  }
}

// Options item 2 opens the key menu on the list last shown; the key menu's
// back item returns to the options on item 2 and writes nothing.
TEST_F(Options, KeyMenuComesAndGoes) {
  for (int variant : {0, 1}) {
    SCOPED_TRACE(variant);
    keyConfigKeyboard = static_cast<uint8_t>(variant);
    gameState = STATE_SOUND_OPTIONS;
    pausePage = PAUSE_SOUND_OPTIONS;
    optionsItem = 2;
    Frame(variant, false, &holdButton1);
    if (variant == 0)
      EXPECT_EQ(gameState, STATE_KEY_CONFIG);
    else
      EXPECT_EQ(pausePage, PAUSE_KEY_CONFIG);
    EXPECT_EQ(optionsItem, variant);
    EXPECT_TRUE(Played(SE_ENTER));

    Frame(variant, true, &holdDown);
    Frame(variant, true, &holdDown);
    Frame(variant, true, &holdDown);
    EXPECT_EQ(optionsItem, variant);  // three items, cycled
    Frame(variant, true, &holdButton2);
    EXPECT_EQ(optionsItem, 2);
    Frame(variant, true, &holdButton1);
    if (variant == 0)
      EXPECT_EQ(gameState, STATE_SOUND_OPTIONS);
    else
      EXPECT_EQ(pausePage, PAUSE_SOUND_OPTIONS);
    EXPECT_EQ(optionsItem, 2);
    EXPECT_EQ(optionsPrevItem, 2);
    EXPECT_EQ(access("Data/key2.dat", F_OK), -1);
  }
}

TEST_F(Options, KeyboardListRebindsWithSwaps) {
  OpenList(true, ACTION_BUTTON1);
  EXPECT_EQ(screenshotKeyBound, 1);  // the hotkeys are off while keys are chosen
  EXPECT_EQ(pauseKeyBound, 1);
  // A button press starts the capture only from frame 4 of the list.
  keyConfigFrames = 2;
  SetScriptedPadBits(0x10);
  ListFrame(&holdButton1);
  EXPECT_EQ(keyCaptureActive, 0);
  ListFrame(&holdButton1, 2);
  ListFrame(&holdButton1);
  SetScriptedPadBits(0);
  ASSERT_EQ(keyCaptureActive, 1);
  EXPECT_EQ(keyCaptureAction, ACTION_BUTTON1);
  EXPECT_TRUE(Played(SE_ENTER));

  const struct {
    int action, key;
    int swappedAction;  // -1: no other action had the key
  } cases[] = {{ACTION_BUTTON1, KEY_SPACE, -1}, {ACTION_BUTTON2, KEY_A, ACTION_BUTTON4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    keyCaptureActive = 1;
    keyCaptureAction = c.action;
    keyConfigFrames = 2;
    const int old = keyConfig.keyCodes[c.action];
    SetScriptedKey(c.key, 1);
    ListFrame();
    SetScriptedKey(c.key, 0);
    ListFrame();
    EXPECT_EQ(keyCaptureActive, 0);
    EXPECT_EQ(keyConfig.keyCodes[c.action], c.key);
    if (c.swappedAction >= 0) {
      EXPECT_EQ(keyConfig.keyCodes[c.swappedAction], old);
    }
  }
  // The new key works at once.
  SetScriptedKey(KEY_SPACE, 1);
  EXPECT_EQ(GetPadInputBits(PAD_INPUT_KEY_PAD1), 0x10u);
  SetScriptedKey(KEY_SPACE, 0);

  // Leaving the list writes the key file and sets the hotkey flags from the keys.
  keyConfig.keyCodes[ACTION_BUTTON7] = 183;  // SysRq
  optionsItem = 11;
  ListFrame(&holdButton1);
  EXPECT_EQ(gameState, STATE_SOUND_OPTIONS);
  EXPECT_EQ(optionsItem, 2);
  EXPECT_EQ(screenshotKeyBound, 1);
  EXPECT_EQ(pauseKeyBound, 0);
  const std::vector<uint8_t> bytes = ReadFile("Data/key2.dat");
  ASSERT_EQ(bytes.size(), kKeyConfigBytes);
  KeyConfig read{};
  DecodeKeyConfig(bytes.data(), read);
  EXPECT_EQ(read.keyCodes[ACTION_BUTTON1], KEY_SPACE);
  EXPECT_EQ(read.keyCodes[ACTION_BUTTON7], 183);
}

TEST_F(Options, ReadPressedKeyReportsTheFirstNewKey) {
  SetScriptedKey(KEY_X, 1);
  SetScriptedKey(KEY_Z, 1);
  EXPECT_EQ(ReadPressedKey(), KEY_Z + 1);
  EXPECT_EQ(keyHoldFrames[KEY_X], 0);  // not counted on that frame
  EXPECT_EQ(ReadPressedKey(), KEY_X + 1);
  EXPECT_EQ(ReadPressedKey(), 0);
  EXPECT_EQ(keyHoldFrames[KEY_Z], 3);
  SetScriptedKey(KEY_Z, 0);
  SetScriptedKey(KEY_X, 0);
  EXPECT_EQ(ReadPressedKey(), 0);
  EXPECT_EQ(keyHoldFrames[KEY_Z], 0);
}

// The pad list binds the bit the pad holds, swapping with the action that had
// it; a bit that only a key drives is refused with cancel.
TEST_F(Options, PadListBindsOnlyThePadsOwnButtons) {
  const struct {
    bool fromPad;
    uint32_t bit;
    int32_t masks[7];
    bool entered;
  } cases[] = {
      {true, 0x40, {0x40, 0x20, 0x10, 0x80, 0x100, 0x200, 0x400}, true},
      {true, 0x8000, {0x8000, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400}, true},
      {false, 0x20, {0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bit);
    SetUp();
    OpenList(false, ACTION_BUTTON1);
    if (c.fromPad)
      SetScriptedPadBits(c.bit);
    else
      SetScriptedKey(KEY_X, 1);  // button 2's key
    ListFrame(&holdButton2);
    ClearScriptedInput();
    for (int i = 0; i < 7; ++i) EXPECT_EQ(keyConfig.padMasks[i], c.masks[i]) << i;
    EXPECT_EQ(Played(SE_ENTER), c.entered);
    EXPECT_EQ(Played(SE_CANCEL), !c.entered);
  }
  // The directions have no row in the pad list.
  SetUp();
  OpenList(false, ACTION_BUTTON1);
  ListFrame(&holdUp);
  EXPECT_EQ(optionsItem, 11);
  ListFrame(&holdDown);
  EXPECT_EQ(optionsItem, ACTION_BUTTON1);
}

TEST_F(Options, KeyNamesAndButtonNumbers) {
  EXPECT_STREQ(KeyName(30), "A");
  EXPECT_STREQ(KeyName(57), "SPACE");
  EXPECT_STREQ(KeyName(221), "APPS");
  for (int code : {0, 13, 40, 41, 222, 255}) EXPECT_EQ(KeyName(code), nullptr) << code;
  const struct {
    int32_t mask;
    int number;
  } buttons[] = {{0x10, 1}, {0x800, 8}, {0x80000, 16}, {0x8, 0}, {0x30, 0}, {0x100000, 0}, {-1, 0}};
  for (const auto& b : buttons) EXPECT_EQ(PadButtonNumber(b.mask), b.number) << b.mask;

  // Drawn: one glyph for A, five key caps for SPACE, nothing for code 13.
  gameState = STATE_KEY_CONFIG;
  LoadResources(RESOURCE_MODE_MENUS);
  const struct {
    int code;
    int glyphs, caps;
  } names[] = {{30, 1, 0}, {57, 0, 5}, {13, 0, 0}};
  for (const auto& n : names) {
    SCOPED_TRACE(n.code);
    keyConfigKeyboard = 1;
    keyConfigEditing = 1;
    optionsItem = 11;
    optionsFrames = 20;
    for (int& code : keyConfig.keyCodes) code = 13;
    keyConfig.keyCodes[ACTION_BUTTON3] = n.code;
    SetDrawTraceEnabled(true);
    Frame(1, true);
    int glyphs = 0, caps = 0;
    for (const TracedDraw& d : TracedDraws([](Handle) { return std::string(); })) {
      if (d.op == "DrawImageRotated" && d.args[0] == 598 && d.args[1] == 80 + 30 * ACTION_BUTTON3) ++glyphs;
      if (d.op == "DrawImageStretched" && d.args[1] == 66 + 30 * ACTION_BUTTON3) ++caps;
    }
    SetDrawTraceEnabled(false);
    EXPECT_EQ(glyphs, n.glyphs);
    EXPECT_EQ(caps, n.caps);
  }
}

// The captured row blinks: 255 - 255 sin(12 k half-degrees), every other row 160.
TEST_F(Options, CapturedRowBlinks) {
  keyCaptureActive = 1;
  keyCaptureAction = 5;
  optionsItem = 5;
  const struct { int frames, alpha; } cases[] = {{0, 255}, {15, 0}, {30, 255}};
  for (const auto& c : cases) {
    keyConfigFrames = c.frames;
    EXPECT_NEAR(KeyListRowAlpha(5), c.alpha, 1) << c.frames;
    EXPECT_EQ(KeyListRowAlpha(4), 160);
  }
  keyCaptureActive = 0;
  EXPECT_EQ(KeyListRowAlpha(5), 255);
  EXPECT_EQ(KeyListRowAlpha(4), 160);
}

}  // namespace
