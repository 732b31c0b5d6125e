// Terrain collision: box sweeps against the current area's lines, the line-by-
// line collision that lands actors and stops them at walls, and ground-line
// following with the hand-over to neighbouring lines.
//
// Every actor tests every line of the area several times a frame, so the inner
// loops read the line records in place and do only float arithmetic.
#include "stage/terrain.h"

#include <cmath>
#include <numbers>

#include "common/arith.h"
#include "player/player.h"
#include "stage/geometry.h"
#include "stage/stage_state.h"

namespace {

// The current area's lines and how many of them are in use; no lines at all
// when the area number or the count is out of range.
inline TerrainLine* CurrentLines(int& count) {
  count = currentLineCount;
  if (areaNumber < 0 || areaNumber >= MAX_AREAS || count <= 0) {
    count = 0;
    return nullptr;
  }
  if (count > MAX_TERRAIN_LINES) count = MAX_TERRAIN_LINES;
  return areaMaps[areaNumber].lines;
}

inline int Sense(float d) { return d > 0.0f ? 1 : (d < 0.0f ? -1 : 0); }

// Slope of a line; a vertical line (x1 == x2) counts as flat instead of
// producing an infinite slope.
inline float LineSlope(const TerrainLine& l) {
  float x1 = static_cast<float>(l.x1), x2 = static_cast<float>(l.x2);
  return DivOr(static_cast<float>(l.y2) - static_cast<float>(l.y1), x2 - x1, 0.0f);
}

// Does point P moving by V cross the segment from (x1, y1) along E? On a
// crossing, t is the fraction of the motion at which it meets the segment.
inline bool CrossesSegment(float px, float py, float vx, float vy, float x1, float y1, float ex, float ey, float& t) {
  float d = vx * ey - vy * ex;
  if (d == 0.0f) return false;
  float rx = x1 - px, ry = y1 - py;
  t = (rx * ey - ry * ex) / d;
  float u = (rx * vy - vx * ry) / d;
  return t >= -SWEEP_EPSILON && t <= 1.0f + SWEEP_EPSILON && u >= -SWEEP_EPSILON && u <= 1.0f + SWEEP_EPSILON;
}

// The push-back of a crossing: where the point met the line minus where it ends.
inline void PushBack(float px, float py, float vx, float vy, float t, float& outX, float& outY) {
  outX = (px + t * vx) - (px + vx);
  outY = (py + t * vy) - (py + vy);
}

// Corners of the old box, in test order.
enum Corner : uint8_t { TOP_LEFT = 1, TOP_RIGHT = 2, BOTTOM_RIGHT = 4, BOTTOM_LEFT = 8 };

// Corners a line type may be met by.
constexpr uint8_t CornersForType(uint8_t type) {
  switch (type) {
    case TERRAIN_LEFT: return TOP_RIGHT | BOTTOM_RIGHT;
    case TERRAIN_RIGHT: return TOP_LEFT | BOTTOM_LEFT;
    case TERRAIN_TOP:
    case TERRAIN_BRIDGE: return BOTTOM_RIGHT | BOTTOM_LEFT;
    case TERRAIN_BUTTOM: return TOP_LEFT | TOP_RIGHT;
    default: return TOP_LEFT | TOP_RIGHT | BOTTOM_RIGHT | BOTTOM_LEFT;
  }
}

// Everything about one sweep that does not depend on the line.
struct Sweep {
  float ox, oy, nx, ny;
  float dx, dy;
  float oldLeft, oldRight, oldTop, oldBottom;
  float newLeft, newRight, newBottom;
  int sx, sy;
  uint8_t motionCorners;  // corners the motion allows
  // Everything any tested point can reach: the old and new boxes and the
  // floating-line probe; and the size of the numbers involved.
  float minX, maxX, minY, maxY;
  float magnitude;
  bool allLines;
  uint8_t eventOnly;
  bool seesawFallbackArea;   // stage 4, area 4
  bool seesawNextLine9Rule;  // stage 4
  int upAngle = -1;          // direction of an upward motion, computed on first need
};

// Direction of the motion in half-degrees, from the truncated positions.
int MotionAngle(const Sweep& s) {
  float ddy = std::trunc(s.ny) - std::trunc(s.oy);
  float ddx = std::trunc(s.nx) - std::trunc(s.ox);
  double a = std::atan2(static_cast<double>(ddy), static_cast<double>(ddx)) * 360.0 / std::numbers::pi;
  if (std::isnan(a)) return 0;   // a position that is not a number points nowhere
  int ai = static_cast<int>(a);  // |a| <= 360
  return WrapAngle(ANGLE_STEPS - ai);
}

// True when the line lies so far from everything the sweep moves that no
// segment test can find it. The margin covers the tolerance of the tests and
// the rounding of float arithmetic at the size of the numbers involved, so this
// only saves work and never changes a result.
inline bool FarFromSweep(const Sweep& s, float x1, float y1, float x2, float y2) {
  const float lx0 = x1 < x2 ? x1 : x2, lx1 = x1 < x2 ? x2 : x1;
  const float ly0 = y1 < y2 ? y1 : y2, ly1 = y1 < y2 ? y2 : y1;
  const float margin = 4.0f + 1e-4f * (lx1 + ly1 + (lx1 - lx0) + (ly1 - ly0) + s.magnitude);
  return lx0 > s.maxX + margin || lx1 < s.minX - margin || ly0 > s.maxY + margin || ly1 < s.minY - margin;
}

// Is the line left out of this sweep?
inline bool SkippedByDirection(const Sweep& s, const TerrainLine& l) {
  uint8_t type = l.type;
  if (s.eventOnly) return type != TERRAIN_EVENT;
  switch (type) {
    case TERRAIN_RIGHT: return s.sx >= 0;
    case TERRAIN_LEFT: return s.sx <= 0;
    case TERRAIN_TOP:
    case TERRAIN_BRIDGE: return s.sy < 0;
    case TERRAIN_BUTTOM: return s.sy >= 0;
    case TERRAIN_FLOAT: return l.angle == 0 && s.sy < 0;
    case TERRAIN_UP:
    case TERRAIN_DOWN:
    case TERRAIN_CIRCLE:
    case TERRAIN_SEESAW: return false;
    default: return true;  // NONE, EVENT outside event mode, anything unknown
  }
}

// Tests one line. Returns -1 when the line is skipped, 0 when it is not hit,
// else the hit kind with the push-back in (pushX, pushY).
int SweepLine(Sweep& s, TerrainLine& l, int index, float& pushX, float& pushY) {
  if (SkippedByDirection(s, l)) return -1;
  const float x1 = static_cast<float>(l.x1), y1 = static_cast<float>(l.y1);
  const float ex = static_cast<float>(l.x2) - x1, ey = static_cast<float>(l.y2) - y1;
  const uint8_t type = l.type;
  float t;

  if (type == TERRAIN_SEESAW) {
    if (l.group == 128 && s.nx < 768.0f) return -1;
    if (s.sy < 0) {
      bool tested;
      if (s.seesawNextLine9Rule) {
        tested = l.nextLine == 9;
      } else {
        if (s.upAngle < 0) s.upAngle = MotionAngle(s);
        int a = s.upAngle;
        tested = (a < 180 && l.angle < 180 && a < l.angle) || (a > 180 && l.angle > 540 && a > l.angle - 360);
      }
      if (!tested) return -1;
    }
    const float px = s.ox, py = s.oldBottom;
    if (CrossesSegment(px, py, s.dx, s.dy, x1, y1, ex, ey, t)) {
      PushBack(px, py, s.dx, s.dy, t, pushX, pushY);
      return TERRAIN_HIT_PLATFORM;
    }
    // The plank of stage 4, area 4 also catches a falling character just below it.
    if (s.seesawFallbackArea && index == 2 && s.sy > 0 && s.newRight > x1 && static_cast<float>(l.x2) > s.newLeft &&
        static_cast<float>(l.y2) < s.newBottom && s.newBottom < static_cast<float>(l.y2) + 25.0f && player.jumpf != 0 &&
        player.slopef == 0 && player.dy > 0.0f) {
      pushX = 0.0f;
      pushY = y1 - s.newBottom;
      return TERRAIN_HIT_PLATFORM;
    }
    return 0;
  }

  if (FarFromSweep(s, x1, y1, static_cast<float>(l.x2), static_cast<float>(l.y2))) return 0;

  if (type == TERRAIN_FLOAT) {
    // A probe from 32 pixels above the new bottom down to it.
    const float px = s.ox, py = s.newBottom - 32.0f;
    if (!CrossesSegment(px, py, s.dx, 32.0f, x1, y1, ex, ey, t)) return 0;
    PushBack(px, py, s.dx, 32.0f, t, pushX, pushY);
    return s.allLines ? TERRAIN_HIT_LINE + index : TERRAIN_HIT_PLATFORM;
  }

  const uint8_t corners = static_cast<uint8_t>(CornersForType(type) & s.motionCorners);
  bool hit = false;
  float bestSq = 0.0f;
  auto tryCorner = [&](float px, float py) {
    if (!CrossesSegment(px, py, s.dx, s.dy, x1, y1, ex, ey, t)) return;
    float qx, qy;
    PushBack(px, py, s.dx, s.dy, t, qx, qy);
    float sq = qx * qx + qy * qy;
    if (!hit || sq > bestSq) {
      pushX = qx;
      pushY = qy;
      bestSq = sq;
      hit = true;
    }
  };
  if (corners & TOP_LEFT) tryCorner(s.oldLeft, s.oldTop);
  if (corners & TOP_RIGHT) tryCorner(s.oldRight, s.oldTop);
  if (corners & BOTTOM_RIGHT) tryCorner(s.oldRight, s.oldBottom);
  if (corners & BOTTOM_LEFT) tryCorner(s.oldLeft, s.oldBottom);
  if (!hit) return 0;

  switch (type) {
    case TERRAIN_RIGHT: return TERRAIN_HIT_RIGHT_WALL;
    case TERRAIN_LEFT: return TERRAIN_HIT_LEFT_WALL;
    case TERRAIN_BUTTOM: return TERRAIN_HIT_CEILING;
    case TERRAIN_UP:
    case TERRAIN_DOWN: return TERRAIN_HIT_SLOPE;
    case TERRAIN_CIRCLE: return TERRAIN_HIT_FLOOR;
    case TERRAIN_TOP:
    case TERRAIN_BRIDGE: return s.allLines ? TERRAIN_HIT_LINE + index : TERRAIN_HIT_FLOOR;
    case TERRAIN_EVENT:
      l.type = TERRAIN_NONE;  // fires once until the area file is read again
      return TERRAIN_HIT_EVENT + l.prevLine;
    default: return 0;
  }
}

void PrepareSweep(Sweep& s, int w, int h, float nx, float ny, float ox, float oy, bool allLines, uint8_t eventOnly) {
  const float hw = static_cast<float>(w / 2), hh = static_cast<float>(h / 2);
  s.ox = ox;
  s.oy = oy;
  s.nx = nx;
  s.ny = ny;
  s.dx = nx - ox;
  s.dy = ny - oy;
  s.oldLeft = ox - hw;
  s.oldRight = ox + hw;
  s.oldTop = oy - hh;
  s.oldBottom = oy + hh;
  s.newLeft = nx - hw;
  s.newRight = nx + hw;
  s.newBottom = ny + hh;
  s.sx = Sense(s.dx);
  s.sy = Sense(s.dy);
  s.motionCorners = TOP_LEFT | TOP_RIGHT | BOTTOM_RIGHT | BOTTOM_LEFT;
  if (s.sx > 0 && s.sy > 0) s.motionCorners &= ~TOP_LEFT;
  if (s.sx < 0 && s.sy > 0) s.motionCorners &= ~TOP_RIGHT;
  if (s.sx < 0 && s.sy < 0) s.motionCorners &= ~BOTTOM_RIGHT;
  if (s.sx > 0 && s.sy < 0) s.motionCorners &= ~BOTTOM_LEFT;
  // Bounds over every edge: a negative size puts the "left" edge right of the
  // "right" one.
  const float newTop = ny - hh;
  s.minX = std::fmin(std::fmin(s.oldLeft, s.oldRight), std::fmin(s.newLeft, s.newRight));
  s.maxX = std::fmax(std::fmax(s.oldLeft, s.oldRight), std::fmax(s.newLeft, s.newRight));
  s.minY = std::fmin(std::fmin(s.oldTop, s.oldBottom), std::fmin(newTop, s.newBottom));
  s.maxY = std::fmax(std::fmax(s.oldTop, s.oldBottom), std::fmax(newTop, s.newBottom));
  if (s.newBottom - 32.0f < s.minY) s.minY = s.newBottom - 32.0f;
  s.magnitude = std::fabs(ox) + std::fabs(oy) + std::fabs(nx) + std::fabs(ny) + std::fabs(hw) + std::fabs(hh) + 32.0f;
  s.allLines = allLines;
  s.eventOnly = eventOnly;
  s.seesawNextLine9Rule = stageNumber == 4;
  s.seesawFallbackArea = stageNumber == 4 && areaNumber == 4;
  s.upAngle = -1;
}

}  // namespace

