// Scripted stage events and warps.
//
// A stage event is a short hand-timed script: it walks the character out of an
// area and warps it into the next, locks the camera on an arena and sends
// waves, plays a small scene, keeps a group of enemies alive or stages a
// boss's phase break. One runs at a time, chosen by stageEventId (1..92) and
// driven by EVENT_TIME, which goes up by one at the end of every call on a
// tick. Every spawn and action below happens on a tick (once per four calls
// in slow motion); the holds that keep the character walking, crouching or
// invincible are states rather than actions and are written on every call.
#include "stage/events.h"

#include "bosses/boss.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frontend/frontend.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/gimmicks.h"
#include "stage/map.h"
#include "stage/scenario.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

// ---- Tables ------------------------------------------------------------------

constexpr int kLastEventId = 92;

// A quip event: the remark (and tutorial pop-up, -1 none), then the end.
struct QuipEventRow {
  int16_t id;
  int16_t quip;
  int16_t popup;
};

constexpr QuipEventRow kQuipEvents[] = {
    {5, 0, 0},    {7, 10, 10},  {18, 0, 29}, {10, 1, -1},  {19, 1, -1},  {62, 1, -1},  {87, 1, -1},
    {11, 7, -1},  {16, 7, -1},  {12, 9, -1}, {20, 9, -1},  {67, 9, -1},  {15, 12, -1}, {17, 8, -1},
    {42, 8, -1},  {46, 8, -1},  {38, 3, -1}, {51, 16, -1}, {61, 0, -1},  {86, 0, -1},  {92, 0, -1},
    {63, 2, -1},  {88, 2, -1},  {64, 4, -1}, {65, 5, -1},  {68, 10, -1}, {66, 8, 27},  {69, 63, 2},
    {70, 64, 13}, {71, 65, 17}, {72, 66, 4}, {73, 66, 23}, {89, 14, -1}, {90, 15, -1},
};
static_assert(sizeof kQuipEvents / sizeof kQuipEvents[0] == 34);

// What a walk-out does at its start and with its warp.
enum WalkOutExtra : uint8_t {
  WALK_PLAIN,
  WALK_SCRIPT,      // starts a script after the warp
  WALK_PLACE_BOSS,  // places the stage's boss and starts script part 2
  WALK_BOSS_ENTRY,  // the boss entry with the story character
};

// A walk-out warp: the character walks right until the hold limit, leaving the
// area by its right edge (behind a wipe), and reappears in another area.
struct WalkOutRow {
  int16_t id;
  int16_t holdLimit;
  int16_t area;
  float x, y;
  WalkOutExtra extra;
  int8_t scriptPart;      // WALK_SCRIPT
  uint8_t resetsCamera;   // cam 0 at the start
  uint8_t clearsEnemies;  // ClearEnemies(0) at the start
  int16_t gimmickType;    // a gimmick spawned with the warp (0 none)
  int16_t gimmickParam;
  int16_t bossKind;  // WALK_BOSS_ENTRY: the story character
  float bossX, bossY;
  int16_t endQuip;  // quip at the end (-1 none)
};

constexpr WalkOutRow kWalkOuts[] = {
    {1, 240, 1, 32, 640, WALK_SCRIPT, 4, 0, 0, 0, 0, 0, 0, 0, -1},
    {4, 280, 2, 32, 480, WALK_PLAIN, 0, 0, 0, 0, 0, 0, 0, 0, -1},
    {9, 240, 4, 32, 448, WALK_PLACE_BOSS, 2, 0, 0, 0, 0, 0, 0, 0, -1},
    {14, 280, 1, 32, 384, WALK_PLAIN, 0, 0, 0, 0, 0, 0, 0, 0, -1},
    {22, 280, 2, 32, 320, WALK_PLAIN, 0, 0, 0, 0, 0, 0, 0, 0, 11},
    {23, 240, 4, 32, 448, WALK_BOSS_ENTRY, 2, 0, 0, 0, 0, 37, 16, 448, -1},
    {30, 280, 1, 24, 480, WALK_PLAIN, 0, 0, 0, 0, 0, 0, 0, 0, -1},
    {31, 280, 2, 24, 768, WALK_PLAIN, 0, 0, 0, 0, 0, 0, 0, 0, -1},
    {32, 280, 3, 24, 608, WALK_PLAIN, 0, 0, 0, 0, 0, 0, 0, 0, -1},
    {33, 280, 4, 24, 224, WALK_PLAIN, 0, 0, 0, GIMMICK_WATER, 672, 0, 0, 0, -1},
    {34, 280, 4, 24, 544, WALK_PLAIN, 0, 1, 1, GIMMICK_WATER, 672, 0, 0, 0, -1},
    {35, 240, 6, 32, 448, WALK_BOSS_ENTRY, 2, 0, 0, 0, 0, 37, 48, 448, -1},
    {55, 280, 3, 24, 1056, WALK_PLAIN, 0, 1, 0, 0, 0, 0, 0, 0, -1},
    {57, 280, 4, 24, 416, WALK_PLAIN, 0, 1, 0, GIMMICK_MAGMA, 896, 0, 0, 0, -1},
    {58, 240, 6, 32, 448, WALK_BOSS_ENTRY, 2, 0, 0, GIMMICK_MAGMA, 1280, 39, 48, 400, -1},
    {74, 280, 1, 24, 3296, WALK_PLAIN, 0, 1, 0, 0, 0, 0, 0, 0, -1},
    {75, 280, 5, 24, 3296, WALK_PLAIN, 0, 1, 0, 0, 0, 0, 0, 0, -1},
    {76, 280, 4, 24, 544, WALK_PLAIN, 0, 1, 0, GIMMICK_WATER, 640, 0, 0, 0, -1},
    {80, 240, 6, 32, 512, WALK_BOSS_ENTRY, 2, 0, 0, 0, 0, 39, 48, 448, -1},
    {91, 210, 6, 32, 512, WALK_BOSS_ENTRY, 2, 0, 0, 0, 0, 38, 700, 512, -1},
};
static_assert(sizeof kWalkOuts / sizeof kWalkOuts[0] == 20);

