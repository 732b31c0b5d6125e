// Cost of terrain collision per frame: 64 actors on an area of 128 lines, each
// doing what a walking or falling actor does in one step (follow its ground
// line, collide with every line, probe below its feet, look for event lines).
// Printed against a bare scan that only reads every line once per actor.
#include <chrono>
#include <cstdio>

#include "frame/game_state.h"
#include "stage/map.h"
#include "stage/stage_state.h"
#include "stage/terrain.h"
#include "writers/map_writer.h"

namespace {

constexpr int ACTORS = 64;

struct Actor {
  float x, y, dx, dy;
  uint8_t onGround;
  uint16_t groundLine;
};
Actor actors[ACTORS];

// A stage-like area 8,000 px wide: a rolling ground of floors and slopes chained
// by their neighbours, ledges and bridges, walls, ceilings, floating lines and
// event lines. 128 lines in all.
void BuildArea() {
  ResetGlobal(areaMaps);
  AreaMap& a = areaMaps[0];
  a.widthTiles = 250;
  a.heightTiles = 20;
  const int groundLines = 64;
  uint32_t x = 0, y = 560;
  for (int i = 0; i < groundLines; ++i) {
    const uint32_t len = 125;
    uint8_t type = TERRAIN_TOP;
    uint32_t y2 = y;
    switch (i % 4) {
      case 1:
        type = TERRAIN_UP;
        y2 = y - 40;
        break;
      case 3:
        type = TERRAIN_DOWN;
        y2 = y + 40;
        break;
      default: break;
    }
    AddTerrainLine(a, type, x, y, x + len, y2, 0, 0, i ? static_cast<uint8_t>(i - 1) : 255,
                   i + 1 < groundLines ? static_cast<uint8_t>(i + 1) : 255);
    x += len;
    y = y2;
  }
  for (int i = 0; i < 16; ++i) {  // ledges, every fourth a bridge
    uint32_t lx = 200 + 500 * i;
    AddTerrainLine(a, i % 4 == 0 ? TERRAIN_BRIDGE : TERRAIN_TOP, lx, 380, lx + 160, 380);
  }
  for (int i = 0; i < 12; ++i) {  // blocks: a wall on each side
    uint32_t bx = 350 + 650 * i;
    AddTerrainLine(a, TERRAIN_LEFT, bx, 420, bx, 560);
    AddTerrainLine(a, TERRAIN_RIGHT, bx + 64, 420, bx + 64, 560);
  }
  for (int i = 0; i < 10; ++i) {
    uint32_t cx = 100 + 800 * i;
    AddTerrainLine(a, TERRAIN_BUTTOM, cx, 200, cx + 300, 200);
  }
  for (int i = 0; i < 6; ++i) {
    uint32_t fx = 600 + 1300 * i;
    AddTerrainLine(a, TERRAIN_FLOAT, fx, 300, fx + 128, 300 - 8 * (i % 3), 300 * (i % 2));
  }
  for (int i = 0; i < 6; ++i) {
    uint32_t ex = 1000 + 1200 * i;
    AddTerrainLine(a, TERRAIN_EVENT, ex, 0, ex, 600, 0, 0, static_cast<uint8_t>(i + 1));
  }
  while (a.lineCount < MAX_TERRAIN_LINES) {
    uint32_t cx = 150 + 190 * static_cast<uint32_t>(a.lineCount);
    AddTerrainLine(a, TERRAIN_CIRCLE, cx, 470, cx + 20, 450);
  }
  stageNumber = 1;
  areaNumber = 0;
  currentLineCount = a.lineCount;
}

void PlaceActors() {
  for (int i = 0; i < ACTORS; ++i) {
    Actor& p = actors[i];
    p.x = 100.0f + 120.0f * static_cast<float>(i);
    p.y = i % 2 ? 200.0f : 480.0f;
    p.dx = i % 3 == 0 ? -1.2f : 1.2f;
    p.dy = 0.0f;
    p.onGround = 0;
    p.groundLine = NO_GROUND_LINE;
  }
}

// One step of every actor. Returns a checksum so nothing is optimised away.
float Step() {
  float sum = 0;
  for (Actor& p : actors) {
    const float ox = p.x, oy = p.y;
    p.x += p.dx;
    if (!p.onGround) p.dy = p.dy + 0.035f * 4 < 1.875f * 4 ? p.dy + 0.035f * 4 : 1.875f * 4;
    p.y += p.dy;
    float yOut = p.y;
    if (FollowGroundLine(yOut, 24, p.x, 64, p.onGround, p.groundLine) || p.groundLine < 999) p.y = yOut;
    int32_t wall;
    uint8_t onGround = 0;
    int kind = CollideWithTerrainLines(p.x, p.y, ox, oy, 24, 64, 0, 0, onGround, p.groundLine, wall, 0);
    if (kind == 8 || kind == 9) p.dx = -p.dx;
    if (onGround) {
      p.onGround = 1;
      p.dy = 0;
    }
    TerrainContact c;
    if (SweepBoxAgainstTerrain(24, 64, p.x, p.y + 2, ox, oy - 1, &c, SWEEP_ALL_LINES, 0) == 0) {
      p.onGround = 0;
      p.groundLine = NO_GROUND_LINE;
    }
    sum += static_cast<float>(SweepBoxAgainstTerrain(24, 64, p.x, p.y, ox, oy, &c, SWEEP_ALL_LINES, 1));
    if (p.y > 2000 || p.x < 0 || p.x > 8000) {  // fell out: start again above the ground
      p.x = 4000;
      p.y = 200;
      p.dy = 0;
      p.onGround = 0;
      p.groundLine = NO_GROUND_LINE;
    }
    sum += p.x + p.y;
  }
  return sum;
}

// The floor of any exact collision: read every line once per actor.
float BareScan() {
  float sum = 0;
  const TerrainLine* lines = areaMaps[0].lines;
  for (const Actor& p : actors) {
    for (int i = 0; i < currentLineCount; ++i) {
      const TerrainLine& l = lines[i];
      if (static_cast<float>(l.x1) <= p.x + 12 && static_cast<float>(l.x2) >= p.x - 12 &&
          static_cast<float>(l.y1) >= p.y - 32)
        sum += static_cast<float>(l.type);
    }
  }
  return sum;
}

template <typename F>
double NanosPerCall(F f, int calls, float& sink) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) sink += f();
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / calls;
}

}  // namespace

