// What a hit by one of the character's objects does besides the damage and
// the generic reaction: the sparks, bursts and flashes of its action, the
// enemy thrown, launched or blown away, the hit sound with the first-hit
// tutorials, the style buff's sparkle, the marked-enemy event of the gauge
// attacks and the enemy's knock-back variant.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "platform/random.h"
#include "player/object_common.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/marked_event.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

// One hit as the rows see it.
struct Hit {
  // References, not copies: every change a row makes through the Hit goes straight to the live
  // object and enemy, even from const methods, so a Hit must not outlive the call that builds it.
  AttackObject& o;
  EnemySlot& e;

  // An object facing of 0 is the case that Side and the other facing-based choices treat as
  // "right".
  bool right() const { return o.facing == 0; }
  float dir() const { return FacingSignF(o); }
  // +1.0 for an enemy facing of 1 and -1.0 for 0, so velocities scaled by it follow the enemy's
  // own facing and not the object's; for example, row 16 turns into E_DX = 0.4 or -0.4.
  float ef() const { return static_cast<float>(2 * e.facing - 1); }
  // A guard of 0 is what lets most rows move or throw the enemy; a guarded enemy still gets the
  // sparks, bursts and shakes.
  bool unarmored() const { return e.guard == 0; }
  // Life at or below zero counts, so an overkill that leaves negative life is still defeated.
  bool defeated() const { return e.E_LIFE <= 0; }

  // "spark s/a": 24 px from the enemy's centre toward the object.
  int Spark(int subtype, int angle) const { return SpawnSparkTowardEnemy(e, PointOf(o), subtype, WrapAngle(angle)); }
  // Unlike Spark, this is placed at the object's own point with angle 0, not pulled toward the
  // enemy.
  void ObjectSpark(int subtype) const { SpawnSparkAt(PointOf(o), subtype, 0); }
  // "burst a" (burst+ stops after nine pieces): the slot of its flash piece or NO_SLOT.
  int Burst(int angle, uint8_t short_ = 0) const {
    // The angle is wrapped here, so callers may pass sums that run past the range, such as 710 +
    // spread in row 43.
    return SpawnHitBurstFromEnemy(e, PointOf(o), WrapAngle(angle), short_);
  }
  // The first value is chosen when the object faces right (facing 0), the second otherwise.
  int Side(int right, int left) const { return this->right() ? right : left; }

  // "thrown": into the defeat state, flying, facing away from the object.
  void Thrown() const {
    // It sets no velocity, so every caller sets E_DX and E_DY itself after calling it.
    e.state = ENEMY_DEFEATED;
    e.airborne = 1;
    e.onGround = 0;
    e.facing = right() ? 1 : 0;
  }
  // Blown away by a gauge attack, with slow motion when asked.
  void BlownAway(int slow) const {
    // It sets the defeat state whatever the enemy's life, then sends it up 2 and 2 along its own
    // facing.
    e.state = ENEMY_DEFEATED;
    e.airborne = 1;
    e.onGround = 0;
    e.hitKind = 7;
    e.E_DY = -2.0f;
    e.E_DX = 2 * ef();
    // Slow motion is overwritten, not raised, and BlownAway(0) leaves any running slow motion
    // alone.
    if (slow > 0) slowMotionFrames = slow;
  }
  // A beaten ordinary enemy skips to the end of its defeat.
  void DefeatCut(bool bossesToo = false) const {
    // This depends on the order of the enemy states: only states after ENEMY_KNOCKBACK qualify.
    // For example, a non-boss at life 0 in the defeat state has E_TIME jumped to 48. Row 81 is the
    // only caller that passes true, so it is the only row that also cuts bosses.
    if ((bossesToo || e.isBoss == 0) && e.E_LIFE <= 0 && e.state > ENEMY_KNOCKBACK) e.E_TIME = 48;
  }
  void Launch(int angle, float speedX, float speedY) const {
    // The same angle and speed pair set both components, so Launch(a, s, s) moves the enemy at
    // speed s along angle a.
    e.launched = 1;
    e.E_DX = CosOf(angle) * speedX;
    e.E_DY = NegSinOf(angle) * speedY;
  }
  void ClearMark() const {
    // Clearing the mark lets this object hit the same enemy again. A slot at or past
    // ENEMY_SLOT_COUNT is skipped so that it cannot index past hitSlots.
    if (e.slot < ENEMY_SLOT_COUNT) o.hitSlots[e.slot] = 0;
  }
  int DirectionToEnemy(float fromX, float fromY) const {
    // Every coordinate is cut to an integer before the direction is taken, from the given point to
    // the enemy.
    return DirectionBetween(TruncToInt32(fromX), TruncToInt32(fromY), TruncToInt32(e.E_X), TruncToInt32(e.E_Y));
  }
};

