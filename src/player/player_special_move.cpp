// The character's special moves: aimed volleys fired while it walks, jumps
// or crouches, paid from the power gauge; their aim, schedule and release.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "player/player_common.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/sound.h"

namespace {

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

constexpr int FIRST_MOVE_CODE = 51;
constexpr int FLIGHT_MOVE_CODE = 53;
constexpr int32_t NEVER_ENDS = std::numeric_limits<int32_t>::max();

// When a move fires and with which set-up parameters: on ticks whose moveTime
// lies in from..to, has `phase` as its remainder by `period` and (code 61)
// its remainder by 60 inside windowFrom..windowTo; the volley is `count`
// objects with parameters first, first + step, ...
struct VolleyRow {
  uint8_t code;
  int32_t from, to;
  int16_t period, phase;
  int16_t windowFrom, windowTo;
  int8_t first, count, step;
};
constexpr VolleyRow kVolleys[] = {
    {51, 5, NEVER_ENDS, 3, 1, 0, 59, 1, 2, -1},  {52, 5, NEVER_ENDS, 3, 1, 0, 59, 2, 3, -1},
    {53, 5, NEVER_ENDS, 4, 1, 0, 59, 1, 2, -1},  {54, 5, NEVER_ENDS, 10, 5, 0, 59, 1, 2, -1},
    {55, 5, NEVER_ENDS, 2, 1, 0, 59, 1, 2, -1},  {56, 5, 5, 1, 0, 0, 59, 0, 3, 1},
    {57, 5, NEVER_ENDS, 1, 0, 0, 59, 2, 3, -1},  {58, 33, NEVER_ENDS, 1, 0, 0, 59, 0, 1, 1},
    {59, 65, 124, 1, 0, 0, 59, 0, 1, 1},         {60, 5, NEVER_ENDS, 2, 1, 0, 59, 1, 2, -1},
    {61, 0, NEVER_ENDS, 4, 1, 25, 36, 0, 16, 1}, {62, 0, NEVER_ENDS, 60, 8, 0, 59, 0, 16, 1},
    {63, 5, NEVER_ENDS, 16, 5, 0, 59, 0, 1, 1},  {64, 96, 96, 1, 0, 0, 59, 0, 1, 1},
    {65, 96, 96, 1, 0, 0, 59, 0, 1, 1},          {66, 5, NEVER_ENDS, 36, 5, 0, 59, 0, 1, 1},
    {67, 5, NEVER_ENDS, 80, 5, 0, 59, 0, 1, 1},  {68, 5, NEVER_ENDS, 40, 5, 0, 59, 0, 1, 1},
};
static_assert(std::size(kVolleys) == SPECIAL_MOVE_COUNT);

// The turn divisor of the gradual aim.
int TurnDivisor(int code) {
  switch (code) {
    case 55: return 10;
    case 64: return 32;
    case 58: return 36;
    default: return 5;
  }
}

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

const SpecialMoveEntry* MoveEntry(int code) { return SlotAt(specialMoveTable, code - FIRST_MOVE_CODE); }
const VolleyRow* VolleyOf(int code) { return SlotAt(kVolleys, code - FIRST_MOVE_CODE); }

// Codes that end in the air unless the character hangs in the air crouch.
bool GroundBound(int code) { return code == 58 || code == 59 || code == 61 || code == 64 || code == 65; }
bool ChargedShot(int code) { return code == 64 || code == 65; }

bool VolleyDue(const VolleyRow& row, int32_t t) {
  if (t < row.from || t > row.to || Mod<int32_t>(t, row.period) != row.phase) return false;
  const int32_t inMinute = Mod<int32_t>(t, 60);
  return inMinute >= row.windowFrom && inMinute <= row.windowTo;
}

void FireVolley(const PlayerRecord& r, const VolleyRow& row, int code) {
  for (int i = 0; i < row.count; ++i) SpawnPlayerAttackObjectFor(r, code, row.first + i * row.step);
}

// The effects some moves add to their schedule, on ticks.
void MoveEffects(PlayerRecord& r, int code) {
  const int32_t t = r.moveTime;
  switch (code) {
    case 58:
      if (t == 4) SpawnEffect(158, 24, r.aimX, r.aimY, 0, 0, 0);
      break;
    case 59:
      if (t <= 41) {
        const auto [direction, speed] = RandomArgs({719, 15});
        SpawnMovingEffect(direction, 160, r.aimX + 16 * CosOf(r.KRAD), r.aimY + 16 * NegSinOf(r.KRAD),
                          2.0f + 0.1f * static_cast<float>(speed), 16, 1, 0, 0);
      }
      if (t == 8) PlaySoundEffect(SE_ACT07, PLAY_BACKGROUND);
      if (t == 36) SpawnEffect(159, 16, r.x, r.aimY, 0, 0, 0);
      if (t == 64) {
        PlaySoundEffect(SE_SHOT22, PLAY_BACKGROUND);
        shakeFrames = std::max(shakeFrames, 24);
      }
      if (t >= 65 && t <= 124 && Mod<int32_t>(t, 4) == 1) shakeFrames = std::max(shakeFrames, 8);
      break;
    case 61:
      if (t == 1) SpawnEffect(123, 24, r.x, r.aimY, 0, 0, 0);
      break;
    default: break;
  }
}

// The centre the aim turns to: the foot point raised by the kind's centre height.
int DirectionToEnemy(const PlayerRecord& r, const EnemySlot& enemy, bool bodyCentre) {
  float y = enemy.E_Y;
  if (bodyCentre) {
    if (const EnemyKindStats* stats = SlotAt(enemyKindStats, enemy.kind)) y += static_cast<float>(stats->centerY);
  }
  return DirectionBetween(TruncToInt32(r.x), TruncToInt32(r.y - 20), TruncToInt32(enemy.E_X), TruncToInt32(y));
}

// The direction the held keys give. Down aims only in the air; a side held
// with up or down aims diagonally ahead (code 57 keeps the straight form).
int HeldDirection(const PlayerRecord& r, int code) {
  const int ahead = 360 * r.facing;
  if (code == 59) return ahead;
  const bool side = gameHoldLeft > 0 || gameHoldRight > 0;
  const bool diagonal = side && code != 57;
  if (gameHoldDown > 0) {
    if (r.jumpf == 0) return ahead;
    return diagonal ? (r.facing ? 450 : 630) : 540;
  }
  if (gameHoldUp > 0) return diagonal ? (r.facing ? 270 : 90) : 180;
  return ahead;
}

int AimHeight(const PlayerRecord& r) {
  if (r.crouching || r.k_landf) {
    if (r.time >= 8) return -2;
    const int32_t left = 8 - r.time;
    return -(left * left * 18 / 64) - 2;
  }
  if (r.standUpTime <= 4) return -20;
  const int32_t rising = r.standUpTime - 4;
  return rising * rising * 18 / 64 - 20;
}

int Sign(int v) { return (v > 0) - (v < 0); }

uint16_t TurnedBy(uint16_t angle, int v, int u) {
  const int32_t turned = TruncToInt32(static_cast<float>(angle) + static_cast<float>(v) / static_cast<float>(u));
  return static_cast<uint16_t>(Mod<int32_t>(turned + 720, 720));
}

// Mode 0: the aim turns toward f by a share of the difference each frame.
void TurnAim(PlayerRecord& r, int code, int f) {
  if (code == 52 || code == 57 || code == 59 || code == 61) return;
  if (code == 65) {
    r.KRAD = static_cast<uint16_t>(f);
    return;
  }
  int v = f - r.KRAD;
  if (v > 360) v -= 720;
  if (v < -360) v += 720;
  // Straight up or down while facing right turns the other way round.
  if (std::abs(v) == 360 && (f == 180 || f == 540) && r.facing == 0) v -= 720 * Sign(v);
  const int u = TurnDivisor(code);
  const bool anyHeld = gameHoldUp > 0 || gameHoldDown > 0 || gameHoldLeft > 0 || gameHoldRight > 0;
  if (code == 64 || (code == 58 && anyHeld)) {
    r.KRAD = TurnedBy(r.KRAD, v, u);
    if (std::abs(v) < u) r.KRAD = static_cast<uint16_t>(Mod(r.KRAD + Sign(v) + 720, 720));
  } else if (code != 58) {
    r.KRAD = TurnedBy(r.KRAD, v, u);
    if (std::abs(v) < u) r.KRAD = static_cast<uint16_t>(f);
  }
}

void EndSpecialMove(PlayerRecord& r) { r.moveActive = 0; }

void LowerToTwo(int32_t& counter) {
  if (counter > 2) counter = 2;
}

}  // namespace