// A spawn point a keeper keeps filled, with the kind and variant it passes.
struct KeptPoint {
  int16_t point;
  int16_t kind;
  int16_t variant;
};

constexpr KeptPoint kKeeper77[] = {{7, 3, 1}, {24, 3, 1}, {30, 3, 1}};
constexpr KeptPoint kKeeper78[] = {{4, 5, 1},   {5, 5, 1},  {6, 5, 1},   {8, 3, 1},
                                   {12, 11, 1}, {17, 3, 1}, {43, 16, 0}, {45, 16, 1}};
constexpr KeptPoint kKeeper81[] = {{0, 4, 1}, {1, 4, 1}, {7, 16, 1}, {8, 16, 1}, {12, 16, 1}, {13, 10, 1}};
static_assert(sizeof kKeeper77 / sizeof kKeeper77[0] == 3);
static_assert(sizeof kKeeper78 / sizeof kKeeper78[0] == 8);
static_assert(sizeof kKeeper81 / sizeof kKeeper81[0] == 6);

// The survival ride's walkers (kind 16) at the bottom of the area: time, x, variant.
struct SurvivalSpawn {
  int16_t time;
  int16_t x;
  int16_t variant;
};

constexpr SurvivalSpawn kSurvivalWalkers[] = {
    {90, 370, 2}, {360, 620, 3}, {630, 120, 2}, {1080, 120, 3}, {1080, 620, 2}, {1800, 570, 3}, {2600, 170, 2},
};
static_assert(sizeof kSurvivalWalkers / sizeof kSurvivalWalkers[0] == 7);

// ---- Notation --------------------------------------------------------------------

// "at t": a tick on which EVENT_TIME is t.
bool EventAt(int t) { return OnTick() && EVENT_TIME == t; }
// A tick of the sequence from..to in steps of `step`; n is the step's index.
bool EventEvery(int from, int to, int step, int& n) {
  if (!OnTick() || EVENT_TIME < from || EVENT_TIME > to || (EVENT_TIME - from) % step != 0) return false;
  n = (EVENT_TIME - from) / step;
  return true;
}
void EndEvent() {
  stageEventId = 0;
  EVENT_TIME = 0;
}
void EventLockCamera(float x) {
  cameraMode = CAMERA_LOCK_X;
  cameraTargetX = x;
}
void EventHoldCamera(float x, float y) {
  cameraMode = CAMERA_HOLD;
  cameraTargetX = x;
  cameraTargetY = y;
}
void EventFreeCamera() { cameraMode = CAMERA_FOLLOW_PLAYER; }
// K k (x, y): kind k placed directly.
void SpawnAt(int kind, float x, float y, int variant = 0, int quiet = 0) {
  SpawnEnemy(kind, 1, x, y, 0, variant, 0, quiet);
}
// K k sp n: kind k from spawn point n of the area.
void SpawnFromPoint(int kind, int point, int variant = 0, int quiet = 0) {
  SpawnEnemy(kind, 0, 0, 0, point, variant, 0, quiet);
}
void EventQuip(int line) { TriggerQuip(0, line); }
void EventPopup(int id) { OpenTutorialPopup(0, id); }
void EventMark(int value = 0) { SpawnHighEffect(29, 64, 0, 0, value, 0, 0); }

// S: starts script part p.
void StartEventScript(int part) {
  inputMode = INPUT_MESSAGE;
  scenarioPart = static_cast<uint8_t>(part);
  LoadScenario(part);
  StartMessage(part, 0);
  windowAnim = 12;
  ParseNextMessage(part);
}

// B without its script: the stage's boss and the story character on track 1,
// facing right.
void PlaceBossAndStoryCharacter(int kind, float x, float y) {
  PlaceStageBoss(0);
  SpawnEnemy(kind, 1, x, y, 0, 0, 1, 0);
  if (EnemySlot* story = TrackedEnemy(1)) story->facing = 0;
}

bool EventMarkedRunning() { return markedEnemyEvent.active != 0; }

// A live enemy of `kind` (any slot in use).
bool EnemyOfKindAlive(int kind) {
  for (int i = 0; i < enemySlotCount && i < ENEMY_SLOT_COUNT; ++i)
    if (enemySlots[i].state != ENEMY_FREE && enemySlots[i].kind == kind) return true;
  return false;
}

// K: spawns the points of the list without a live enemy from that point, then
// starts the next wait (EVENT_TIME 460, the next check at 941).
template <size_t N>
void KeepPoints(const KeptPoint (&points)[N]) {
  for (const KeptPoint& p : points) {
    bool alive = false;
    for (int i = 0; i < enemySlotCount && i < ENEMY_SLOT_COUNT; ++i)
      if (enemySlots[i].state != ENEMY_FREE && enemySlots[i].placementIndex == p.point) alive = true;
    if (!alive) SpawnFromPoint(p.kind, p.point, p.variant);
  }
  EVENT_TIME = 460;
}

// O: the scene opening on the ticks up to 1, and the wait for the landing at 30.
enum SceneOpening : uint8_t {
  SCENE_PLAIN = 0,
  SCENE_CLEARS = 1,    // ClearEnemies(0) first
  SCENE_SHORTENS = 2,  // a running marked-enemy event finishes 16 ticks later
};
void OpenScene(uint8_t how) {
  if (EVENT_TIME <= 1) inputMode = INPUT_NONE;
  if (!OnTick()) return;
  if (EVENT_TIME <= 1) {
    if (how & SCENE_CLEARS) ClearEnemies(0);
    player.facing = 0;
    if ((how & SCENE_SHORTENS) && EventMarkedRunning())
      markedEnemyEvent.time = static_cast<uint16_t>(markedEnemyEvent.duration - 16);
  }
  if (EVENT_TIME == 30 && player.jumpf) EVENT_TIME = 29;
}

// The usual end of a scene: the input back, the camera free.
void FinishScene() {
  inputMode = INPUT_GAME;
  EventFreeCamera();
  EndEvent();
}