// "flash at X": a point flash at the effect a spawner placed (none for NO_SLOT).
void FlashAt(int effectSlot) {
  // EffectAt gives null for NO_SLOT or an empty slot, so a spawner that placed nothing produces no
  // flash.
  if (const EffectSlot* fx = EffectAt(effectSlot)) PointFlash(SCREEN_FX_POINT, 12, 0, fx->x, fx->y);
}

void PracticeDefeatTally() {
  // Counts only in practice mode, and IncrementCapped holds the tally at 255.
  if (gameMode == GAME_MODE_PRACTICE) IncrementCapped(extraData.practiceDefeatCount, 255);
}

// The launch angle of the rising slashes: further out the further the enemy stands.
int RisingSlashAngle(float distance, int side) { return (32 + TruncToInt32(distance / 2)) * side + 180; }

// ---- Rows ---------------------------------------------------------------------

void HitRows(const Hit& h) {
  // Each case is an object action. It picks that action's spark, burst and flash, then, usually
  // only for an unarmored enemy, its motion and state. Any action with no case falls to default
  // and adds nothing.
  AttackObject& o = h.o;
  EnemySlot& e = h.e;
  switch (o.action) {
    case 8:
    case 9:
    case 13:
    case 18:
    case 48: h.Spark(0, 0); break;
    case 15:
      // The character's own velocity is halved on this hit, whatever the enemy's guard.
      player.dx *= 0.5f;
      player.dy *= 0.5f;
      h.Spark(0, 0);
      break;
    case 16:
      // Only an unarmored enemy is nudged; a guarded one keeps its speed.
      if (h.unarmored()) e.E_DX = 0.4f * h.ef();
      h.Spark(0, 0);
      break;
    case 10:
    case 21:
      h.Spark(1, 0);
      if (h.unarmored()) e.E_DX = 0.3f * h.ef();
      break;
    case 20:
      h.ClearMark();  // it hits again on its next beat
      // The shake counter is halved instead of raised, so this repeated hit shakes less than the
      // one before.
      shakeFrames /= 2;
      h.Spark(1, 0);
      if (h.unarmored()) e.E_DX = 0.3f * h.ef();
      // Only hits after the object's third frame drop an orb at the enemy.
      if (o.age > 3) SpawnOrb(0, e.E_X, e.E_Y);
      break;
    case 27:
      if (h.unarmored()) {
        // The defeat state is set with no check of the enemy's life, so HitEnemyWithPlayerObject
        // later resets the pattern of an enemy thrown this way with life left.
        e.state = ENEMY_DEFEATED;
        e.airborne = 1;
        e.onGround = 0;
        e.hitKind = 6;
        e.E_DX = player.dx;  // carried down with the character
        e.E_DY = player.dy;
        PracticeDefeatTally();
      }
      h.Spark(0, 0);
      break;
    case 28:
      h.Spark(0, 0);
      if (h.unarmored()) {
        // A positive E_DY sends the enemy down, as the "falling" branch of row 73 shows; this
        // slams it straight down.
        e.E_DX = 0;
        e.E_DY = 6.0f;
      }
      break;
    case 11:
    case 17:
    case 23:
    case 26: {
      // The spark's slot feeds the flash. The burst points along 0 or 360 depending on the
      // object's facing.
      const int spark = h.Spark(0, 0);
      h.Burst(h.Side(0, 360));
      FlashAt(spark);
      // Only repeated hits of the object add the shake.
      if (o.hitRepeat != 0) RaiseShake(27);
      break;
    }
    case 12: {
      const int spark = h.Spark(0, 0);
      h.Burst(180);
      FlashAt(spark);
      if (o.hitRepeat != 0) RaiseShake(20);
      break;
    }
    case 14:
    case 19:
    case 25: {
      const int spark = h.Spark(0, 0);
      h.Burst(h.Side(550, 530));
      FlashAt(spark);
      // The launch needs the character on the ground (jumpf 0). A first hit sends the enemy up
      // from -2.0 in 0.05 steps with a forward push; a repeat sends it higher, from -3.0, with
      // less push, and adds shake.
      if (h.unarmored() && player.jumpf == 0) {
        RaiseFreeze(8);
        e.launched = 1;
        if (player.hitRepeat == 0) {
          e.E_DY = static_cast<float>(RandomInt(8)) * 0.05f - 2.0f;
          e.E_DX = h.ef() * (0.5f + static_cast<float>(RandomInt(16)) * 0.05f);
          player.launchedEnemy = 0;
        } else {
          e.E_DY = static_cast<float>(RandomInt(8)) * 0.05f - 3.0f;
          e.E_DX = h.ef() * 0.02f * static_cast<float>(RandomInt(16));
          RaiseShake(27);
        }
      }
      // When the character is jumping, the character bounces up (dy -1.5) instead of launching the
      // enemy.
      if (player.jumpf != 0) {
        player.dy = -1.5f;
        player.tmp1 = 1;
        RaiseFreeze(4);
      }
      break;
    }
    case 22: {
      const int spark = h.Spark(0, 0);
      h.Burst(h.Side(0, 360));
      FlashAt(spark);
      if (h.unarmored()) {
        // This push follows the object's facing (dir), not the enemy's (ef).
        e.E_DX = h.dir() * (0.7f + static_cast<float>(RandomInt(8)) * 0.05f);
        e.E_DY = -2.5f - static_cast<float>(RandomInt(8)) * 0.1f;
      }
      break;
    }
    case 24: {
      const int spark = h.Spark(0, 0);
      h.Burst(h.Side(160, 200));
      FlashAt(spark);
      if (h.unarmored()) e.E_DX = 0.3f * h.dir();
      RaiseShake(28);
      // The launched-enemy marker is cleared here as in row 14's first hit, and the freeze of 24
      // is the longest raised by the simple rows.
      player.launchedEnemy = 0;
      RaiseFreeze(24);
      break;
    }
    case 29:
    case 34: {
      const int a = h.Side(20, 340);
      // Burst and spark share one angle, and the flash sits on the burst's flash piece, not on the
      // spark.
      const int burst = h.Burst(a);
      h.Spark(3, a);
      FlashAt(burst);
      if (h.defeated()) h.BlownAway(8);
      break;
    }
    case 30: {
      const float keptX = e.E_X;
      // The enemy's x is shifted by +12 for facing 1 or -12 for facing 0 only while the burst and
      // spark are spawned, so they come from beside the enemy; it is restored before anything else
      // reads it.
      e.E_X += static_cast<float>(24 * e.facing - 12);
      const int a = h.Side(610, 470);
      const int burst = h.Burst(a);
      h.Spark(3, a);
      e.E_X = keptX;
      FlashAt(burst);
      if (h.unarmored() && h.defeated()) h.BlownAway(8);
      // Slow motion is set on every hit, not only when the enemy is blown away.
      slowMotionFrames = 8;
      break;
    }
    case 31: {
      player.burstFlag = 1;
      // Pattern 0 uses 45 or 225 and other patterns 585 or 405, then up to 90 more at random.
      const int base = o.pattern == 0 ? h.Side(45, 225) : h.Side(585, 405);
      const int a = base + RandomInt(90);
      const float keptX = e.E_X;
      e.E_X += static_cast<float>(24 * e.facing - 12);
      const int spark = h.Spark(3, a);
      e.E_X = keptX;
      FlashAt(spark);
      // The character's hit stop is halved and the enemy's quadrupled, so the enemy hangs longer
      // than the character on this hit.
      player.hitStop /= 2;
      e.hitStop = static_cast<uint16_t>(e.hitStop * 4);
      // A freeze shorter than 3 frames is cancelled, and a longer one is kept.
      if (freezeFrames < 3) freezeFrames = 0;
      break;
    }
    case 32: {
      const int a = h.Side(0, 360);
      const int burst = h.Burst(a);
      h.Spark(4, a);
      FlashAt(burst);
      if (h.unarmored() && h.defeated()) h.BlownAway(16);
      break;
    }
    case 33:
    case 37: {
      const int spark = h.Spark(0, 0);
      const bool slash = o.action == 33;
      // Row 33 measures from the character and row 37 from the object. The side is -1 or +1, taken
      // from pattern 0 or 1 for row 33 and from the pattern's parity for row 37. For example, a
      // distance of 40 with side +1 gives (32 + 20) + 180 = 232, and that one angle drives both
      // the burst and the launch.
      const float distance = slash ? std::fabs(e.E_X - player.x) : std::fabs(e.E_X - o.posX);
      const int side = slash ? 2 * o.pattern - 1 : 2 * Mod<int>(o.pattern, 2) - 1;
      const int a = WrapAngle(RisingSlashAngle(distance, side));
      h.Burst(a);
      FlashAt(spark);
      if (h.unarmored()) {
        // Row 37 throws harder than row 33, at 3.5 against 2.5.
        const float speed = slash ? 2.5f : 3.5f;
        h.Launch(a, speed, speed);
      }
      break;
    }
    case 35: {
      const int burst = h.Burst(180);
      h.Spark(3, 180);
      FlashAt(burst);
      if (h.unarmored()) {
        // Enemy and character both drop at 8, and tmp1 = 1 is set on the character, so the two
        // come down together.
        e.E_DX = 0;
        e.state = ENEMY_DEFEATED;
        e.hitKind = 6;
        e.airborne = 1;
        e.onGround = 0;
        e.launched = 1;
        e.E_DY = 8.0f;
        player.dy = 8.0f;
        player.tmp1 = 1;
        PracticeDefeatTally();
      }
      break;
    }
    case 38:
      h.ObjectSpark(2);
      // Only patternArg 1 goes on to the flash and launch; any other value leaves just the object
      // spark.
      if (o.patternArg != 1) break;
      FlashAt(h.Spark(0, 0));
      if (h.unarmored()) {
        e.E_DX = h.ef() * (0.45f + static_cast<float>(RandomInt(8)) * 0.04f);
        e.launched = 1;
        e.E_DY = -2.3f - static_cast<float>(RandomInt(8)) * 0.04f;
      }
      RaiseFreeze(4);
      RaiseShake(24);
      break;
    case 39: {
      const int first = h.Spark(0, 0);
      h.Spark(1, 0);
      player.burstFlag = 1;
      // For example, with object facing 1 and RandomInt giving 10, a = 14 + 180 = 194; with facing
      // 0 it becomes 166, mirrored around 180.
      const int a = (2 * o.facing - 1) * (RandomInt(32) + 4) + 180;
      h.Burst(a);
      FlashAt(first);
      if (h.unarmored()) {
        e.hitStop = 48;
        h.Launch(a, 3.5f, 3.5f);
      }
      break;
    }
    case 40: {
      const int spark = h.Spark(0, 0);
      h.Burst(180);
      FlashAt(spark);
      // tmp1 takes the hit enemy's slot, as it also does in rows 44 and 47.
      if (h.unarmored()) player.tmp1 = e.slot;
      break;
    }
    case 41:
      FlashAt(h.Spark(0, 0));
      if (h.unarmored()) {
        e.E_DX = 0;
        e.E_DY = 6.0f;
        player.dy = 6.0f;
      }
      RaiseShake(16);
      break;
    case 42: {
      const int burstSpread = RandomInt(20);
      h.Burst(h.Side(10, 330) + burstSpread, 1);
      for (int i = 0; i < 2; ++i) {
        // Two dust effects land at random inside a 48-px square centred on the enemy.
        const int dy = RandomInt(48);
        const int dx = RandomInt(48);
        const int angle = RandomInt(719);
        const int value = RandomInt(719);
        SpawnEffect(74, 24, e.E_X - 24 + static_cast<float>(dx), e.E_Y - 24 + static_cast<float>(dy), value,
                    static_cast<uint16_t>(angle), 0);
      }
      const int sparkSpread = RandomInt(20);
      FlashAt(h.Spark(3, h.Side(10, 330) + sparkSpread));
      if (h.unarmored()) player.tmp1 = 1;
      // BlownAway(0) leaves slow motion unchanged. The hit stop of 16 is set even on a guarded
      // enemy.
      if (h.defeated()) h.BlownAway(0);
      e.hitStop = 16;
      RaiseShake(40);
      break;
    }
    case 43: {
      const int burstSpread = RandomInt(20);
      // With the object facing right, the burst angle is 710 plus the spread, wrapped inside
      // Burst; with it facing left, it is 350 plus the spread.
      h.Burst(h.right() ? burstSpread + 710 : 350 + burstSpread, 1);
      const int sparkSpread = RandomInt(20);
      FlashAt(h.Spark(3, h.Side(10, 330) + sparkSpread));
      if (h.defeated()) {
        e.state = ENEMY_DEFEATED;
        e.airborne = 1;
        e.onGround = 0;
        e.hitKind = 7;
        e.E_DY = -3.0f;
        e.E_DX = h.ef();
      }
      e.hitStop = 16;
      // The mark is cleared so the slash can hit again. When patternArg is 0, the pattern is
      // advanced and patternArg set to 6, which MoveStoppingSlash counts down to hold the slash in
      // place.
      h.ClearMark();
      if (o.patternArg == 0) {
        o.pattern += 1;
        o.patternArg = 6;
      }
      RaiseShake(24);
      break;
    }
    case 44: {
      const int burst = h.Burst(180);
      h.Spark(4, h.Side(210, 150));
      FlashAt(burst);
      if (!h.unarmored()) break;
      e.E_DY = -2.5f;
      RaiseFreeze(16);
      player.tmp1 = e.slot;
      player.tmp2 = 1;
      // The effect appears only when lastEnemyTarget names an enemy. It is placed at that target
      // and given this enemy's slot.
      if (const EnemySlot* target = EnemyAt(lastEnemyTarget))
        SpawnHighEffect(170, 128, target->E_X, target->E_Y, e.slot, 0, 0);
      break;
    }
    case 46: {
      e.hitStop = 8;
      e.guard = 64;  // nothing hits it until this counts down
      const float keptX = e.E_X;
      // The sign here comes from the object's facing and is the opposite of rows 30 and 31: +12
      // for facing 0 and -12 for facing 1. The position is restored after the burst and spark.
      e.E_X += static_cast<float>(12 - 24 * o.facing);
      const int b = 124 - RandomInt(36);
      const int burst = h.Burst(b);
      h.Spark(3, b);
      e.E_X = keptX;
      FlashAt(burst);
      // This runs for any enemy state after ENEMY_ACTION, with no guard check. It turns the enemy,
      // gives it hitKind 6 and sends it down at 5 with a sideways push of 1.5.
      if (e.state > ENEMY_ACTION) {
        e.facing = h.right() ? 1 : 0;
        e.hitKind = 6;
        e.E_DY = 5.0f;
        e.E_DX = 1.5f * h.ef();
        PracticeDefeatTally();
      }
      subStep = 0;
      RaiseFreeze(36);
      // Slow motion is only raised to 8, never shortened.
      if (slowMotionFrames < 8) slowMotionFrames = 8;
      break;
    }
    case 47: {
      const int spark = h.Spark(0, 0);
      h.Burst(180);
      FlashAt(spark);
      if (h.unarmored()) {
        player.tmp1 = e.slot;
        player.tmp2 = 1;
        RaiseFreeze(4);
      }
      break;
    }
    case 54:
      h.Spark(0, 0);
      if (!h.unarmored()) break;
      // A knocked-back enemy is moved to the defeat state before being pulled, so it flies instead
      // of recovering.
      if (e.state == ENEMY_KNOCKBACK) e.state = ENEMY_DEFEATED;
      {
        // The pull aims at a point 128 px ahead of the character (+128 for facing 0, -128 for
        // facing 1) and 16 px above it.
        const float ahead = static_cast<float>(128 * (1 - 2 * player.facing));
        e.angle = static_cast<uint16_t>(DirectionBetween(TruncToInt32(e.E_X), TruncToInt32(e.E_Y),
                                                         TruncToInt32(player.x + ahead), TruncToInt32(player.y - 16)));
        e.E_DX = CosOf(e.angle) * 4.0f;  // pulled in front of the character
        e.E_DY = NegSinOf(e.angle) * 3.0f;
      }
      break;
    case 55: {
      const int spark = h.Spark(0, 0);
      // The angle is 180 moved by 8 or more one way or the other, following the object's facing;
      // the same angle sets the enemy's velocity at speed 3.
      const int a = (RandomInt(8) + 8) * (2 * o.facing - 1) + 180;
      h.Burst(a);
      FlashAt(spark);
      if (h.unarmored()) {
        e.E_DX = CosOf(a) * 3.0f;
        e.E_DY = NegSinOf(a) * 3.0f;
        player.launcherJump = 0;
      }
      RaiseFreeze(8);
      RaiseShake(27);
      break;
    }
    case 56: {
      h.Spark(0, 0);
      // The direction is taken from a point 90 px below the object to the enemy. The burst uses it
      // only while burstFlag is set, and 180 otherwise.
      const int a = h.DirectionToEnemy(o.posX, o.posY + 90);
      h.Burst(player.burstFlag != 0 ? a : 180);
      PointFlash(SCREEN_FX_POINT, 12, 0, o.posX, o.posY);
      if (h.unarmored()) {
        e.E_DX = CosOf(a) * (2.7f + static_cast<float>(RandomInt(16)) * 0.03f);
        e.launched = 1;
        e.E_DY = NegSinOf(a) * (2.9f + static_cast<float>(RandomInt(16)) * 0.03f);
      }
      break;
    }
    case 57:
      h.Spark(0, 0);
      h.Burst(h.DirectionToEnemy(o.posX, o.posY));
      if (h.unarmored()) {
        h.Thrown();
        e.launched = 1;
        // The enemy is pushed away from the character along x at 1.5.
        e.E_DX = player.x > e.E_X ? -1.5f : 1.5f;
        e.E_DY = -2.0f;
      }
      RaiseFreeze(2);
      break;
    case 58:
      h.Spark(1, 0);
      if (h.unarmored()) {
        h.Thrown();
        e.launched = 1;
        e.E_DY = -2.0f;
      }
      break;
    case 59:
    case 60:
    case 61:
    case 62:
    case 63:
    case 68:
      h.ObjectSpark(2);
      // Freeing the object on hit makes these shots end after one hit, unlike 64, 65 and 66.
      o.state = ATTACK_FREE;
      h.DefeatCut();
      break;
    case 64:
      h.ObjectSpark(2);
      h.ClearMark();
      // Action 64 stays in play; it switches to ATTACK_APPEARING only once the enemy is defeated.
      if (h.defeated()) o.state = ATTACK_APPEARING;
      h.DefeatCut();
      break;
    case 65:
    case 66:
      h.ObjectSpark(2);
      h.DefeatCut();
      break;
    case 67:
      h.ObjectSpark(0);
      if (h.defeated()) FlashAt(SpawnFlashTowardEnemy(e, PointOf(o)));
      h.DefeatCut();
      break;
    case 69:
    case 70:
      h.Spark(1, 0);
      h.ObjectSpark(2);
      e.hitStop = 2;
      o.state = ATTACK_FREE;
      // Only action 70 cuts the defeat short; 69 lets it play out.
      if (o.action == 70) h.DefeatCut();
      break;
    case 71:
    case 72:
      h.Spark(1, 0);
      h.ObjectSpark(2);
      if (h.defeated()) {
        e.hitKind = 7;
        h.Thrown();
        e.E_DY = -2.0f;
        e.E_DX = h.dir();
      }
      e.hitStop = 2;
      break;
    case 73: {
      e.hitStop = 10;
      const int spark = h.Spark(0, 0);
      h.Burst(o.angle);
      FlashAt(spark);
      if (h.unarmored()) {
        // Angles 91–269 launch up, and angles 451–629 slam down. Any other angle, such as a level
        // shot, changes only the hit stop and shake.
        if (o.angle >= 91 && o.angle <= 269) {  // rising
          e.hitKind = 4;
          e.E_DY = -3.0f;
          e.launched = 1;
          e.E_DX = 0.75f * h.dir();
        } else if (o.angle >= 451 && o.angle <= 629) {  // falling
          e.hitKind = 6;
          e.E_DY = 6.0f;
          e.E_DX = 0.75f * h.dir();
        }
      }
      if (o.hitRepeat != 0) RaiseShake(27);
      break;
    }
    case 74:
    case 76:
      h.Spark(2, 0);
      if (h.unarmored()) {
        // The enemy's existing velocity is scaled down, not replaced.
        e.E_DX *= 0.3f;
        e.E_DY *= 0.4f;
      }
      if (h.defeated()) {
        e.launched = 1;
        h.Thrown();
        e.E_DY = -2.0f;
        e.E_DX = h.dir();
      }
      h.ClearMark();
      if (o.pattern == 0) {  // it bursts on its first hit and keeps hitting
        o.age = 0;
        // Setting pattern to 1 makes this block run only on the first hit; after that the object
        // keeps hitting as a 128-wide round area that ignores terrain and no longer moves.
        o.width = 128;
        o.pattern = 1;
        RaiseShake(16);
        o.noTerrain = 1;
        o.roundHitbox = 1;
        o.velX = o.velY = 0;
        h.Spark(1, 0);
        SpawnHighEffect(64, 16, o.posX, o.posY, 0, 0, 0);
        SpawnHighEffect(69, 48, o.posX, o.posY, 40, 0, 0);
        PlaySoundEffect(SE_ACT03, 1);
        PlaySoundEffect(SE_SHOT07, 1);
      }
      break;
    case 75:
      h.Spark(0, 0);
      if (h.unarmored()) {
        e.E_DX *= 0.3f;
        e.E_DY *= 0.4f;
      }
      if (h.defeated()) {
        h.Thrown();
        e.launched = 1;
        const int a = h.DirectionToEnemy(o.posX, o.posY + 128);
        e.E_DX = CosOf(a) * 3.0f;
        e.E_DY = NegSinOf(Mod(a, 360)) * 3.0f;  // always upward
      }
      h.ClearMark();
      break;
    case 81:
      h.Spark(0, 0);
      h.DefeatCut(true);
      break;
    case 83: {
      int a = 180;  // the angle left open for an enemy still standing
      if (e.state >= ENEMY_DEFEATED) {
        // Enemy facing 1 means the enemy is right of the object. The launch angle is then 244 -
        // 128 = 116, and 244 for facing 0.
        e.facing = e.E_X > o.posX ? 1 : 0;
        e.E_DY = -2.25f;
        e.launched = 1;
        a = 244 - 128 * e.facing;
        e.E_DX = 1.75f * h.ef();
      }
      h.Spark(0, 0);
      FlashAt(h.Burst(a));
      break;
    }
    case 84: {
      const int r = RandomInt(20);
      // r is drawn once, so both side effects share the same first argument and the same wrapped r
      // - 10 angle.
      for (const int side : {-1, 1}) {
        const int dx = RandomInt(24);
        const int value = RandomInt(4);
        const int dy = RandomInt(48);
        SpawnMovingHighEffect(170 + r, 45, e.E_X + static_cast<float>(side * dx),
                              (e.E_Y + o.posY) / 2 + 12 - static_cast<float>(dy), 0.2f, 25, 1, 24 + value,
                              WrapAngle(r - 10));
      }
      if (e.state < ENEMY_DEFEATED) {
        // A standing enemy only has its hit stop halved. A defeated one is launched up at 2.5 with
        // a push: 1.5 along its facing for a boss, or a random value from -1.0 up in 0.2 steps for
        // any other enemy.
        e.hitStop /= 2;
      } else {
        e.facing = e.E_X < o.posX ? 1 : 0;
        e.E_DX = e.isBoss != 0 ? 1.5f * h.ef() : static_cast<float>(RandomInt(10)) * 0.2f - 1.0f;
        e.aiTimer = 24;
        e.E_DY = -2.5f;
        e.launched = 1;
        // Mended: a pattern past the gimmick table changes no gimmick.
        if (GimmickInstance* g = GimmickAt(o.pattern)) {
          g->state = 2;
          g->timer = 0;
        }
        FlashAt(h.Spark(0, 0));
      }
      // The damage sound plays in both branches.
      PlaySoundEffect(SE_DMG, 1);
      break;
    }
    case 85: {
      int a = 180;  // the angle left open for an enemy still standing
      if (e.state >= ENEMY_DEFEATED) {
        e.facing = e.E_X > o.posX ? 1 : 0;
        a = (1 - 2 * e.facing) * (RandomInt(36) + 24) + 180;
        const float s = 3.0f + static_cast<float>(RandomInt(10)) * 0.05f;
        e.E_DX = CosOf(a) * s;
        e.E_DY = NegSinOf(a) * s;
      }
      // The object is moved onto the enemy (16 px lower), and burstFlag is forced to 1, only while
      // the spark and burst are spawned. All three are put back after, so the object's own motion
      // is unaffected.
      const float keptX = o.posX;
      const float keptY = o.posY;
      const uint8_t keptFlag = player.burstFlag;
      o.posX = e.E_X;
      o.posY = e.E_Y + 16;
      player.burstFlag = 1;
      h.Spark(0, 0);
      FlashAt(h.Burst(a));
      o.posX = keptX;
      o.posY = keptY;
      player.burstFlag = keptFlag;
      break;
    }
    case 86:
      h.Spark(0, 0);
      // The burst points in a random direction.
      h.Burst(RandomInt(719));
      if (h.unarmored()) {
        h.Thrown();
        e.E_DX = 0;
        e.E_DY = -2.0f;
        e.hitStop = 24;
      }
      // The character's hit stop is cancelled so the character keeps moving while the enemy hangs
      // for 24.
      player.hitStop = 0;
      RaiseFreeze(2);
      break;
    case 87:
      FlashAt(h.Spark(0, 0));
      if (h.unarmored()) {
        e.E_DY = 8.0f;
        e.hitStop = 0;
        e.E_DX = 0;
        RaiseFreeze(4);
      }
      break;
    case 88: {
      h.Spark(0, 0);
      h.Burst(h.DirectionToEnemy(o.posX, o.posY));
      if (h.unarmored()) {
        h.Thrown();
        e.launched = 1;
        const float push = static_cast<float>(RandomInt(16)) * 0.05f;
        // The push leads away from the object, at 1.0 plus up to about 0.75 at random.
        e.E_DX = o.posX > e.E_X ? -1.0f - push : 1.0f + push;
        e.E_DY = -2.0f - static_cast<float>(RandomInt(16)) * 0.1f;
      }
      RaiseFreeze(16);
      break;
    }
    default: break;  // 36, 45, 49..53, 77..80, 82: no effects of their own
  }
}