int main() {
  BuildArea();
  PlaceActors();
  float sink = 0;
  for (int i = 0; i < 200; ++i) sink += Step();  // settle onto the ground

  const int frames = 4000;
  double baseline = NanosPerCall(BareScan, frames, sink);
  double step = NanosPerCall(Step, frames, sink);
  // Make sure the actors do what actors do: some stand, some walk into walls.
  int standing = 0;
  for (const Actor& p : actors) standing += p.onGround;
  BuildArea();  // the event lines fired; put them back for the single-call figures

  TerrainContact c;
  uint8_t og;
  uint16_t gl;
  int32_t wl;
  double sweep = NanosPerCall(
      [&] {
        return static_cast<float>(SweepBoxAgainstTerrain(24, 64, 1000.5f, 500.f, 999.f, 498.f, &c, SWEEP_ALL_LINES, 0));
      },
      200000, sink);
  double collide = NanosPerCall(
      [&] {
        float x = 1000.5f, y = 500.f;
        gl = 8;
        return static_cast<float>(CollideWithTerrainLines(x, y, 999.f, 498.f, 24, 64, 0, 0, og, gl, wl, 0));
      },
      200000, sink);
  double follow = NanosPerCall(
      [&] {
        float y = 0;
        gl = 9;
        return static_cast<float>(FollowGroundLine(y, 24, 1130.f, 64, 1, gl)) + y;
      },
      200000, sink);

  std::printf("terrain: %d lines, %d actors (%d standing at the end)\n", currentLineCount, ACTORS, standing);
  std::printf("  bare scan of the lines per frame   %9.0f ns   (baseline 1.00)\n", baseline);
  std::printf("  one step of every actor per frame  %9.0f ns   (%.1f x baseline, %.2f%% of a 16.7 ms frame)\n", step,
              step / baseline, step / 16666667.0 * 100.0);
  std::printf("  four quarter steps per frame       %9.0f ns   (%.2f%% of a frame)\n", 4 * step,
              4 * step / 16666667.0 * 100.0);
  std::printf("  SweepBoxAgainstTerrain, all lines  %9.1f ns per call\n", sweep);
  std::printf("  CollideWithTerrainLines            %9.1f ns per call\n", collide);
  std::printf("  FollowGroundLine                   %9.1f ns per call\n", follow);
  std::printf("  (checksum %g)\n", static_cast<double>(sink));
  return 0;
}
