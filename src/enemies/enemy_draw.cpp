// Enemy drawing: the sprite-frame dispatcher and DrawEnemies with its rules
// (fuzzballs, the general rule of every kind with a sheet, the breakable
// rock, the stage-4 boss's chain segments and the spinning stage-6 boss; the
// UFO draws its own body).
//
// Screen positions are trunc(world) - trunc(camera), with the shake offset
// added to every y. Sheets are stored facing left: drawn as they are for
// facing 1, mirrored for facing 0; a rotated draw passes mirror 1 - facing
// unless its rule says otherwise. Angles are half-degrees.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "bosses/boss.h"
#include "common/arith.h"
#include "effects/effect_recipe.h"
#include "enemies/enemy.h"
#include "enemies/kinds/kinds.h"
#include "frame/frame_state.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace {

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

// Catalogue pictures of the rules below.
constexpr int kGlowRow = EEf(8);   // the yellow fuzzball's glow
constexpr int kRockRow = EEf(69);  // the rock's two looks side by side
constexpr int kLinkRow = EEf(74);  // chain links
constexpr int kSmallLinkRow = EEf(75);
constexpr int kHeadRow = EEf(78);  // the serpent's head
constexpr int kTailRow = EEf(79);  // the serpent's tail, two passes
constexpr int kFootRow = EEf(89);  // the body form's feet
constexpr int kHandRow = EEf(90);  // its open hands
constexpr int kFistRow = EEf(91);  // its hands while striking

// The red afterimages behind a dashing body: history entry and alpha, oldest first.
struct AfterimageRow {
  int entry;
  int alpha;
};
constexpr AfterimageRow kAfterimages[] = {{15, 10}, {11, 50}, {7, 90}, {3, 130}};
static_assert(std::size(kAfterimages) == 4);

constexpr int kSpinAction = 5;  // the image a launched body spins with

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

struct BodyPoint {
  int x;  // screen x
  int y;  // screen y without the shake
  int s;  // the shake offset
};

int ScreenXOf(float worldX) { return TruncToInt32(worldX) - TruncToInt32(cameraX); }
int ScreenYOf(float worldY) { return TruncToInt32(worldY) - TruncToInt32(cameraY); }
BodyPoint BodyPointOf(const EnemySlot& enemy, int shake) { return {ScreenXOf(enemy.E_X), ScreenYOf(enemy.E_Y), shake}; }

// E_TIME, plus the quarter steps already taken in slow motion.
double SmoothEnemyTime(const EnemySlot& enemy) { return enemy.E_TIME + (slowMotionFrames > 0 ? subStep * 0.25 : 0.0); }

// trunc(k * t) mod 720 for a spin of k half-degrees per tick.
int SpinAngle(double perTick, double t) { return static_cast<int>(Mod(static_cast<long long>(perTick * t), 720LL)); }

// The image of (action, cell) in the motion slot of `kind`.
const ImageEntry& BodyImage(int kind, int action, int cell) {
  const int32_t* slot = SlotAt(kindMotionSlot, kind);
  return slot == nullptr ? NO_IMAGE_ENTRY : EnemySheetCellInRow(*slot, action, cell);
}

// The marked enemy's pulse: from (255, 64, 72) to (255, 191, 180) and back in 45 frames.
void SetMarkedPulse() {
  const double q = -NegSinOf(static_cast<int>(Mod(static_cast<long long>(G_TIME) * 8, 360LL)));
  SetColorScale(255, static_cast<int>(64 + 127 * q), static_cast<int>(72 + 108 * q));
}

bool IsMarked(int slot) { return player.markedSlot == slot && player.markTime > 0; }

// The red blinking of a beaten body, the marked pulse, or white.
void SetBodyTint(const EnemySlot& enemy, int slot) {
  if (enemy.state >= ENEMY_KNOCKBACK && enemy.E_LIFE <= 0 && Mod(enemy.E_TIME / 2, 2) == 0)
    SetColorScale(255, 160, 160);
  else if (IsMarked(slot))
    SetMarkedPulse();
  else
    SetColorScale(255, 255, 255);
}

// A sheet cell placed by its frame record: the pivot on the point, mirrored
// for facing 0.
void DrawPlacedCell(int kind, int action, int cell, int x, int y, int s, int facing) {
  const MotionFrame& f = KindMotionFrame(kind, action, cell);
  const ImageEntry& image = BodyImage(kind, action, cell);
  if (facing == 1)
    DrawSpriteAt(x - f.pivotX, y - f.pivotY + s, image, 0);
  else
    DrawSpriteMirrored(x + f.pivotX - f.cellWidth, y - f.pivotY + s, image, 0);
}

