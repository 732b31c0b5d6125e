/*
 * Brings the game from launch to its main loop. GameMain first requires game data in the working
 * folder and a usable display. StartGame then reads the launch settings, running the setup program
 * and reading them again when asked, and loads the other save files over the built-in defaults. It
 * uses launchConfig to pick the screen mode before the platform kit starts. Once the kit is up it
 * makes the fourteen draw targets, digit glyphs, fonts, menu resources, colours, camera and key
 * bindings, and at the end swaps the starting caption for the title caption.
 */
#include "frame/startup.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "archive/archive.h"
#include "archive/font.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "platform/window.h"
#include "stage/message.h"

ImageEntry numberGlyphs[kNumberGlyphCount];
ImageEntry numberGlyphsLarge[kNumberGlyphLargeCount];

void ResetStartupState() {
  ResetGlobal(numberGlyphs);
  ResetGlobal(numberGlyphsLarge);
}

namespace {

const char* const kStartingCaptions[4] = {"--初期化中--", "Initializing...", "Initializing...", "Initializing..."};
const char* const kTitleCaptions[4] = {"Corvane", "Corvane", "Corvane", "Corvane"};

// The fourteen draw targets, in the order they are made.
struct TargetSpec {
  Handle* target;
  int width;
  int height;
  int alpha;
};
// StartGame writes each new target's handle into the global the entry points to. Alpha is 1 only
// for screenAlphaA, screenAlphaB and screenSquareA; the rest are made with the alpha flag off.
const TargetSpec kTargets[] = {
    {&screenMain, 800, 450, 0},   {&screenCopy, 800, 450, 0},    {&screenStage, 800, 450, 0},
    {&screenFxA, 800, 450, 0},    {&screenFxB, 800, 450, 0},     {&screenBlur, 800, 450, 0},
    {&screenSmallA, 100, 56, 0},  {&screenSmallB, 100, 56, 0},   {&screenAlphaA, 800, 450, 1},
    {&screenAlphaB, 800, 450, 1}, {&screenSquareA, 512, 512, 1}, {&screenSquareB, 512, 512, 0},
    {&screenThumbA, 272, 168, 0}, {&screenThumbB, 272, 168, 0},
};

int FindRow(int first, int last) {
  const int n = CountDisplayModes(0);
  for (int i = 0; i < n; ++i) {
    int w = 0, h = 0;
    if (GetDisplayModeInfo(i, &w, &h) != 0) continue;
    for (int r = first; r <= last; ++r)
      if (resolutionTable[r].width == w && resolutionTable[r].height == h) return r;
  }
  return 0;
}

// Fills entries with each cell's handle and size. The scratch array holds only kNumberGlyphCount
// (67) handles, so cells must not exceed that; the two calls pass 67 and 15. Handles start as
// NO_IMAGE and sizes as 0 before the loader and GetImageSize fill them.
void LoadGlyphGrid(const char* path, int cells, int perRow, int rows, int cellW, int cellH, ImageEntry* entries) {
  Handle handles[kNumberGlyphCount];
  for (int i = 0; i < cells; ++i) handles[i] = NO_IMAGE;
  LoadImageGrid(path, cells, perRow, rows, cellW, cellH, handles);
  for (int i = 0; i < cells; ++i) {
    int w = 0, h = 0;
    entries[i].handle = handles[i];
    GetImageSize(handles[i], &w, &h);
    entries[i].width = w;
    entries[i].height = h;
  }
}

// The read-only data, each a folder or its archive.
const char* const kDataFolders[] = {"Resource",  "Resource1", "Resource2", "Resource3",
                                    "Resource4", "Resource5", "MapData"};

}  // namespace

const char* StartingCaption(int lang) { return lang >= 0 && lang <= 3 ? kStartingCaptions[lang] : nullptr; }
const char* TitleCaption(int lang) { return lang >= 0 && lang <= 3 ? kTitleCaptions[lang] : nullptr; }

