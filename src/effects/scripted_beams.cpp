// The scripted effect kinds tied to an attack object: the bosses' beams and
// the character's, whose head rides the object while the links string out
// behind it, and the absorbers drawn into a vanishing object.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "effects/effects.h"
#include "effects/scripted_kinds.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "player/player.h"
#include "stage/geometry.h"

namespace {

constexpr int kBeamEndWalk = 64;

// What a beam kind rides and how its links and head move.
struct BeamRow {
  uint16_t kind;
  uint8_t side;  // SIDE_ENEMY: owned by enemy kind `owner`
  uint8_t owner;
  uint8_t actions[2];    // the object's action must be one of these
  float maxSpacing;      // 0: the links only stop
  float spacingPerTick;  // spacing = min(max, perTick * (spacingFrom - L))
  int32_t spacingFrom;
  bool slowSpacing;   // four times the spacing in slow motion
  int swing;          // the head's swing frequency w; 0 none
  int32_t renewLife;  // on a tick at L 16 the life becomes this; 0 never
};

constexpr BeamRow kBeamRows[] = {
    {76, SIDE_ENEMY, KIND_BOSS_STAGE2, {7, 21}, 6, 0.1875f, 960, false, 48, 0},
    {137, SIDE_ENEMY, KIND_BOSS_STAGE4, {12, 12}, 3, 0.09375f, 960, true, 96, 496},
    {153, SIDE_ENEMY, KIND_BOSS_STAGE5, {13, 13}, 2, 0.0625f, 360, true, 0, 328},
    {163, SIDE_PLAYER, 0, {64, 64}, 0, 0, 0, false, 0, 328},
};
static_assert(std::size(kBeamRows) == 4);

const BeamRow* BeamRowOf(int kind) {
  for (const BeamRow& row : kBeamRows)
    if (row.kind == kind) return &row;
  return nullptr;
}

// The object the beam rides, or nullptr when it is gone or no longer the
// one it was (freed, another owner, another action). Mended: a slot outside
// the table counts as gone.
const AttackObject* RiddenObject(const BeamRow& row, int32_t slot) {
  const AttackObject* object = AttackObjectAt(slot);
  if (object == nullptr || object->state == ATTACK_FREE) return nullptr;
  if (object->action != row.actions[0] && object->action != row.actions[1]) return nullptr;
  if (row.side == SIDE_PLAYER) return object->side == SIDE_PLAYER ? object : nullptr;
  return object->side == SIDE_ENEMY && object->ownerKind == row.owner ? object : nullptr;
}

// Ends the links ahead of a link (their trailLeft > 0). Mended: the walk
// stops at the head (trailLeft 0) instead of following its trailNext 0 into
// slot 0, which holds an unrelated effect; a first link that sits in slot 0
// is still reached from the record behind it.
void EndLinksAhead(const EffectSlot& link) {
  const EffectSlot* current = &link;
  for (int k = 0; k < kBeamEndWalk && current->trailLeft > 0; ++k) {
    EffectSlot* next = EffectAt(current->trailNext);
    if (next == nullptr) return;
    if (next->trailLeft > 0) EndEffect(*next);
    current = next;
  }
}

// The swing of a head: its angle turns about the object's by up to 48.
int SwungAngle(int objectAngle, int w, const EffectStep& s) {
  const double t = InSlowMotion() ? s.L - 0.25 * s.subStep : s.L;
  const int phase = static_cast<int>(std::trunc(w * t));
  return WrapAngle(objectAngle + static_cast<int>(std::trunc(48 * CosOf(phase))) + 720);
}

}  // namespace

void StepBeam(const EffectStep& s) {
  EffectSlot& e = s.e;
  const BeamRow* row = BeamRowOf(e.kind);
  if (row == nullptr) return;
  const AttackObject* object = RiddenObject(*row, e.param);
  if (object == nullptr) {
    EndEffect(e);
    if (e.trailLeft > 0) EndLinksAhead(e);
    return;
  }
  if (e.trailLeft > 0) {
    e.velX = e.velY = 0;
    const EffectSlot* next = EffectAt(e.trailNext);
    if (row->maxSpacing > 0 && s.L != 1 && next != nullptr) {
      // Placed against its own angle, which the chain step has just taken
      // from its successor.
      float spacing = std::min(row->maxSpacing, row->spacingPerTick * static_cast<float>(row->spacingFrom - s.L));
      if (row->slowSpacing && InSlowMotion()) spacing *= 4;
      e.x = next->x - spacing * CosOf(e.angle);
      e.y = next->y - spacing * NegSinOf(e.angle);
    }
  } else if (s.L > 8) {
    e.x = object->posX;
    e.y = object->posY;
    e.angle = static_cast<int16_t>(WrapAngle(object->angle));
    int w = row->swing;
    if (e.kind == 76 && enemySlots[0].phasesLeft == 1 && activeSpecials[2].rowIndex == 5) w = 64;
    if (w != 0) e.angle = static_cast<int16_t>(SwungAngle(object->angle, w, s));
  }
  if (row->renewLife != 0 && s.tickAt(16)) e.life = row->renewLife;
}

// Kind 34: drawn into the vanishing object `param`.
void StepAbsorber(const EffectStep& s) {
  EffectSlot& e = s.e;
  const AttackObject* object = AttackObjectAt(e.param);  // outside the table: gone
  if (object == nullptr || object->state != ATTACK_VANISHING) {
    EndEffect(e);
    return;
  }
  if (object->age < 8) {
    DampEffect(e.velX, 0.985);
    DampEffect(e.velY, 0.985);
    return;
  }
  const double t = 1.0 - static_cast<double>(object->age) / ((object->pattern + 6) * 16);
  // Mended: at t 0 the pull divides by zero (and past it m + k can reach 0):
  // the absorber has arrived and ends.
  if (t <= 0) {
    EndEffect(e);
    return;
  }
  const int k = static_cast<int>(std::trunc(96 * t));
  const int m = InSlowMotion() ? 1 : 4;
  e.velX = static_cast<float>((m * (object->posX - e.x) / (128 * t) + k * e.velX) / (m + k));
  e.velY = static_cast<float>((m * (object->posY - e.y) / (128 * t) + k * e.velY) / (m + k));
}

// Kind 142: fades once the boss is down or its object gone; angle 1 lasts as
// long as the object.
void StepObjectGlow(const EffectStep& s) {
  EffectSlot& e = s.e;
  if (s.L <= 24) return;
  const AttackObject* object = AttackObjectAt(e.param);  // outside the table: gone
  if (BossDown() || object == nullptr || object->state == ATTACK_FREE) {
    e.life = 24;
    e.angle = 0;
  } else if (e.angle == 1 && s.L < 32) {
    e.life = 64;
  }
}
