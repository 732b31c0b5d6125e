// The character's record, attack objects, specials and the values its code keeps.
#include "player/player.h"

PlayerRecord player;

uint16_t power;
uint16_t prevPower;
uint16_t subGauge;
uint16_t subGaugeCap;
uint16_t subGaugeMark;
int32_t score;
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
uint16_t comboShowFrames;

uint16_t attackUseCounts[32];

int32_t enbuDamageNoSuper;
int32_t enbuJuggleDamage;
int32_t enbuGroundDamage;
int32_t enbuDamageNoLauncher;
int32_t enbuBoostChainDamage;
int32_t enbuLauncherJumpDamage;
int32_t enbuJuggleFrames;
uint8_t enbuAttackGroupsUsed[5];
uint8_t bossRushTechniqueUsed;
uint8_t PARAM2;

SpecialAttackRow playerSuperRows[SUPER_COUNT];
ActiveSpecial activeSpecials[ACTIVE_SPECIAL_COUNT];

AttackObject attackObjects[ATTACK_OBJECT_COUNT];
