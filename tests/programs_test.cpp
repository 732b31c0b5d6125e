// The programs as a person starts them, each in a process of its own: the
// game where something it needs is missing (a display, its data), and the
// stage tools, which play a copy of the data set and must leave its Data as it
// was, and refuse a place that is no stage.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_data.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Finished {
  int status = -1;  // the exit status, 128 + the signal that ended it
  bool timedOut = false;
  std::string output;  // standard output and error
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

struct Launch {
  std::string program;
  std::vector<std::string> args;
  std::string folder;              // the working folder
  std::vector<std::string> unset;  // variables of the test's environment left out
  std::vector<std::string> set;    // NAME=value
  int limitSeconds = 300;          // then it is killed
};

std::string NameOf(const std::string& variable) { return variable.substr(0, variable.find('=')); }

Finished RunProgram(const Launch& l) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string name = NameOf(*e);
    const auto same = [&](const std::string& v) { return NameOf(v) == name; };
    if (std::find(l.unset.begin(), l.unset.end(), name) == l.unset.end() &&
        std::none_of(l.set.begin(), l.set.end(), same))
      env.emplace_back(*e);
  }
  env.insert(env.end(), l.set.begin(), l.set.end());
  std::vector<char*> envp, argv;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = l.args;
  args.insert(args.begin(), l.program);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  char outPath[] = "/tmp/programs_test_out_XXXXXX";
  const int out = mkstemp(outPath);
  Finished f;
  if (out < 0) return f;
  const pid_t pid = fork();
  if (pid < 0) {
    close(out);
    unlink(outPath);
    return f;
  }
  if (pid == 0) {
    dup2(out, 1);
    dup2(out, 2);
    const int none = open("/dev/null", O_RDONLY);
    dup2(none, 0);
    if (chdir(l.folder.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(l.limitSeconds);
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() > deadline) {
      f.timedOut = true;
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  f.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  close(out);
  std::ifstream in(outPath, std::ios::binary);
  f.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  unlink(outPath);
  return f;
}

// Every file below `folder` with its size and a hash of its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder, ec)) {
    std::string& seen = files[fs::relative(e.path(), folder).string()];
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    seen = std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
  }
  return files;
}