TerrainLine* TerrainLineAt(long long index) {
  int count;
  TerrainLine* lines = CurrentLines(count);
  return index >= 0 && index < count ? &lines[index] : nullptr;
}

int SweepBoxAgainstTerrain(int w, int h, float nx, float ny, float ox, float oy, TerrainContact* contact, int startLine,
                           uint8_t eventOnly) {
  int count;
  TerrainLine* lines = CurrentLines(count);
  const bool allLines = startLine == SWEEP_ALL_LINES;
  int first = 0, end = count;
  if (!allLines) {
    if (startLine < 0 || startLine >= count) return TERRAIN_HIT_NONE;
    first = startLine;
    end = startLine + 1;
  }
  if (first >= end) return TERRAIN_HIT_NONE;

  Sweep s;
  PrepareSweep(s, w, h, nx, ny, ox, oy, allLines, eventOnly);

  int result = TERRAIN_HIT_NONE;
  for (int i = first; i < end; ++i) {
    float pushX = 0.0f, pushY = 0.0f;
    int kind = SweepLine(s, lines[i], i, pushX, pushY);
    if (kind <= 0) {
      if (!allLines) return TERRAIN_HIT_NONE;
      continue;
    }
    if (contact) {
      contact->pushX = pushX;
      contact->pushY = pushY;
      contact->pushZ = 0.0f;
    }
    if (!allLines || kind >= TERRAIN_HIT_EVENT) return kind;
    result = kind;
  }
  return result;
}

