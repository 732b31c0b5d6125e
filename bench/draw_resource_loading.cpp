// How long LoadResources takes on the test data set, for the menus and for
// each stage, from plain folders and from archives, with the peak memory:
// the old path (one thread, every picture decoded by its own load with
// stb_image), then on one thread, on the decoding pool (the cores it may use)
// and on a pool of 2 threads with the game's PNG decoder, with the ratios of
// the old time to the others (medians of three loads each).
// The data set is written first by the gendata program (found beside this
// program's build folder, or given as the first argument).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "frame/frame_state.h"
#include "frame/save.h"
#include "platform/handles.h"
#include "platform/image_prefetch.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/render_internal.h"
#include "platform/trace.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

#include "bench_data.h"

namespace fs = std::filesystem;

namespace {

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

struct Step {
  const char* name;
  int mode, state, stage;
};

const Step kSteps[] = {
    {"menus", RESOURCE_MODE_MENUS, STATE_TITLE, 0},   {"stage 0", RESOURCE_MODE_STAGE, STATE_STAGE, 0},
    {"stage 1", RESOURCE_MODE_STAGE, STATE_STAGE, 1}, {"stage 2", RESOURCE_MODE_STAGE, STATE_STAGE, 2},
    {"stage 3", RESOURCE_MODE_STAGE, STATE_STAGE, 3}, {"stage 4", RESOURCE_MODE_STAGE, STATE_STAGE, 4},
    {"stage 5", RESOURCE_MODE_STAGE, STATE_STAGE, 5}, {"stage 6", RESOURCE_MODE_STAGE, STATE_STAGE, 6},
    {"stage 9", RESOURCE_MODE_STAGE, STATE_STAGE, 9}, {"menus", RESOURCE_MODE_MENUS, STATE_ENDING, 6},
};

double Load(const Step& s) {
  gameState = s.state;
  stageNumber = s.stage;
  const auto t0 = std::chrono::steady_clock::now();
  LoadResources(s.mode);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Files asked for by one load, and whether any was asked for twice.
void CountFiles(const Step& s, int* files, int* repeats) {
  SetDrawTraceEnabled(true);
  Load(s);
  std::set<std::string> seen;
  *files = 0;
  *repeats = 0;
  for (const DrawTraceEntry& e : GetDrawTrace()) {
    const std::string op = e.op;
    if (op != "LoadImageGrid" && op != "LoadImageFile" && op != "LoadTransitionMask" && op != "LoadModelFile") continue;
    std::string a = e.args;
    a = a.substr(0, a.find(','));
    ++*files;
    if (!seen.insert(a).second) ++*repeats;
  }
  SetDrawTraceEnabled(false);
}

double MedianLoad(const Step& s, int threads) {
  SetImageDecodeThreads(threads);
  std::vector<double> ms;
  for (int k = 0; k < 3; ++k) ms.push_back(Load(s));
  std::sort(ms.begin(), ms.end());
  return ms[1];
}

void Run(const char* label, const fs::path& folder) {
  fs::current_path(folder);
  const int pool = [] {
    SetImageDecodeThreads(0);
    return ImageDecodeThreads();
  }();
  std::printf("%s (%s); the pool has %d threads\n", label, folder.c_str(), pool);
  std::printf("  %-8s %9s %9s %9s %9s %7s %7s %7s %6s %6s %6s %8s %9s\n", "load", "old ms", "1 thr ms", "pool ms",
              "2 thr ms", "x 1 thr", "x pool", "x 2 thr", "files", "ahead", "twice", "images", "peak MB");
  for (const Step& s : kSteps) {
    render::SetLoadPngDecoder(render::PngDecoder::Stb);
    const double old = MedianLoad(s, 1);
    render::SetLoadPngDecoder(render::PngDecoder::Fast);
    const double one = MedianLoad(s, 1);
    const double two = MedianLoad(s, 2);
    const long takenBefore = PrefetchedImagesTaken();
    const double now = MedianLoad(s, 0);
    const long ahead = (PrefetchedImagesTaken() - takenBefore) / 3;
    int files = 0, repeats = 0;
    CountFiles(s, &files, &repeats);
    std::printf("  %-8s %9.1f %9.1f %9.1f %9.1f %7.2f %7.2f %7.2f %6d %6ld %6d %8d %9.1f\n", s.name, old, one, now, two,
                old / one, old / now, old / two, files, ahead, repeats, CountLiveHandles(HandleKind::Image),
                PeakKb() / 1024.0);
  }
  SetImageDecodeThreads(0);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path gendata = bench::FindGendata(argv[0], argc > 1 ? argv[1] : nullptr);
  const fs::path root = bench::TempFolder("resource_bench");
  if (gendata.empty() || root.empty()) return 1;
  const fs::path plain = root / "plain", packed = root / "archives";
  if (!bench::MakeDataSet(gendata, plain) || !bench::MakeDataSet(gendata, packed, "--archives")) return 1;
  SetLogToStderr(0);
  SetArchiveKeyString(kGameArchiveKeyString);
  SetArchiveExtension(kGameArchiveExtension);
  language = 1;
  configData.seLevel = 20;
  std::printf("LoadResources on the test data set (peak MB is the process's peak so far)\n");
  Run("plain folders", plain);
  DeleteAllImages(0);
  Run("archives", packed);
  fs::current_path("/");
  fs::remove_all(root);
  return 0;
}
