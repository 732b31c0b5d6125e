// Pictures loaded in the background (LoadImageFile with the asynchronous
// switch on), on the test data set: the handle is given out at once and
// pending, draws nothing and has no size until the picture is handed over;
// then it holds exactly what a load on the game thread gives. A file that
// fails deletes its handle and logs one line naming it; deleting a handle while it loads, or loading again
// at once, is safe; many loads at once all end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/file_access.h"
#include "platform/handles.h"
#include "platform/image_prefetch.h"
#include "platform/log.h"
#include "platform/render.h"
#include "support/test_data.h"
#include "writers/archive_pack.h"

namespace {

// Pictures of the data set that the game loads in the background.
const char* const kPictures[] = {
    "Resource5\\Tutorial\\EN\\tutorial_01.dat",
    "Resource5\\EN\\bonus_03.dat",
    "Resource5\\EN\\tpc_st01.dat",
};

struct Picture {
  int width = 0, height = 0;
  uint64_t digest = 0;
  bool operator==(const Picture&) const = default;
};

Picture Read(Handle h) {
  Picture p;
  int pitch = 0;
  const uint32_t* px = LockImagePixels(h, &p.width, &p.height, &pitch);
  if (px == nullptr) return Picture{};
  p.digest = 1469598103934665603ull;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.digest = (p.digest ^ px[static_cast<size_t>(y) * pitch + x]) * 1099511628211ull;
  return p;
}

Handle LoadAsync(const char* path) {
  SetAsyncLoading(1);
  const Handle h = LoadImageFile(path);
  SetAsyncLoading(0);
  return h;
}

// What a load on the game thread gives for the file (its handle deleted again).
Picture LoadNow(const char* path) {
  const Handle h = LoadImageFile(path);
  const Picture p = Read(h);
  DeleteImage(h);
  return p;
}

class AsyncImageLoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(EnterTestData()); }
  void SetUp() override {
    SetAsyncImageLoads(1);
    images = CountLiveHandles(HandleKind::Image);
  }
  void TearDown() override {
    HoldAsyncImageLoads(0);
    WaitAsyncImageLoads();
    SetAsyncImageLoads(0);
  }
  int images = 0;
};

TEST_F(AsyncImageLoad, APendingLoadDrawsNothingThenHoldsWhatALoadNowGives) {
  const Handle target = CreateRenderTarget(32, 32);
  for (const char* path : kPictures) {
    SCOPED_TRACE(path);
    const Picture expected = LoadNow(path);
    ASSERT_GT(expected.width, 0);
    HoldAsyncImageLoads(1);
    const Handle h = LoadAsync(path);
    ASSERT_GT(h, 0);
    EXPECT_EQ(IsHandleLoading(h), 1);
    EXPECT_EQ(AsyncImageLoadsPending(), 1);
    int w = -1, ht = -1;
    EXPECT_EQ(GetImageSize(h, &w, &ht), -1);
    EXPECT_EQ(w, 0);
    // Drawing it draws nothing, even once its worker is done (still held).
    SetDrawTarget(target);
    ClearDrawTarget();
    const Picture blank = Read(target);
    SetBlendMode(BLEND_NONE, 255);
    DrawImage(0, 0, h, 0);
    PresentBackBuffer();
    EXPECT_EQ(IsHandleLoading(h), 1);
    EXPECT_EQ(Read(target), blank);

    HoldAsyncImageLoads(0);
    WaitAsyncImageLoads();
    EXPECT_EQ(IsHandleLoading(h), 0);
    EXPECT_EQ(AsyncImageLoadsPending(), 0);
    EXPECT_EQ(Read(h), expected);
    DrawImage(0, 0, h, 0);
    EXPECT_NE(Read(target), blank);
    // The load took one handle, as a load now does: the next one follows it.
    const Handle next = CreateImage(4, 4, 0);
    EXPECT_EQ(next, h + 1);
    DeleteImage(next);
    EXPECT_EQ(DeleteImage(h), 0);
  }
  SetDrawTarget(BACK_BUFFER);
  DeleteImage(target);
  EXPECT_EQ(CountLiveHandles(HandleKind::Image), images);
}

