// The routines the stage events hand their work to, seen through the linker's
// --wrap and recorded with the calls of spawn_calls.h under their own names;
// each is then handed to the routine itself.
#include <cstdint>

#include "enemies/enemy.h"
#include "player/player.h"
#include "wrap/spawn_calls.h"

extern "C" {

void __real__Z12SpawnGimmickitt(int, uint16_t, uint16_t);
void __wrap__Z12SpawnGimmickitt(int type, uint16_t parent, uint16_t param) {
  RecordSpawnCall("SpawnGimmick", {double(type), double(parent), double(param)});
  __real__Z12SpawnGimmickitt(type, parent, param);
}

void __real__Z17OpenTutorialPopupii(int, int);
void __wrap__Z17OpenTutorialPopupii(int channel, int id) {
  RecordSpawnCall("OpenTutorialPopup", {double(channel), double(id)});
  __real__Z17OpenTutorialPopupii(channel, id);
}

// The enemy's slot and the row or action.
void __real__Z14StartBossPhaseR9EnemySloti(EnemySlot&, int);
void __wrap__Z14StartBossPhaseR9EnemySloti(EnemySlot& boss, int row) {
  RecordSpawnCall("StartBossPhase", {double(boss.slot), double(row)});
  __real__Z14StartBossPhaseR9EnemySloti(boss, row);
}

void __real__Z16EnterEnemyActionR9EnemySloti(EnemySlot&, int);
void __wrap__Z16EnterEnemyActionR9EnemySloti(EnemySlot& enemy, int action) {
  RecordSpawnCall("EnterEnemyAction", {double(enemy.slot), double(action)});
  __real__Z16EnterEnemyActionR9EnemySloti(enemy, action);
}

void __real__Z14PlaceStageBossi(int);
void __wrap__Z14PlaceStageBossi(int n) {
  RecordSpawnCall("PlaceStageBoss", {double(n)});
  __real__Z14PlaceStageBossi(n);
}

void __real__Z17StartPlayerAttackR12PlayerRecordi(PlayerRecord&, int);
void __wrap__Z17StartPlayerAttackR12PlayerRecordi(PlayerRecord& record, int attackNo) {
  RecordSpawnCall("StartPlayerAttack", {double(attackNo)});
  __real__Z17StartPlayerAttackR12PlayerRecordi(record, attackNo);
}

void __real__Z12ClearEnemiesi(int);
void __wrap__Z12ClearEnemiesi(int silent) {
  RecordSpawnCall("ClearEnemies", {double(silent)});
  __real__Z12ClearEnemiesi(silent);
}

}  // extern "C"