// Every 30 ticks from 300 back to 270: one `kind` from spawn point `point`
// unless one lives or a marked-enemy event runs.
void RefillEvery30Ticks(int kind, int point, int variant) {
  if (!EventAt(300)) return;
  if (!EnemyOfKindAlive(kind) && !EventMarkedRunning()) SpawnFromPoint(kind, point, variant, 1);
  EVENT_TIME = 270;
}

// Wx: walks the character right from 30 until x reaches `x`, then jumps to 150.
void WalkTo(float x) {
  if (EVENT_TIME < 30 || EVENT_TIME > 149) return;
  if (player.x < x) {
    gameHoldRight = 2;
  } else if (OnTick()) {
    EVENT_TIME = 150;
  }
}

// G a..b -> c / d: the script waits while the wave lives.
void WaveGate(int from, int to, int whileAlive, int whenBeaten) {
  if (!OnTick() || EVENT_TIME < from || EVENT_TIME > to) return;
  EVENT_TIME = ENEMY > 0 ? whileAlive : whenBeaten;
}

// A: the arena's opening (clear and lock at the ticks up to 1) ...
void OpenArena(float lockX) {
  if (!OnTick() || EVENT_TIME > 1) return;
  ClearEnemies(0);
  EventLockCamera(lockX);
}
// ... and its end on the first tick after `last` with the arena empty.
void CloseArena(int last, int finalQuip) {
  if (!OnTick() || EVENT_TIME <= last || ENEMY != 0) return;
  EventFreeCamera();
  if (finalQuip >= 0) EventQuip(finalQuip);
  EndEvent();
}

// A point on the ring of a ring spawn: (cx + rx cos a, cy - ry sin a).
float RingX(float cx, float rx, int angle) { return cx + rx * CosOf(angle); }
float RingY(float cy, float ry, int angle) { return cy + ry * NegSinOf(angle); }

// Holds of the boss phase breaks up to 1: the character stands still, and the
// break waits at 0 while it is in the air or busy.
void HoldForPhaseBreak(int mode) {
  if (EVENT_TIME > 1) return;
  player.k_landf = 0;
  inputMode = mode;
  // The end-of-call step brings it back to 0.
  if (OnTick() && (player.jumpf || player.state > PSTATE_CROUCH)) EVENT_TIME = -1;
}

// ---- Walk-outs -------------------------------------------------------------------

const WalkOutRow* FindWalkOut(int id) {
  for (const WalkOutRow& row : kWalkOuts)
    if (row.id == id) return &row;
  return nullptr;
}

void RunWalkOut(const WalkOutRow& w) {
  player.muteki = 2;
  if (EVENT_TIME <= 1) inputMode = INPUT_NONE;
  if (EVENT_TIME < w.holdLimit && player.jumpf == 0) gameHoldRight = 2;
  if (!OnTick()) return;
  if (EVENT_TIME <= 1) {
    if (w.clearsEnemies) ClearEnemies(0);
    if (w.resetsCamera) EventFreeCamera();
  }
  if (EVENT_TIME < 180 && player.x >= static_cast<float>(mapWidthPx + 100)) {
    wipeFrames = w.id == 91 ? 180 : 60;
    EVENT_TIME = 180;
  }
  if (EVENT_TIME == 210) {
    if (w.id == 80) markedEnemyEvent.active = 0;
    WarpPlayer(w.area, w.x, w.y);
    if (w.extra == WALK_BOSS_ENTRY) PlaceBossAndStoryCharacter(w.bossKind, w.bossX, w.bossY);
    if (w.extra == WALK_PLACE_BOSS) PlaceStageBoss(0);
    if (w.gimmickType != 0) SpawnGimmick(w.gimmickType, 0, static_cast<uint16_t>(w.gimmickParam));
    if (w.id == 91) {
      SpawnAmbientParticle(13, 0);
      cameraMode = CAMERA_LOCK_X;
      cameraX = cameraTargetX = static_cast<float>(mapHalfWidthPx - 400);
    }
    if (w.extra != WALK_PLAIN) StartEventScript(w.scriptPart);
  }
  switch (w.id) {
    case 4:
      if (EVENT_TIME == 340) {
        EventMark();
        EventQuip(12);
      }
      if (EVENT_TIME == 420) {
        inputMode = INPUT_GAME;
        EndEvent();
      }
      return;
    case 91:
      if (EVENT_TIME == 340) EndEvent();  // the script restores the input
      return;
    default: break;
  }
  if (EVENT_TIME == 220) {
    if (w.extra == WALK_PLAIN) inputMode = INPUT_GAME;
    if (w.endQuip >= 0) EventQuip(w.endQuip);
    EndEvent();
  }
}

// ---- Arenas ----------------------------------------------------------------------

void RunEvent2() {
  OpenArena(1200);
  int n = 0;
  if (EventAt(96)) EventQuip(5);
  if (EventEvery(48, 160, 16, n)) {
    const int a = 80 + 25 * n;
    SpawnAt(1, RingX(1600, 350, a), RingY(580, 300, a));
  }
  if (EventEvery(288, 400, 16, n)) {
    const int a = 80 + 25 * n;
    SpawnAt(1, RingX(1600, -350, a), RingY(580, 300, a));
  }
  if (EventAt(520)) {
    SpawnAt(8, 1350, 600);
    SpawnAt(8, 1850, 600);
  }
  if (EventEvery(528, 576, 16, n)) {
    const int a = 142 + 25 * n;
    SpawnAt(1, RingX(1600, 350, a), RingY(580, 300, a));
  }
  CloseArena(600, -1);
}

// K 1 at (x0 + sx * r80, y0 + r120), the r120 drawn first.
void SpawnEvent3Fairy(float x0, float sx, float y0) {
  const int dy = RandomInt(120);
  const int dx = RandomInt(80);
  SpawnAt(1, x0 + sx * static_cast<float>(dx), y0 + static_cast<float>(dy));
}

