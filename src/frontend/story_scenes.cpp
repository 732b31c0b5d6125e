// The story told with pre-rendered text images: the opening over the prologue
// stage (text pages, a hand-back to the script, two pictures and the title
// logo before stage 0), the ending's 27 pages that save the completed game,
// and the staff roll over the turning sky dome.
#include <algorithm>
#include <numbers>

#include "common/arith.h"
#include "common/frame_steps.h"
#include "frame/frame_state.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/resources.h"
#include "stage/scenario.h"
#include "stage/sound.h"
#include "stage/stage.h"
#include "stage/stage_state.h"

namespace {

// ---- Opening --------------------------------------------------------------------

constexpr int kOpeningHandBackPage = 7;
constexpr int kOpeningImpactPage = 8;
constexpr int kOpeningLogoPage = 14;
constexpr int kOpeningInputFrom = 181;
constexpr int kTextFadeFrames = 16;

// The timer a page starts with when the page before it is left.
int OpeningTimerAfter(int page) {
  if (page == 6 || page == 9) return 180;
  if (page == 13) return 480;
  return kTextFadeFrames;
}

// The music level's volume as the scenes fade it (0 at level 1, unlike the
// volume the music starts at).
int SceneFadeLevel() { return configData.bgmLevel * configData.bgmLevel * 255 / 400; }

// Decide, or back held for longer than 16 frames.
bool PageAdvancePressed(int32_t decide, int32_t back) { return decide == 1 || back > 16; }

void RenewOpeningShake() {
  if (Mod(G_TIME, 2) != 1) return;
  const int x = RandomInt(12);
  openingShakeX = x - 6;
  const int y = RandomInt(12);
  openingShakeY = y - 6;
}

// The timer ran out on this frame.
void FinishOpeningPage() {
  switch (openingPage) {
    case kOpeningHandBackPage:
      // The first half is over: the script goes on until it halts again.
      openingScene = 0;
      zoom = 1.0;
      focusMode = 0;
      FRAME_STEP(ParseNextMessage)(scenarioPart);
      break;
    case kOpeningImpactPage:
      openingPage = 9;
      sceneTimer = kTextFadeFrames;
      break;
    case kOpeningLogoPage:
      stageNumber = 0;
      areaNumber = 0;
      openingScene = 0;
      titleStartFade = 0;
      freshRunFlag = 1;
      SetBlendMode(BLEND_NONE, 255);
      DrawImage(0, 0, CatalogueImage(ROW_FADE02, 0).handle, 0);
      FRAME_STEP(EnterStage)(0);
      break;
    default: break;
  }
}

void StepOpeningTimer() {
  sceneTimer -= 1;
  if (openingPage == kOpeningHandBackPage && sceneTimer <= 120) zoom = 1.0 + sceneTimer / 120.0;
  if (openingPage == kOpeningImpactPage && sceneTimer == 60) {
    PlaySoundEffect(SE_SHOT09, 1);
    PlaySoundEffect(SE_SHOT17, 1);
  }
  if (sceneTimer == 0) FinishOpeningPage();
}

// Input, the pause skip or the timer's step; false when the scene handed
// over on this frame (to the script, or to stage 0).
bool StepOpeningPage() {
  if (sceneTimer == 0 && openingPage <= 13 && msgHoldButton7 == 1) {
    // The pause key skips to the title logo.
    openingPage = kOpeningLogoPage;
    sceneTimer = 480;
    G_TIME = 180;
  } else if (sceneTimer == 0) {
    if (G_TIME >= kOpeningInputFrom && PageAdvancePressed(msgHoldButton1, msgHoldButton2)) {
      sceneTimer = OpeningTimerAfter(openingPage);
      openingPage += 1;
    }
  } else if (sceneTimer > 0) {
    StepOpeningTimer();
  }
  return openingScene != 0;
}

// Page 14's music: held at its level while the timer is above 300 (the fade
// formula would go above it there), then down to silence at 180.
void FadeOpeningMusic() {
  if (openingPage != kOpeningLogoPage || sceneTimer > 300) return;
  const int volume = sceneTimer > 180 ? (sceneTimer - 180) * SceneFadeLevel() / 120 : 0;
  SetSoundVolume(volume, bgmHandle);
}

int FadeIn(int frames, int length) { return std::clamp(frames * 255 / length, 0, 255); }

void DrawOpeningImpact(int s) {
  const int x = openingShakeX;
  const int g = s / 4;
  const double cube = static_cast<double>(g) * g * g / 3375.0;
  const double scale = s > 56 ? 4.0 : 2.5 * cube;
  const int cx = 270 + static_cast<int>(300.0 * cube);
  const int cy = 290 - 190 * g / 15;
  const double angle = Mod((x + 6) * 77, 720) * std::numbers::pi / 360.0;
  SetBlendMode(BLEND_MUL_ALPHA, 128);
  DrawImageRotated(cx, cy, scale, angle, CatalogueImage(ROW_P_EF_01, 0).handle, 1, 0);
  SetBlendMode(BLEND_ADD, 255);
  DrawImageRotated(cx, cy, scale, angle, CatalogueImage(ROW_P_EF_00, 0).handle, 1, 0);
}

// The text image of a page, or -1 for the pages without one.
int OpeningTextRow(int page) {
  if (page >= 0 && page <= 6) return ROW_OPF00 + page;
  if (page >= 9 && page <= 13) return ROW_OPF00 + page - 2;
  return -1;
}

void DrawOpening() {
  const int t = G_TIME;
  const int p = openingPage;
  const int s = sceneTimer;
  const int x = openingShakeX;
  const int y = openingShakeY;
  SetDrawTarget(screenMain);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  if (p == kOpeningImpactPage) {
    SetBlendMode(BLEND_ALPHA, 255);
    DrawImageRotated(400 + x / 2, 225 + y / 2, 1.05, 0.0, CatalogueImage(ROW_OPCG00 + 1, 0).handle, 1, 0);
    if (s < 60) DrawOpeningImpact(s);
    if (s >= 91) DrawScreenRect(255, 255, 255, (s - 90) * 255 / 30);
    if (s <= 29) DrawScreenRect(255, 255, 255, (30 - s) * 255 / 30);
  }
  if (p == 9 || p == 10) {
    SetBlendMode(BLEND_ALPHA, 255);
    DrawImageRotated(400 + x, 225 + y, 1.1, 0.0, CatalogueImage(ROW_OPCG00, 0).handle, 1, 0);
    if (p == 9 && s >= 1) DrawScreenRect(255, 255, 255, FadeIn(s, kTextFadeFrames));
    if (p == 10) DrawScreenRect(255, 255, 255, FadeIn(180 - s, 60));
  }
  if (p >= 11 && p <= 13) DrawScreenRect(255, 255, 255, 255);
  const int text = OpeningTextRow(p);
  if (t >= 165 && s < kTextFadeFrames && text >= 0)
    DrawCentred(text, 0, 400, p == 9 ? 400 : 225, FadeIn(kTextFadeFrames - s, kTextFadeFrames));
  if (p >= kOpeningImpactPage) FilterImage(screenMain, FILTER_HSB, 1, 25, -160, 32);
  if (p == kOpeningLogoPage) {
    DrawCentred(ROW_TIT00, 0, 400, 220, FadeIn(480 - s, 120));
    if (s < 210) {
      SetBlendMode(BLEND_ALPHA, FadeIn(210 - s, 30));
      DrawImage(0, 0, CatalogueImage(ROW_FADE02, 0).handle, 1);
    }
  }
}

// ---- Ending -------------------------------------------------------------------

constexpr int kEndingLastPage = 27;
constexpr int kEndingSwitchPage = 16;

void StartStaffRoll() {
  gameState = STATE_STAFF_ROLL;
  G_TIME = 0;
  WriteSaveFile("Data\\playdata.sav", SAVE_PLAY_DATA_ENDING);
  WriteSaveFile("Data\\playdata3.sav", SAVE_UNLOCK_HISTORY);
  DrawScreenRect(255, 255, 255, 255);
  LoadResources(RESOURCE_MODE_MENUS);
  PlayBgm(MUSIC_STAFF_ROLL, 1);
}

void ReadEndingInput() {
  if (PageAdvancePressed(holdButton1, holdButton2)) {
    const int left = endingPage;
    endingPage += 1;
    endingTimer = left == kEndingLastPage - 1 ? 300 : kTextFadeFrames;
    if (left == kEndingSwitchPage) {
      endingPicture = 1;
      G_TIME = 150;
    }
  } else if (holdButton7 == 1) {
    endingPage = kEndingLastPage;
    endingTimer = 300;
  }
}

void DrawEndingPage() {
  const int t = G_TIME;
  const int p = endingPage;
  const int s = endingTimer;
  SetDrawTarget(screenMain);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  SetBlendMode(BLEND_NONE, 255);
  DrawImage(0, 0, CatalogueImage(ROW_EDCG00 + (endingPicture != 0 ? 1 : 0), 0).handle, 0);
  if (endingPicture != 0 && t < 180) {
    SetBlendMode(BLEND_ALPHA, FadeIn(180 - t, 30));
    DrawImage(0, 0, CatalogueImage(ROW_EDCG00, 0).handle, 0);
  }
  if (p <= 3) DrawScreenRect(255, 255, 255, 255);
  if (p == 4 && s > 0) DrawScreenRect(255, 255, 255, FadeIn(s, kTextFadeFrames));
  if (t >= 75 && p <= 26) {
    // The first pages' texts are the last images.
    const int row = p <= 3 ? ROW_EDF00 + 23 + p : ROW_EDF00 + p - 4;
    SetBlendMode(BLEND_ALPHA, FadeIn(kTextFadeFrames - s, kTextFadeFrames));
    DrawImage(50, 320, CatalogueImage(row, 0).handle, 1);
  }
  if (p == kEndingLastPage) DrawScreenRect(255, 255, 255, FadeIn(300 - s, 120));
}

// ---- Staff roll --------------------------------------------------------------------

constexpr int kStaffSkipUntil = 4800;
constexpr int kStaffEnd = 5101;
constexpr int kStaffCredits = 12;

void EndStaffRoll() {
  G_TIME = 0;
  gameState = stageSelectRun ? STATE_TITLE : STATE_STATISTICS;
  endingTimer = 0;
  DrawScreenRect(255, 255, 255, 255);
  LoadResources(RESOURCE_MODE_MENUS);
  PlayBgm(MUSIC_MENUS, 1);
}

void DrawSkyDome(int t) {
  constexpr double kPi = std::numbers::pi;
  const float v = NegSinOf(Mod(t / 2, 720));
  SetBlendMode(BLEND_NONE, 255);
  SetModelPosition(skyDomeModel, Vector3{400.0f, -3000.0f - 50.0f * v, -200.0f});
  SetModelRotation(skyDomeModel, Vector3{0.0f, static_cast<float>(Mod(t, 3600) * kPi / 1800), 0.0f});
  SetModelScale(skyDomeModel, Vector3{160.0f, 160.0f, 160.0f});
  DrawModel(skyDomeModel);
}

// An image's alpha over its show: rising over `in` frames from `from`, full
// to `until`, falling to 0 by `to`.
int ShowAlpha(int t, int from, int in, int until, int to) {
  if (t < from || t > to) return 0;
  if (t < from + in) return FadeIn(t - from, in);
  if (t <= until) return 255;
  return FadeIn(to - t, to - until);
}

void DrawStaffRoll() {
  const int t = G_TIME;
  const int k = endingTimer;
  SetDrawTarget(screenMain);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  DrawSkyDome(t);
  if (t < 600) DrawScreenRect(255, 255, 255, t <= 480 ? 255 : FadeIn(600 - t, 120));
  if (t >= kStaffSkipUntil) DrawScreenRect(255, 255, 255, FadeIn(t - kStaffSkipUntil, 120));
  DrawCentred(ROW_STAFF00, 0, 400, 225, ShowAlpha(t, 60, 120, 629, 749));
  for (int j = 1; j <= kStaffCredits; ++j) {
    const StaffCredit credit = StaffCreditAt(t, j);
    if (credit.alpha <= 0) continue;
    Vector3 corners[4] = {{-256, -128, 0}, {256, -128, 0}, {-256, 128, 0}, {256, 128, 0}};
    SetBlendMode(BLEND_ALPHA, credit.alpha);
    DrawQuad3D(0, corners, static_cast<float>(credit.x), static_cast<float>(credit.y), 0, credit.angle, 0,
               CatalogueImage(ROW_STAFF00 + j, 0), 0, 0, 1, 0);
  }
  DrawCentred(ROW_STAFF00 + 13, 0, 400, 225, ShowAlpha(t, 4500, 120, 5039, 5069));
  if (k > 0) DrawScreenRect(255, 255, 255, FadeIn(300 - k, 120));
}

}  // namespace