// ---------------------------------------------------------------------------
// Fuzzballs (kinds 1..6)
// ---------------------------------------------------------------------------

uint8_t FuzzballCell(const EnemySlot& enemy) {
  switch (enemy.state) {
    case ENEMY_NORMAL:
    case ENEMY_MOVING:
    case ENEMY_AIRBORNE: return static_cast<uint8_t>(Mod(enemy.E_TIME / 4, 6));
    case ENEMY_ACTION: return enemy.frame;
    default: return 0;
  }
}

// The yellow fuzzball's glow while it charges; its body is then drawn white.
void DrawYellowGlow(const EnemySlot& enemy, BodyPoint p) {
  if (!(enemy.action == 2 || (enemy.state == ENEMY_ACTION && enemy.frame < 6))) return;
  SetColorScale(192, 224, 255);
  SetBlendMode(BLEND_SUB, 128);
  DrawSpriteRotated(p.x, p.y + p.s, CatalogueImage(kGlowRow, 0), 1, 0, 0, 0.75, 0.0);
  SetColorScale(255, 255, 255);
}

// A beaten body's sideways shake while the marked-enemy event holds it in a hit-stop.
int MarkedEventJitter(const EnemySlot& enemy, int slot) {
  if (markedEnemyEvent.active == 0 || markedEnemyEvent.enemySlot != slot || enemy.hitStop == 0) return 0;
  const int j = enemy.hitStop / 4 + 1;
  return enemy.hitStop % 2 == 1 ? j : -j;
}

void DrawFuzzball(EnemySlot& enemy, int slot, BodyPoint p) {
  if (enemy.kind == KIND_FUZZBALL_YELLOW) DrawYellowGlow(enemy, p);
  const int c = SelectEnemySpriteFrame(enemy);
  const int mirror = 1 - enemy.facing;
  if (enemy.state == ENEMY_DEFEATED) {
    // Kept as the game has it: no blend mode of its own here, the last one set stays.
    if (enemy.blockFlag == 0 && enemy.hitStop == 0 && enemy.airborne == 1) {
      const int r = SpinAngle(48, SmoothEnemyTime(enemy));
      const int angle = enemy.facing == 1 ? r : 720 - r;
      DrawSpriteRotated(p.x, p.y + p.s, BodyImage(enemy.kind, kSpinAction, 0), 1, mirror, 0, 1.0, HalfDegrees(angle));
    } else {
      DrawSpriteRotated(p.x + MarkedEventJitter(enemy, slot), p.y + p.s - 8, BodyImage(enemy.kind, enemy.action, c), 1,
                        mirror, 0, 1.0, 0.0);
    }
    return;
  }
  SetBlendMode(BLEND_NONE, 255);
  if (enemy.kind == KIND_FUZZBALL_RED && enemy.state == ENEMY_ACTION && enemy.frame == 6) {
    const int r = SpinAngle(24, SmoothEnemyTime(enemy));  // its spin attack
    DrawSpriteRotated(p.x, p.y + p.s, BodyImage(enemy.kind, enemy.action, c), 1, mirror, 0, 1.0, HalfDegrees(720 - r));
    return;
  }
  const MotionFrame& f = KindMotionFrame(enemy.kind, enemy.action, c);
  const ImageEntry& image = BodyImage(enemy.kind, enemy.action, c);
  const int x = p.x - f.cellWidth / 2;
  const int y = p.y - f.pivotY + p.s;
  if (enemy.facing == 1)
    DrawSpriteAt(x, y, image, 0);
  else
    DrawSpriteMirrored(x, y, image, 0);
}

// ---------------------------------------------------------------------------
// The general rule (every kind with a sheet of its own)
// ---------------------------------------------------------------------------

bool InGrabPause() { return player.state >= 9 && player.hitKind == 16 && player.hitStop > 0; }