TEST_F(AsyncImageLoad, AFileThatFailsDeletesItsHandleAsALoadNowGivesNone) {
  char folder[] = "/tmp/async_image_load_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::vector<uint8_t> png;
  ASSERT_TRUE(ReadWholeFile(kPictures[0], png));
  struct Case {
    const char* name;
    size_t keep;  // bytes of the good picture kept; SIZE_MAX: not written
    const char* bytes;
  } cases[] = {
      {"missing.dat", SIZE_MAX, nullptr},
      {"empty.dat", 0, nullptr},
      {"truncated.dat", png.size() / 2, nullptr},
      {"header_only.dat", 40, nullptr},
      {"garbage.dat", 0, "not a picture at all, just words"},
  };
  std::vector<std::string> lines;
  SetLogSink([](const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); },
             &lines);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string(folder) + "/" + c.name;
    if (c.keep != SIZE_MAX) {
      FILE* f = std::fopen(path.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      if (c.bytes) std::fputs(c.bytes, f);
      std::fwrite(png.data(), 1, c.keep, f);
      std::fclose(f);
    }
    EXPECT_EQ(LoadImageFile(path.c_str()), -1);
    const size_t linesBefore = lines.size();
    const Handle h = LoadAsync(path.c_str());
    ASSERT_GT(h, 0);
    WaitAsyncImageLoads();
    EXPECT_EQ(IsHandleLoading(h), 0);
    EXPECT_EQ(GetHandleKind(h), HandleKind::Free);
    EXPECT_EQ(DeleteImage(h), -1);
    // The game cannot see the failure: one line names the file.
    ASSERT_EQ(lines.size(), linesBefore + 1);
    EXPECT_NE(lines.back().find(path), std::string::npos) << lines.back();
    std::remove(path.c_str());
  }
  SetLogSink(nullptr, nullptr);
  rmdir(folder);
  EXPECT_EQ(CountLiveHandles(HandleKind::Image), images);
}

TEST_F(AsyncImageLoad, DeletingWhileLoadingAndLoadingAgainAreSafe) {
  const Picture expected = LoadNow(kPictures[1]);
  // Held: the first load is surely still pending when it is deleted.
  HoldAsyncImageLoads(1);
  Handle shown = LoadAsync(kPictures[0]);
  const Handle first = shown;
  EXPECT_EQ(DeleteImage(shown), 0);
  EXPECT_EQ(IsHandleLoading(first), 0);
  shown = LoadAsync(kPictures[1]);
  EXPECT_NE(shown, first);
  EXPECT_EQ(AsyncImageLoadsPending(), 1);
  HoldAsyncImageLoads(0);
  WaitAsyncImageLoads();
  EXPECT_EQ(GetHandleKind(first), HandleKind::Free);
  EXPECT_EQ(Read(shown), expected);
  DeleteImage(shown);

  // Not held: pages turned as fast as the game turns them, each picture
  // deleted at once, wherever its worker is.
  for (int k = 0; k < 60; ++k) {
    shown = LoadAsync(kPictures[k % 3]);
    if (k % 4 == 3) IsHandleLoading(shown);
    DeleteImage(shown);
  }
  shown = LoadAsync(kPictures[1]);
  WaitAsyncImageLoads();
  EXPECT_EQ(Read(shown), expected);
  DeleteImage(shown);
  EXPECT_EQ(AsyncImageLoadsPending(), 0);
  EXPECT_EQ(CountLiveHandles(HandleKind::Image), images);

  // Deleting every image drops the loads in flight too.
  HoldAsyncImageLoads(1);
  for (int k = 0; k < 5; ++k) LoadAsync(kPictures[k % 3]);
  DeleteAllImages(0);
  EXPECT_EQ(AsyncImageLoadsPending(), 0);
  HoldAsyncImageLoads(0);
  WaitAsyncImageLoads();
  EXPECT_EQ(CountLiveHandles(HandleKind::Image), 0);
  images = 0;
}

TEST_F(AsyncImageLoad, ManyLoadsAtOnceAllEnd) {
  Picture expected[3];
  for (int i = 0; i < 3; ++i) expected[i] = LoadNow(kPictures[i]);
  std::vector<Handle> handles;
  for (int k = 0; k < 120; ++k) handles.push_back(LoadAsync(kPictures[k % 3]));
  EXPECT_LE(AsyncImageLoadsPending(), 120);
  for (int k = 0; k < 120; k += 7) DeleteImage(handles[k]);
  WaitAsyncImageLoads();
  EXPECT_EQ(AsyncImageLoadsPending(), 0);
  for (int k = 0; k < 120; ++k) {
    if (k % 7 == 0) {
      EXPECT_EQ(GetHandleKind(handles[k]), HandleKind::Free);
      continue;
    }
    EXPECT_EQ(IsHandleLoading(handles[k]), 0);
    EXPECT_EQ(Read(handles[k]), expected[k % 3]) << k;
    DeleteImage(handles[k]);
  }
  EXPECT_EQ(CountLiveHandles(HandleKind::Image), images);
}

