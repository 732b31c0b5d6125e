// The routines of the ordinary enemy kinds, by role, as the per-kind
// dispatchers reach them (named by role and two-digit kind: ThinkKind07).
// Each kind or school of kinds keeps its routines together in one file of
// this folder, in role order (think, act, sprite frame, set-up, move, hit,
// draw). The boss kinds' routines (30..36) are declared in bosses/boss.h.
//
// Adding a kind: define its routines in its file, declare each here, route
// the dispatchers' case for the kind to them and delete the kind's
// stand-ins in src/pending/enemies.cpp.
#pragma once

#include "enemies/enemy.h"

// ---------------------------------------------------------------------------
// Think: the behaviour in states 1..5 and 9 (ThinkEnemy)
// ---------------------------------------------------------------------------

void ThinkKind01(EnemySlot& enemy);  // fuzzballs
void ThinkKind02(EnemySlot& enemy);
void ThinkKind03(EnemySlot& enemy);
void ThinkKind04(EnemySlot& enemy);
void ThinkKind05(EnemySlot& enemy);
void ThinkKind06(EnemySlot& enemy);
void ThinkKind07(EnemySlot& enemy);  // rabbit
void ThinkKind08(EnemySlot& enemy);  // fairies
void ThinkKind09(EnemySlot& enemy);
void ThinkKind10(EnemySlot& enemy);
void ThinkKind11(EnemySlot& enemy);
void ThinkKind13(EnemySlot& enemy);  // veteran fairies
void ThinkKind14(EnemySlot& enemy);
void ThinkKind15(EnemySlot& enemy);  // ghost and earth-spirit turrets
void ThinkKind16(EnemySlot& enemy);
void ThinkKind17(EnemySlot& enemy);
void ThinkKind19(EnemySlot& enemy);  // UFO
void ThinkKind23(EnemySlot& enemy);  // ogre
void ThinkKind26(EnemySlot& enemy);  // breakable rock
void ThinkKind27(EnemySlot& enemy);  // shot rider
void ThinkKind28(EnemySlot& enemy);  // chain segment
void ThinkKind37(EnemySlot& enemy);  // story characters
void ThinkKind38(EnemySlot& enemy);
void ThinkKind39(EnemySlot& enemy);
void ThinkKind40(EnemySlot& enemy);

// ---------------------------------------------------------------------------
// Act: the behaviour during an action, state 6 (ActEnemy), run on every
// frame of the action outside hit pause, before the body moves and the
// motion frame advances. Kinds 3, 4, 5, 37, 39 and 40 keep their few act
// rules here too, written by their kinds' files.
// ---------------------------------------------------------------------------

void ActKind01(EnemySlot& enemy);  // fuzzballs
void ActKind02(EnemySlot& enemy);
void ActKind03(EnemySlot& enemy);
void ActKind04(EnemySlot& enemy);
void ActKind05(EnemySlot& enemy);
void ActKind06(EnemySlot& enemy);
void ActKind07(EnemySlot& enemy);  // rabbit
void ActKind08(EnemySlot& enemy);  // fairies
void ActKind09(EnemySlot& enemy);
void ActKind10(EnemySlot& enemy);
void ActKind11(EnemySlot& enemy);
void ActKind13(EnemySlot& enemy);  // veteran fairies
void ActKind14(EnemySlot& enemy);
void ActKind23(EnemySlot& enemy);  // ogre
void ActKind37(EnemySlot& enemy);  // story characters
void ActKind38(EnemySlot& enemy);
void ActKind39(EnemySlot& enemy);
void ActKind40(EnemySlot& enemy);