// The body's blend; false while it is not drawn at all.
bool SetGeneralBlend(const EnemySlot& enemy) {
  const auto& boss = activeSpecials[BOSS_SPECIAL_SLOT];
  if (enemy.kind == KIND_STORY_DIB &&
      (enemy.state == ENEMY_APPEARING || (enemy.state == ENEMY_ACTION && enemy.pattern == 0))) {
    if (enemy.E_TIME < 32) return false;
    // Past tick 64 the amount runs over 255, which the platform clamps.
    const long long amount = (static_cast<long long>(enemy.E_TIME) - 32) * 255 / 32;
    SetBlendMode(BLEND_ALPHA, static_cast<int>(std::min(amount, 255LL)));
  } else if (enemy.kind == KIND_BOSS_STAGE0 && enemy.state == ENEMY_ACTION && enemy.actionArg == 14 &&
             enemy.frame == 1 && enemy.E_TIME < 24) {
    SetBlendMode(BLEND_ALPHA, static_cast<int>(SmoothEnemyTime(enemy) * 255 / 24));
  } else if (enemy.kind == KIND_BOSS_STAGE0 && boss.active != 0 && boss.rowIndex == 5 && markedEnemyEvent.active != 0) {
    SetBlendMode(BLEND_ALPHA, 128);
  } else {
    SetBlendMode(BLEND_NONE, 255);
  }
  return true;
}

void DrawGeneral(EnemySlot& enemy, BodyPoint p) {
  const int c = SelectEnemySpriteFrame(enemy);
  const int mirror = 1 - enemy.facing;
  if (enemy.kind == KIND_BOSS_STAGE2 && enemy.actionArg == 10 && enemy.aiTimer != 0)
    SetClipRect(0, 0, 800, TruncToInt32(480.0f - cameraY));  // cut off below world y 480
  if (enemy.state == ENEMY_DEFEATED && enemy.launched == 1) {
    SetBlendMode(BLEND_NONE, 255);
    if (enemy.blockFlag == 0 && enemy.hitStop == 0 && enemy.airborne == 1) {
      // Whole ticks: unlike the fuzzballs, no slow-motion fraction.
      const int r = static_cast<int>(Mod(static_cast<long long>(enemy.E_TIME) * 48, 720LL));
      const int angle = enemy.facing == 1 ? r : 720 - r;
      DrawSpriteRotated(p.x, p.y + p.s, BodyImage(enemy.kind, kSpinAction, 0), 1, mirror, 0, 1.0, HalfDegrees(angle));
    } else {
      DrawSpriteRotated(p.x, p.y + p.s - 8, BodyImage(enemy.kind, enemy.action, c), 1, mirror, 0, 1.0, 0.0);
    }
    return;
  }
  if (enemy.step != 0) {
    SetColorScale(224, 0, 64);
    for (const AfterimageRow& row : kAfterimages) {
      SetBlendMode(BLEND_ALPHA, row.alpha);
      DrawPlacedCell(enemy.kind, enemy.trailAction[row.entry], enemy.trailSprite[row.entry],
                     ScreenXOf(enemy.trailX[row.entry]), ScreenYOf(enemy.trailY[row.entry]), p.s, enemy.facing);
    }
    SetColorScale(255, 255, 255);
  }
  if (InGrabPause()) SetColorScale(0, 0, 0);
  if (!SetGeneralBlend(enemy)) return;
  DrawPlacedCell(enemy.kind, enemy.action, c, p.x, p.y, p.s, enemy.facing);
}

// ---------------------------------------------------------------------------
// The breakable rock (kind 26)
// ---------------------------------------------------------------------------

void DrawRock(const EnemySlot& enemy, BodyPoint p) {
  SetBlendMode(BLEND_NONE, 255);
  if (enemy.lifeMax >= 1000) SetColorScale(240, 224, 228);
  const int y = TruncToInt32(enemy.E_Y - 96.0f + static_cast<float>(p.s)) - TruncToInt32(cameraY);
  DrawImagePart(p.x - 32, y, 64 * Mod<int>(enemy.pattern, 2), 0, 64, 160, CatalogueImage(kRockRow, 0).handle, 1, 0);
}

// ---------------------------------------------------------------------------
// The stage-4 boss's chain segments (kind 28)
// ---------------------------------------------------------------------------

// The red flicker of a striking hand or of the serpent's attack.
void SetRedFlicker() {
  const int h = 64 * (2 + Mod(frameCounter / 2, 2));
  SetColorScale(255, h, h);
}

// One pixel left and right every other pair of ticks.
int TickShake(int32_t ticks) { return 1 - 2 * Mod(ticks / 2, 2); }

