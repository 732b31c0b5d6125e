// The character's record, attack objects, specials and the values its code keeps.
#include "player/player.h"

#include "frame/game_state.h"

// The single character record. ResetPlayerState clears it with ResetGlobal, together with the
// attack objects, super rows and active specials.
PlayerRecord player;

uint16_t power;
uint16_t prevPower;
uint16_t subGauge;
uint16_t subGaugeCap;
uint16_t subGaugeMark;
int32_t score;
// Starts at 999 rather than zero, and ResetPlayerState restores that same value. EndCombo and the
// enbu juggle timer look it up through EnemyAt and treat a null result as no target.
uint16_t lastEnemyTarget = 999;
int32_t recoverGuardFrames;
int32_t pendingSlowMotion;
int32_t dropThrough;

float comboProration = 1.0f;
uint16_t comboDamage;
uint16_t comboHits;
uint16_t lastHitDamage;
uint16_t lastComboDamage;
uint16_t lastComboHits;
uint16_t maxComboDamage;
// EndCombo sets it to 128, and RunTimers counts it down once per player tick.
uint16_t comboShowFrames;

uint16_t attackUseCounts[32];

int32_t enbuDamageNoSuper;
int32_t enbuJuggleDamage;
int32_t enbuGroundDamage;
int32_t enbuDamageNoLauncher;
int32_t enbuBoostChainDamage;
int32_t enbuLauncherJumpDamage;
// A positive value means a juggle is being timed. Outside story mode the update adds one each
// frame and, once the target is gone or grounded, keeps the longest in longestJuggle and returns
// this to zero.
int32_t enbuJuggleFrames;
uint8_t enbuAttackGroupsUsed[5];
uint8_t bossRushTechniqueUsed;
uint8_t PARAM2;

SpecialAttackRow playerSuperRows[SUPER_COUNT];
ActiveSpecial activeSpecials[ACTIVE_SPECIAL_COUNT];

// requirement, maxTime, lockTime, damagePercent, price, next
const SpecialMoveEntry specialMoveTable[SPECIAL_MOVE_COUNT] = {
    {2, 8, 8, 100, 0, 1},          // 51
    {6, 8, 8, 85, 7500, 2},        // 52
    {12, 8, 8, 80, 12000, 0},      // 53
    {14, 8, 8, 90, 0, 4},          // 54
    {7, 8, 8, 90, 7500, 5},        // 55
    {80, 16, 8, 40, 12000, 0},     // 56
    {3, 48, 8, 80, 5000, 7},       // 57
    {5, 48, 8, 60, 7500, 8},       // 58
    {10, 144, 8, 60, 12000, 0},    // 59
    {3, 8, 8, 100, 0, 10},         // 60
    {35, 48, 36, 80, 7500, 11},    // 61
    {150, 60, 24, 75, 12000, 0},   // 62
    {30, 8, 4, 60, 0, 13},         // 63
    {100, 128, 8, 60, 7500, 14},   // 64
    {200, 128, 8, 70, 12000, 0},   // 65
    {40, 24, 24, 90, 5000, 16},    // 66
    {200, 60, 60, 50, 7500, 17},   // 67
    {150, 40, 40, 100, 12000, 0},  // 68
};

AttackObject attackObjects[ATTACK_OBJECT_COUNT];

// Every value goes back to its start, including the non-zero starts of lastEnemyTarget and
// comboProration, so a reset matches a fresh start.
void ResetPlayerState() {
  ResetGlobal(player);
  power = 0;
  prevPower = 0;
  subGauge = 0;
  subGaugeCap = 0;
  subGaugeMark = 0;
  score = 0;
  lastEnemyTarget = 999;
  recoverGuardFrames = 0;
  pendingSlowMotion = 0;
  dropThrough = 0;
  comboProration = 1.0f;
  comboDamage = 0;
  comboHits = 0;
  lastHitDamage = 0;
  lastComboDamage = 0;
  lastComboHits = 0;
  maxComboDamage = 0;
  comboShowFrames = 0;
  ResetGlobal(attackUseCounts);
  enbuDamageNoSuper = 0;
  enbuJuggleDamage = 0;
  enbuGroundDamage = 0;
  enbuDamageNoLauncher = 0;
  enbuBoostChainDamage = 0;
  enbuLauncherJumpDamage = 0;
  enbuJuggleFrames = 0;
  ResetGlobal(enbuAttackGroupsUsed);
  bossRushTechniqueUsed = 0;
  PARAM2 = 0;
  ResetGlobal(playerSuperRows);
  ResetGlobal(activeSpecials);
  ResetGlobal(attackObjects);
}