// Rows 59–68 and 74–76 count as special-move shots for the hit sound and tutorial.
bool IsSpecialMoveShot(int action) { return (action >= 59 && action <= 68) || (action >= 74 && action <= 76); }

void PlayHitSound(int action) {
  // The listed actions play their fixed sounds and return early, so they never reach the tutorials
  // below.
  switch (action) {
    case 11:
    case 12:
    case 14:
    case 17:
    case 19:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 33:
    case 37:
    case 39:
    case 40:
    case 47:
    case 55:
    case 56:
    case 73:
    case 83:
    case 85:
    case 88: PlaySoundEffect(SE_HIT01, 1); return;
    case 29:
    case 30:
    case 34:
    case 42:
    case 43:
    case 72: PlaySoundEffect(SE_HIT03, 1); return;
    case 44:
      PlaySoundEffect(SE_HIT03, 1);
      PlaySoundEffect(SE_HIT05, 1);
      return;
    case 32: PlaySoundEffect(SE_HIT05, 1); return;
    case 46:
    case 86:
      PlaySoundEffect(SE_HIT03, 1);
      PlaySoundEffect(SE_HIT01, 1);
      return;
    default: break;
  }
  // Both tutorials belong to stage 0, area 0. The position 3000 divides them: the technique popup
  // opens only at or before x 3000, and the attack popup only past it. Each is marked shown so
  // that it opens once.
  const bool firstArea = stageNumber == 0 && areaNumber == 0;
  if (IsSpecialMoveShot(action)) {
    PlaySoundEffect(SE_HIT04, 1);
    if (firstArea && player.x <= 3000 && techniqueHitTutorialShown == 0) {
      OpenTutorialPopup(0, 11);
      techniqueHitTutorialShown = 1;
    }
    return;
  }
  PlaySoundEffect(SE_HIT00, 1);
  if (firstArea && player.x > 3000 && attackHitTutorialShown == 0) {
    OpenTutorialPopup(0, 12);
    attackHitTutorialShown = 1;
  }
}