void OnGraphicsRestored() {
  // The software renderer keeps every picture in memory, so nothing is lost
  // and nothing needs loading again.
}

// Rows 1 to 4 win over rows 6 to 9 whatever the mode order, so a display offering both a row-7
// mode and a row-2 mode gets 2. Row 5 is never chosen.
int ChooseFullScreenRow() {
  const int row = FindRow(1, 4);
  return row != 0 ? row : FindRow(6, 9);
}

// Windowed play uses row 3 at 1600x900 only for windowSize 3, and row 10 at 800x450 otherwise.
// Full screen centres the image vertically by moving the display area up by half the spare height:
// a row with height 768 and imageHeight 720 gives d = 24 and an area from (0, -24) to (width,
// 744). With no matching mode it falls back to the 800x450 window and logs why. The window scale
// below is applied in every branch.
void ChooseScreenMode() {
  const int bits = launchConfig.colorDepth16 != 0 ? 16 : 32;
  if (launchConfig.fullScreen == 0) {
    if (launchConfig.windowSize == 3) {
      displayModeRow = 3;
      SetScreenMode(1600, 900, bits, 60);
    } else {
      displayModeRow = 10;
      SetScreenMode(800, 450, bits, 60);
    }
    ChangeWindowMode(1);
  } else {
    const int row = ChooseFullScreenRow();
    if (row != 0) {
      const ResolutionRow& r = resolutionTable[row];
      displayModeRow = row;
      const int d = (r.height - r.imageHeight) / 2;
      SetDisplayArea(0, -d, r.width, r.imageHeight + d);
      SetScreenMode(r.width, r.height, bits, 60);
      ChangeWindowMode(0);
    } else {
      displayModeRow = 10;
      SetScreenMode(800, 450, bits, 60);
      ChangeWindowMode(1);
      // The message ends its line, so the next log line starts on its own.
      AppendErrorLog("ディスプレイ解像度が対応していない為、強制的にウィンドウモードで起動します。\n");
    }
  }

  switch (launchConfig.windowSize) {
    case 1: SetWindowScale(1.6, -1); break;
    case 2: SetWindowScale(2.0, -1); break;
    case 4: SetWindowScale(2.4, -1); break;
    default: break;  // 0 and 3 keep the scale at 1
  }
}