void RunEvent3() {
  OpenArena(3824);
  int n = 0;
  if (EventEvery(36, 132, 16, n)) SpawnEvent3Fairy(3824, 1, 224);
  if (EventAt(96)) EventQuip(6);
  if (EventAt(160)) SpawnAt(8, 4574, 284);
  if (EventAt(224)) EventPopup(19);
  if (EventEvery(396, 492, 16, n)) SpawnEvent3Fairy(4624, -1, 480);
  if (EventAt(640)) SpawnAt(8, 3874, 540);
  if (EventAt(960)) {
    SpawnAt(8, 3874, 284);
    SpawnAt(8, 4574, 284);
  }
  if (EventEvery(976, 1024, 16, n)) SpawnEvent3Fairy(4184, 1, 350);
  CloseArena(960, -1);
}

void RunEvent8() {
  OpenArena(3936);
  int n = 0;
  if (EventAt(60)) SpawnAt(7, 3970, 416, 1);
  if (EventAt(360)) SpawnAt(7, 4670, 416, 1);
  if (EventAt(490)) {
    SpawnAt(8, 3990, 560);
    SpawnAt(8, 4650, 560);
  }
  if (EventEvery(600, 720, 24, n)) {
    const auto [dx, dy] = RandomArgs({80, 80});
    SpawnAt(1, player.x - 40 + static_cast<float>(dx), 310 + static_cast<float>(dy));
  }
  if (EventAt(960)) {
    SpawnAt(7, 3970, 416, 1);
    SpawnAt(7, 4670, 416, 1);
  }
  WaveGate(421, 459, 425, 460);
  // Its end is checked on every call, not only on ticks.
  if (EVENT_TIME > 940 && ENEMY == 0) {
    EventFreeCamera();
    EventQuip(16);
    EventPopup(20);
    EndEvent();
  }
}

void RunEvent24() {
  OpenArena(1888);
  if (EventAt(40)) {
    SpawnAt(15, 1998, 544, 1);
    SpawnAt(15, 2578, 544, 1);
    SpawnAt(15, 2144, 480, 1);
    SpawnAt(15, 2432, 480, 1);
  }
  if (EventAt(160)) {
    SpawnAt(15, 1958, 520);
    SpawnAt(15, 2618, 520);
  }
  if (EventAt(400)) {
    SpawnAt(9, 2048, 730);
    SpawnAt(9, 2528, 730);
  }
  if (EventAt(880)) {
    SpawnAt(2, 2288, 450);
    SpawnAt(2, 2320, 480);
    SpawnAt(2, 2256, 480);
  }
  WaveGate(81, 119, 85, 130);
  CloseArena(640, 60);
}

void RunEvent39() {
  OpenArena(4256);
  int n = 0;
  if (EventAt(40)) {
    SpawnFromPoint(5, 17, 1);
    SpawnFromPoint(5, 18, 1);
  }
  if (EventEvery(40, 88, 8, n)) SpawnAt(n == 3 ? 15 : 1, static_cast<float>(4956 - 100 * n), 410);
  if (EventAt(160)) {
    SpawnAt(10, 4316, 512, 1);
    SpawnAt(10, 4996, 512, 1);
    SpawnFromPoint(5, 19, 1);
    SpawnFromPoint(5, 20, 1);
  }
  if (EventAt(400)) SpawnAt(9, 4656, 730);
  if (EventAt(430)) {
    SpawnAt(1, 4656, 440);
    SpawnAt(1, 4688, 470);
    SpawnAt(1, 4624, 470);
  }
  WaveGate(81, 119, 85, 130);
  CloseArena(640, -1);
}

// Loops until another event takes over.
void RunEvent43() {
  OpenArena(5344);
  int n = 0;
  if (EventEvery(40, 56, 8, n)) SpawnAt(10, static_cast<float>(5994 - 50 * n), 848);
  if (EventEvery(40, 58, 6, n)) SpawnFromPoint(5, 26 + n, 1);
  if (EventEvery(140, 156, 8, n)) SpawnAt(10, static_cast<float>(5644 + 50 * n), 816, 0, 1);
  if (EventAt(164)) SpawnAt(9, 5644, 730, 0, 1);
  if (OnTick() && EVENT_TIME > 199 && EVENT_TIME % 300 == 1) {
    const int dy = RandomInt(150);
    const int dx = RandomInt(200);
    SpawnAt(1, 5444 + static_cast<float>(dx), 630 + static_cast<float>(dy), 0, 1);
  }
  WaveGate(81, 119, 85, 130);
  if (OnTick() && EVENT_TIME >= 141 && ENEMY == 0) {
    EVENT_TIME = 130;
    EventQuip(9);
  }
}

// Loops until another event takes over.
void RunEvent48() {
  OpenArena(static_cast<float>(mapWidthPx - 800));
  if (OnTick() && EVENT_TIME <= 320 && EVENT_TIME % 40 == 39) {
    const int dy = RandomInt(200);
    const int dx = RandomInt(32);
    SpawnAt(1, 5100 + static_cast<float>(dx), player.y - 110 + static_cast<float>(dy), 0, 1);
  }
  if (EventAt(180)) SpawnAt(19, 5100, 650, 1, 1);
  if (EventAt(480)) SpawnAt(19, 5100, 550, 1, 1);
  if (EventAt(600)) SpawnAt(19, 5100, 750, 1, 1);
  if (OnTick() && EVENT_TIME >= 181 && ENEMY == 0) {
    EVENT_TIME = 160;
    EventQuip(9);
  }
}

