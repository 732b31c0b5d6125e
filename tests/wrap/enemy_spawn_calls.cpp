// The enemy spawner seen through the linker's --wrap, recorded with the other
// calls of spawn_calls.h as "SpawnEnemy".
#include "wrap/spawn_calls.h"

extern "C" {

// kind, direct, x, y, spawn point, variant, track, quiet.
void __real__Z10SpawnEnemyiiffiiii(int, int, float, float, int, int, int, int);
void __wrap__Z10SpawnEnemyiiffiiii(int kind, int direct, float x, float y, int point, int variant, int track,
                                   int quiet) {
  RecordSpawnCall("SpawnEnemy",
                  {double(kind), double(direct), x, y, double(point), double(variant), double(track), double(quiet)});
  __real__Z10SpawnEnemyiiffiiii(kind, direct, x, y, point, variant, track, quiet);
}

}  // extern "C"