void DrawBodyFormSegment(const EnemySlot& enemy, BodyPoint p, int bossPattern, const EnemySlot& boss) {
  const int seg = enemy.pattern;
  if (bossPattern == 0) {
    // Greyed while the body forms, lighter as it rises.
    const int v = std::min(TruncToInt32(-50.0f * enemy.E_DY), 100);
    const int g = 63 + (100 - v) * 192 / 100;
    SetColorScale(g, g, g);
  }
  int x = p.x;
  if (seg == 15 || seg == 21) {  // the hands
    if (enemy.patternArg >= 1 && enemy.patternArg <= 279) {
      x += TickShake(enemy.patternArg);
      if (enemy.patternArg > 40) SetRedFlicker();
    } else if (bossPattern == 5) {
      x += TickShake(enemy.E_TIME);
    }
    int turn = 0;
    if (bossPattern >= 7 && !(bossPattern == 8 && boss.E_TIME > 104)) turn = seg == 15 ? -540 : -180;
    SetBlendMode(BLEND_NONE, 255);
    if (bossPattern == 5 || bossPattern == 6)
      DrawImageRotatedAbout(x, p.y + p.s, 36 + 40 * enemy.facing, 118, 1.0, HalfDegrees(720 + turn),
                            CatalogueImage(kFistRow, 0).handle, 1, enemy.facing);
    else
      DrawImageRotatedAbout(x, p.y + p.s, 98 - 20 * enemy.facing, 28, 1.0, HalfDegrees(720 + turn),
                            CatalogueImage(kHandRow, 0).handle, 1, enemy.facing);
    return;
  }
  if (seg == 4 || seg == 9) {  // the feet
    SetBlendMode(BLEND_NONE, 255);
    DrawImageRotatedAbout(x, p.y + p.s - 3, 76 - 8 * enemy.facing, 54, 1.0, 0.0, CatalogueImage(kFootRow, 0).handle, 1,
                          enemy.facing);
    return;
  }
  if (bossPattern == 5 && seg >= 10) x += TickShake(enemy.E_TIME);
  const bool link = seg == 2 || seg == 7 || seg == 13 || seg == 19;
  SetBlendMode(BLEND_NONE, 255);
  DrawSpriteRotated(x, p.y + p.s, CatalogueImage(link ? kLinkRow : kSmallLinkRow, 0), 1, 1 - enemy.facing, 0, 1.0,
                    HalfDegrees(720 - enemy.angle));
}

void DrawSerpentSegment(const EnemySlot& enemy, int slot, BodyPoint p, int bossPattern, const EnemySlot& boss) {
  const int seg = enemy.pattern;
  const int f0 = boss.facing;
  if (bossPattern == 2) SetRedFlicker();
  const int b = static_cast<int>(Mod(360 * f0 + static_cast<int>(enemy.angle), 720));
  if (seg == 15) {  // the tail, a flickering second pass over it
    SetBlendMode(BLEND_NONE, 255);
    DrawImageRotatedAbout(p.x, p.y + p.s, 160 - 96 * f0, 74, 1.0, HalfDegrees(720 - b),
                          CatalogueImage(kTailRow, 0).handle, 1, f0);
    SetBlendMode(BLEND_ALPHA, 128 + 127 * Mod(frameCounter / 2, 2));
    DrawImageRotatedAbout(p.x, p.y + p.s, 160 - 96 * f0, 74, 1.0, HalfDegrees(720 - b),
                          CatalogueImage(kTailRow, 1).handle, 1, f0);
    return;
  }
  if (seg == 0) {  // the head, with the boss riding it drawn again over it
    const int headTurn = bossPattern == 0 ? 0 : b;
    SetBlendMode(BLEND_NONE, 255);
    DrawImageRotatedAbout(p.x, p.y + p.s, 52 + 56 * f0, 64, 1.0, HalfDegrees(720 - headTurn),
                          CatalogueImage(kHeadRow, 0).handle, 1, f0);
    if (IsMarked(slot))
      SetMarkedPulse();
    else
      SetColorScale(255, 255, 255);
    SetBlendMode(BLEND_NONE, 255);
    const bool still = bossPattern == 0;
    const int action = still ? boss.action : boss.action + 1;
    const int cell = still ? 0 : Mod(boss.E_TIME / 4, 4);
    const int angle = still ? 0 : 720 - headTurn;
    DrawSpriteRotated(ScreenXOf(boss.E_X), ScreenYOf(boss.E_Y) + p.s, BodyImage(KIND_BOSS_STAGE4, action, cell), 1,
                      1 - f0, 0, 1.0, HalfDegrees(angle));
    return;
  }
  SetBlendMode(BLEND_NONE, 255);
  DrawSpriteRotated(p.x, p.y + p.s, CatalogueImage(kLinkRow, seg % 2), 1, 1 - enemy.facing, 0, 1.0,
                    HalfDegrees(720 - enemy.angle));
}