void AimPlayerSpecialMove(PlayerRecord& record, int mode) {
  PlayerRecord& r = record;
  const int code = r.moveCode;

  // The target. Mended: a search that finds nothing stores 999, and a
  // remembered slot outside the enemy table is no target.
  const EnemySlot* target = nullptr;
  if (code == 55) {
    uint16_t found = NO_SLOT;
    if (FindNearestEnemy(256, r.x, r.y, found, 0)) lastEnemyTarget = found;
    target = EnemyAt(lastEnemyTarget);
  } else if (ChargedShot(code) && r.moveTime < 4) {
    uint16_t found = NO_SLOT;
    FindNearestEnemy(code == 64 ? 330 : 430, r.x, r.y, found, 1);
    lastEnemyTarget = found;
    target = EnemyAt(found);
    if (r.moveTime == 1 && PlayerTick()) SpawnEffect(161, 16, r.x, r.y, code == 64 ? 300 : 400, 0, 0);
  } else {
    target = EnemyAt(lastEnemyTarget);
  }

  int f;
  if (stageNumber == 6 && r.markTime > 0) {
    f = DirectionToEnemy(r, enemySlots[0], false);
  } else if (code == 55 && target != nullptr) {
    f = DirectionToEnemy(r, *target, true);
  } else if (code == 64 && target != nullptr && mode == 0) {
    f = r.moveTime > 64 ? r.KRAD : DirectionToEnemy(r, *target, true);
  } else if (code == 65) {
    const int base = target != nullptr ? DirectionToEnemy(r, *target, true) : 360 * r.facing;
    const int sway = std::max(0, 60 - r.moveTime) + 1;
    const int w = (r.moveTime / 2) % 2 == 0 ? sway : -sway;
    f = r.moveTime > 64 ? r.KRAD : Mod(base + w + 720, 720);
  } else {
    f = HeldDirection(r, code);
  }

  const float h = static_cast<float>(AimHeight(r));
  if (mode == 1) {
    r.KRAD = static_cast<uint16_t>(f);
    if (code == 61) {
      r.aimX = r.x;
      r.aimY = r.y + 8 + h;
    } else {
      r.aimX = r.x + 48 * CosOf(f);
      r.aimY = r.y + 48 * NegSinOf(f) + h;
    }
    if (gameHoldDown <= 0) r.crouching = 0;
    return;
  }
  TurnAim(r, code, f);
  r.aimX = r.x + 48 * CosOf(r.KRAD);
  r.aimY = r.y + 48 * NegSinOf(r.KRAD) + h;
}