// An empty scratch folder, removed again by the test.
struct EmptyFolder {
  std::string path;
  EmptyFolder() {
    char pattern[] = "/tmp/programs_test_XXXXXX";
    if (mkdtemp(pattern) != nullptr) path = pattern;
  }
  ~EmptyFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

TEST(Programs, GameWithoutDisplaySaysSoAndStops) {
  // A console with a graphics device may show the game without X or Wayland.
  if (fs::exists("/dev/dri")) GTEST_SKIP() << "this machine has a DRM device";
  const std::string copy = CopyTestData(TestDataCopy::kLinked);
  ASSERT_FALSE(copy.empty());
  const auto before = FilesBelow(copy + "/Data");
  // No X or Wayland display; Wayland's library has nowhere to look (it would
  // print a line of its own), and an empty SDL_VIDEODRIVER chooses nothing.
  const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SDL_VIDEODRIVER",
                                              "XDG_RUNTIME_DIR"};
  const std::vector<std::string> environments[] = {
      {"SDL_AUDIODRIVER=dummy"},
      {"SDL_AUDIODRIVER=dummy", "XDG_RUNTIME_DIR=relative/folder"},
      {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER="},
  };
  for (const std::vector<std::string>& set : environments) {
    SCOPED_TRACE(set.back());
    const Finished f = RunProgram({GAME_PROGRAM, {}, copy, noDisplay, set, 10});
    ASSERT_FALSE(f.timedOut) << "the game ran on without a display";
    EXPECT_NE(f.status, 0);
    ASSERT_EQ(f.Lines().size(), 1u) << f.output;
    EXPECT_NE(f.output.find("No display"), std::string::npos) << f.output;
    EXPECT_NE(f.output.find("SDL_VIDEODRIVER=dummy"), std::string::npos) << f.output;
  }
  EXPECT_EQ(FilesBelow(copy + "/Data"), before);
}

TEST(Programs, GameWithoutDataSaysSoAndCreatesNothing) {
  const EmptyFolder empty;
  ASSERT_FALSE(empty.path.empty());
  const Finished f =
      RunProgram({GAME_PROGRAM, {}, empty.path, {}, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, 10});
  ASSERT_FALSE(f.timedOut) << "the game ran on without its data";
  EXPECT_NE(f.status, 0);
  ASSERT_EQ(f.Lines().size(), 1u) << f.output;
  EXPECT_NE(f.output.find("No game data in " + fs::canonical(empty.path).string()), std::string::npos) << f.output;
  EXPECT_TRUE(fs::is_empty(empty.path));
}

// One of the data folders or archives, in any letter case, is data enough:
// start-up goes on to the first frame.
TEST(Programs, GameStartsWithAnyOneOfItsDataInAnyCase) {
  for (const bool archive : {true, false}) {
    SCOPED_TRACE(archive ? "archive" : "folder");
    const EmptyFolder folder;
    ASSERT_FALSE(folder.path.empty());
    fs::copy(TestDataFolder() + "/Data", folder.path + "/Data", fs::copy_options::recursive);
    if (archive)
      std::ofstream(folder.path + "/mapdata.LHD") << "not an archive";
    else
      fs::create_directory_symlink(TestDataFolder() + "/Resource", folder.path + "/RESOURCE");
    const Finished f = RunProgram({GAME_PROGRAM,
                                   {},
                                   folder.path,
                                   {},
                                   {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "GAME_EXIT_AFTER_FIRST_FRAME=1"},
                                   120});
    EXPECT_EQ(f.status, 0) << f.output;
    EXPECT_NE(f.output.find("first frame"), std::string::npos) << f.output;
  }
}

TEST(Programs, StageToolsLeaveTheDataTheyPlayAsItWas) {
  const std::string copy = CopyTestData(TestDataCopy::kLinked);
  ASSERT_FALSE(copy.empty());
  const auto before = FilesBelow(copy + "/Data");
  ASSERT_FALSE(before.empty());
  const EmptyFolder out;
  // Entering a stage saves; the shot goes on into the stage clear and its results.
  const Finished shot = RunProgram({STAGE_SHOT_PROGRAM,
                                    {out.path + "/shot.png", "60"},
                                    copy,
                                    {},
                                    {"GAME_DATA_DIR=" + copy, "GAME_DEV_STAGE=0,0", "GAME_DEV_CLEAR_AT=20"}});
  EXPECT_EQ(shot.status, 0) << shot.output;
  EXPECT_TRUE(fs::exists(out.path + "/shot.png"));
  EXPECT_EQ(FilesBelow(copy + "/Data"), before) << "after stage_shot";
  const Finished viewer = RunProgram({STAGE_VIEWER_PROGRAM,
                                      {},
                                      copy,
                                      {},
                                      {"GAME_DATA_DIR=" + copy, "GAME_DEV_STAGE=3,0", "SDL_VIDEODRIVER=dummy",
                                       "SDL_AUDIODRIVER=dummy", "GAME_EXIT_AFTER_FIRST_FRAME=1"}});
  EXPECT_EQ(viewer.status, 0) << viewer.output;
  EXPECT_NE(viewer.output.find("first frame"), std::string::npos) << viewer.output;
  EXPECT_EQ(FilesBelow(copy + "/Data"), before) << "after the stage viewer";
}

TEST(Programs, StageToolsRefuseAPlaceThatIsNoStage) {
  for (const char* program : {STAGE_SHOT_PROGRAM, STAGE_VIEWER_PROGRAM}) {
    SCOPED_TRACE(program);
    const Finished f = RunProgram({program, {}, TestDataFolder(), {}, {"GAME_DEV_STAGE=7"}, 30});
    EXPECT_NE(f.status, 0);
    ASSERT_EQ(f.Lines().size(), 1u) << f.output;
    EXPECT_NE(f.output.find("no stage 7"), std::string::npos) << f.output;
    EXPECT_NE(f.output.find("stages 0 to 6 or 9"), std::string::npos) << f.output;
  }
}

}  // namespace
