/*
 * Gives each loader test a freshly reset game and an empty temporary working folder, sends log
 * lines into the fixture's `log` vector and turns the draw trace on. TearDown undoes these steps,
 * returns to the old folder and deletes the scratch one. Calls and Paths filter the recorded draw
 * trace by operation name. WriteImage makes a picture file by clearing a render target and saving
 * it as PNG.
 */
#include "support/scratch_loading.h"

#include <unistd.h>

#include <algorithm>

#include "frame/game_state.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/trace.h"

namespace fs = std::filesystem;

namespace {

// The sink receives no per-test context (nullptr is passed), so it reaches the current fixture's
// vector through this pointer; lines logged while it is null are dropped.
std::vector<std::string>* capturedLog = nullptr;

void CaptureLog(const char* line, void*) {
  if (capturedLog) capturedLog->push_back(line);
}

}  // namespace

void ScratchLoading::SetUp() {
  ResetGameState();
  oldDir = fs::current_path();
  // mkdtemp rewrites the six X's in place, so this must be a writable array; afterwards it holds
  // the created folder's name.
  char tmpl[] = "/tmp/scratch_loading_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir = tmpl;
  fs::current_path(dir);
  capturedLog = &log;
  SetLogSink(CaptureLog, nullptr);
  SetLogToStderr(0);
  SetDrawTraceEnabled(true);
}

void ScratchLoading::TearDown() {
  DeleteAllImages(0);
  SetDrawTraceEnabled(false);
  SetLogSink(nullptr, nullptr);
  SetLogToStderr(1);
  capturedLog = nullptr;
  // The old folder is restored before the scratch folder is removed, so the process is never left
  // inside a deleted folder.
  fs::current_path(oldDir);
  fs::remove_all(dir);
}

std::vector<std::string> ScratchLoading::Calls(const char* op) {
  std::vector<std::string> out;
  for (const DrawTraceEntry& e : GetDrawTrace())
    if (std::string(e.op) == op) out.push_back(e.args);
  return out;
}

std::vector<std::string> ScratchLoading::Paths(const char* op) {
  std::vector<std::string> out = Calls(op);
  // "a/b.png,0,0" becomes "a/b.png"; with no comma, find gives npos and substr keeps the whole
  // string.
  for (std::string& a : out) a = a.substr(0, a.find(','));
  return out;
}

void ScratchLoading::WriteImage(std::string gamePath, int w, int h) {
  // The converted path is used both for the folders and for the save: "Pic\\Bg\\a.png" creates
  // dir/Pic/Bg.
  std::replace(gamePath.begin(), gamePath.end(), '\\', '/');
  fs::create_directories((dir / gamePath).parent_path());
  Handle t = CreateRenderTarget(w, h);
  SetDrawTarget(t);
  ClearDrawTarget();
  SaveDrawTargetAsPng(gamePath.c_str(), 0, 0, w, h);
  DeleteImage(t);
}
