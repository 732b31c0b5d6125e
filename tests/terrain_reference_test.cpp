// The fast sweep and line collision against a plain, line-by-line
// transcription of their rules on many random boxes and lines: hit kinds,
// push-backs and corrected positions must agree bit for bit, in one-line and
// all-lines mode, for event lines and seesaws too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

#include "frame/game_state.h"
#include "player/player.h"
#include "stage/map.h"
#include "stage/stage_state.h"
#include "stage/terrain.h"

namespace {

// Intersects the motion p + t·v with the segment (x1,y1)–(x2,y2) using cross products. A zero d
// means parallel or degenerate input, and that never hits. t is the fraction of the motion and u
// the fraction along the line. Both may pass [0, 1] by 1e-5, so touching an endpoint counts. t is
// written whenever d is non-zero, even on a miss. Example: from (0,0) by (0,10) against
// (−5,5)–(5,5) gives d = −100, t = 0.5 and u = 0.5.
bool Crosses(float px, float py, float vx, float vy, const TerrainLine& l, float& t) {
  float x1 = static_cast<float>(l.x1), y1 = static_cast<float>(l.y1);
  float ex = static_cast<float>(l.x2) - x1, ey = static_cast<float>(l.y2) - y1;
  float d = vx * ey - vy * ex;
  if (d == 0.0f) return false;
  t = ((x1 - px) * ey - (y1 - py) * ex) / d;
  float u = ((x1 - px) * vy - vx * (y1 - py)) / d;
  const float e = 1e-5f;
  return t >= -e && t <= 1 + e && u >= -e && u <= 1 + e;
}

// The rules as written, one line at a time. -1 = skipped, 0 = no hit.
int ReferenceLine(int w, int h, float nx, float ny, float ox, float oy, TerrainLine& l, int i, bool all,
                  uint8_t eventOnly, float& qx, float& qy) {
  // The halves use integer division before the cast, so odd and negative sizes truncate toward
  // zero: 33 gives 16, −31 gives −15 and −40 gives −20.
  const float hw = static_cast<float>(w / 2), hh = static_cast<float>(h / 2);
  const float dx = nx - ox, dy = ny - oy;
  // Zero motion on an axis gives sign 0, and the skips below treat that as neither way.
  const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
  const int type = l.type;
  // −1 marks a skipped line, kept apart from 0 (tested, no hit); the sweep treats both as misses.
  // One-way lines are skipped unless the move heads into them: RIGHT only when moving left, LEFT
  // only when moving right, TOP and BRIDGE only when not rising, and BUTTOM only when rising. A
  // FLOAT of angle 0 is skipped when rising. eventOnly picks event lines alone or everything but
  // them.
  if (type == TERRAIN_NONE) return -1;
  if (type == TERRAIN_RIGHT && sx >= 0) return -1;
  if (type == TERRAIN_LEFT && sx <= 0) return -1;
  if ((type == TERRAIN_TOP || type == TERRAIN_BRIDGE) && sy < 0) return -1;
  if (type == TERRAIN_BUTTOM && sy >= 0) return -1;
  if (type == TERRAIN_FLOAT && l.angle == 0 && sy < 0) return -1;
  if (type >= TERRAIN_TYPE_COUNT) return -1;
  if (eventOnly ? type != TERRAIN_EVENT : type == TERRAIN_EVENT) return -1;
  float t;
  // The push-back is the point reached at t minus the full move's end point. It is written as a
  // difference of two sums, not (t − 1)·v, because the two can round differently and results are
  // compared bit for bit. It reads the t left by the last Crosses, so it must follow a successful
  // one. Example: p (0,0), v (0,10), t 0.5 gives (0, −5).
  auto push = [&](float px, float py, float vx, float vy) {
    qx = (px + t * vx) - (px + vx);
    qy = (py + t * vy) - (py + vy);
  };
  if (type == TERRAIN_SEESAW) {
    // Seesaw lines of group 128 are ignored while the new x is left of 768.
    if (l.group == 128 && nx < 768) return -1;
    if (sy < 0) {
      bool tested;
      // When rising, a seesaw is tested on stage 4 only if its nextLine is 9. Elsewhere it is
      // tested only if the move's direction lies on the line's side of its angle.
      if (stageNumber == 4) {
        tested = l.nextLine == 9;
      } else {
        double r = std::atan2(std::trunc(ny) - std::trunc(oy), std::trunc(nx) - std::trunc(ox));
        // This is the direction of the truncated move in half-degrees, with y pointing down. atan2
        // lies in (−π, π], so 720 − r·360/π lies in [360, 1080), and the modulo brings it into [0,
        // 720). Straight up (dx 0, dy −5): r = −π/2, 720 + 180 = 900, so a = 180. Up-right at 45°
        // gives a = 90, which passes the first test against angle 120.
        int a = (720 - static_cast<int>(r * 360.0 / std::numbers::pi)) % 720;
        tested = (a < 180 && l.angle < 180 && a < l.angle) || (a > 180 && l.angle > 540 && a > l.angle - 360);
      }
      if (!tested) return -1;
    }
    // Only the bottom centre is swept against a seesaw, and a crossing returns 3.
    if (Crosses(ox, oy + hh, dx, dy, l, t)) {
      push(ox, oy + hh, dx, dy);
      return 3;
    }
    float nb = ny + hh;
    if (stageNumber == 4 && areaNumber == 4 && i == 2 && sy > 0 && nx + hw > l.x1 && l.x2 > nx - hw && l.y2 < nb &&
        nb < l.y2 + 25.0f && player.jumpf && !player.slopef && player.dy > 0) {
      qx = 0;
      qy = static_cast<float>(l.y1) - nb;
      return 3;
    }
    return 0;
  }
  if (type == TERRAIN_FLOAT) {
    // A float line is swept from 32 px above the new bottom, straight down 32 px, with the move's
    // own sideways dx. Line i gives 100 + i in all-lines mode and 3 otherwise.
    if (!Crosses(ox, ny + hh - 32, dx, 32, l, t)) return 0;
    push(ox, ny + hh - 32, dx, 32);
    return all ? 100 + i : 3;
  }
  // The corners run top-left, top-right, bottom-right, bottom-left. A corner is off when the line
  // type cannot meet it: TOP and BRIDGE drop both top corners, LEFT both left, RIGHT both right,
  // BUTTOM both bottom. A corner is also off when it trails a diagonal move, such as top-left when
  // moving down and right.
  const bool top = type == TERRAIN_TOP || type == TERRAIN_BRIDGE;
  struct {
    float x, y;
    bool ok;
  } corners[4] = {
      {ox - hw, oy - hh, !(type == TERRAIN_LEFT || top) && !(sx > 0 && sy > 0)},
      {ox + hw, oy - hh, !(type == TERRAIN_RIGHT || top) && !(sx < 0 && sy > 0)},
      {ox + hw, oy + hh, !(type == TERRAIN_BUTTOM || type == TERRAIN_RIGHT) && !(sx < 0 && sy < 0)},
      {ox - hw, oy + hh, !(type == TERRAIN_BUTTOM || type == TERRAIN_LEFT) && !(sx > 0 && sy < 0)},
  };
  bool hit = false;
  float bx = 0, by = 0, best = 0;
  for (const auto& c : corners) {
    if (!c.ok || !Crosses(c.x, c.y, dx, dy, l, t)) continue;
    push(c.x, c.y, dx, dy);
    float sq = qx * qx + qy * qy;
    // Keeps the corner with the largest squared push; the strict > keeps the earlier corner on a
    // tie. Pushes (0, −3) and (0, −5) give 9 and 25, so (0, −5) wins.
    if (!hit || sq > best) bx = qx, by = qy, best = sq;
    hit = true;
  }
  qx = bx;
  qy = by;
  if (!hit) return 0;
  // Result codes by type. An event line is spent by turning its type to NONE in the live map, so a
  // later sweep skips it; the test restores the map before each sweep for this reason. TOP, BRIDGE
  // and other types fall to the default.
  switch (type) {
    case TERRAIN_RIGHT: return 9;
    case TERRAIN_LEFT: return 8;
    case TERRAIN_BUTTOM: return 7;
    case TERRAIN_UP:
    case TERRAIN_DOWN: return 2;
    case TERRAIN_CIRCLE: return 1;
    case TERRAIN_EVENT: l.type = TERRAIN_NONE; return 50 + l.prevLine;
    default: return all ? 100 + i : 1;
  }
}

int ReferenceSweep(int w, int h, float nx, float ny, float ox, float oy, TerrainContact& c, int start,
                   uint8_t eventOnly) {
  TerrainLine* lines = areaMaps[areaNumber].lines;
  const bool all = start == 999;
  int result = 0;
  for (int i = all ? 0 : start; i < (all ? currentLineCount : start + 1); ++i) {
    float qx = 0, qy = 0;
    int k = ReferenceLine(w, h, nx, ny, ox, oy, lines[i], i, all, eventOnly, qx, qy);
    if (k <= 0) {
      if (!all) return 0;
      continue;
    }
    c = {qx, qy, 0};
    if (!all || k >= 50) return k;
    result = k;
  }
  return result;
}

// Line-by-line collision as written, on the reference sweep.
int ReferenceCollide(float& x, float& y, float ox, float oy, int w, int h, int bridge, uint8_t keepWalls,
                     uint8_t& onGround, uint16_t& ground, int32_t& wall, uint8_t skipHigh) {
  // wall 999 means no wall was met. Each line is swept alone, in index order, from the fixed old
  // position to the running x, y, so each correction feeds the next line's test.
  wall = 999;
  TerrainLine* lines = areaMaps[areaNumber].lines;
  if (currentLineCount == 0) return 0;
  int result = 0;
  bool flat = false;
  for (int i = 0; i < currentLineCount; ++i) {
    const TerrainLine& l = lines[i];
    if (skipHigh && l.group >= 100) continue;
    // Unless keepWalls is set, side walls that are the previous or next neighbour of the current
    // ground line are passed over. A ground index at or past the line count turns this check off.
    if (!keepWalls && (l.type == TERRAIN_RIGHT || l.type == TERRAIN_LEFT) && ground < currentLineCount &&
        (i == lines[ground].prevLine || i == lines[ground].nextLine))
      continue;
    TerrainContact c = {0, 0, 0};
    int k = ReferenceSweep(w, h, x, y, ox, oy, c, i, 0);
    // Misses, zero pushes and, with bridge 1, ground hits on a bridge are passed over.
    if (k == 0 || (bridge == 1 && k == 1 && l.type == TERRAIN_BRIDGE) || (c.pushX == 0 && c.pushY == 0)) continue;
    // On a ground hit, y takes the push less one. flat makes the whole call return 1 even if a
    // later line sets another code. Codes 2 and 3 also move x, 7 moves only y, and 8 and 9 move
    // only x and record the wall's index.
    if (k == 1) onGround = 1, ground = static_cast<uint16_t>(i), y += c.pushY - 1, flat = true;
    if (k == 2 || k == 3) onGround = 1, ground = static_cast<uint16_t>(i), x += c.pushX, y += c.pushY - 1;
    if (k == 7) y += c.pushY;
    if (k == 8 || k == 9) wall = i, x += c.pushX;
    result = k;
  }
  return flat ? 1 : result;
}

TEST(TerrainReference, FastRoutinesAgreeWithTheRulesBitForBit) {
  std::mt19937 rng(12345);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  // Sizes are signed; a negative one turns the box inside out but is still a box.
  const int sizes[][2] = {{24, 64}, {24, 62}, {8, 8}, {256, 8}, {33, 31}, {-40, 64}, {24, -64}};
  int hits = 0, compared = 0;
  for (int area = 0; area < 300; ++area) {
    ResetGlobal(areaMaps);
    // Stage 4 comes about a third of the time and area 4 half the time, so the stage-4 seesaw rule
    // and the area-4 case are reached often. The player flags feed that case.
    stageNumber = uni(0, 2) == 0 ? 4 : uni(0, 6);
    areaNumber = uni(0, 1) ? 4 : uni(0, 7);
    player.jumpf = static_cast<uint8_t>(uni(0, 1));
    player.slopef = static_cast<uint8_t>(uni(0, 1));
    player.dy = real(-1, 1);
    AreaMap& a = areaMaps[areaNumber];
    a.lineCount = uni(1, 24);
    currentLineCount = a.lineCount;
    for (int i = 0; i < a.lineCount; ++i) {
      TerrainLine& l = a.lines[i];
      // About a third of the lines are flat and a quarter upright. A third get angles up to 5400,
      // a quarter are in group 128, and a third have nextLine 9.
      l.type = static_cast<uint8_t>(uni(0, 12));
      l.x1 = static_cast<uint32_t>(uni(500, 1100));
      l.y1 = static_cast<uint32_t>(uni(200, 600));
      bool flat = uni(0, 2) == 0, upright = uni(0, 3) == 0;
      l.x2 = upright ? l.x1 : l.x1 + static_cast<uint32_t>(uni(0, 300));
      l.y2 = flat ? l.y1 : static_cast<uint32_t>(uni(200, 600));
      l.angle = uni(0, 2) ? uni(0, 719) : uni(0, 5400);
      l.group = static_cast<uint8_t>(uni(0, 3) ? uni(0, 130) : 128);
      l.prevLine = static_cast<uint8_t>(uni(0, 255));
      l.nextLine = static_cast<uint8_t>(uni(0, 2) ? uni(0, 12) : 9);
    }
    // Event hits rewrite the map, so every sweep starts from this copy.
    const AreaMap saved = a;
    for (int box = 0; box < 60; ++box) {
      const int* s = sizes[uni(0, 6)];
      float ox = real(450, 1150), oy = real(150, 650);
      // Three boxes in four are placed so that a corner, or the bottom or top centre (sometimes 16
      // px higher), lies within 8 px of a point on a line. f runs up to 5% past either end.
      if (box % 4) {
        // Put a corner, the bottom centre or the top of the probe near a point of a line.
        const TerrainLine& l = a.lines[uni(0, a.lineCount - 1)];
        float f = real(-0.05f, 1.05f);
        float qx = l.x1 + f * (static_cast<float>(l.x2) - l.x1);
        float qy = l.y1 + f * (static_cast<float>(l.y2) - l.y1);
        float cx = uni(0, 2) ? (uni(0, 1) ? 1.0f : -1.0f) * (s[0] / 2) : 0.0f;
        float cy = (uni(0, 1) ? 1.0f : -1.0f) * (s[1] / 2) - (uni(0, 3) ? 0.0f : 16.0f);
        ox = qx - cx + real(-8, 8);
        oy = qy - cy + real(-8, 8);
      }
      // A quarter of the time the old position is whole, which gives exact values to the
      // truncation in the seesaw angle. A quarter of moves are zero on each axis, giving sign 0.
      if (uni(0, 3) == 0) ox = std::trunc(ox), oy = std::trunc(oy);
      float nx = ox + (uni(0, 3) ? real(-12, 12) : 0.0f);
      float ny = oy + (uni(0, 3) ? real(-12, 12) : 0.0f);
      for (uint8_t eventOnly : {0, 1}) {
        // start −1 stands for all-lines mode (999); the other values test each line alone.
        for (int start = -1; start <= a.lineCount; ++start) {
          int st = start < 0 ? 999 : start;
          if (st == a.lineCount) continue;
          std::memcpy(&a, &saved, sizeof a);
          // Both contacts start at −1, so a field written by one routine and left by the other is
          // caught. On a miss, both must stay untouched.
          TerrainContact want{-1, -1, -1}, got{-1, -1, -1};
          int k1 = ReferenceSweep(s[0], s[1], nx, ny, ox, oy, want, st, eventOnly);
          std::memcpy(&a, &saved, sizeof a);
          int k2 = SweepBoxAgainstTerrain(s[0], s[1], nx, ny, ox, oy, &got, st, eventOnly);
          ++compared;
          hits += k1 != 0;
          ASSERT_EQ(k1, k2) << "area " << area << " box " << box << " start " << st;
          // memcmp compares bits, so −0 against 0, or any last-place rounding difference, fails.
          ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0) << "area " << area << " box " << box;
        }
      }
      for (int variant = 0; variant < 4; ++variant) {
        // Ground 999, and at random the line count itself, are out of range. bridge is on for odd
        // variants, keepWalls only in variant 2, and skipHigh alternates by box.
        const uint16_t groundIn = variant == 3 ? 999 : static_cast<uint16_t>(uni(0, a.lineCount));
        const int bridge = variant & 1;
        const uint8_t keep = static_cast<uint8_t>(variant == 2), skip = static_cast<uint8_t>(box & 1);
        float x1 = nx, y1 = ny, x2 = nx, y2 = ny;
        uint8_t g1 = 0, g2 = 0;
        uint16_t l1 = groundIn, l2 = groundIn;
        int32_t w1 = 0, w2 = 0;
        int k1 = ReferenceCollide(x1, y1, ox, oy, s[0], s[1], bridge, keep, g1, l1, w1, skip);
        int k2 = CollideWithTerrainLines(x2, y2, ox, oy, s[0], s[1], bridge, keep, g2, l2, w2, skip);
        hits += k1 != 0;
        ASSERT_EQ(k1, k2) << "area " << area << " box " << box << " variant " << variant;
        ASSERT_EQ(std::memcmp(&x1, &x2, 4) | std::memcmp(&y1, &y2, 4), 0) << "area " << area << " box " << box;
        ASSERT_EQ(g1, g2);
        ASSERT_EQ(l1, l2);
        ASSERT_EQ(w1, w2);
      }
    }
  }
  // The random cases must really exercise hits.
  EXPECT_GT(hits, 3000);
  // Only single sweeps are counted here; the collision variants add to hits but not to this count.
  EXPECT_GT(compared, 400000);
}

}  // namespace
