// Linked into every test program: the tests run headless, and leaks inside
// system libraries the platform layer does not own are not ours to report.
#include <cstdlib>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libSDL2\n"
         "leak:libdbus\n"
         "leak:libfontconfig\n"
         "leak:libX11\n"
         "leak:libpulse\n"
         "leak:libasound\n";
}

namespace {

struct HeadlessEnvironment {
  HeadlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // ctest runs many test programs side by side: one drawing thread each
    // keeps them from crowding the machine. The drawing threads have their
    // own test, which sets its counts itself.
    setenv("GAME_RENDER_THREADS", "1", 0);
    // Pictures loaded in the background would turn up on whichever frame
    // their worker finishes: the tests compare frames, so they load at once.
    // The background loads have their own test, which turns them on.
    setenv("GAME_ASYNC_LOADS", "0", 0);
#ifdef GAME_SOURCE_DIR
    setenv("GAME_SOURCE_DIR", GAME_SOURCE_DIR, 0);
#endif
#ifdef GAME_BUILD_DIR
    setenv("GAME_BUILD_DIR", GAME_BUILD_DIR, 0);
#endif
  }
} headlessEnvironment;

}  // namespace