void DrawChainSegment(const EnemySlot& enemy, int slot, BodyPoint p) {
  const EnemySlot& boss = enemySlots[0];
  const int row = activeSpecials[BOSS_SPECIAL_SLOT].rowIndex;
  if (row == 2)
    DrawBodyFormSegment(enemy, p, boss.pattern, boss);
  else if (row == 0)
    DrawSerpentSegment(enemy, slot, p, boss.pattern, boss);
}

// ---------------------------------------------------------------------------
// The spinning stage-6 boss (kind 36)
// ---------------------------------------------------------------------------

// Its size: shrinking to 0.3 between pattern clock 60 and 180 of its second
// to last phase, or growing back between 230 and 350 for its pattern 7.
double SpinningBossScale(const EnemySlot& enemy) {
  if (!(enemy.phasesLeft == 2 && enemy.pattern == 1)) return 1.0;
  const int u = activeSpecials[BOSS_SPECIAL_SLOT].loopTime;
  if (enemy.patternArg == 7) {
    if (u < 230) return 0.3;
    if (u >= 350) return 1.0;
    return 0.3 + (u - 230) * 0.7 / 120;
  }
  if (u < 60) return 1.0;
  if (u >= 180) return 0.3;
  return 0.3 + (180 - u) * 0.7 / 120;
}

void DrawSpinningBoss(const EnemySlot& enemy, BodyPoint p) {
  const int a = static_cast<int>(Mod(static_cast<long long>(G_TIME) * 36, 720LL));
  SetBlendMode(BLEND_NONE, 255);
  DrawSpriteRotated(p.x, p.y + p.s - 4, CatalogueImage(IMG_MARUE_KEN, 0), 1, 1, 0, SpinningBossScale(enemy),
                    HalfDegrees(720 - a));
}

// ---------------------------------------------------------------------------
// By kind
// ---------------------------------------------------------------------------