void RunEvent50() {
  OpenArena(1488);
  int n = 0;
  if (EventAt(40)) {
    SpawnFromPoint(5, 15, 1);
    SpawnFromPoint(5, 16, 1);
    SpawnAt(15, 1528, 656);
    SpawnAt(15, 2248, 656);
  }
  if (EventEvery(40, 152, 16, n)) {
    const int dy = RandomInt(30);
    const int dx = RandomInt(99);
    SpawnAt(1, static_cast<float>((n % 2 == 0 ? 1788 : 1888) + dx), 180 + static_cast<float>(dy));
  }
  if (EventEvery(180, 228, 16, n)) {
    const int left = RandomInt(89);
    SpawnAt(8, static_cast<float>(1528 + 90 * n + left), 672);
    const int right = RandomInt(89);
    SpawnAt(8, static_cast<float>(2248 - 90 * n + right), 672);
  }
  if (EventAt(252)) SpawnEffect33(48, 48, 1888, 480, 0);
  if (EventAt(280)) SpawnAt(9, 1888, 656);
  if (EventAt(300)) SpawnFromPoint(5, 14, 1);
  if (EventAt(520)) {
    SpawnAt(15, 1788, 240, 1);
    SpawnAt(19, 1888, 200, 1);
    SpawnAt(15, 1988, 240, 1);
  }
  WaveGate(161, 167, 165, 170);
  CloseArena(560, 18);
}

void RunEvent56() {
  OpenArena(2288);
  if (EventAt(40)) {
    SpawnAt(13, 2958, 384, 1);
    SpawnAt(1, 2902, 194, 1);
    SpawnAt(1, 2862, 226, 1);
    SpawnAt(1, 3054, 226, 1);
    SpawnAt(1, 3014, 194, 1);
    EventQuip(61);
  }
  if (OnTick() && EVENT_TIME > 300 && ENEMY > 0 && EVENT_TIME % 720 == 1) {
    const int dy = RandomInt(30);
    const int dx = RandomInt(600);
    SpawnAt(1, 2788 + static_cast<float>(dx), 164 - static_cast<float>(dy), 1, 1);
  }
  CloseArena(90, -1);
}

void RunEvent79() {
  if (OnTick() && EVENT_TIME <= 1) ClearEnemies(0);
  int n = 0;
  if (EventAt(1)) {
    EventLockCamera(1312);  // the lock comes at 1, not at the start
    EventQuip(13);
  }
  if (EventEvery(48, 160, 16, n)) {
    const int a = 80 + 25 * n;
    SpawnAt(6, RingX(1712, 350, a), RingY(380, 300, a));
  }
  if (EventAt(360)) {
    SpawnFromPoint(13, 0, 1);
    SpawnFromPoint(14, 1, 1);
  }
  if (EventEvery(800, 920, 24, n)) {
    const int b = 105 + 30 * n;
    // (1712 + 250 cos b, 510 + 100 sin b): below the centre.
    SpawnAt(6, RingX(1712, 250, b), RingY(510, -100, b));
  }
  CloseArena(400, -1);
}

// ---- Scenes -----------------------------------------------------------------------

void RunEvent6() {
  if (EventAt(1)) EventPopup(1);
  if (OnTick() && EVENT_TIME >= 300) {
    if (player.x < 1240) EventQuip(2);
    EndEvent();
  }
}

void RunEvent13() {
  OpenScene(SCENE_CLEARS | SCENE_SHORTENS);
  if (EVENT_TIME >= 48 && EVENT_TIME <= 119 && player.x < 4200) gameHoldRight = 2;
  if (EventAt(30)) EventMark();
  if (EventAt(100)) EventLockCamera(3860);
  if (EventAt(120)) EventQuip(3);
  if (EventAt(150)) inputMode = INPUT_GAME;
  if (EventAt(202)) SpawnAt(1, 3960, 800, 0, 1);
  if (EventAt(222)) SpawnAt(1, 4160, 725, 0, 1);
  if (OnTick() && EVENT_TIME > 202 && EVENT_TIME % 30 == 1 && ENEMY == 0) {
    EVENT_TIME = 182;
    SpawnAt(2, 4020, 650, 0, 1);
  }
  if (OnTick() && EventMarkedRunning() && markedEnemyEvent.dousesFires && markedEnemyEvent.frames > 60) {
    EventFreeCamera();
    EventQuip(4);
    EndEvent();
  }
}

void RunEvent21() {
  if (EVENT_TIME > 30) {
    // The tick's spawn, and one on every call while nobody is left.
    if ((OnTick() && EVENT_TIME % 600 == 1) || ENEMY == 0) SpawnAt(1, 4390, 878, 0, 1);
  }
  if (OnTick() && EventMarkedRunning() && markedEnemyEvent.dousesFires) EndEvent();
}

void RunEvent25() {
  OpenScene(SCENE_CLEARS | SCENE_SHORTENS);
  if (EventAt(30)) EventMark();
  if (EventAt(90)) EventLockCamera(6080);
  if (EventAt(110)) EventQuip(5);
  if (EventAt(230)) EventFreeCamera();
  if (EventAt(270)) inputMode = INPUT_GAME;
  if (EventAt(332)) SpawnAt(8, 5952, 544, 0, 1);
  if (EventAt(352)) SpawnAt(9, 5440, 544, 0, 1);
  // Mended: the pair comes again only once it has appeared; before 270 the
  // set-back would skip the scene and the return of the input.
  if (OnTick() && EVENT_TIME > 270 && EVENT_TIME % 120 == 1 && ENEMY == 0) EVENT_TIME = 270;
  if (OnTick() && player.x >= 6778) {
    EventFreeCamera();
    EventQuip(6);
    EndEvent();
  }
}

void RunEvent26() {
  OpenScene(SCENE_PLAIN);
  if (EventAt(30)) SpawnGimmick(GIMMICK_ROCK_SWITCH, 0, 818);
  if (EventAt(60)) {
    player.facing = 1;
    EventMark();
    EventQuip(8);
  }
  if (EventAt(90)) {
    inputMode = INPUT_GAME;
    EndEvent();
  }
}

void RunRockRelease(uint16_t param) {
  if (EventAt(1)) SpawnGimmick(GIMMICK_ROCK_SWITCH, 0, param);
  if (EventAt(30)) {
    EventMark();
    EndEvent();
  }
}

