#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/file_access.h"
#include "platform/input_backend.h"
#include "platform/render.h"
#include "platform/sound.h"

namespace {

WindowSettings DefaultSettings() {
  WindowSettings s{};
  s.width = 800;
  s.height = 450;
  s.colorBits = 32;
  s.refreshRate = 60;
  s.windowed = 1;
  s.scaleX = s.scaleY = 1.0;
  s.vsync = 1;
  s.cursorVisible = 1;
  s.codePage = 0;
  return s;
}

WindowSettings settings = DefaultSettings();
int forcedHeadless = 0;
bool eventsStarted = false;  // the event queue started for a headless run
bool failNextInitialize = false;
bool windowClosed = false;
bool videoStarted = false;  // SDL video subsystem running (SDL back end)
void (*restoreCallback)() = nullptr;

std::vector<DisplayModeSize> scriptedModes;
bool modesScripted = false;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int textureW = 0, textureH = 0;

bool Headless() {
  if (forcedHeadless) return true;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver && std::strcmp(driver, "dummy") == 0;
}

bool DriverChosenByUser() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver && *driver;
}

// Drivers SDL falls back to that show no window: an off-screen surface,
// nothing at all, nothing with console input.
bool ShowsNoWindow(const char* driver) {
  return SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0 ||
         SDL_strcasecmp(driver, "evdev") == 0;
}

// libwayland prints a line of its own when it has nowhere to look for a
// display (XDG_RUNTIME_DIR missing or no full path, WAYLAND_DISPLAY no full
// path, no WAYLAND_SOCKET); then the driver is not tried at all.
bool WaylandHasSomewhereToLook() {
  const char* socket = std::getenv("WAYLAND_SOCKET");
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return (socket && *socket) || (display && display[0] == '/') || (runtime && runtime[0] == '/');
}

// Unless the user named a driver, SDL is offered only those that show a
// window: by itself it would end on the off-screen one, and the game would
// run where nobody sees it. False when there is none to offer.
bool OfferWindowDrivers() {
  if (DriverChosenByUser()) return true;
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* driver = SDL_GetVideoDriver(i);
    if (!driver || ShowsNoWindow(driver)) continue;
    if (SDL_strcasecmp(driver, "wayland") == 0 && !WaylandHasSomewhereToLook()) continue;
    if (!list.empty()) list += ',';
    list += driver;
  }
  // Over the environment too: an empty SDL_VIDEODRIVER would otherwise stand.
  return !list.empty() && SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, list.c_str(), SDL_HINT_OVERRIDE) == SDL_TRUE;
}

bool StartVideo() {
  if (videoStarted) return true;
  if (!OfferWindowDrivers() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  videoStarted = true;
  return true;
}

void StopVideo() {
  if (!videoStarted) return;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted = false;
}

// GAME_EXIT_AFTER_FIRST_FRAME=1 (the start-up benchmark): the first presented
// frame prints the monotonic clock, the CPU time of this thread and of the
// whole process ("first frame <ns> <ns> <ns>") and ends the program at once,
// before anything is cleaned up.
void ExitIfFirstFrameWanted() {
  static const bool wanted = [] {
    const char* text = std::getenv("GAME_EXIT_AFTER_FIRST_FRAME");
    return text && std::strcmp(text, "1") == 0;
  }();
  if (!wanted) return;
  auto ns = [](clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
  };
  const long long now = ns(CLOCK_MONOTONIC);
  std::printf("first frame %lld %lld %lld\n", now, ns(CLOCK_THREAD_CPUTIME_ID), ns(CLOCK_PROCESS_CPUTIME_ID));
  std::fflush(stdout);
  std::_Exit(0);
}

// The picture the renderer finished: onto the window, letterboxed by the display area.
void ShowOnWindow(const uint32_t* argb, int w, int h, int pitchPixels, int nearest) {
  ++settings.presentCount;
  settings.lastPresentNearest = nearest;
  if (!renderer || !argb || w <= 0 || h <= 0) return;
  if (!texture || textureW != w || textureH != h) {
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    textureW = w;
    textureH = h;
    if (!texture) return;
  }
  SDL_UpdateTexture(texture, nullptr, argb, pitchPixels * 4);
  SDL_SetTextureScaleMode(texture, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);

  int outW = 0, outH = 0;
  if (SDL_GetRendererOutputSize(renderer, &outW, &outH) != 0 || outW <= 0 || outH <= 0) return;
  int ax1 = settings.areaX1, ay1 = settings.areaY1, ax2 = settings.areaX2, ay2 = settings.areaY2;
  if (ax2 <= ax1 || ay2 <= ay1) {
    ax1 = 0;
    ay1 = 0;
    ax2 = w;
    ay2 = h;
  }
  // The display area (ax1, ay1)-(ax2, ay2) of the back buffer fills the output.
  const double sx = static_cast<double>(outW) / (ax2 - ax1);
  const double sy = static_cast<double>(outH) / (ay2 - ay1);
  SDL_Rect dst;
  dst.x = static_cast<int>(std::lround(-ax1 * sx));
  dst.y = static_cast<int>(std::lround(-ay1 * sy));
  dst.w = static_cast<int>(std::lround(w * sx));
  dst.h = static_cast<int>(std::lround(h * sy));
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, &dst);
  SDL_RenderPresent(renderer);
}

