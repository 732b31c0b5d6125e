// Small rules the character's update, movement and terrain steps share.
#pragma once

#include <cmath>

#include "frame/frame_state.h"
#include "player/player.h"
#include "stage/stage_state.h"

// A whole tick: timers counted in ticks change only then.
inline bool PlayerTick() { return subStep == 0; }
inline bool PlayerSlowMotion() { return slowMotionFrames > 0; }
// Quarter steps applied this frame: 4, or 1 in slow motion.
inline int PlayerQuarterSteps() { return PlayerSlowMotion() ? 1 : 4; }

inline bool MarkedEventIs(int kind) { return markedEnemyEvent.active != 0 && markedEnemyEvent.kind == kind; }
// Marked events 3, 5 and 14 make boosts free; event 2 allows a second boost in the air.
inline bool BoostsFree() { return MarkedEventIs(3) || MarkedEventIs(5) || MarkedEventIs(14); }
inline int BoostLimit() { return MarkedEventIs(2) ? 2 : 1; }
// A boost may start: limit not reached and a hundred in the second gauge (or free).
inline bool BoostAvailable(const PlayerRecord& record) {
  return record.airBoosts < BoostLimit() && (subGauge >= 100 || BoostsFree());
}

// Eases v toward 0 with weight k and ends it below `stopBelow` in magnitude.
void Decelerate(int k, float& v, float stopBelow = 0.01f);

// The dust of a take-off and of a landing: two puffs sliding apart at the
// feet and one at rest between them.
void SpawnTakeoffDust(const PlayerRecord& record);

// The super equipped for the current style, whether the power holds its gauge
// level, and whether it may start now (power, the boss and stage situation,
// flight mode and the super's place).
int EquippedSuperId(const PlayerRecord& record);
bool SuperPowerSuffices(int id);
bool SuperMayStart(const PlayerRecord& record, int id);

// The attack button is not held while a special move runs: the move fires,
// ends or goes on by its release rule.
void ReleasePlayerSpecialMove(PlayerRecord& record);