void RunPlayerSpecialMove(PlayerRecord& record) {
  PlayerRecord& r = record;
  if (r.moveActive == 0) return;
  AimPlayerSpecialMove(r, 0);
  const bool tick = PlayerTick();

  if (r.flightMode) {
    // Flight shoots the third move of the first chain, at no cost.
    r.moveCode = FLIGHT_MOVE_CODE;
    const VolleyRow& row = *VolleyOf(FLIGHT_MOVE_CODE);
    if (tick && VolleyDue(row, r.moveTime)) FireVolley(r, row, FLIGHT_MOVE_CODE);
    return;
  }

  const int code = r.moveCode;
  if (GroundBound(code) && r.jumpf && r.k_landf == 0) {
    EndSpecialMove(r);
    return;
  }
  const SpecialMoveEntry* entry = MoveEntry(code);
  const VolleyRow* row = VolleyOf(code);
  if (entry == nullptr || row == nullptr) return;  // no such move: it only aims
  if (power < entry->requirement) return;

  if (ChargedShot(code) && gameHoldButton1 > 0 && r.moveTime >= 65 && r.moveTime <= 95) r.moveTime = 64;
  if (!tick) return;
  MoveEffects(r, code);
  if (!VolleyDue(*row, r.moveTime)) return;
  FireVolley(r, *row, code);
  if (!MarkedEventIs(4)) power = static_cast<uint16_t>(std::max(0, power - entry->requirement));
}

void ReleasePlayerSpecialMove(PlayerRecord& record) {
  PlayerRecord& r = record;
  const int code = r.moveCode;
  if (ChargedShot(code)) {
    const int32_t earliest = code == 64 ? 24 : 16;
    if (r.moveTime > earliest && r.moveTime < 96)
      r.moveTime = 96;  // fire
    else if (r.moveTime >= 128)
      EndSpecialMove(r);
    return;
  }
  const SpecialMoveEntry* entry = MoveEntry(code);
  // A code outside the table ends at once.
  if (entry != nullptr && (r.moveTime <= entry->maxTime || r.state == PSTATE_RECOVER)) return;
  EndSpecialMove(r);
  LowerToTwo(gameHoldUp);
  LowerToTwo(gameHoldDown);
  LowerToTwo(holdUp);
  LowerToTwo(holdDown);
}