void PresentToWindow(const uint32_t* argb, int w, int h, int pitchPixels, int nearest) {
  ShowOnWindow(argb, w, h, pitchPixels, nearest);
  ExitIfFirstFrameWanted();
}

void DestroyWindow() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  textureW = textureH = 0;
}

bool OpenWindow() {
  if (!StartVideo()) return false;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) InputOpenControllers();
  const int winW = std::max(1, static_cast<int>(std::lround(settings.width * settings.scaleX)));
  const int winH = std::max(1, static_cast<int>(std::lround(settings.height * settings.scaleY)));
  Uint32 flags = SDL_WINDOW_SHOWN;
  if (!settings.windowed) flags |= SDL_WINDOW_FULLSCREEN;
  window = SDL_CreateWindow(settings.captionSet ? settings.caption : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            winW, winH, flags);
  if (!window && !settings.windowed) {
    flags = SDL_WINDOW_SHOWN | SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH, flags);
  }
  if (!window) return false;
  if (!settings.windowed) {
    SDL_DisplayMode mode{};
    mode.w = settings.width;
    mode.h = settings.height;
    mode.refresh_rate = settings.refreshRate;
    SDL_SetWindowDisplayMode(window, &mode);
  }
  Uint32 rendererFlags = SDL_RENDERER_ACCELERATED;
  if (settings.vsync) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
  renderer = SDL_CreateRenderer(window, -1, rendererFlags);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return false;
  SDL_ShowCursor(settings.cursorVisible ? SDL_ENABLE : SDL_DISABLE);
  return true;
}

}  // namespace

int SetScreenMode(int width, int height, int colorBits, int refreshRate) {
  if (settings.initialized || width <= 0 || height <= 0) return -1;
  settings.width = width;
  settings.height = height;
  settings.colorBits = colorBits;
  settings.refreshRate = refreshRate;
  return 0;
}

int ChangeWindowMode(int windowed) {
  if (settings.initialized) return -1;
  settings.windowed = windowed ? 1 : 0;
  return 0;
}

int CountDisplayModes(int display) {
  if (modesScripted) return static_cast<int>(scriptedModes.size());
  if (Headless() || !StartVideo()) return 0;
  const int n = SDL_GetNumDisplayModes(display);
  return n < 0 ? 0 : n;
}

int GetDisplayModeInfo(int index, int* width, int* height) {
  int w = 0, h = 0, result = -1;
  if (modesScripted) {
    if (index >= 0 && index < static_cast<int>(scriptedModes.size())) {
      w = scriptedModes[index].width;
      h = scriptedModes[index].height;
      result = 0;
    }
  } else if (!Headless() && StartVideo()) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(0, index, &mode) == 0) {
      w = mode.w;
      h = mode.h;
      result = 0;
    }
  }
  if (width) *width = w;
  if (height) *height = h;
  return result;
}

int SetDisplayArea(int x1, int y1, int x2, int y2) {
  settings.areaX1 = x1;
  settings.areaY1 = y1;
  settings.areaX2 = x2;
  settings.areaY2 = y2;
  return 0;
}

int SetWindowScale(double xRate, double yRate) {
  if (!(xRate > 0)) return -1;
  settings.scaleX = xRate;
  settings.scaleY = yRate > 0 ? yRate : xRate;
  if (window && settings.windowed)
    SDL_SetWindowSize(window, static_cast<int>(std::lround(settings.width * settings.scaleX)),
                      static_cast<int>(std::lround(settings.height * settings.scaleY)));
  return 0;
}

int SetWaitForVSync(int on) {
  if (settings.initialized) return -1;
  settings.vsync = on ? 1 : 0;
  return 0;
}

int SetWindowIcon(int resourceId) {
  // The program carries no icon resources; the window keeps the desktop's default.
  settings.iconId = resourceId;
  return 0;
}

int SetStringEncoding(int codePage) {
  settings.codePage = codePage;
  return 0;
}