void StyleBuffSparkle(const AttackObject& o, const EnemySlot& e) {
  // Nothing happens while no style buff runs.
  if (player.styleBuffTime == 0) return;
  if (player.styleBuffUsed == 0) {
    // resultCountC counts only the first hit while styleBuffUsed is 0.
    IncrementCapped(resultCountC);
    player.styleBuffUsed = 1;
  }
  const EnemyKindStats* stats = SlotAt(enemyKindStats, e.kind);
  // With no stats for the enemy kind, the effect sits at the enemy's y with no centre offset.
  const float centreY = e.E_Y + static_cast<float>(stats != nullptr ? stats->centerY : 0);
  const int angle = RandomInt(719);
  const int value = RandomInt(60);
  SpawnEffect(126, 12, e.E_X, centreY, 580 + value, static_cast<uint16_t>(angle), 0);
  // A free-moving object throws 1 sparkle; any other object throws 8.
  const int sparkles = o.freeMoving != 0 ? 1 : 8;
  for (int i = 0; i < sparkles; ++i) {
    const int direction = RandomInt(719);
    const int speed = RandomInt(24);
    SpawnMovingEffect(direction, 11, e.E_X, e.E_Y, 2.0f + static_cast<float>(speed) * 0.1f, 16, 1, 1, 0);
  }
}

