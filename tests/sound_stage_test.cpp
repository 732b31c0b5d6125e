// The game's sound effects and music: the level volumes, the once-per-frame
// effect latch, and which files a piece of music is made from.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "platform/handles.h"
#include "platform/sound.h"
#include "stage/sound.h"
#include "support/wav_builder.h"

namespace {

namespace fs = std::filesystem;

// A stereo 44.1 kHz 16-bit WAV of `frames` frames; frame i holds f(i) twice.
template <typename F>
std::vector<uint8_t> Wav(int frames, F f) {
  std::vector<int16_t> s;
  for (int i = 0; i < frames; ++i) s.insert(s.end(), 2, static_cast<int16_t>(f(i)));
  return MakeWav(2, 16, 44100, s);
}

std::vector<int16_t> Render(int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  RenderSoundMix(out.data(), frames);
  return out;
}

class GameSound : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sound_stage_" + std::to_string(getpid()));
    fs::create_directories(dir_ / "Resource" / "BGM");
    old_ = fs::current_path();
    fs::current_path(dir_);
    DeleteAllSounds(0);
    ResetGameState();
    configData.seLevel = 20;
    configData.bgmLevel = 20;
    SetSoundLoadMode(SOUND_LOAD_DECODED);
  }
  void TearDown() override {
    DeleteAllSounds(0);
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  static void Write(const char* path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  fs::path dir_, old_;
};

TEST(GameSoundVolume, LevelsFollowTheSquareLaw) {
  const int expected[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 5}, {10, 63}, {19, 230}, {20, 255}};
  for (const auto& [level, volume] : expected) EXPECT_EQ(SoundLevelVolume(level), volume) << "level " << level;
}

TEST(GameSoundIds, NamesMatchTheEffectFiles) {
  const std::pair<int, const char*> rows[] = {
      {SE_SELECT, "select"},       {SE_EDEAD, "edead"},         {SE_ACT08, "act08"},    {SE_ACT25, "act25"},
      {SE_HIT01, "hit01"},         {SE_SHOT21, "shot21"},       {SE_SHOT22, "shot22"},  {SE_SPEL01, "spel01"},
      {SE_AMU_BREAK, "amu_break"}, {SE_STYLE_SEL, "style_sel"}, {SE_THUNDER, "thunder"}};
  for (const auto& [id, name] : rows) EXPECT_STREQ(soundEffectNames[id], name) << id;
}

TEST_F(GameSound, AnEffectStartsAtMostOncePerFrameAndRestartsInTheNext) {
  constexpr int kHit00 = SE_HIT00;
  const std::vector<uint8_t> ramp = Wav(5000, [](int i) { return i; });
  seHandles[kHit00] = LoadSoundFromMemory(ramp.data(), ramp.size(), 3);
  ASSERT_NE(seHandles[kHit00], -1);

  EXPECT_EQ(PlaySoundEffect(kHit00, PLAY_BACKGROUND), 1);
  EXPECT_EQ(PlaySoundEffect(kHit00, PLAY_BACKGROUND), 0);
  std::vector<int16_t> out = Render(100);
  EXPECT_EQ(out[2 * 99], 99);  // one play, not two summed

  // The next frame: the latch is cleared and the effect starts over, alone.
  ClearSoundsPlayedThisFrame();
  EXPECT_EQ(PlaySoundEffect(kHit00, PLAY_BACKGROUND), 1);
  out = Render(10);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[2 * 9], 9);

  // Effects off: every request says 1 and nothing plays or latches.
  ClearSoundsPlayedThisFrame();
  StopSoundPlayback(seHandles[kHit00]);
  configData.seLevel = 0;
  EXPECT_EQ(PlaySoundEffect(kHit00, PLAY_BACKGROUND), 1);
  EXPECT_EQ(PlaySoundEffect(kHit00, PLAY_BACKGROUND), 1);
  EXPECT_EQ(sePlayedThisFrame[kHit00], 0);
  EXPECT_EQ(IsSoundPlaying(seHandles[kHit00]), 0);

  // Ids without a loaded effect (handle 0) play nothing and still latch.
  configData.seLevel = 12;
  EXPECT_EQ(PlaySoundEffect(100, PLAY_BACKGROUND), 1);
  EXPECT_EQ(PlaySoundEffect(100, PLAY_BACKGROUND), 0);
  EXPECT_EQ(PlaySoundEffect(-1, PLAY_BACKGROUND), 0);
  EXPECT_EQ(PlaySoundEffect(SE_SLOTS, PLAY_BACKGROUND), 0);
}

TEST_F(GameSound, MusicFileNames) {
  char intro[64], loop[64];
  FormatMusicPaths(97, 2, intro, loop, sizeof intro);
  EXPECT_STREQ(intro, "Resource\\BGM\\97.bgm");
  EXPECT_STREQ(loop, "");
  FormatMusicPaths(5, 2, intro, loop, sizeof intro);
  EXPECT_STREQ(intro, "Resource\\BGM\\05_2.bgm");
  EXPECT_STREQ(loop, "Resource\\BGM\\05_2b.bgm");
  FormatMusicPaths(98, 1, intro, loop, sizeof intro);
  EXPECT_STREQ(intro, "Resource\\BGM\\98_1.bgm");
  EXPECT_STREQ(loop, "Resource\\BGM\\98_1b.bgm");
}

TEST_F(GameSound, PlayBgmReplacesTheMusicAndPicksItsFiles) {
  Write("Resource/BGM/05_1.bgm", Wav(100, [](int) { return 1000; }));
  Write("Resource/BGM/05_1b.bgm", Wav(100, [](int) { return 2000; }));
  Write("Resource/BGM/97.bgm", Wav(100, [](int) { return 3000; }));
  Write("Resource/BGM/97_1.bgm", Wav(100, [](int) { return 4000; }));
  Write("Resource/BGM/97_1b.bgm", Wav(100, [](int) { return 4000; }));

  // An intro and a loop that repeats.
  PlayBgm(5, 1);
  ASSERT_NE(bgmHandle, -1);
  std::vector<int16_t> out = Render(350);
  EXPECT_EQ(out[2 * 99], 1000);
  EXPECT_EQ(out[2 * 100], 2000);
  EXPECT_EQ(out[2 * 349], 2000);

  // 97 is one file; the old music is gone.
  const Handle old = bgmHandle;
  PlayBgm(97, 1);
  EXPECT_EQ(IsSoundPlaying(old), -1);
  EXPECT_EQ(CountLiveHandles(HandleKind::Sound), 1);
  out = Render(150);
  EXPECT_EQ(out[0], 3000);
  EXPECT_EQ(out[2 * 149], 0);  // played once

  // The music level sets the volume; level 1 is volume 1, not silence.
  configData.bgmLevel = 10;
  PlayBgm(5, 1);
  EXPECT_EQ(Render(1)[0], 1000 * SoundVolumeToGain(63) / 32768);
  configData.bgmLevel = 1;
  PlayBgm(5, 1);
  EXPECT_EQ(Render(1)[0], 1000 * SoundVolumeToGain(1) / 32768);

  // Missing music: a failed handle, silence, and the next change still works.
  PlayBgm(3, 2);
  EXPECT_EQ(bgmHandle, -1);
  EXPECT_EQ(CountLiveHandles(HandleKind::Sound), 0);
  PlayBgm(5, 1);
  EXPECT_NE(bgmHandle, -1);
}

}  // namespace
