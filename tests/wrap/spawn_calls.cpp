// The wrappers behind spawn_calls.h. Their names are the routines' mangled
// names with __wrap_ in front, as the linker's --wrap needs them.
#include "wrap/spawn_calls.h"

#include <cstdint>

#include "enemies/enemy.h"
#include "player/player.h"
#include "stage/stage_state.h"

namespace {

// The record every wrapper here and RecordSpawnCall append to, in call order; it only grows until
// ClearSpawnCalls empties it.
std::vector<SpawnCall> calls;

// The name is copied into the SpawnCall's std::string when the entry is pushed, so a caller's char
// buffer need not outlive the call; the argument vector is moved in, not copied.
void Record(const char* name, std::vector<double> args) { calls.push_back({name, std::move(args)}); }

}  // namespace

void RecordSpawnCall(const char* name, std::vector<double> args) { Record(name, std::move(args)); }

const std::vector<SpawnCall>& SpawnCalls() { return calls; }
void ClearSpawnCalls() { calls.clear(); }

// Copies each matching entry in record order; a name never recorded gives an empty vector, not an
// error.
std::vector<SpawnCall> SpawnCallsOf(const std::string& name) {
  std::vector<SpawnCall> out;
  for (const SpawnCall& c : calls)
    if (c.name == name) out.push_back(c);
  return out;
}

// Counts by building the full filtered copy, so the cost grows with the whole record, not just the
// matches.
int SpawnCallCount(const std::string& name) { return static_cast<int>(SpawnCallsOf(name).size()); }

extern "C" {

void __real__Z21SpawnMovingHighEffectiifffihii(int, int, float, float, float, int, uint8_t, int, int);
// Eight values are recorded: the uint8_t `ignored` is passed on to the routine but left out of the
// record, so args[6] is param, not `ignored`. Floats widen to double exactly.
void __wrap__Z21SpawnMovingHighEffectiifffihii(int direction, int kind, float x, float y, float speed, int life,
                                               uint8_t ignored, int param, int angle) {
  Record("SpawnMovingHighEffect",
         {double(direction), double(kind), x, y, speed, double(life), double(param), double(angle)});
  __real__Z21SpawnMovingHighEffectiifffihii(direction, kind, x, y, speed, life, ignored, param, angle);
}

void __real__Z11SpawnEffectiiffiti(int, int, float, float, int, uint16_t, int);
// Records the seven arguments in their declared order before calling the routine, so the record
// holds the call even if the routine itself spawns further recorded calls.
void __wrap__Z11SpawnEffectiiffiti(int kind, int life, float x, float y, int param, uint16_t angle, int trail) {
  Record("SpawnEffect", {double(kind), double(life), x, y, double(param), double(angle), double(trail)});
  __real__Z11SpawnEffectiiffiti(kind, life, x, y, param, angle, trail);
}

void __real__Z15SpawnHighEffectiiffiti(int, int, float, float, int, uint16_t, int);
void __wrap__Z15SpawnHighEffectiiffiti(int kind, int life, float x, float y, int param, uint16_t angle, int trail) {
  Record("SpawnHighEffect", {double(kind), double(life), x, y, double(param), double(angle), double(trail)});
  __real__Z15SpawnHighEffectiiffiti(kind, life, x, y, param, angle, trail);
}

// The owner records are large: x, y, attackNo, action, frame, time and the parameter.
void __real__Z23SpawnPlayerAttackObjectRK12PlayerRecordi(const PlayerRecord&, int);
// Records seven values from the record, in the order x, y, attackNo, action, frame, time, then
// param; tests index args by this order.
void __wrap__Z23SpawnPlayerAttackObjectRK12PlayerRecordi(const PlayerRecord& r, int param) {
  Record("SpawnPlayerAttackObject",
         {r.x, r.y, double(r.attackNo), double(r.action), double(r.frame), double(r.time), double(param)});
  __real__Z23SpawnPlayerAttackObjectRK12PlayerRecordi(r, param);
}

// kind, x, y, actionArg, action, slot, frame, E_TIME, pattern, harmless,
// facing, angle.
void __real__Z22SpawnEnemyAttackObjectRK9EnemySlotii(const EnemySlot&, int, int);
// Twelve values: kind, E_X, E_Y, actionArg, action, slot, frame, E_TIME, pattern, harmless,
// facing, angle, matching the comment above.
void __wrap__Z22SpawnEnemyAttackObjectRK9EnemySlotii(const EnemySlot& e, int pattern, int harmless) {
  Record("SpawnEnemyAttackObject",
         {double(e.kind), e.E_X, e.E_Y, double(e.actionArg), double(e.action), double(e.slot), double(e.frame),
          double(e.E_TIME), double(pattern), double(harmless), double(e.facing), double(e.angle)});
  __real__Z22SpawnEnemyAttackObjectRK9EnemySlotii(e, pattern, harmless);
}

void __real__Z16SpawnStageEffecthiff(uint8_t, int32_t, float, float);
// Records type, timer, x and y as four doubles, then passes the same values to the routine.
void __wrap__Z16SpawnStageEffecthiff(uint8_t type, int32_t timer, float x, float y) {
  Record("SpawnStageEffect", {double(type), double(timer), x, y});
  __real__Z16SpawnStageEffecthiff(type, timer, x, y);
}

void __real__Z11TriggerQuipii(int, int);
void __wrap__Z11TriggerQuipii(int type, int line) {
  Record("TriggerQuip", {double(type), double(line)});
  __real__Z11TriggerQuipii(type, line);
}

int __real__Z15PlaySoundEffectii(int, int);
// The routine's return value is handed back unchanged, so callers see the real result.
int __wrap__Z15PlaySoundEffectii(int id, int playType) {
  Record("PlaySoundEffect", {double(id), double(playType)});
  return __real__Z15PlaySoundEffectii(id, playType);
}

// No routine is called here: the gimmick's own update never runs, and the result is true only when
// g.type equals leaveEarlyType (default -1), which a test sets to make one type report leaving
// early.
bool __wrap__Z17UpdateTrapGimmickR15GimmickInstance(GimmickInstance& g) {
  Record("UpdateTrapGimmick", {double(g.type)});
  return g.type == leaveEarlyType;
}
bool __wrap__Z21UpdatePlatformGimmickR15GimmickInstance(GimmickInstance& g) {
  Record("UpdatePlatformGimmick", {double(g.type)});
  return g.type == leaveEarlyType;
}
bool __wrap__Z22UpdateWaterGateGimmickR15GimmickInstance(GimmickInstance& g) {
  Record("UpdateWaterGateGimmick", {double(g.type)});
  return g.type == leaveEarlyType;
}

}  // extern "C"