void RunEvent28() {
  if (OnTick() && EVENT_TIME <= 1) ClearEnemies(0);
  if (OnTick() && EVENT_TIME > 30 && EVENT_TIME % 120 == 31 && ENEMY == 0) {
    EVENT_TIME = 30;
    SpawnAt(9, 7080, 440, 0, 1);
  }
  if (OnTick() && player.x >= 7938) EndEvent();
}

// The stage-3 boss's phase break.
void RunEvent29() {
  HoldForPhaseBreak(INPUT_NONE);
  if (EVENT_TIME >= 490 && EVENT_TIME <= 570) gameHoldDown = 2;
  EnemySlot& boss = enemySlots[0];
  if (EventAt(30)) {
    StartPlayerAttack(player, 70);
    boss.state = ENEMY_AIRBORNE;
    boss.pattern = 4;
    boss.E_TIME = 0;
    boss.facing = 1;
    EventHoldCamera(static_cast<float>(mapHalfWidthPx - 400), 140);
  }
  if (EventAt(160)) {
    if (gameMode == GAME_MODE_STORY)
      SpawnHighEffect(42, 64, 0, 0, 4, 0, 0);
    else
      EVENT_TIME = 360;
  }
  if (EventAt(360)) EnterEnemyAction(boss, 8);
  if (EventAt(440) || EventAt(470) || EventAt(480)) PlaySoundEffect(SE_ACT10, PLAY_BACKGROUND);
  if (EventAt(470)) EventMark();
  if (EventAt(480)) boss.pattern = 255;
  if (EventAt(510)) cameraTargetY = 1000;
  if (OnTick() && EVENT_TIME >= 600) {
    EventFreeCamera();
    inputMode = INPUT_GAME;
    EndEvent();
    StartBossPhase(boss, 5 - boss.phasesLeft);
  }
}

void RunEvent36() {
  OpenScene(SCENE_CLEARS | SCENE_SHORTENS);
  if (EventAt(30)) EventMark();
  if (EventAt(90)) EventHoldCamera(780, 128);
  if (EventAt(110)) EventQuip(0);
  if (EventAt(230)) EventFreeCamera();
  if (EventAt(270)) inputMode = INPUT_GAME;
  RefillEvery30Ticks(3, 16, 128);
  if (OnTick() && player.x >= 1600) {
    // Line 124 lies inside the 128-line table whatever lineCount says.
    if (areaNumber >= 0 && areaNumber < MAX_AREAS) areaMaps[areaNumber].lines[124].y2 = 640;
    EventFreeCamera();
    EventQuip(1);
    EndEvent();
  }
}

void RunEvent37() {
  OpenScene(SCENE_CLEARS);
  if (EventAt(30)) EventMark();
  if (EventAt(90)) EventHoldCamera(2688, 160);
  if (EventAt(230)) {
    EventFreeCamera();
    EventQuip(2);
  }
  if (EventAt(270)) {
    FinishScene();
    EventPopup(24);
  }
}

void RunEvent40() {
  OpenScene(SCENE_CLEARS);
  if (EventAt(30)) EventMark();
  if (EventAt(60)) EventQuip(5);
  if (EventAt(90)) EventHoldCamera(static_cast<float>(mapWidthPx - 800), 90);
  if (EventAt(180)) cameraTargetY = 460;
  if (EventAt(270)) EventFreeCamera();
  if (EventAt(310)) {
    FinishScene();
  }
}

void RunEvent41() {
  OpenScene(SCENE_CLEARS);
  if (EVENT_TIME >= 230 && EVENT_TIME <= 359 && player.x < 924) gameHoldRight = 2;
  if (EventAt(30)) EventMark();
  if (EventAt(90)) {
    EventHoldCamera(1100, 360);
    for (int point = 0; point <= 4; ++point) SpawnFromPoint(26, point, 1);
    SpawnFromPoint(5, 7, 1);
    SpawnAt(9, 1790, 650);
    SpawnAt(9, 1770, 730);
    SpawnAt(9, 1840, 730);
  }
  if (EventAt(120)) EventQuip(6);
  if (EventAt(230)) EventLockCamera(500);
  if (EventAt(360)) {
    player.facing = 1;
    EventFreeCamera();
    EventMark(6);
  }
  if (EventAt(420)) {
    FinishScene();
    EventQuip(7);
  }
}

// The line of the area map whose index is the stage number (events 44, 82);
// nullptr from stage 8 on, where that map does not exist.
TerrainLine* StageIndexedLine(int line) {
  if (stageNumber < 0 || stageNumber >= MAX_AREAS) return nullptr;
  return &areaMaps[stageNumber].lines[line];
}

void RunEvent44() {
  if (!OnTick()) return;
  if (TerrainLine* line = StageIndexedLine(99)) line->type = TERRAIN_NONE;
  ClearEnemies(0);
  EventFreeCamera();
  EndEvent();
}

void RunEvent45() {
  OpenScene(SCENE_CLEARS);
  if (EVENT_TIME >= 30 && EVENT_TIME <= 119 && player.x < 896) gameHoldRight = 2;
  if (EventAt(30)) EventLockCamera(500);
  if (EventAt(120)) EventMark(6);
  if (EventAt(180)) {
    SpawnFromPoint(3, 2, 1);
    EventQuip(10);
  }
  if (EventAt(200)) SpawnFromPoint(3, 3, 1);
  if (EventAt(220)) SpawnFromPoint(3, 4, 1);
  if (EventAt(240)) {
    FinishScene();
  }
}

void RunEvent49() {
  OpenScene(SCENE_CLEARS);
  if (OnTick() && EVENT_TIME <= 1) {
    SpawnFromPoint(5, 0, 1);
    SpawnFromPoint(8, 1, 1);
    SpawnFromPoint(9, 2, 1);
    SpawnFromPoint(8, 3, 1);
  }
  if (EventAt(38)) {
    EventHoldCamera(350, 600);
    EventQuip(11);
  }
  if (EventAt(46)) EventMark(6);
  if (EventAt(160)) {
    FinishScene();
    EventPopup(25);
  }
}

