// The character on small areas built in memory: the game reset
// (ResetGameState) at normal speed, the character's movement constants and
// gauges filled, terrain lines added by the test, scripted pad bits turned
// into the game's hold counters, and frames stepped as the main loop steps
// its clocks.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frontend/frontend_state.h"
#include "platform/input.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "stage/terrain.h"
#include "writers/map_writer.h"

constexpr uint8_t NO = 255;
constexpr uint32_t ATTACK = 0x10, GAUGE = 0x20, JUMP = 0x40, BOOST = 0x80, STYLE = 0x100;
constexpr uint32_t RIGHT = PAD_BIT_RIGHT, LEFT = PAD_BIT_LEFT, DOWN = PAD_BIT_DOWN, UP = PAD_BIT_UP;
constexpr float FLOOR = 480;           // the floor of most areas here
constexpr float STAND_Y = FLOOR - 32;  // the centre of a character standing on it

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    BuildTrigTables();
    ClearScriptedInput();
    stageNumber = 1;
    mapWidthPx = 3200;
    mapHeightPx = 1000000;  // no falling out unless a test says so
    G_TIME = 100;
    playerFlightSpeed = 1.2f;
    fallSpeedCap = 1.875f;
    gravity = 0.035f;
    subGauge = 400;
    subGaugeCap = 4;
    power = prevPower = 500;
    held_ = 0;
    Press(0);
    player.LIFE = 500;
    player.slopenum = 255;
  }
  void TearDown() override { ClearScriptedInput(); }

  int Line(uint8_t type, uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2, int32_t angle = 0, uint8_t prev = NO,
           uint8_t next = NO) {
    const int i = AddTerrainLine(areaMaps[0], type, x1, y1, x2, y2, angle, 0, prev, next);
    currentLineCount = areaMaps[0].lineCount;
    return i;
  }
  int Floor() { return Line(TERRAIN_TOP, 0, static_cast<uint32_t>(FLOOR), 3000, static_cast<uint32_t>(FLOOR)); }

  // The game's hold counters for the pad bits held this frame.
  void Press(uint32_t bits) {
    const auto count = [&](int32_t& c, uint32_t bit) { c = (bits & bit) ? c + 1 : 0; };
    count(gameHoldRight, RIGHT);
    count(gameHoldLeft, LEFT);
    count(gameHoldUp, UP);
    count(gameHoldDown, DOWN);
    count(gameHoldButton3, JUMP);
    count(gameHoldButton4, BOOST);
    count(gameHoldButton5, STYLE);
    count(gameHoldButton1, ATTACK);
    count(gameHoldButton2, GAUGE);
    gameHoldButton6 = 0;
  }
  // One frame: input, the character, then the clocks as the main loop runs them.
  void Frame(uint32_t bits = 0) {
    Press(bits);
    UpdatePlayer(player);
    Clocks();
  }
  // The main loop's clocks after a frame: G_TIME, subStep and slow motion.
  void Clocks() {
    if (slowMotionFrames > 0) {
      subStep += 1;
      if (subStep > 3) {
        subStep = 0;
        G_TIME += 1;
      }
      slowMotionFrames -= 1;
      if (slowMotionFrames == 0 && subStep > 0) slowMotionFrames = 1;
    } else {
      G_TIME += 1;
      subStep = 0;
    }
  }
  void Frames(int n, uint32_t bits = 0) {
    for (int i = 0; i < n; ++i) Frame(bits);
  }
  // A character standing on the floor line `line` at x.
  void StandAt(float x, int line) {
    player.x = x;
    player.y = STAND_Y;
    player.state = PSTATE_STAND;
    player.jumpf = 0;
    player.slopenum = static_cast<uint16_t>(line);
    for (int i = 0; i < PLAYER_TRAIL; ++i) {
      player.trailX[i] = x;
      player.trailY[i] = STAND_Y;
    }
  }
  // The character's motion tables and super rows and the enemy kinds' stats:
  // what running attacks read (the attack-object table is empty after the reset).
  static void LoadAttackTables() {
    FillPlayerActionHeaders(player);
    FillPlayerFrameTable(player);
    FillPlayerSpecialRecords();
    std::memcpy(enemyKindStats, enemyKindStatsDefaults, sizeof enemyKindStats);
    enemySlotCount = ENEMY_SLOT_COUNT;
  }

  // A live white fuzzball (no box beyond its foot point) in `slot`.
  static EnemySlot& Enemy(int slot, float x, float y) {
    EnemySlot& e = enemySlots[slot];
    e = EnemySlot{};
    e.kind = 1;
    e.state = ENEMY_NORMAL;
    e.slot = static_cast<uint16_t>(slot);
    e.E_X = x;
    e.E_Y = y;
    e.E_LIFE = 100;
    e.placementIndex = NO_SLOT;
    return e;
  }

  // A character in the air far from any line.
  void FlyAt(float x, float y, uint8_t state = PSTATE_AIR) {
    player.x = x;
    player.y = y;
    player.state = state;
    player.jumpf = 1;
    for (int i = 0; i < PLAYER_TRAIL; ++i) {
      player.trailX[i] = x;
      player.trailY[i] = y;
    }
  }
  uint32_t held_;
};