int CollideWithTerrainLines(float& x, float& y, float ox, float oy, int w, int h, int32_t bridgeFlag,
                            uint8_t keepAdjacentWalls, uint8_t& onGround, uint16_t& groundLine, int32_t& wallLine,
                            uint8_t skipHighGroups) {
  wallLine = NO_GROUND_LINE;
  int count;
  TerrainLine* lines = CurrentLines(count);
  if (count == 0) return TERRAIN_HIT_NONE;

  // The sweep is set up again only when a line moved the actor.
  Sweep s;
  PrepareSweep(s, w, h, x, y, ox, oy, false, 0);
  int result = TERRAIN_HIT_NONE;
  bool landedFlat = false;
  for (int i = 0; i < count; ++i) {
    const TerrainLine& l = lines[i];
    if (skipHighGroups && l.group >= 100) continue;
    if (!keepAdjacentWalls && (l.type == TERRAIN_RIGHT || l.type == TERRAIN_LEFT) && groundLine < count) {
      const TerrainLine& ground = lines[groundLine];
      if (i == ground.prevLine || i == ground.nextLine) continue;
    }
    TerrainContact c = {0.0f, 0.0f, 0.0f};
    int kind = SweepLine(s, lines[i], i, c.pushX, c.pushY);
    if (kind <= 0) continue;
    if (bridgeFlag == 1 && kind == TERRAIN_HIT_FLOOR && l.type == TERRAIN_BRIDGE) continue;
    if (c.pushX == 0.0f && c.pushY == 0.0f) continue;
    switch (kind) {
      case TERRAIN_HIT_FLOOR:
        onGround = 1;
        groundLine = static_cast<uint16_t>(i);
        y += c.pushY - 1.0f;
        landedFlat = true;
        break;
      case TERRAIN_HIT_SLOPE:
      case TERRAIN_HIT_PLATFORM:
        onGround = 1;
        groundLine = static_cast<uint16_t>(i);
        x += c.pushX;
        y += c.pushY - 1.0f;
        break;
      case TERRAIN_HIT_CEILING: y += c.pushY; break;
      case TERRAIN_HIT_LEFT_WALL:
      case TERRAIN_HIT_RIGHT_WALL:
        wallLine = i;
        x += c.pushX;
        break;
      default: break;
    }
    result = kind;
    PrepareSweep(s, w, h, x, y, ox, oy, false, 0);
  }
  return landedFlat ? TERRAIN_HIT_FLOOR : result;
}