// The fall-through warps: the character drops out of the bottom of the area.
void RunFallThrough(int area, float x, int endAt, int endQuip) {
  if (player.LIFE <= 0) return;
  player.muteki = 2;
  if (EVENT_TIME <= 1) inputMode = INPUT_NONE;
  if (!OnTick()) return;
  if (EVENT_TIME <= 1) {
    player.k_landf = 0;
    player.crouching = 0;
  }
  if (EVENT_TIME < 180 && player.y >= static_cast<float>(mapHeightPx + 100)) {
    wipeFrames = 60;
    EVENT_TIME = 180;
  }
  if (EVENT_TIME == 210) WarpPlayer(area, x, 0);
  if (EVENT_TIME == endAt) {
    inputMode = INPUT_GAME;
    if (endQuip >= 0) EventQuip(endQuip);
    EndEvent();
  }
}

void RunEvent54() {
  if (OnTick() && EVENT_TIME % 360 == 1) SpawnGimmick(GIMMICK_ROCK_SWITCH, 0, 1696);
  if (OnTick() && player.x >= 1920) {
    EventQuip(62);
    EndEvent();
  }
}

// The survival ride on the lift: waves from below, then the wipe-driven warp.
void RunEvent59() {
  const bool wipeRuns = EVENT_TIME > 4000 && wipeFrames > 0;
  if (wipeRuns) player.muteki = 2;
  if (!OnTick()) return;
  const float bottom = static_cast<float>(mapHeightPx - 32);
  int n = 0;
  if (EVENT_TIME == 30) inputMode = INPUT_GAME;
  if (EVENT_TIME % 30 == 1) PlaySoundEffect(SE_ELEV2, PLAY_BACKGROUND);
  for (const SurvivalSpawn& s : kSurvivalWalkers)
    if (EVENT_TIME == s.time) SpawnAt(16, s.x, bottom, s.variant);
  if (EventEvery(1360, 2920, 120, n)) SpawnAt(17, 700 + static_cast<float>(RandomInt(120)), bottom, 2);
  if (EventEvery(2380, 2980, 120, n)) SpawnAt(17, static_cast<float>(700 - 120 * n + RandomInt(120)), bottom, 2);
  if (EVENT_TIME == 3700) SpawnAt(23, 880, 200, 1);
  if (areaNumber == 2 && wipeFrames == 0 && ((EVENT_TIME > 4000 && ENEMY == 0) || EVENT_TIME == 7200)) {
    ClearEnemies(0);
    inputMode = INPUT_NONE;
    player.k_landf = 0;
    player.crouching = 0;
    wipeFrames = 480;
  } else if (wipeRuns) {
    if (wipeFrames == 420) EventQuip(7);
    if (wipeFrames == 390) EventMark(2);
    if (wipeFrames == 30) {
      EventFreeCamera();
      WarpPlayer(3, 64, 992);
      SpawnGimmick(GIMMICK_MAGMA, 0, 1248);
      player.facing = 0;
      tileMapDrop = 0;
      shakeFrames = 30;
    }
    if (wipeFrames == 1) EVENT_TIME = 9000;
  }
  if (EVENT_TIME == 9030) {
    inputMode = INPUT_GAME;
    EndEvent();
    EventQuip(14);
  }
}

void RunEvent60() {
  OpenScene(SCENE_PLAIN);
  WalkTo(1240);
  int n = 0;
  if (EventAt(180)) {
    EventLockCamera(1200);
    EventQuip(11);
  }
  if (EventAt(220)) EventMark(1);
  if (EventAt(360)) {
    EventFreeCamera();
    EventMark(0);
  }
  if (EventAt(390)) player.facing = 1;
  if (EventEvery(410, 452, 6, n)) {
    const int a = 90 * n;
    SpawnAt(1, RingX(960, 128, a), RingY(608, 128, a), 1);
  }
  if (EventAt(458)) {
    SpawnFromPoint(14, 1, 1);
    inputMode = INPUT_GAME;
    EndEvent();
  }
}

void RunEvent77() {
  OpenScene(SCENE_CLEARS);
  WalkTo(2912);
  if (EventAt(180)) {
    EventLockCamera(2848);
    EventQuip(3);
    EventMark(1);
  }
  if (EventAt(390)) {
    player.facing = 1;
    cameraTargetX = 2448;
  }
  if (EventAt(410)) SpawnFromPoint(3, 7, 1);
  if (EventAt(460)) {
    EventFreeCamera();
    inputMode = INPUT_GAME;
  }
  if (EventAt(941)) KeepPoints(kKeeper77);
}

void RunEvent78() {
  OpenScene(SCENE_PLAIN);
  WalkTo(7008);
  if (EventAt(180)) {
    EventLockCamera(6880);
    EventQuip(10);
    EventMark(1);
  }
  if (EventAt(460)) {
    EventFreeCamera();
    inputMode = INPUT_GAME;
    KeepPoints(kKeeper78);
  } else if (EventAt(941)) {
    KeepPoints(kKeeper78);
  }
  if (OnTick() && player.x < 2112 && !quipOnceFlags[6]) {
    quipOnceFlags[6] = 1;
    EventQuip(12);
  }
  if (OnTick() && player.x < 256) {
    EventFreeCamera();
    EndEvent();
  }
}

void RunEvent81() {
  if (OnTick() && EVENT_TIME <= 1) EventQuip(6);
  if (EventAt(60) || EventAt(941)) KeepPoints(kKeeper81);
  if (OnTick() && player.x > 6496 && !quipOnceFlags[5]) {
    quipOnceFlags[5] = 1;
    EventQuip(15);
  }
}

void RunEvent82() {
  OpenScene(SCENE_PLAIN);
  if (EventAt(32)) EventMark();
  if (EventAt(96)) EventQuip(8);
  if (EventAt(270)) {
    SpawnFromPoint(5, 16, 1, 1);
    EventFreeCamera();
    inputMode = INPUT_GAME;
  }
  RefillEvery30Ticks(5, 16, 1);
  // Checked on every call; from stage 8 on the map it reads does not exist.
  // Line 46 lies inside the 128-line table whatever lineCount says.
  if (const TerrainLine* line = StageIndexedLine(46); line != nullptr && line->nextLine == 0) EndEvent();
}

