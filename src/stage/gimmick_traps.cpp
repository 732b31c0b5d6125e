// The traps: the ley line the character taps for a reward, the bear trap, the
// falling bamboo cage with its trigger, the bamboo spears, the rock release and
// the wildfire. None of them deals damage itself: bites, spears, rocks and
// flames are attack objects raised through the stand-in owners.
#include <iterator>

#include "effects/effects.h"
#include "frame/frame_state.h"
#include "frontend/frontend.h"
#include "platform/random.h"
#include "stage/camera.h"
#include "stage/gimmick_common.h"
#include "stage/gimmicks.h"
#include "stage/scenario.h"
#include "stage/sound.h"

namespace {

// Contact half sizes (x, y) of the traps.
struct ContactBox {
  float halfX, halfY;
};
constexpr ContactBox LEY_LINE_BOX{42, 36};
constexpr ContactBox TRAP_BOX{8, 36};  // bear trap and cage trigger
constexpr ContactBox SPEAR_BOX{20, 36};
constexpr ContactBox CAGE_BOX{56, 56};

// Attack objects of the traps: the enemy-side owner's actionArg, and the
// character-side attack number and action.
constexpr int BITE_ARG = 2;
constexpr int SPEAR_ARG = 4;
constexpr int ROCK_ARG = 5;
constexpr int FLAME_ARG = 6;
constexpr int SPEAR_ATTACK = 73, SPEAR_ACTION = 81;
constexpr int ROCK_ATTACK = 75, ROCK_ACTION = 83;

constexpr int TAPPED_POSE = 25;  // the pose of a tapped ley line
constexpr int32_t STARTED_BY_GIMMICK = 999;
constexpr int FIRE_FROM_ENEMY = 9;  // a wildfire's param when an enemy's fire object lit it

// The character is over the gimmick (strictly inside the box); `onGround`
// also asks for jumpf 0.
bool PlayerOver(const GimmickInstance& g, ContactBox box, bool onGround = true) {
  if (onGround && player.jumpf != 0) return false;
  const float dx = player.x - g.x, dy = player.y - g.y;
  return dx < box.halfX && -dx < box.halfX && dy < box.halfY && -dy < box.halfY;
}

// Not invincible and not in the recover boost.
bool PlayerCanBeHeld() { return player.muteki == 0 && player.state != PSTATE_RECOVER; }

// The gimmick lies within `margin` pixels of the view.
bool NearView(const GimmickInstance& g, float margin) {
  return g.x + margin >= cameraX && cameraX + 800 >= g.x - margin && g.y + margin >= cameraY &&
         cameraY + 450 >= g.y - margin;
}

// ---- Ley line ---------------------------------------------------------------

// The rising motes: a high one at timer mod 4 = 1, a low one at 3 (the low
// one takes the high one's heading, 175 + R(10): none is given for it).
void LeyLineMotes(const GimmickInstance& g) {
  if (g.timer % 4 == 1) {
    const auto [turn, dx, dy, ds, param, angle] = RandomArgs({10, 16, 4, 16, 16, 255});
    SpawnMovingHighEffect(175 + turn, 19, g.x - 8 + static_cast<float>(dx), g.y - 4 + static_cast<float>(dy),
                          0.5f + 0.05f * static_cast<float>(ds), 24, 0, 24 + param, angle);
  } else if (g.timer % 4 == 3) {
    const auto [turn, dx, dy, ds, param, angle] = RandomArgs({10, 16, 4, 16, 16, 255});
    SpawnMovingEffect(175 + turn, 19, g.x - 8 + static_cast<float>(dx), g.y - 12 + static_cast<float>(dy),
                      0.7f + 0.05f * static_cast<float>(ds), 24, 1, 20 + param, angle);
  }
}

// The fan of eleven motes when the tapped line bursts.
void LeyLineFan(const GimmickInstance& g) {
  for (int k = 0; k <= 10; ++k) {
    const auto [turn, ds, param, angle] = RandomArgs({10, 8, 16, 255});
    SpawnMovingHighEffect(25 + 30 * k + turn, 19, g.x, g.y, 1.75f + 0.05f * static_cast<float>(ds), 24, 0, 32 + param,
                          angle);
  }
}

bool UpdateLeyLine(GimmickInstance& g) {
  if (g.state == 1 || g.state == 2) {
    if (!NearView(g, 100)) return true;
    const bool over = PlayerOver(g, LEY_LINE_BOX);
    if (over && g.state == 1) g.state = 2;
    if (!over && g.state == 2) g.state = 1;
    if (over && gameHoldButton2 == 1 && player.state == PSTATE_ATTACK && player.attackNo == GIMMICK_TAP_ATTACK) {
      g.state = 3;
      g.timer = 0;
      // A trait past the table is a ley line the stage does not count: it still
      // pays out, but marks nothing.
      if (g.trait < std::size(chimyakuTapped)) chimyakuTapped[g.trait] = 1;
      StartPlayerAttack(player, TAPPED_POSE);
      player.tmp1 = STARTED_BY_GIMMICK;
    }
  }
  if (!OnTick()) return false;
  if (g.state != 3 || g.timer < 32) LeyLineMotes(g);
  if (g.state != 3) return false;
  if (g.timer == 32) {
    GimmickSound(SE_CHIMYAKU);
    LeyLineFan(g);
  }
  if (g.timer == 64) score += 700;
  if (g.timer >= 64 && g.timer <= 95) SpawnOrb(1, g.x, g.y);
  if (g.timer == 108) {
    g.state = 0;
    if (stageNumber == 0 && areaNumber == 1) {
      TriggerQuip(0, 11);
      OpenTutorialPopup(0, 26);
    }
  }
  return false;
}

// ---- Bear trap ----------------------------------------------------------------

void ClampPlayerTo(const GimmickInstance& g) {
  if (player.x < g.x - 8) player.x = g.x - 8;
  if (player.x > g.x + 8) player.x = g.x + 8;
}

void UpdateBearTrap(GimmickInstance& g) {
  switch (g.state) {
    case 1:
      if (!PlayerOver(g, TRAP_BOX)) break;
      g.state = 2;
      g.timer = 0;
      if (PlayerCanBeHeld()) ClampPlayerTo(g);
      GimmickSound(SE_STYLE_SEL);
      break;
    case 2:
      if (g.timer <= 24 && PlayerCanBeHeld() && player.jumpf == 0) ClampPlayerTo(g);
      if (OnTick() && g.timer == 24) RaiseEnemyAttack(g, BITE_ARG);
      if (g.timer >= 96) g.state = 0;
      break;
    case 3:  // the character broke free
      if (g.timer >= 96) g.state = 0;
      break;
    default: break;
  }
}

// ---- Falling cage -------------------------------------------------------------

void UpdateCageSwitch(GimmickInstance& g) {
  if (g.state == 1) {
    if (!PlayerOver(g, TRAP_BOX)) return;
    g.state = 2;
    g.timer = 0;
    if (PlayerCanBeHeld()) player.dx = 0;
    SpawnGimmick(GIMMICK_CAGE, g.selfIndex, 0);
    GimmickSound(SE_STYLE_SEL);
  } else if (g.state == 2) {
    if (g.timer <= 72 && PlayerCanBeHeld() && player.jumpf == 0) player.dx = 0;
    if (g.timer >= 72) g.state = 0;
  }
}

// The break: the second half flies off and the blow lands with a burst.
void BreakCage(GimmickInstance& g) {
  g.state = 3;
  g.timer = 0;
  g.velX = -0.1f;
  g.velY = -0.9f;
  SpawnGimmick(GIMMICK_CAGE, g.selfIndex, 1);
  freezeFrames = 8;
  RaiseShake(48);
  const WorldPoint at{player.x + 16 - 32 * static_cast<float>(player.facing), player.y - 12};
  const int along = player.facing == 0 ? 20 : 340;
  SpawnHitBurstAtAngle(at, along);
  SpawnSparkAt(at, 3, along);
  GimmickSound(SE_HIT03);
}

bool UpdateCage(GimmickInstance& g) {
  const float gravity = slowMotionFrames > 0 ? 0.025f : 0.1f;
  g.velY += gravity;
  if (g.velY > 3.5f) g.velY = 3.5f;
  MoveGimmick(g);
  if (g.state == 3 || g.state == 4) {
    if (g.timer >= 32) g.state = 0;
    return false;
  }
  // Only a map file can place a cage whose trigger is not a slot: with no
  // trigger to land on, it is freed at once.
  const GimmickInstance* trigger = GimmickAt(g.trait);
  if (trigger == nullptr) {
    g.state = 0;
    return false;
  }
  const float rest = trigger->y - 30;
  if (g.state == 1) {
    if (PlayerOver(g, CAGE_BOX, false)) {
      g.state = 2;
      g.timer = 0;
      if (player.jumpf == 0 && PlayerCanBeHeld()) player.dx = 0;
      GimmickSound(SE_SHOT04);
      RaiseShake(24);
    }
    // Caught or not, the landing frame ends as a miss (state 4): a catch on
    // that very frame is overwritten.
    if (g.y > rest) {
      g.state = 4;
      g.velY = -0.9f;
      g.timer = 0;
      g.y = rest;
      GimmickSound(SE_ACT01);
    }
  } else if (g.state == 2) {
    player.x = g.x;
    if (player.y < g.y) player.y = g.y;
    if (g.y > rest) {
      g.y = rest;
      g.velY = 0;
    } else if (g.velY != 0) {
      return false;
    }
    const bool attacking = player.state == PSTATE_ATTACK || player.state == PSTATE_AIR_ATTACK;
    const bool gauge = player.attackNo == GIMMICK_TAP_ATTACK || player.attackNo == 26;
    if (attacking && gauge && player.frame == 4 && player.time == 1) BreakCage(g);
  }
  return false;
}

// ---- Spears -------------------------------------------------------------------

void RaiseSpears(const GimmickInstance& g) {
  RaiseEnemyAttack(g, SPEAR_ARG);
  RaisePlayerAttack(g, SPEAR_ATTACK, SPEAR_ACTION, 0);
}

void UpdateSpearTrap(GimmickInstance& g) {
  if (g.param == 1) {  // fires on its own while in the view
    const bool inView = g.x >= cameraX - 16 && g.x < cameraX + 816 && g.y >= cameraY - 16 && g.y < cameraY + 466;
    if (OnTick() && g.timer % 4 == 1 && inView) RaiseSpears(g);
    return;
  }
  switch (g.state) {
    case 1:
      if (!PlayerOver(g, SPEAR_BOX)) break;
      for (GimmickInstance& other : gimmicks) {
        if (other.type != GIMMICK_SPEAR_TRAP || other.state != 1 || other.trait != g.trait) continue;
        other.state = 2;
        other.timer = 0;
      }
      GimmickSound(SE_STYLE_SEL);
      break;
    case 2:
      if (OnTick() && g.timer == 32) GimmickSound(SE_ACT01);
      if (OnTick() && g.timer == 36) RaiseSpears(g);
      if (g.timer >= 156) {
        g.state = 3;
        g.timer = 0;
      }
      break;
    case 3:
      if (g.timer >= 8) {
        g.state = 1;
        g.timer = 0;
      }
      break;
    default: break;
  }
}

// ---- Rock release -------------------------------------------------------------

// The enemy-side rock first: its set-up writes its index into the release's
// param, which the character-side rock then takes.
void UpdateRockSwitch(GimmickInstance& g) {
  RaiseEnemyAttack(g, ROCK_ARG);
  RaisePlayerAttack(g, ROCK_ATTACK, ROCK_ACTION, g.param);
  g.state = 0;
}

// ---- Wildfire -----------------------------------------------------------------

void FireTongues(const GimmickInstance& g) {
  {
    const auto [turn, param, angle] = RandomArgs({10, 10, 719});
    SpawnMovingHighEffect(130 + turn, 45, g.x + 16, g.y - 4, 0.1f, 25, 0, 12 + param, angle);
  }
  const auto [turn, param, angle] = RandomArgs({10, 10, 719});
  SpawnMovingHighEffect(220 + turn, 45, g.x - 16, g.y - 4, 0.1f, 25, 0, 12 + param, angle);
}

// The smoke's life and look are ours: a grey puff that rises for half a second.
void FireSmoke(const GimmickInstance& g) {
  const auto [dx, dy, ds] = RandomArgs({16, 4, 16});
  SpawnMovingEffect(180, 56, g.x - 8 + static_cast<float>(dx), g.y + static_cast<float>(dy),
                    1.0f + 0.02f * static_cast<float>(ds), 32, 1, 24, 0);
}

bool UpdateWildfire(GimmickInstance& g) {
  if (!NearView(g, 150)) return true;
  if (g.state == 1) {
    if (OnTick() && g.timer == 1) {
      const int r = RandomInt(16);
      g.timer += r;
    }
    const bool windy = markedEnemyEvent.active != 0 && markedEnemyEvent.windBlowing != 0;
    const int period = windy ? 6 : 8;
    if (OnTick() && g.timer % period == 1) RaiseEnemyAttack(g, FLAME_ARG);
    if (markedEnemyEvent.active != 0 && markedEnemyEvent.dousesFires != 0 && markedEnemyEvent.time > 40) {
      g.state = 2;
      g.timer = 0;
    }
    if (OnTick() && g.timer % 12 == 4) FireTongues(g);
    // An enemy's fire burns out into smoke like a doused one: the timer starts
    // again so that the smoke lasts its full 600 ticks.
    if (g.state == 1 && g.param == FIRE_FROM_ENEMY && g.timer > 960) {
      g.state = 2;
      g.timer = 0;
    }
  } else if (g.state == 2) {
    if (g.timer > 600) {
      g.state = 0;
      return false;
    }
    if (OnTick() && g.timer % 12 == 1) FireSmoke(g);
  }
  return false;
}

}  // namespace

bool UpdateTrapGimmick(GimmickInstance& g) {
  switch (g.type) {
    case GIMMICK_CHIMYAKU: return UpdateLeyLine(g);
    case GIMMICK_BEAR_TRAP: UpdateBearTrap(g); return false;
    case GIMMICK_CAGE_SWITCH: UpdateCageSwitch(g); return false;
    case GIMMICK_CAGE: return UpdateCage(g);
    case GIMMICK_SPEAR_TRAP: UpdateSpearTrap(g); return false;
    case GIMMICK_ROCK_SWITCH: UpdateRockSwitch(g); return false;
    case GIMMICK_WILDFIRE: return UpdateWildfire(g);
    default: return false;
  }
}