// Rows 29–32, 34 and 35 start the marked-enemy event; 33 does not.
bool StartsMarkedEvent(int action) { return (action >= 29 && action <= 32) || action == 34 || action == 35; }

// The variant is 0 or 1. Row 31 uses the inverse of the pattern's parity and row 38 the parity
// itself.
int KnockBackVariant(const AttackObject& o) {
  switch (o.action) {
    case 8:
    case 10:
    case 18:
    case 21:
    case 30: return 1;
    case 31: return 1 - Mod<int>(o.pattern, 2);
    case 38: return Mod<int>(o.pattern, 2);
    default: return 0;
  }
}

}  // namespace

void HitEnemyWithPlayerObject(AttackObject& object, EnemySlot& enemy) {
  // Rows run first, so the state they leave decides the knock-back variant at the end. The sound
  // and sparkle follow whatever the row did.
  const Hit hit{object, enemy};
  const int action = object.action;
  HitRows(hit);
  PlayHitSound(action);
  StyleBuffSparkle(object, enemy);
  if (StartsMarkedEvent(action)) {
    const EnemyKindStats* stats = SlotAt(enemyKindStats, enemy.kind);
    // An enemy kind with no stats starts event 0.
    StartMarkedEnemyEvent(enemy, stats != nullptr ? stats->markEvent : 0);
  }
  // An enemy in knock-back gets the object's variant. One set to defeat while still alive, as rows
  // 27 and 46 allow, has its pattern reset to 0.
  if (enemy.state == ENEMY_KNOCKBACK) {
    enemy.pattern = static_cast<uint16_t>(KnockBackVariant(object));
  } else if (enemy.state == ENEMY_DEFEATED && enemy.E_LIFE > 0) {
    enemy.pattern = 0;
  }
}