// The wipe warps raised by the lifts.
void RunWipeWarp(int wipeAt, int warpAt, int area, float x, float y) {
  player.muteki = 2;
  if (EVENT_TIME <= 1) inputMode = INPUT_NONE;
  if (!OnTick()) return;
  if (EVENT_TIME <= 1) EventFreeCamera();
  if (EVENT_TIME == wipeAt) wipeFrames = 180;
  if (EVENT_TIME == warpAt) WarpPlayer(area, x, y);
}

void RunEvent83() {
  RunWipeWarp(90, 120, 2, 6612, 1408);
  if (EventAt(270)) {
    // Event 78 goes on from 1, which the end of this call makes 2: it skips
    // its opening steps, as the game does.
    stageEventId = 78;
    EVENT_TIME = 1;
  }
}

void RunEvent84() {
  RunWipeWarp(150, 180, 3, 112, 416);
  if (EventAt(330)) {
    inputMode = INPUT_GAME;
    EndEvent();
  }
}

// The stage-5 boss's phase break.
void RunEvent85() {
  HoldForPhaseBreak(INPUT_MENU);
  EnemySlot& boss = enemySlots[0];
  if (EventAt(30)) {
    StartPlayerAttack(player, 70);
    boss.state = ENEMY_AIRBORNE;
    boss.pattern = 20;
    boss.E_TIME = 0;
    boss.facing = 1;
    EventLockCamera(static_cast<float>(mapHalfWidthPx - 400));
  }
  if (EventAt(100) && gameMode == GAME_MODE_STORY) {
    if (boss.phasesLeft >= 1 && boss.phasesLeft <= 3) EventQuip(31 - boss.phasesLeft);
    cameraTargetX = (boss.E_X + player.x) / 2 - 400;
  }
  if (!OnTick() || EVENT_TIME <= 129 || scenarioPart != SCENARIO_NONE) return;
  EventFreeCamera();
  inputMode = INPUT_GAME;
  EndEvent();
  switch (boss.phasesLeft) {
    case 3: EnterEnemyAction(boss, 3); break;
    case 2: EnterEnemyAction(boss, 0); break;
    case 1:
      boss.state = ENEMY_AIRBORNE;
      boss.E_TIME = 0;
      boss.pattern = 10;
      boss.facing = boss.E_X >= static_cast<float>(mapHalfWidthPx) ? 1 : 0;
      break;
    default: break;
  }
}

void RunQuipEvent(int id) {
  if (!OnTick()) return;
  for (const QuipEventRow& row : kQuipEvents) {
    if (row.id != id) continue;
    EventQuip(row.quip);
    if (row.popup >= 0) EventPopup(row.popup);
  }
  EndEvent();
}

// One event for one call.
void RunEventById(int id) {
  if (const WalkOutRow* walk = FindWalkOut(id)) {
    RunWalkOut(*walk);
    return;
  }
  switch (id) {
    case 2: RunEvent2(); return;
    case 3: RunEvent3(); return;
    case 6: RunEvent6(); return;
    case 8: RunEvent8(); return;
    case 13: RunEvent13(); return;
    case 21: RunEvent21(); return;
    case 24: RunEvent24(); return;
    case 25: RunEvent25(); return;
    case 26: RunEvent26(); return;
    case 27: RunRockRelease(720); return;
    case 47: RunRockRelease(3640); return;
    case 28: RunEvent28(); return;
    case 29: RunEvent29(); return;
    case 36: RunEvent36(); return;
    case 37: RunEvent37(); return;
    case 39: RunEvent39(); return;
    case 40: RunEvent40(); return;
    case 41: RunEvent41(); return;
    case 43: RunEvent43(); return;
    case 44: RunEvent44(); return;
    case 45: RunEvent45(); return;
    case 48: RunEvent48(); return;
    case 49: RunEvent49(); return;
    case 50: RunEvent50(); return;
    case 52: RunFallThrough(1, 816, 220, 3); return;
    case 53: RunFallThrough(2, 350, 300, -1); return;
    case 54: RunEvent54(); return;
    case 56: RunEvent56(); return;
    case 59: RunEvent59(); return;
    case 60: RunEvent60(); return;
    case 77: RunEvent77(); return;
    case 78: RunEvent78(); return;
    case 79: RunEvent79(); return;
    case 81: RunEvent81(); return;
    case 82: RunEvent82(); return;
    case 83: RunEvent83(); return;
    case 84: RunEvent84(); return;
    case 85: RunEvent85(); return;
    default: RunQuipEvent(id); return;
  }
}

}  // namespace

void RunStageEvent() {
  if (stageEventId <= 0) return;
  if (stageEventId <= kLastEventId) RunEventById(stageEventId);
  // An id above 92 runs nothing but still counts; an event that ended this
  // call left 0 in both and counts nothing.
  if (stageEventId > 0 && OnTick()) EVENT_TIME += 1;
}

void WarpPlayer(int area, float x, float y) {
  player.x = x;
  player.y = y;
  areaNumber = area;
  waterLevel = 0;
  waterSplitY = 0;
  waterOffset = 0;
  player.gimmickLink = 0;
  // Mended: the previous gate switch is cleared too, so that no gate runs its
  // opening curve from a value left in the area before.
  player.gimmickLinkB = 0;

  cameraY = y - 300;
  cameraX = player.facing == 0 ? x + 48 - 400 : x - 48 - 400;
  if (cameraX < 0) cameraX = 0;
  if (cameraY < 0) cameraY = 0;

  // The map is read again: this also undoes the terrain changes of the events.
  ReadMapFile();

  for (EnemySlot& enemy : enemySlots) enemy.state = ENEMY_FREE;
  lastEnemyTarget = NO_SLOT;
  for (AttackObject& object : attackObjects) object.state = ATTACK_FREE;
  for (PowerOrb& orb : powerOrbs) orb.active = 0;

  SpawnAreaGimmicks();
}
