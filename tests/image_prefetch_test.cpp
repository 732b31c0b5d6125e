// Loading on the decoding pool gives exactly what loading on one thread
// gives: on the test data set, the menus and each stage load with the pool
// and without it, and every image entry's handle, size and pixels and the
// log lines are compared. Damaged files decoded ahead fail as before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/save.h"
#include "platform/image_prefetch.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "support/processors.h"
#include "support/test_data.h"

namespace {

// What one entry holds after a load: handle, size and a digest of its pixels.
struct Loaded {
  Handle handle;
  int width, height;
  uint64_t digest;
  bool operator==(const Loaded&) const = default;
};

uint64_t PixelDigest(Handle h) {
  int w = 0, h2 = 0, pitch = 0;
  const uint32_t* px = LockImagePixels(h, &w, &h2, &pitch);
  if (px == nullptr) return 0;
  uint64_t d = 1469598103934665603ull;
  for (int y = 0; y < h2; ++y)
    for (int x = 0; x < w; ++x) d = (d ^ px[static_cast<size_t>(y) * pitch + x]) * 1099511628211ull;
  return d;
}

void Add(std::vector<Loaded>& out, const ImageEntry* entries, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const ImageEntry& e = entries[i];
    out.push_back({e.handle, e.width, e.height, e.handle > 0 ? PixelDigest(e.handle) : 0});
  }
}

// Handles are taken relative to the lowest one of the load: the numbers go on
// growing from load to load, the order within a load is what counts.
std::vector<Loaded> Snapshot() {
  std::vector<Loaded> out;
  Add(out, &catalogueImages[0][0], CATALOGUE_ROWS_MAX * CATALOGUE_CELLS_MAX);
  Add(out, &playerSheetImages[0][0], PLAYER_SHEET_COUNT * PLAYER_SHEET_CELLS);
  Add(out, cutInImages, CUT_IN_COUNT);
  Add(out, stageCutImages, STAGE_CUT_COUNT);
  Add(out, &enemySheetImages[0][0][0], ENEMY_SHEET_SLOTS * ENEMY_SHEET_ACTIONS * ENEMY_SHEET_FRAMES);
  Add(out, bgLayerImages, BG_LAYER_COUNT);
  Add(out, chipImages, CHIP_COUNT);
  Handle lowest = 0;
  for (const Loaded& l : out)
    if (l.handle > 0 && (lowest == 0 || l.handle < lowest)) lowest = l.handle;
  for (Loaded& l : out)
    if (l.handle > 0) l.handle -= lowest;
  return out;
}

struct Load {
  const char* name;
  int mode, state, stage;
};

class ImagePrefetch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(EnterTestData()); }
  void SetUp() override {
    ResetGameState();
    language = 1;
    configData.seLevel = 20;
  }
  void TearDown() override {
    SetImageDecodeThreads(0);
    DeleteAllImages(0);
    DeleteAllMasks();
    DeleteModel(skyDomeModel);
    DeleteAllSounds();
  }

  static std::vector<Loaded> LoadWith(int threads, const Load& l) {
    SetImageDecodeThreads(threads);
    gameState = l.state;
    stageNumber = l.stage;
    LoadResources(l.mode);
    return Snapshot();
  }
};

TEST_F(ImagePrefetch, EveryLoadGivesTheSameHandlesSizesAndPixelsOnThePoolAsOnOneThread) {
  const Load loads[] = {
      {"menus", RESOURCE_MODE_MENUS, STATE_TITLE, 0},   {"stage 0", RESOURCE_MODE_STAGE, STATE_STAGE, 0},
      {"stage 2", RESOURCE_MODE_STAGE, STATE_STAGE, 2}, {"stage 3", RESOURCE_MODE_STAGE, STATE_STAGE, 3},
      {"stage 6", RESOURCE_MODE_STAGE, STATE_STAGE, 6}, {"stage 9", RESOURCE_MODE_STAGE, STATE_STAGE, 9},
  };
  for (const Load& l : loads) {
    SCOPED_TRACE(l.name);
    // The same load twice on one thread first: a repeated load gives the same
    // handles, so a difference below is the pool's.
    const std::vector<Loaded> one = LoadWith(1, l);
    ASSERT_EQ(LoadWith(1, l), one);
    // The pool as its count drops and grows again (the threads past the
    // count sit idle, then take work again).
    for (int threads : {8, 2, 8}) {
      SCOPED_TRACE(threads);
      const long takenBefore = PrefetchedImagesTaken();
      const std::vector<Loaded> pool = LoadWith(threads, l);
      EXPECT_GT(PrefetchedImagesTaken() - takenBefore, 20) << "the pool decoded them";
      ASSERT_EQ(pool.size(), one.size());
      int images = 0;
      for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(pool[i], one[i]) << "entry " << i;
        images += one[i].handle > 0;
      }
      EXPECT_GT(images, 100);
    }
  }
}

TEST_F(ImagePrefetch, DamagedFilesFailAndAreLoggedInTheSameOrder) {
  const std::string folder = CopyTestData(TestDataCopy::kDeep);
  ASSERT_FALSE(folder.empty());
  ASSERT_EQ(chdir(folder.c_str()), 0);
  // A truncated catalogue sheet, a garbled background and a player sheet gone.
  auto cut = [&](const std::string& name, long keep) {
    const std::string path = folder + "/" + name;
    ASSERT_EQ(truncate(path.c_str(), keep), 0) << path << ": " << std::strerror(errno);
  };
  cut("Resource/e_ef_41.dat", 100);
  cut("Resource/bg02_03.dat", 0);
  ASSERT_EQ(std::remove((folder + "/Resource3/Player/PSTD.dat").c_str()), 0);
  const Load stage2 = {"stage 2", RESOURCE_MODE_STAGE, STATE_STAGE, 2};
  std::vector<std::string> logs[2];
  std::vector<Loaded> loaded[2];
  for (int k = 0; k < 2; ++k) {
    SetLogSink([](const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); },
               &logs[k]);
    loaded[k] = LoadWith(k == 0 ? 1 : 8, stage2);
    SetLogSink(nullptr, nullptr);
  }
  EXPECT_EQ(loaded[1], loaded[0]);
  EXPECT_EQ(logs[1], logs[0]);
  ASSERT_GE(logs[0].size(), 2u);
  EXPECT_EQ(bgLayerImages[3].width, 0);
  ASSERT_TRUE(EnterTestData());
}

// With no count set, the decoders are counted from the processors the game
// may run on (at least two, so that one decodes ahead), not the machine's.
TEST(ImageDecodeThreadCount, FollowsTheProcessorsAllowed) {
  if (std::getenv("GAME_DECODE_THREADS") != nullptr) GTEST_SKIP() << "GAME_DECODE_THREADS sets the count";
  const AllowedProcessors allowed;
  ASSERT_TRUE(allowed.found);
  SetImageDecodeThreads(0);
  ASSERT_TRUE(allowed.OnlyTheFirst());
  const int onOne = ImageDecodeThreads();
  ASSERT_TRUE(allowed.All());
  EXPECT_EQ(onOne, 2);
  EXPECT_EQ(ImageDecodeThreads(), std::clamp(allowed.Count(), 2, 64));
}

}  // namespace