void DrawByKind(EnemySlot& enemy, int slot, BodyPoint p) {
  switch (static_cast<EnemyKind>(enemy.kind)) {
    case KIND_FUZZBALL_WHITE:
    case KIND_FUZZBALL_RED:
    case KIND_FUZZBALL_GREEN:
    case KIND_FUZZBALL_BLUE:
    case KIND_FUZZBALL_YELLOW:
    case KIND_FUZZBALL_BLACK: DrawFuzzball(enemy, slot, p); return;
    case KIND_RABBIT:
    case KIND_FAIRY:
    case KIND_FAIRY_GREEN:
    case KIND_FAIRY_BLUE:
    case KIND_FAIRY_WHITE:
    case KIND_FAIRY_VETERAN_1:
    case KIND_FAIRY_VETERAN_2:
    case KIND_OGRE:
    case KIND_BOSS_STAGE0:
    case KIND_BOSS_STAGE1:
    case KIND_BOSS_STAGE2:
    case KIND_BOSS_STAGE3:
    case KIND_BOSS_STAGE4:
    case KIND_BOSS_STAGE5:
    case KIND_STORY_MOX:
    case KIND_STORY_DIB:
    case KIND_STORY_N_WOD:
    case KIND_STORY_N_LEP: DrawGeneral(enemy, p); return;
    case KIND_UFO: DrawBodyKind19(enemy, p.s); return;
    case KIND_BREAKABLE_ROCK: DrawRock(enemy, p); return;
    case KIND_CHAIN_SEGMENT: DrawChainSegment(enemy, slot, p); return;
    case KIND_BOSS_STAGE6: DrawSpinningBoss(enemy, p); return;
    case KIND_NONE:
    case KIND_FAIRY_BLACK:
    case KIND_GHOST_WHITE:
    case KIND_GHOST_RED:
    case KIND_EARTH_SPIRIT_1:
    case KIND_EARTH_SPIRIT_2:
    case KIND_YINYANG_ORB:
    case KIND_HELL_RAVEN_1:
    case KIND_HELL_RAVEN_2:
    case KIND_TENGU:
    case KIND_KAPPA:
    case KIND_SHOT_RIDER:
    case KIND_STORY_ZUR: return;  // not drawn here
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Sprite-frame dispatcher
// ---------------------------------------------------------------------------

uint8_t SelectEnemySpriteFrame(EnemySlot& enemy) {
  uint8_t cell = 0;
  switch (static_cast<EnemyKind>(enemy.kind)) {
    case KIND_FUZZBALL_WHITE:
    case KIND_FUZZBALL_RED:
    case KIND_FUZZBALL_GREEN:
    case KIND_FUZZBALL_BLUE:
    case KIND_FUZZBALL_YELLOW:
    case KIND_FUZZBALL_BLACK:
    case KIND_GHOST_WHITE:
    case KIND_EARTH_SPIRIT_1: cell = FuzzballCell(enemy); break;
    case KIND_RABBIT: cell = SelectSpriteFrameKind07(enemy); break;
    case KIND_FAIRY:
    case KIND_FAIRY_GREEN: cell = SelectSpriteFrameKind08(enemy); break;
    case KIND_FAIRY_BLUE:
    case KIND_FAIRY_WHITE: cell = SelectSpriteFrameKind10(enemy); break;
    case KIND_FAIRY_VETERAN_1:
    case KIND_FAIRY_VETERAN_2: cell = SelectSpriteFrameKind13(enemy); break;
    case KIND_OGRE: cell = SelectSpriteFrameKind23(enemy); break;
    case KIND_BOSS_STAGE0: cell = SelectSpriteFrameKind30(enemy); break;
    case KIND_BOSS_STAGE1: cell = SelectSpriteFrameKind31(enemy); break;
    case KIND_BOSS_STAGE2: cell = SelectSpriteFrameKind32(enemy); break;
    case KIND_BOSS_STAGE3: cell = SelectSpriteFrameKind33(enemy); break;
    case KIND_BOSS_STAGE4: cell = SelectSpriteFrameKind34(enemy); break;
    case KIND_BOSS_STAGE5: cell = SelectSpriteFrameKind35(enemy); break;
    case KIND_STORY_MOX: cell = SelectSpriteFrameKind37(enemy); break;
    case KIND_STORY_DIB: cell = SelectSpriteFrameKind38(enemy); break;
    case KIND_STORY_N_WOD: cell = SelectSpriteFrameKind39(enemy); break;
    case KIND_STORY_N_LEP: cell = SelectSpriteFrameKind40(enemy); break;
    case KIND_NONE:
    case KIND_FAIRY_BLACK:
    case KIND_GHOST_RED:
    case KIND_EARTH_SPIRIT_2:
    case KIND_UFO:
    case KIND_YINYANG_ORB:
    case KIND_HELL_RAVEN_1:
    case KIND_HELL_RAVEN_2:
    case KIND_TENGU:
    case KIND_KAPPA:
    case KIND_BREAKABLE_ROCK:
    case KIND_SHOT_RIDER:
    case KIND_CHAIN_SEGMENT:
    case KIND_STORY_ZUR:
    case KIND_BOSS_STAGE6: break;
  }
  enemy.spriteFrame = cell;
  return cell;
}

uint8_t LastCellIfPast(const EnemySlot& enemy, int cell) {
  const int frames = KindMotionHeader(enemy.kind, enemy.action).frameCount;
  const int open = frames > 0 && cell >= frames ? frames - 1 : cell;
  return static_cast<uint8_t>(std::clamp(open, 0, 255));
}

// ---------------------------------------------------------------------------
// DrawEnemies
// ---------------------------------------------------------------------------

void DrawEnemies() {
  const int shake = GetShakeOffset();
  const int count = std::min<int>(enemySlotCount, ENEMY_SLOT_COUNT);
  for (int i = 0; i < count; ++i) {
    EnemySlot& enemy = enemySlots[i];
    if (enemy.state == ENEMY_FREE || enemy.hidden != 0) continue;
    SetBodyTint(enemy, i);
    const uint8_t action = enemy.action;
    DrawByKind(enemy, i, BodyPointOf(enemy, shake));
    enemy.drawnAction = enemy.action;
    enemy.action = action;
    SetClipRect(0, 0, 800, 450);
  }
}