uint8_t FollowGroundLine(float& yOut, int w, float x, int h, uint8_t standing, uint16_t& groundLine) {
  if (standing != 1) return 0;
  int count;
  const TerrainLine* lines = CurrentLines(count);
  if (groundLine >= count) return 0;  // 999 and any index past the lines in use

  const float xc = std::trunc(x);
  const float hw = static_cast<float>(w / 2), hh = static_cast<float>(h / 2);
  const float xl = xc - hw, xr = xc + hw;

  const TerrainLine& l = lines[groundLine];
  const float x1 = static_cast<float>(l.x1), x2 = static_cast<float>(l.x2);
  const float y1 = static_cast<float>(l.y1);
  bool handOver = false;
  bool fromDownLeftFoot = false;
  switch (l.type) {
    case TERRAIN_TOP:
    case TERRAIN_BRIDGE:
      if (xr >= x1 && x2 >= xl) {
        yOut = y1 - hh;
      } else {
        handOver = true;
      }
      break;
    case TERRAIN_UP:
      if (x1 <= xr && xr <= x2) {
        yOut = y1 + LineSlope(l) * (xr - x1) - hh - 1.0f;
        return TERRAIN_UP;
      }
      handOver = true;
      break;
    case TERRAIN_DOWN:
      if (x1 <= xl && xl <= x2) {
        yOut = y1 + LineSlope(l) * (xl - x1) - hh;
        return TERRAIN_DOWN;
      }
      handOver = true;
      fromDownLeftFoot = true;
      break;
    case TERRAIN_FLOAT:
      if (x1 <= xc && xc <= x2 && (l.angle < 900 || l.angle > 4500)) {
        yOut = y1 + LineSlope(l) * (xc - x1) - hh;
        if (l.y1 > l.y2) yOut -= 1.0f;
        return TERRAIN_FLOAT;
      }
      handOver = true;
      break;
    case TERRAIN_SEESAW:
      if (!(l.group == 128 && xc < 768.0f) && x1 <= xc && xc <= x2) {
        yOut = y1 + LineSlope(l) * (xc - x1) - hh;
        if (l.y1 > l.y2) yOut -= 1.0f;
        return TERRAIN_SEESAW;
      }
      break;
    default: break;
  }
  if (handOver) {
    const float edge = fromDownLeftFoot ? xl : xr;
    groundLine = x1 > edge ? l.prevLine : l.nextLine;
  }

  if (groundLine >= count) return 0;  // no neighbour on that side
  const TerrainLine& m = lines[groundLine];
  const float mx1 = static_cast<float>(m.x1), mx2 = static_cast<float>(m.x2);
  const float my1 = static_cast<float>(m.y1);
  switch (m.type) {
    case TERRAIN_TOP:
    case TERRAIN_BRIDGE:
      if (xr >= mx1 && mx2 >= xl) yOut = my1 - hh;
      return 0;
    case TERRAIN_UP:
      if (mx1 <= xr && xr <= mx2) {
        yOut = my1 + LineSlope(m) * (xr - mx1) - hh;
        return TERRAIN_UP;
      }
      return 0;
    case TERRAIN_DOWN:
      if (mx1 <= xl && xl <= mx2) {
        yOut = my1 + LineSlope(m) * (xl - mx1) - hh;
        return TERRAIN_DOWN;
      }
      return 0;
    default: return 0;
  }
}