int SetWindowCaption(const char* utf8) {
  if (!utf8) return -1;
  std::strncpy(settings.caption, utf8, sizeof settings.caption - 1);
  settings.caption[sizeof settings.caption - 1] = '\0';
  settings.captionSet = 1;
  if (window) SDL_SetWindowTitle(window, settings.caption);
  return 0;
}

int SetCursorVisible(int visible) {
  settings.cursorVisible = visible ? 1 : 0;
  if (window) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  return 0;
}

int CheckDisplay() {
  if (Headless() || videoStarted) return 0;
  if (StartVideo()) {
    // Started again when the window opens: until then nothing differs from a
    // start without the check.
    StopVideo();
    return 0;
  }
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (DriverChosenByUser())
    std::fprintf(stderr,
                 "The video driver \"%s\" named by SDL_VIDEODRIVER did not start (%s); unset it to let the game "
                 "choose, or set SDL_VIDEODRIVER=dummy to run without a window.\n",
                 std::getenv("SDL_VIDEODRIVER"), SDL_GetError());
  else if ((x11 && *x11) || (wayland && *wayland))
    std::fprintf(stderr,
                 "No display could be opened (DISPLAY \"%s\", WAYLAND_DISPLAY \"%s\"): the game needs one to show "
                 "its window; to run without a window, set SDL_VIDEODRIVER=dummy.\n",
                 x11 ? x11 : "", wayland ? wayland : "");
  else
    std::fprintf(stderr,
                 "No display: the game needs one to show its window (an X11 or Wayland session, DISPLAY or "
                 "WAYLAND_DISPLAY set); to run without a window, set SDL_VIDEODRIVER=dummy.\n");
  return -1;
}

int InitializeKit() {
  if (failNextInitialize) {
    failNextInitialize = false;
    return -1;
  }
  if (settings.initialized) return 0;
  windowClosed = false;
  if (!Headless()) {
    if (!OpenWindow()) {
      DestroyWindow();
      InputCloseControllers();
      SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
      StopVideo();
      return -1;
    }
  }
  // Without a window, SDL's event queue still carries a quit request when the
  // process is asked to stop (SIGINT, SIGTERM).
  if (Headless() && SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) eventsStarted = true;
  settings.initialized = 1;
  SetBackBufferSize(settings.width, settings.height);
  SetPresentHook(PresentToWindow);
  InitializeSoundDevice();  // without a device the game runs in silence
  return 0;
}

int ShutdownKit() {
  if (settings.initialized) ShutdownSoundDevice();
  if (eventsStarted) {
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    eventsStarted = false;
  }
  SetPresentHook(nullptr);
  DestroyWindow();
  InputCloseControllers();
  if (videoStarted) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    StopVideo();
  }
  settings.initialized = 0;
  EndReadFileHandles();
  EndArchiveLayer();
  return 0;
}

int DisableSystemKeys(int on) {
  if (window) {
    if (on)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }
  return 0;
}

WindowId GetMainWindow() { return window ? reinterpret_cast<WindowId>(window) : (settings.initialized ? 1 : 0); }

int SetForegroundWindow(WindowId id) {
  if (window && id == reinterpret_cast<WindowId>(window)) SDL_RaiseWindow(window);
  return 0;
}

int SetDeviceRestoreCallback(void (*callback)()) {
  restoreCallback = callback;  // a software renderer never loses its pictures
  return 0;
}

int PumpMessages() {
  if (windowClosed) return -1;
  // Without a window, SDL's events still carry a quit request (Ctrl+C) once
  // another part of the platform has started them.
  if (window || SDL_WasInit(SDL_INIT_EVENTS) != 0) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT: windowClosed = true; break;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) windowClosed = true;
          if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) InputSetFocus(true);
          if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) InputSetFocus(false);
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
          InputSetPhysicalKey(PcKeyCodeFromScancode(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
          break;
        case SDL_CONTROLLERDEVICEADDED: InputControllerAdded(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: InputControllerRemoved(event.cdevice.which); break;
        default: break;
      }
    }
  }
  return windowClosed ? -1 : 0;
}

void SetHeadless(int headless) { forcedHeadless = headless ? 1 : 0; }

int IsHeadless() { return Headless() ? 1 : 0; }

void SetScriptedDisplayModes(const DisplayModeSize* modes, int count) {
  scriptedModes.clear();
  modesScripted = count >= 0;
  for (int i = 0; i < count && modes; ++i) scriptedModes.push_back(modes[i]);
}

void RequestWindowClose() { windowClosed = true; }

void FailNextInitialize() { failNextInitialize = true; }

const WindowSettings& GetWindowSettings() { return settings; }

void ResetWindowSettings() {
  if (settings.initialized) ShutdownKit();
  settings = DefaultSettings();
  windowClosed = false;
  failNextInitialize = false;
}