StaffCredit StaffCreditAt(int t, int j) {
  const int c = 840 + 300 * (j - 1);
  return {ShowAlpha(t, c - 60, 60, c + 300, c + 360), 290 + (t - c + 60) / 2, c - t + 420, Mod(t - c + 540, 720)};
}

void RunOpeningScene() {
  RenewOpeningShake();
  // A timer set on this frame starts counting on the next one.
  bool timerSet = false;
  // The script halted a second time: the pictures begin.
  if (openingPage == kOpeningHandBackPage && sceneTimer == 0) {
    openingPage = kOpeningImpactPage;
    sceneTimer = 120;
    timerSet = true;
  }
  const int t = G_TIME;
  if (t <= 1) {
    openingPage = 0;
    sceneTimer = 0;
  }
  if (t == 132) PlayBgm(MUSIC_OPENING, 1);
  if (t == 164) {
    sceneTimer = kTextFadeFrames;
    timerSet = true;
  }

  if (!timerSet && !StepOpeningPage()) return;
  FadeOpeningMusic();
  DrawOpening();
}

void RunEndingScene() {
  if (G_TIME <= 1) {
    endingPicture = 0;
    endingPage = 0;
    endingTimer = 0;
  }
  if (G_TIME == 42) PlayBgm(MUSIC_ENDING, 1);
  if (G_TIME == 74) {
    // The first page fades in from the next frame on.
    endingTimer = kTextFadeFrames;
  } else if (G_TIME >= 91 && endingTimer == 0) {
    ReadEndingInput();
  } else if (endingTimer > 0) {
    endingTimer -= 1;
    if (endingTimer == 0 && endingPage == kEndingLastPage) {
      StartStaffRoll();
      return;
    }
  }
  if (endingPage == kEndingLastPage) {
    const int s = endingTimer;
    SetSoundVolume(s > 180 ? (s - 180) * SceneFadeLevel() / 120 : 0, bgmHandle);
  }
  DrawEndingPage();
}

void RunStaffRoll() {
  if (G_TIME < kStaffSkipUntil && endingTimer == 0 && holdButton7 == 1) endingTimer = 300;
  if (endingTimer > 0) {
    const int old = endingTimer;
    endingTimer -= 1;
    SetSoundVolume(old > 181 ? (old - 181) * SceneFadeLevel() / 120 : 0, bgmHandle);
    if (endingTimer == 0) {
      EndStaffRoll();
      return;
    }
  }
  if (G_TIME >= kStaffEnd) {
    EndStaffRoll();
    return;
  }
  DrawStaffRoll();
}
