// Builders of the kinds' motion tables as constant data: body rows of
// one-tick frames, the fairies' attack rows (8 frames in a 4 x 2 sheet, our
// own layout) and the joins of a kind's rows. Each kind's file keeps its rows
// in a namespace of its own (fairy_rows, veteran_rows...), which is where it
// uses these names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "enemies/motion_tables.h"

namespace kind_tables {

// A cell's size and the pivot drawn on the fairy's position.
struct CellShape {
  uint16_t width, height, pivotX, pivotY;
};
constexpr CellShape FAIRY_CELL = {96, 96, 48, 64};

// A body row: `cells` frames in a columns x rows sheet of data folder
// `folder`, with the neutral attack values.
constexpr MotionHeader Body(uint8_t cells, uint8_t columns, uint8_t rows, uint8_t folder = 0) {
  MotionHeader h{};
  h.folder = folder;
  h.frameCount = cells;
  h.sheetColumns = columns;
  h.sheetRows = rows;
  h.damage = 4;
  h.stunTime = 24;
  h.hitStop = 2;
  h.knockType = 3;
  return h;
}

struct HitValues {
  uint16_t damage, impact, stun, hitStop, knockType;
  uint8_t hitKind;
  uint8_t terrainHit;
  float speed;
};

// An attack row of `cells` frames in a 4 x 2 sheet, free-moving, launch angle 0.
constexpr MotionHeader Attack(uint8_t cells, HitValues v) {
  MotionHeader h{};
  h.frameCount = cells;
  h.sheetColumns = 4;
  h.sheetRows = 2;
  h.damage = v.damage;
  h.impact = v.impact;
  h.stunTime = v.stun;
  h.hitStop = v.hitStop;
  h.knockType = v.knockType;
  h.hitKind = v.hitKind;
  h.freeMoving = 1;
  h.terrainHit = v.terrainHit;
  h.launchSpeed = v.speed;
  return h;
}

// The look-around's header: 5 cells in 3 x 2, attack values no frame uses.
constexpr MotionHeader LookAround() {
  MotionHeader h{};
  h.frameCount = 5;
  h.sheetColumns = 3;
  h.sheetRows = 2;
  h.damage = 72;
  h.impact = 30;
  h.stunTime = 16;
  h.hitStop = 12;
  h.knockType = 1;
  return h;
}

constexpr MotionFrame Cell(uint16_t duration, CellShape shape = FAIRY_CELL) {
  MotionFrame f{};
  f.duration = duration;
  f.cellWidth = shape.width;
  f.cellHeight = shape.height;
  f.pivotX = shape.pivotX;
  f.pivotY = shape.pivotY;
  return f;
}

// An object box, x mirrored by facing.
struct Box {
  uint16_t width, height, offsetX;
  int16_t offsetY;
};

constexpr MotionFrame Boxed(uint16_t duration, Box box, CellShape shape) {
  MotionFrame f = Cell(duration, shape);
  f.objWidth = box.width;
  f.objHeight = box.height;
  f.objOffsetX = box.offsetX;
  f.objOffsetY = box.offsetY;
  return f;
}

// The frame that spawns the shot at tick `at`.
constexpr MotionFrame Spawning(uint16_t duration, Box box, CellShape shape, uint16_t at, uint16_t lifetime) {
  MotionFrame f = Boxed(duration, box, shape);
  f.spawnFlag = 1;
  f.spawnTime = at;
  f.lifetime = lifetime;
  return f;
}

constexpr uint8_t BY_ACT = 8;  // spawnFrame of a row whose frames spawn nothing: the act does

// Eight frames of an attack row, the box on each, the shot spawned by the
// frame table (spawnFrame < 8) or by the act (BY_ACT).
struct AttackFrames {
  uint8_t action;
  uint16_t durations[8];
  Box box;
  uint8_t spawnFrame;
  uint16_t spawnTick;
  uint16_t lifetime;
  CellShape shape;
};

template <std::size_t N>
constexpr std::array<MotionFrameRun, N * 8> AttackRuns(const AttackFrames (&rows)[N]) {
  std::array<MotionFrameRun, N * 8> runs{};
  for (std::size_t r = 0; r < N; ++r) {
    const AttackFrames& a = rows[r];
    for (uint8_t k = 0; k < 8; ++k) {
      const MotionFrame f = k == a.spawnFrame ? Spawning(a.durations[k], a.box, a.shape, a.spawnTick, a.lifetime)
                                              : Boxed(a.durations[k], a.box, a.shape);
      runs[r * 8 + k] = MotionFrameRun{a.action, k, 1, f};
    }
  }
  return runs;
}

// An attack row whose object stays glued to the owner's frames (not
// launched, no terrain), in a columns x rows sheet.
constexpr MotionHeader GluedAttack(uint8_t cells, uint8_t columns, uint8_t rows, HitValues v) {
  MotionHeader h = Attack(cells, v);
  h.sheetColumns = columns;
  h.sheetRows = rows;
  h.freeMoving = 0;
  h.terrainHit = 0;
  h.launchSpeed = 0;
  return h;
}

// An action's frames given one by one (at most ROW_FRAMES_MAX): their
// durations, one cell shape, and the glued object: the frame that spawns it
// on its tick 0 (NO_SPAWN_FRAME: none) with the box (and its offset) and
// lifetime. `places`, when given, holds the object's offset in every frame
// of the row; otherwise only the spawn frame carries one.
constexpr int ROW_FRAMES_MAX = 20;
constexpr uint8_t NO_SPAWN_FRAME = 255;

struct ObjectPlace {
  uint16_t x;
  int16_t y;
};

struct FramesRow {
  uint8_t action;
  uint8_t frames;
  uint16_t durations[ROW_FRAMES_MAX];
  CellShape shape;
  uint8_t spawnFrame;
  Box box;
  uint16_t lifetime;
  const ObjectPlace* places = nullptr;
};

template <std::size_t N>
constexpr std::array<MotionFrameRun, N * ROW_FRAMES_MAX> FrameRuns(const FramesRow (&rows)[N]) {
  std::array<MotionFrameRun, N * ROW_FRAMES_MAX> runs{};
  for (std::size_t r = 0; r < N; ++r) {
    const FramesRow& row = rows[r];
    for (uint8_t k = 0; k < ROW_FRAMES_MAX; ++k) {
      MotionFrame f = k == row.spawnFrame ? Spawning(row.durations[k], row.box, row.shape, 0, row.lifetime)
                                          : Cell(row.durations[k], row.shape);
      if (row.places != nullptr && k < row.frames) {
        f.objOffsetX = row.places[k].x;
        f.objOffsetY = row.places[k].y;
      }
      runs[r * ROW_FRAMES_MAX + k] = MotionFrameRun{row.action, k, static_cast<uint8_t>(k < row.frames ? 1 : 0), f};
    }
  }
  return runs;
}

template <std::size_t A, std::size_t B>
constexpr std::array<MotionHeaderRow, A + B> JoinHeaders(const MotionHeaderRow (&a)[A], const MotionHeaderRow (&b)[B]) {
  std::array<MotionHeaderRow, A + B> all{};
  for (std::size_t k = 0; k < A; ++k) all[k] = a[k];
  for (std::size_t k = 0; k < B; ++k) all[A + k] = b[k];
  return all;
}

template <std::size_t A, std::size_t B>
constexpr std::array<MotionFrameRun, A + B> JoinFrames(const MotionFrameRun (&a)[A],
                                                       const std::array<MotionFrameRun, B>& b) {
  std::array<MotionFrameRun, A + B> all{};
  for (std::size_t k = 0; k < A; ++k) all[k] = a[k];
  for (std::size_t k = 0; k < B; ++k) all[A + k] = b[k];
  return all;
}

}  // namespace kind_tables
