// Which cell of which sheet shows the character: by state and timers, the
// boost by its pose, and the supers and scripted actions by timelines of
// their own (some of them switch the sheet by writing action).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "player/player_common.h"

namespace {

constexpr int NO_CAP = INT_MAX;
constexpr int NO_HOLD = INT_MAX;

// One stretch of a timeline, from tick `from` until the next stretch: cell
// (t - from) / div + add, at most `cap` (div 0: always `add`); from tick
// `holdFrom` on the cell is `holdCell` instead. The sheet is the ground or the
// air one by jumpf.
struct CellStretch {
  int from;
  uint8_t groundSheet, airSheet;
  int div, add, cap;
  int holdFrom = NO_HOLD, holdCell = 0;
};

struct CellTimeline {
  uint8_t attackNo;
  int count;
  CellStretch stretches[7];
};

constexpr CellTimeline kTimelines[] = {
    {29, 3, {{0, BD1, BD1, 3, 0, NO_CAP, 12, 3}, {20, BD1, BD1, 3, 4, 7}, {84, BD1, BD1, 4, 8, 10}}},
    {30,
     4,
     {{0, A4, JA3, 4, 0, NO_CAP, 12, 2}, {24, A4, JA3, 3, 3, 5}, {33, A4, JA3, 6, 6, 7}, {108, A4, JA3, 6, 8, 9}}},
    {32,
     7,
     {{0, AF1, AF1, 3, 0, NO_CAP, 9, 2},
      {10, AF1, AF1, 2, 3, 5},
      {16, AF1, AF1, 4, 6, 8},
      {30, AF1, AF1, 6, 9, 10},
      {45, C1, C1, 4, 0, NO_CAP, 61, 3},
      {63, C1, C1, 3, 4, 7},
      {138, C1, C1, 6, 8, 9}}},
    {33,
     4,
     {{0, JBD1, JBD1, 6, 0, NO_CAP},
      {24, JBD1, JBD1, 0, 4, NO_CAP},
      {100, JBD1, JBD1, 0, 5, NO_CAP},
      {220, JBD1, JBD1, 5, 6, NO_CAP}}},
    {34,
     4,
     {{0, JB1, JB1, 3, 0, NO_CAP, 9, 2}, {16, JB1, JB1, 2, 3, 6}, {24, JB1, JB1, 3, 7, 9}, {50, JB1, JB1, 3, 10, 11}}},
    {35,
     4,
     {{0, B1, JB1, 6, 0, NO_CAP, 18, 2}, {26, B1, JB1, 2, 3, 6}, {34, B1, JB1, 3, 7, 9}, {90, B1, JB1, 3, 10, 11}}},
    {37, 3, {{0, C1, C1, 5, 0, NO_CAP, 20, 3}, {24, C1, C1, 3, 4, 7}, {110, C1, C1, 5, 8, 9}}},
    {40,
     4,
     {{0, A4, JA3, 8, 0, NO_CAP, 24, 2}, {50, A4, JA3, 3, 3, 5}, {59, A4, JA3, 6, 6, 7}, {244, A4, JA3, 6, 8, 9}}},
};
static_assert(std::size(kTimelines) == 8);

const CellTimeline* TimelineOf(int attackNo) {
  for (const CellTimeline& timeline : kTimelines)
    if (timeline.attackNo == attackNo) return &timeline;
  return nullptr;
}

int FollowTimeline(PlayerRecord& r, const CellTimeline& timeline) {
  const int t = r.time;
  const CellStretch* s = &timeline.stretches[0];
  for (int i = 1; i < timeline.count; ++i)
    if (t >= timeline.stretches[i].from) s = &timeline.stretches[i];
  r.action = r.jumpf ? s->airSheet : s->groundSheet;
  int cell = s->div == 0 ? s->add : std::min((t - s->from) / s->div + s->add, s->cap);
  if (t >= s->holdFrom) cell = s->holdCell;
  return cell;
}

// The landing on the jump sheet: cells 11..13 while `land` runs down from 12.
int LandingCell(const PlayerRecord& r, int div) { return std::min((12 - r.land) / div + 11, 13); }
// Rising from a crouch: cells 1..4.
int CrouchRiseCell(int t) { return std::min(t / 3 + 1, 4); }
// A cell count that runs on to cells 8..10 once it reaches 8.
int RunOnFromEight(int cell) { return cell >= 8 ? cell % 3 + 8 : cell; }

// The air by vertical speed, the same bands for the jump and scripted action 69.
int AirCellBySpeed(const PlayerRecord& r) {
  const int t = r.time;
  if (r.dy < 0.25f) return (t / 4) % 3 + 3;
  if (r.dy < 0.75f) return 6;
  if (r.dy < 1.5f) return 7;
  return (t / 4) % 3 + 8;
}

int StandCell(PlayerRecord& r) {
  const int t = r.time;
  if (r.standUpTime != 0) {
    r.action = PCRH;
    return std::min(r.standUpTime / 3 + 1, 4);
  }
  if (r.land != 0) {
    r.action = PJMP;
    return LandingCell(r, 4);
  }
  r.action = PSTD;
  return r.moveActive ? (t / 4) % 3 + 8 : (t / 6) % 8;
}

int CrouchCell(const PlayerRecord& r) {
  const int t = r.time;
  if (t / 3 + 1 <= 4) return t / 3 + 1;
  return r.moveActive ? (t / 4) % 3 + 5 : 4;
}

int AirCell(const PlayerRecord& r) {
  const int t = r.time;
  if (r.flightMode) {
    if (r.dy > 0) return t / 4 + 6 >= 8 ? (t / 4) % 3 + 8 : t / 4 + 6;
    return 7 - t / 4 <= 5 ? (t / 4) % 3 + 3 : 7 - t / 4;
  }
  if (r.takeoffTimer != 0) return (6 - r.takeoffTimer) / 2;
  return AirCellBySpeed(r);
}

int BoostCell(PlayerRecord& r) {
  const int t = r.time;
  switch (r.pose) {
    case 0: r.action = PCRH; return t <= 2 ? 1 : std::min(5 - (t - 2) / 3, 4);
    case 1:
    case 5:
      if (t <= 6) {
        r.action = PCRH;
        return CrouchRiseCell(t);
      }
      return (t / 3) % 3;
    case 2:
      if (t <= 8) {
        r.action = PCRH;
        return CrouchRiseCell(t);
      }
      r.action = PJMP;
      return r.jumpf ? RunOnFromEight((t - 8) / 3 + 5) : LandingCell(r, 3);
    case 3:
    case 6:
      if (t <= 8) {
        r.action = PCRH;
        return CrouchRiseCell(t);
      }
      r.action = PJMP;
      return r.jumpf ? (t / 3) % 3 + 3 : LandingCell(r, 4);
    case 4:
      r.action = JAD1;
      if (t < 8) return t >= 6 ? 2 : t / 2;
      return (15 - t) / 3;
    case 7:
      r.action = PJMP;
      if (t <= 12) return t / 4 + 5;
      return r.jumpf ? (t / 3) % 3 + 8 : LandingCell(r, 3);
    default: return r.frame;
  }
}

// The third super's leap: it changes sheets five times on its way.
int Attack31Cell(PlayerRecord& r) {
  const int t = r.time;
  if (t < 34) {
    r.action = A3;
    return t >= 27 ? 8 : t / 3;
  }
  if (t < 50) {
    r.action = PJMP;
    return (t - 33) / 3;
  }
  if (t < 56) {
    r.action = JA1;
    if (t < 53) return t - 50;
    if (t == 55) return 7;
    // Two cells per tick, smoothed by the quarter steps in slow motion.
    double d = t - 53;
    if (PlayerSlowMotion()) d += subStep / 4.0;
    return 3 + static_cast<int>(std::floor(2 * d));
  }
  if (t < 66) {
    r.action = JA2;
    return std::min(t - 56, 2);
  }
  if (r.jumpf) {
    r.action = JA2;
    return std::min((t - 62) / 4 + 3, 7);
  }
  r.action = PCRH;
  return std::min((12 - r.land) / 3 + 1, 4);
}

int Attack39Cell(PlayerRecord& r) {
  const int t = r.time;
  if (t <= 20) {
    r.action = AF1C;
    return std::min(t / 8 + 7, 9);
  }
  r.action = PCRH;
  return t >= 195 ? std::max(4 - (t - 194) / 6, 0) : 4;
}

int Attack69Cell(PlayerRecord& r) {
  if (r.jumpf) {
    r.action = PJMP;
    return AirCellBySpeed(r);
  }
  r.action = C1;
  return r.time >= 24 ? 7 : r.time / 3;
}

int Attack70Cell(PlayerRecord& r) {
  const int t = r.time;
  if (r.jumpf) {
    r.action = PJMP;
    return RunOnFromEight((t - 12) / 3 + 5);
  }
  if (t <= 11) {
    r.action = PCRH;
    return CrouchRiseCell(t);
  }
  if (r.land != 0) {
    r.action = PJMP;
    return LandingCell(r, 4);
  }
  r.action = PSTD;
  return 0;
}

int AttackCell(PlayerRecord& r) {
  const int t = r.time;
  const int frame = r.frame;
  if (const CellTimeline* timeline = TimelineOf(r.attackNo)) return FollowTimeline(r, *timeline);
  switch (r.attackNo) {
    case 16:
      if (frame != 9) return frame;
      return r.hitRepeat == 0 ? 2 : std::min(r.hitRepeat + 3, 9);
    case 23:
      if (frame != 2) return frame;
      if (t >= 40) return std::min((t - 40) / 3 + 6, 8);
      return (t % 10 > 4 ? 4 : 2) + (t % 5 > 1 ? 1 : 0);
    case 31: return Attack31Cell(r);
    case 36: return frame == 9 ? (t / 2) % 4 + 5 : frame;
    case 39: return Attack39Cell(r);
    case 41: return r.tmp1 == 5 ? (t / 180) % 2 + 5 : frame;
    case 69: return Attack69Cell(r);
    case 70: return Attack70Cell(r);
    case 71:
      if (r.tmp1 != 0 && r.tmp1 != 1) return frame;
      r.action = PDMG;
      return 0;
    default: return frame;  // the motion frame the attack keeps
  }
}

int DownCell(const PlayerRecord& r) {
  const int t = r.time;
  if (r.jumpf) {
    if (r.dy < 0.125f) return t >= 12 ? 2 : t / 4;
    if (r.dy < 0.25f) return 3;
    if (r.dy < 0.5f) return 4;
    return 5;
  }
  return std::clamp((t - 500) / 4 + 6, 6, 10);
}

}  // namespace

int SelectPlayerSpriteFrame(PlayerRecord& record) {
  PlayerRecord& r = record;
  int cell = r.frame;
  switch (r.state) {
    case PSTATE_STAND: cell = StandCell(r); break;
    case PSTATE_MOVE: cell = (r.time / 4) % 8 + (r.moveActive ? 8 : 0); break;
    case PSTATE_CROUCH: cell = CrouchCell(r); break;
    case PSTATE_AIR: cell = AirCell(r); break;
    case PSTATE_ATTACK:
    case PSTATE_AIR_ATTACK: cell = AttackCell(r); break;
    case PSTATE_RECOVER: cell = BoostCell(r); break;
    case PSTATE_HURT: cell = 0; break;
    case PSTATE_DOWN:
    case PSTATE_BOUNCE: cell = DownCell(r); break;
    default: break;  // no state of its own: the cell stays
  }
  r.frame = static_cast<uint8_t>(cell);
  r.spriteCell = static_cast<uint8_t>(cell);
  return cell;
}