// Returns -1 when the setup program cannot be started, when launchConfig.setupDone is not 1 after
// it ran, or when InitializeKit fails. A runSetup other than exactly 1 skips the setup program
// entirely.
int StartGame() {
  SetLogFileEnabled(0);

  ReadSaveFile("Data\\cnf2.dat", SAVE_LAUNCH_CONFIG);
  if (launchConfig.runSetup == 1) {
    if (RunProgramAndWait(kSetupProgramName) < 0) {
      AppendErrorLog("error ShellExecuteEx\n");
      std::fprintf(stderr,
                   "The setup program \"%s\" could not be started (looked for it in the working folder "
                   "and beside the game).\n",
                   kSetupProgramName);
      return -1;
    }
    ReadSaveFile("Data\\cnf2.dat", SAVE_LAUNCH_CONFIG);
    if (launchConfig.setupDone != 1) return -1;
  }

  language = launchConfig.language;
  SetWindowIcon(100);

  // Defaults go in first, so a missing file leaves its record at the built-in values. key2.dat is
  // read here, before ApplyKeyBindings uses it.
  SetSaveDefaults();
  ReadSaveFile("Data\\config.dat", SAVE_CONFIG_DATA);
  ReadSaveFile("Data\\playdata.sav", SAVE_PLAY_DATA);
  ReadSaveFile("Data\\playdata2.sav", SAVE_EXTRA_DATA);
  ReadSaveFile("Data\\playdata3.sav", SAVE_UNLOCK_HISTORY);
  ReadSaveFile("Data\\key2.dat", SAVE_KEY_CONFIG);

  ChooseScreenMode();

  if (const char* caption = StartingCaption(language)) SetWindowCaption(caption);

  SetCursorVisible(0);
  SetStringEncoding(65001);
  // A non-zero vsyncOff passes 0 and turns waiting off; zero passes 1.
  SetWaitForVSync(1 - (launchConfig.vsyncOff != 0 ? 1 : 0));

  if (InitializeKit() == -1) return -1;

  DisableSystemKeys(1);
  SetForegroundWindow(GetMainWindow());
  SetDeviceRestoreCallback(OnGraphicsRestored);

  SetArchiveKeyString(kGameArchiveKeyString);
  SetArchiveExtension(kGameArchiveExtension);

  // The drawable flag is on only while the targets are made. Both flags are cleared afterwards, so
  // later images such as captureImage are created with them off.
  SetCreateDrawableFlag(1);
  for (const TargetSpec& t : kTargets) {
    SetCreateWithAlphaFlag(t.alpha);
    *t.target = CreateRenderTarget(t.width, t.height);
  }
  SetCreateDrawableFlag(0);
  SetCreateWithAlphaFlag(0);

  // The small sheet is 13 by 6 cells of 19x26, but only 67 of them are loaded; the large sheet is
  // a single row of 15 cells of 25x32.
  LoadGlyphGrid("Resource\\num_00.dat", kNumberGlyphCount, 13, 6, 19, 26, numberGlyphs);
  LoadGlyphGrid("Resource\\num_01.dat", kNumberGlyphLargeCount, 15, 1, 25, 32, numberGlyphsLarge);

  LoadMessageFonts();
  LoadResources(RESOURCE_MODE_MENUS);

  // The platform's default font: size 12, thickness 6, smooth edges.
  SetDefaultFontSettings(12, 6, FONT_TYPE_SMOOTH_EDGE);
  SetClipRect(0, 0, 800, 450);

  captureImage = CreateImage(800, 450, 0);
  {
    int w = 0, h = 0;
    GetImageSize(captureImage, &w, &h);
    captureImageWidth = w;
    captureImageHeight = h;
  }

  SetSoundLoadMode(2);

  colorWhite = MakeColor(255, 255, 255);
  colorBlack = MakeColor(0, 0, 0);
  colorRed = MakeColor(255, 0, 0);
  colorGreen = MakeColor(0, 255, 0);
  colorBlue = MakeColor(0, 0, 255);
  colorYellow = MakeColor(255, 255, 0);
  colorMagenta = MakeColor(255, 0, 255);

  cameraEyePosition = Vector3{400.0f, 225.0f, -400.0f};
  SetCameraLookAt(cameraEyePosition, Vector3{400.0f, 225.0f, 1.0f}, Vector3{0.0f, 1.0f, 0.0f});
  SetCameraClipRange(5.0f, 10000.0f);
  SetPerspectiveCamera(1.0472f);
  SetLightingEnabled(0);

  ApplyKeyBindings();

  if (const char* caption = TitleCaption(language)) SetWindowCaption(caption);
  return 0;
}

// Checks each name in order, a folder before its archive of the same name, and succeeds on the
// first that exists. Only when none exists is the working folder named on standard error.
int CheckGameData() {
  for (const char* folder : kDataFolders) {
    if (KindOfGamePath(folder) == GAME_PATH_FOLDER) return 0;
    const std::string archive = std::string(folder) + "." + kGameArchiveExtension;
    if (KindOfGamePath(archive.c_str()) == GAME_PATH_FILE) return 0;
  }
  char here[4096];
  std::fprintf(stderr,
               "No game data in %s: the game looks there for Resource, Resource1 to Resource5 and MapData (folders "
               "or .%s archives); start it in the folder that holds them.\n",
               getcwd(here, sizeof here) ? here : "the working folder", kGameArchiveExtension);
  return -1;
}

int GameMain() {
  // Both checks come first: without its data the game would set itself up in
  // a folder it cannot play, and without a display it would run unseen.
  if (CheckGameData() != 0 || CheckDisplay() != 0) return -1;
  if (StartGame() == -1) return -1;
  RunMainLoop();
  return 0;
}
