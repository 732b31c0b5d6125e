// The platform's sound: decoding, the mixer, plays, volumes and handles,
// checked through the mixer's direct render without an audio device.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/file_access.h"
#include "platform/handles.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "platform/sound_decode.h"
#include "support/wav_builder.h"

namespace {

namespace fs = std::filesystem;

// A stereo 44.1 kHz WAV whose frame i holds (f(i), -f(i)).
template <typename F>
std::vector<uint8_t> StereoWav(int frames, F f) {
  // Samples are interleaved left then right for each frame, the layout MakeWav takes for two
  // channels; f is called twice per frame, so it must give the same value for the same i.
  std::vector<int16_t> s;
  for (int i = 0; i < frames; ++i) {
    s.push_back(static_cast<int16_t>(f(i)));
    s.push_back(static_cast<int16_t>(-f(i)));
  }
  return MakeWav(2, 16, 44100, s);
}

// The whole file is read into bytes; a missing fixture yields an empty vector, which is why
// callers assert the result is not empty before decoding it.
std::vector<uint8_t> Fixture(const char* name) {
  // The fuzz target's seeds double as fixtures (found from the source tree,
  // not from __FILE__, which a compiler cache may make relative).
  const fs::path path = fs::path(GAME_SOURCE_DIR) / "tests/fuzz/corpus/sound_decode_fuzz" / name;
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The buffer holds two int16 samples per frame, interleaved left and right, so Render(100) gives
// 200 samples and out[198] is the left sample of frame 99.
std::vector<int16_t> Render(int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  RenderSoundMix(out.data(), frames);
  return out;
}

// An empty vector counts as all zero.
bool AllZero(const std::vector<int16_t>& v) {
  for (int16_t s : v)
    if (s != 0) return false;
  return true;
}

class SoundPlatform : public ::testing::Test {
 protected:
  // Sounds left by earlier tests are deleted and the load mode is reset, so each test starts
  // decoded unless it switches; the working directory moves into a per-process temporary
  // directory, so relative names written by Write are the ones the load calls open.
  void SetUp() override {
    DeleteAllSounds(0);
    SetSoundLoadMode(SOUND_LOAD_DECODED);
    dir_ = fs::temp_directory_path() / ("sound_platform_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  // Sounds are deleted before the directory goes, and the old working directory is restored before
  // remove_all deletes the one the test ran in.
  void TearDown() override {
    DeleteAllSounds(0);
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  // Names are relative to the working directory set in SetUp; the temporary stream closes at the
  // end of the statement, so the file is complete before any load reads it.
  static void Write(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  fs::path dir_, old_;
};

// ---- decoding ----

TEST(SoundDecode, WavShapesDecodeToStereoAtTheMixerRate) {
  struct Case {
    int channels, bits, rate;
  };
  // Rates below, at and above 44100 Hz make the decoder both upsample and downsample, for each
  // channel count and sample width.
  const Case cases[] = {{1, 8, 44100},  {2, 8, 44100}, {1, 16, 44100}, {2, 16, 44100}, {1, 16, 22050},
                        {2, 16, 11025}, {1, 8, 8000},  {2, 16, 48000}, {1, 16, 32000}, {2, 8, 96000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.bits << "bit " << c.rate << "Hz");
    // A ramp in steps of 256, so 8-bit files hold it exactly; right = -left.
    const int frames = 1000;
    std::vector<int16_t> in;
    for (int i = 0; i < frames; ++i) {
      // The ramp wraps every 200 frames: frame 0 gives -25600 and frame 199 gives 25344, all
      // multiples of 256.
      const int v = (i % 200 - 100) * 256;
      in.push_back(static_cast<int16_t>(v));
      if (c.channels == 2) in.push_back(static_cast<int16_t>(-v));
    }
    const std::vector<uint8_t> file = MakeWav(c.channels, c.bits, c.rate, in);
    std::vector<int16_t> out;
    ASSERT_TRUE(DecodeWholeSound(file.data(), file.size(), out));
    // For 22050 Hz the ratio is 2, so 1000 source frames should give about 2000 output frames; the
    // tolerance of 1 + ratio allows one source frame of slack at the end.
    const double ratio = 44100.0 / c.rate;
    const size_t outFrames = out.size() / 2;
    EXPECT_NEAR(static_cast<double>(outFrames), frames * ratio, 1.0 + ratio);
    for (size_t k = 0; k < outFrames; ++k) {
      // Linear interpolation of a linear ramp is the ramp itself (within
      // rounding), except across the ramp's wrap.
      const double x = k / ratio;
      const int i = static_cast<int>(x);
      // Frames whose interpolation would read past the last source frame, or across the jump from
      // 25344 back to -25600, are skipped.
      if (i + 1 >= frames || (i + 1) % 200 == 0) continue;
      const double expected = ((i % 200 - 100) + (x - i)) * 256;
      ASSERT_NEAR(out[2 * k], expected, 1.0) << "frame " << k;
      if (c.channels == 2)
        ASSERT_NEAR(out[2 * k + 1], -expected, 1.0);
      else
        ASSERT_EQ(out[2 * k + 1], out[2 * k]);
    }
  }
}

TEST(SoundDecode, OggVorbisFixturesDecode) {
  struct Case {
    const char* name;
    int sourceFrames, sourceRate;
  };
  // 5513 frames at 22050 Hz should come out as about 11026 frames at the mixer rate, while the
  // 44100 Hz fixture keeps its 22050 frames.
  for (const Case& c : {Case{"tone_mono_22050.ogg", 5513, 22050}, Case{"tone_stereo_44100.ogg", 22050, 44100}}) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> file = Fixture(c.name);
    ASSERT_FALSE(file.empty());
    std::vector<int16_t> out;
    ASSERT_TRUE(DecodeWholeSound(file.data(), file.size(), out));
    EXPECT_NEAR(out.size() / 2.0, c.sourceFrames * 44100.0 / c.sourceRate, 3.0);
    // A sine of amplitude 0.5: its RMS is about 0.35 of full scale.
    double sum = 0;
    // Squares are summed over both channels; 0.5 / sqrt(2) is about 0.354 of full scale.
    for (int16_t s : out) sum += static_cast<double>(s) * s;
    EXPECT_NEAR(std::sqrt(sum / out.size()) / 32768.0, 0.354, 0.05);
  }
}

TEST(SoundDecode, BadDataFailsInBothLoadModes) {
  const std::vector<uint8_t> wav = StereoWav(100, [](int i) { return i; });
  const std::vector<uint8_t> ogg = Fixture("tone_stereo_44100.ogg");
  ASSERT_FALSE(ogg.empty());
  // v is taken by value, so each case patches its own copy and wav stays intact for the next one.
  auto withByte = [](std::vector<uint8_t> v, size_t at, uint8_t b) {
    v[at] = b;
    return v;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The patched offsets are fields of the standard WAV header: 20 the format tag (3 for float), 22
  // the channel count, 24 to 26 the low bytes of the sample rate, 34 the bits per sample. The text
  // case also holds the literal's terminating NUL.
  const std::vector<Case> cases = {
      {"one byte", {0x52}},
      {"text",
       std::vector<uint8_t>(std::begin("not a sound at all, just text"), std::end("not a sound at all, just text"))},
      {"WAV header cut", std::vector<uint8_t>(wav.begin(), wav.begin() + 30)},
      {"WAV data cut", std::vector<uint8_t>(wav.begin(), wav.end() - 50)},
      {"WAV without frames", MakeWav(1, 16, 44100, {})},
      {"WAV 24-bit", withByte(wav, 34, 24)},
      {"WAV three channels", withByte(wav, 22, 3)},
      {"WAV float", withByte(wav, 20, 3)},
      {"WAV rate 0", withByte(withByte(withByte(wav, 24, 0), 25, 0), 26, 0)},
      {"Ogg cut in its headers", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 200)},
      {"Ogg magic then garbage", std::vector<uint8_t>{'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  // Every bad input, and a null pointer with size 0, must give -1 in both load modes, and no
  // failed load may leave a sound handle alive.
  for (int mode : {SOUND_LOAD_DECODED, SOUND_LOAD_COMPRESSED}) {
    SetSoundLoadMode(mode);
    for (const Case& c : cases) {
      EXPECT_EQ(LoadSoundFromMemory(c.bytes.data(), c.bytes.size()), -1) << c.what << " mode " << mode;
    }
    EXPECT_EQ(LoadSoundFromMemory(nullptr, 0), -1);
  }
  EXPECT_EQ(CountLiveHandles(HandleKind::Sound), 0);
}

// ---- plays through the mixer ----

TEST_F(SoundPlatform, MissingFilesGiveMinusOne) {
  // A missing file, a null name, or an empty or missing part of an intro-loop pair all give -1,
  // and none leaves a live handle.
  EXPECT_EQ(LoadSoundFile("Resource\\SE\\nothing.wav", 3, -1), -1);
  Write("a.wav", StereoWav(10, [](int i) { return i; }));
  EXPECT_EQ(LoadIntroLoopSound("a.wav", "missing.wav"), -1);
  EXPECT_EQ(LoadIntroLoopSound("missing.wav", "a.wav"), -1);
  EXPECT_EQ(LoadSoundFile(nullptr), -1);
  Write("empty.wav", {});
  for (int mode : {SOUND_LOAD_DECODED, SOUND_LOAD_COMPRESSED}) {
    SetSoundLoadMode(mode);
    EXPECT_EQ(LoadSoundFile("empty.wav"), -1);
    EXPECT_EQ(LoadIntroLoopSound("a.wav", "empty.wav"), -1);
  }
  EXPECT_EQ(CountLiveHandles(HandleKind::Sound), 0);
}

TEST_F(SoundPlatform, IntroThenLoopJoinIsSampleExactInBothModes) {
  // Lengths that fit neither the mixer's blocks nor the stream ring.
  const int introFrames = 5001, loopFrames = 9001;
  // Intro frames are all positive and loop frames all negative, with no zeros, so a frame from the
  // wrong part or a silent gap fails on sign or value.
  auto intro = [](int i) { return 1000 + i % 20000; };
  auto loop = [](int i) { return -1000 - i % 20000; };
  Write("intro.bgm", StereoWav(introFrames, intro));
  Write("loop.bgm", StereoWav(loopFrames, loop));
  for (int mode : {SOUND_LOAD_DECODED, SOUND_LOAD_COMPRESSED}) {
    SCOPED_TRACE(mode);
    SetSoundLoadMode(mode);
    const Handle h = LoadIntroLoopSound("intro.bgm", "loop.bgm");
    ASSERT_NE(h, -1);
    ASSERT_EQ(StartSound(h, PLAY_BACKGROUND, 1), 0);
    // The render covers the intro, two full loop passes and 100 frames of a third, so both the
    // intro-to-loop join and the loop-to-loop wrap are checked.
    const int total = introFrames + 2 * loopFrames + 100;
    const std::vector<int16_t> out = Render(total);
    for (int k = 0; k < total; ++k) {
      // For example, frame 5001 expects loop(0) = -1000, and frame 14002 expects loop(0) again
      // after the wrap.
      const int v = k < introFrames ? intro(k) : loop((k - introFrames) % loopFrames);
      ASSERT_EQ(out[2 * k], v) << "frame " << k;
      ASSERT_EQ(out[2 * k + 1], -v) << "frame " << k;
    }
    EXPECT_EQ(IsSoundPlaying(h), 1);
    DeleteSoundHandle(h);
  }
}

TEST_F(SoundPlatform, StreamedPlaysMatchDecodedOnesForEveryFormat) {
  std::vector<int16_t> mono;
  // The values run from -10000 to 9999 in steps of 37, so neighbouring samples differ and a
  // shifted frame shows up.
  for (int i = 0; i < 3000; ++i) mono.push_back(static_cast<int16_t>((i * 37) % 20000 - 10000));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {{"wav mono 22050", MakeWav(1, 16, 22050, mono)},
                                   {"wav 8-bit 11025", MakeWav(1, 8, 11025, mono)},
                                   {"ogg mono 22050", Fixture("tone_mono_22050.ogg")},
                                   {"ogg stereo 44100", Fixture("tone_stereo_44100.ogg")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int16_t> expected;
    // The whole-file decode is the reference: a stream-mode play must resample and convert to
    // exactly the same samples.
    ASSERT_TRUE(DecodeWholeSound(c.bytes.data(), c.bytes.size(), expected));
    const int frames = static_cast<int>(expected.size() / 2);
    for (int mode : {SOUND_LOAD_DECODED, SOUND_LOAD_COMPRESSED}) {
      SCOPED_TRACE(mode);
      SetSoundLoadMode(mode);
      const Handle h = LoadSoundFromMemory(c.bytes.data(), c.bytes.size(), 1);
      ASSERT_NE(h, -1);
      // Looped twice over, so a streamed rewind must give the same frames again.
      ASSERT_EQ(StartSound(h, PLAY_LOOP, 1), 0);
      const std::vector<int16_t> out = Render(2 * frames);
      // k counts samples, not frames: 2 * frames frames hold 4 * frames samples, and the reference
      // repeats every frames * 2 samples.
      for (int k = 0; k < 2 * frames * 2; ++k) ASSERT_EQ(out[k], expected[k % (frames * 2)]) << "sample " << k;
      DeleteSoundHandle(h);
    }
  }
}

TEST_F(SoundPlatform, MixSumsVoicesWithVolumeAndClamps) {
  // Each file is 4000 frames of a constant left value with its negation on the right.
  auto dc = [](int value) { return StereoWav(4000, [value](int) { return value; }); };
  struct Case {
    int a, volumeA, b, volumeB, expectedLeft;
  };
  // expectedLeft is the sum of both voices after their gains, clamped to the int16 range.
  const Case cases[] = {
      {20000, 255, -5000, 255, 15000},     // plain sum, 255 unscaled
      {30000, 255, 30000, 255, 32767},     // clamped high
      {-30000, 255, -30000, 255, -32768},  // clamped low
      {20000, 0, 1234, 255, 1234},         // volume 0 is silent
      {20000, 300, 0, 255, 20000},         // above 255 clamps to 255
      {20000, -40, 0, 255, 0},             // below 0 clamps to silence
      {20000, 128, 0, 255, 20000 * SoundVolumeToGain(128) / 32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << "@" << c.volumeA << " + " << c.b << "@" << c.volumeB);
    const std::vector<uint8_t> fa = dc(c.a), fb = dc(c.b);
    const Handle a = LoadSoundFromMemory(fa.data(), fa.size(), 1);
    const Handle b = LoadSoundFromMemory(fb.data(), fb.size(), 1);
    EXPECT_EQ(SetSoundVolume(c.volumeA, a), 0);
    EXPECT_EQ(SetSoundVolume(c.volumeB, b), 0);
    StartSound(a, PLAY_BACKGROUND, 1);
    StartSound(b, PLAY_BACKGROUND, 1);
    // Both files outlast the 100 rendered frames; checking frames 0 and 99 shows the level is
    // steady rather than ramping.
    const std::vector<int16_t> out = Render(100);
    EXPECT_EQ(out[0], c.expectedLeft);
    EXPECT_EQ(out[198], c.expectedLeft);
    // Deleting between cases keeps earlier voices from adding into the next sum.
    DeleteAllSounds(0);
  }
}

TEST(SoundVolume, CurveRunsFromSilenceToFullScale) {
  // Volume 255 is 0 dB and gain 32768, the unscaled level; 0 is minus infinity and gain 0; 128 is
  // about -6 dB, near half amplitude; volumes outside 0 to 255 clamp to the ends.
  EXPECT_EQ(SoundVolumeToDecibels(255), 0.0);
  EXPECT_TRUE(std::isinf(SoundVolumeToDecibels(0)) && SoundVolumeToDecibels(0) < 0);
  EXPECT_NEAR(SoundVolumeToDecibels(128), -6.0, 0.1);
  EXPECT_EQ(SoundVolumeToGain(255), 32768);
  EXPECT_EQ(SoundVolumeToGain(0), 0);
  EXPECT_EQ(SoundVolumeToGain(1000), 32768);
  EXPECT_EQ(SoundVolumeToGain(-5), 0);
  // Both curves must rise strictly at every step from 0 to 255, so no two volumes sound the same.
  for (int v = 1; v <= 255; ++v) {
    ASSERT_GT(SoundVolumeToDecibels(v), SoundVolumeToDecibels(v - 1));
    ASSERT_GT(SoundVolumeToGain(v), SoundVolumeToGain(v - 1));
  }
}

TEST_F(SoundPlatform, PlayTypesBuffersStopAndResume) {
  const std::vector<uint8_t> file = StereoWav(1000, [](int i) { return 1000 + i; });
  // The sections below rely on the last argument 2 allowing at most two plays of this sound at
  // once.
  const Handle h = LoadSoundFromMemory(file.data(), file.size(), 2);
  ASSERT_NE(h, -1);

  // Background: once, then silence.
  StartSound(h, PLAY_BACKGROUND, 1);
  std::vector<int16_t> out = Render(1500);
  // Frame 999 holds 1000 + 999 = 1999, and frame 1000 lies past the sound's end, so it is silent.
  EXPECT_EQ(out[2 * 999], 1999);
  EXPECT_EQ(out[2 * 1000], 0);
  EXPECT_EQ(IsSoundPlaying(h), 0);

  // Loop: repeats.
  StartSound(h, PLAY_LOOP, 1);
  out = Render(2500);
  // Frame 2400 of a 1000-frame loop is source frame 400, which holds 1400.
  EXPECT_EQ(out[2 * 2400], 1400);
  EXPECT_EQ(IsSoundPlaying(h), 1);
  StopSoundPlayback(h);
  EXPECT_TRUE(AllZero(Render(100)));

  // Two buffers: a third start cuts the oldest play, so two sound at most.
  StartSound(h, PLAY_BACKGROUND, 1);
  Render(10);
  StartSound(h, PLAY_BACKGROUND, 1);
  StartSound(h, PLAY_BACKGROUND, 1);
  out = Render(1);
  // Without the cut, the play started 10 frames earlier would add 1010, giving 3010 instead of
  // 1000 + 1000.
  EXPECT_EQ(out[0], 2 * 1000);  // two fresh plays, the one at frame 10 was cut

  // One stop silences every play.
  StopSoundPlayback(h);
  EXPECT_EQ(IsSoundPlaying(h), 0);
  EXPECT_TRUE(AllZero(Render(10)));

  // From-start 0 resumes where the stop left the play and never adds a play.
  StartSound(h, PLAY_BACKGROUND, 1);
  Render(300);
  StopSoundPlayback(h);
  StartSound(h, PLAY_BACKGROUND, 0);
  StartSound(h, PLAY_BACKGROUND, 0);
  out = Render(1);
  // The play stopped after 300 frames resumes at source frame 300, which holds 1300; a second play
  // added by the repeated start would give 2600.
  EXPECT_EQ(out[0], 1300);
  // Only PLAY_BACKGROUND and PLAY_LOOP are accepted here; 2 is rejected with -1.
  EXPECT_EQ(StartSound(h, 2, 1), -1);  // no such play type
}

TEST_F(SoundPlatform, DeletingAPlayingSoundStopsAndFreesIt) {
  // Loaded with 3 as its last argument, so the two looped plays sound together and sum to 10000.
  const std::vector<uint8_t> file = StereoWav(20000, [](int) { return 5000; });
  // Image deletion and general handle deletion must both accept a sound handle, return 0 and stop
  // it like the sound call does.
  enum Way { kSoundCall, kImageDeletion, kGeneralDeletion, kDeleteAll };
  for (int mode : {SOUND_LOAD_DECODED, SOUND_LOAD_COMPRESSED}) {
    SetSoundLoadMode(mode);
    for (Way way : {kSoundCall, kImageDeletion, kGeneralDeletion, kDeleteAll}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " way " << way);
      const Handle h = LoadSoundFromMemory(file.data(), file.size(), 3);
      ASSERT_NE(h, -1);
      StartSound(h, PLAY_LOOP, 1);
      StartSound(h, PLAY_LOOP, 1);
      EXPECT_EQ(Render(50)[0], 10000);
      if (way == kSoundCall) DeleteSoundHandle(h);
      if (way == kImageDeletion) {
        EXPECT_EQ(DeleteImage(h), 0);
      }
      if (way == kGeneralDeletion) {
        EXPECT_EQ(DeleteHandle(h), 0);
      }
      if (way == kDeleteAll) DeleteAllSounds(0);
      // Whichever way was used, no sound handle stays live, the mixer is silent, and the old
      // handle answers -1.
      EXPECT_EQ(CountLiveHandles(HandleKind::Sound), 0);
      EXPECT_TRUE(AllZero(Render(2000)));
      EXPECT_EQ(IsSoundPlaying(h), -1);
      EXPECT_EQ(StartSound(h, PLAY_BACKGROUND, 1), -1);
    }
  }
}

TEST_F(SoundPlatform, OperationsOnHandlesThatAreNotSoundsDoNothing) {
  const std::vector<uint8_t> file = StereoWav(100, [](int) { return 7; });
  const Handle deleted = LoadSoundFromMemory(file.data(), file.size());
  DeleteSoundHandle(deleted);
  int dummy = 0;
  const Handle image = RegisterHandle(HandleKind::Image, &dummy);
  // -1, 0, a deleted sound, an image and the largest int are all handles that are not live sounds.
  for (Handle h : {Handle{-1}, Handle{0}, deleted, image, Handle{0x7FFFFFFF}}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(StartSound(h, PLAY_BACKGROUND, 1), -1);
    EXPECT_EQ(StopSoundPlayback(h), -1);
    EXPECT_EQ(SetSoundVolume(128, h), -1);
    EXPECT_EQ(IsSoundPlaying(h), -1);
    DeleteSoundHandle(h);
  }
  // DeleteSoundHandle on the image handle must not release it; it is released here instead.
  EXPECT_EQ(GetHandleKind(image), HandleKind::Image);  // not a sound: left alone
  ReleaseHandle(image);
  // Stopping the music player returns 0 even when nothing was started.
  EXPECT_EQ(StopMusicPlayer(), 0);
  EXPECT_TRUE(AllZero(Render(10)));
}

// A program that returns without shutting the device down still ends cleanly
// (the sound thread is stopped before the statics go).
TEST(SoundDeviceDeathTest, EndingWithoutShutdownExitsCleanly) {
  // The threadsafe style runs the child as a fresh process rather than a plain fork, so it starts
  // without threads left by earlier tests.
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (InitializeSoundDevice() != 0) std::_Exit(3);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// Runs last in this file's order: it opens a device.
TEST(SoundDevice, MissingDeviceIsLoggedOnceAndDummyDeviceWorks) {
  int lines = 0;
  // The lambda captures nothing, so it converts to a plain function pointer; user points at lines,
  // which counts each logged message.
  SetLogSink([](const char*, void* user) { ++*static_cast<int*>(user); }, &lines);
  SetLogToStderr(0);
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(InitializeSoundDevice(), -1);
  EXPECT_EQ(InitializeSoundDevice(), -1);
  // Two failed opens must log one line between them.
  EXPECT_EQ(lines, 1);
  // lines is local, so the sink is cleared before the test returns, and stderr logging is restored
  // for later output.
  SetLogSink(nullptr, nullptr);
  SetLogToStderr(1);

  // Everything still works without a device.
  SetSoundLoadMode(SOUND_LOAD_COMPRESSED);
  const std::vector<uint8_t> file = StereoWav(1000, [](int) { return 100; });
  Handle h = LoadSoundFromMemory(file.data(), file.size());
  // Start and stop must work on a compressed-mode sound while no device is open.
  EXPECT_EQ(StartSound(h, PLAY_LOOP, 1), 0);
  EXPECT_EQ(StopSoundPlayback(h), 0);

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // A failed driver name must not stop a later open with the dummy driver.
  ASSERT_EQ(InitializeSoundDevice(), 0);
  EXPECT_EQ(StartSound(h, PLAY_LOOP, 1), 0);
  EXPECT_EQ(SetSoundVolume(10, h), 0);
  EXPECT_EQ(IsSoundPlaying(h), 1);
  DeleteSoundHandle(h);
  ShutdownSoundDevice();
  // After the delete and the device shutdown, no sound handle is live.
  EXPECT_EQ(CountLiveHandles(HandleKind::Sound), 0);
}

}  // namespace