TEST_F(AsyncImageLoad, PicturesInAnArchiveLoadInTheBackgroundWhileTheGameThreadReadsItToo) {
  namespace fs = std::filesystem;
  // The language folder packed alone as the archive that stands for Resource5.
  const fs::path data = fs::current_path();
  char made[] = "/tmp/async_image_load_XXXXXX";
  ASSERT_NE(mkdtemp(made), nullptr);
  const fs::path folder = made;
  std::vector<ArchivePackItem> items;
  std::string error;
  ASSERT_TRUE(CollectFolderItems((data / "Resource5" / "EN").c_str(), items, &error)) << error;
  for (ArchivePackItem& item : items) item.path = "EN/" + item.path;
  ArchivePackItem dir;
  dir.path = "EN";
  dir.isDirectory = true;
  items.insert(items.begin(), dir);
  std::vector<uint8_t> packed;
  ASSERT_TRUE(PackArchiveItems(items, ArchivePackOptions{}, packed, &error)) << error;
  FILE* f = std::fopen((folder / "Resource5.lhd").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(packed.data(), 1, packed.size(), f);
  std::fclose(f);

  const char* const pictures[] = {"Resource5\\EN\\bonus_03.dat", "Resource5\\EN\\tpc_st01.dat",
                                  "Resource5\\EN\\tpc_sk02.dat"};
  Picture expected[3];
  for (int i = 0; i < 3; ++i) expected[i] = LoadNow(pictures[i]);  // from the plain files
  fs::current_path(folder);
  SetArchiveKeyString(kGameArchiveKeyString);
  SetArchiveExtension(kGameArchiveExtension);
  std::vector<Handle> handles;
  for (int k = 0; k < 30; ++k) {
    handles.push_back(LoadAsync(pictures[k % 3]));
    EXPECT_EQ(LoadNow(pictures[(k + 1) % 3]), expected[(k + 1) % 3]) << k;  // while the workers read
  }
  WaitAsyncImageLoads();
  for (int k = 0; k < 30; ++k) {
    EXPECT_EQ(Read(handles[k]), expected[k % 3]) << k;
    DeleteImage(handles[k]);
  }
  PurgeUnusedArchives();
  EXPECT_EQ(CountOpenArchives(), 0);
  fs::current_path(data);
  fs::remove_all(folder);
}

// Background loads still end after the decoder count drops: the decoders past
// it take no work, so a load's one wake has to reach one within it.
TEST_F(AsyncImageLoad, LoadsEndAfterTheDecoderCountDrops) {
  SetImageDecodeThreads(8);
  DeleteImage(LoadAsync(kPictures[0]));  // the pool now has 8 decoders
  WaitAsyncImageLoads();
  SetImageDecodeThreads(2);
  for (int k = 0; k < 30; ++k) {
    const Handle h = LoadAsync(kPictures[k % 3]);
    WaitAsyncImageLoads();
    EXPECT_EQ(IsHandleLoading(h), 0) << k;
    DeleteImage(h);
  }
  SetImageDecodeThreads(0);
  EXPECT_EQ(CountLiveHandles(HandleKind::Image), images);
}

#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif
#else
constexpr bool kThreadSanitizer = false;
#endif

// A forked copy of the program loads on decoders of its own after the
// parent's have run.
TEST_F(AsyncImageLoad, AForkedCopyLoadsOnItsOwnDecoders) {
  if (kThreadSanitizer) GTEST_SKIP() << "ThreadSanitizer starts no threads in a copy forked from a threaded program";
  DeleteImage(LoadAsync(kPictures[0]));
  WaitAsyncImageLoads();
  EXPECT_EXIT(
      {
        alarm(60);  // a copy that waits for ever fails instead
        for (int k = 0; k < 3; ++k) {
          const Handle h = LoadAsync(kPictures[k]);
          WaitAsyncImageLoads();
          if (IsHandleLoading(h) != 0) std::_Exit(1);
          DeleteImage(h);
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(AsyncImageLoad, SwitchedOffForTestsTheLoadEndsAtOnce) {
  SetAsyncImageLoads(0);
  const Handle h = LoadAsync(kPictures[2]);
  EXPECT_EQ(IsHandleLoading(h), 0);
  EXPECT_EQ(Read(h), LoadNow(kPictures[2]));
  DeleteImage(h);
}

}  // namespace
