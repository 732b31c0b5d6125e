// Timing of whole frames for the benchmarks: a baseline full-screen copy, the
// main-loop iterations with their drawing timed once more on the same state,
// and the table of medians and means against the baseline.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "platform/render.h"
#include "platform/render_finish.h"

namespace frame_timing {

using Clock = std::chrono::steady_clock;

inline double Microseconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

inline double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / static_cast<double>(v.size());
}

// The median of 200 plain 800x450 copies of `from` into another draw target.
inline double CopyBaseline(Handle from) {
  std::vector<double> times;
  for (int i = 0; i < 200; ++i) {
    SetDrawTarget(screenFxA);
    const auto a = Clock::now();
    DrawImageRotated(400, 225, 1.0, 0.0, from, 0, 0);
    FinishDrawing();  // kept draws are drawn within the time
    times.push_back(Microseconds(a, Clock::now()));
  }
  return Median(times);
}

struct FrameTimes {
  std::vector<double> update, draw, present, frame;
};

// Each frame is one main-loop iteration (update, drawing, presentation);
// right after it `draw` draws the frame once more into `target` on the same
// state, and the update is what the iteration spent beyond drawing and
// presenting.
template <class Draw>
FrameTimes TimeFrames(int frames, Handle target, Draw draw) {
  FrameTimes t;
  for (int i = 0; i < frames; ++i) {
    const auto a = Clock::now();
    RunMainLoopIteration();
    const auto b = Clock::now();
    SetDrawTarget(target);
    ClearDrawTarget();
    const auto c = Clock::now();
    draw();
    FinishDrawing();  // kept draws are drawn within the time
    const auto d = Clock::now();
    PresentFrame();
    const auto e = Clock::now();
    t.frame.push_back(Microseconds(a, b));
    t.draw.push_back(Microseconds(c, d));
    t.present.push_back(Microseconds(d, e));
    t.update.push_back(std::max(0.0, t.frame.back() - t.draw.back() - t.present.back()));
  }
  return t;
}

inline void PrintHeader() { std::printf("  %-22s %10s %10s %12s\n", "per frame", "median us", "mean us", "x copy"); }

inline void PrintRow(const char* name, const std::vector<double>& v, double copy) {
  std::printf("  %-22s %10.1f %10.1f %12.1f\n", name, Median(v), Mean(v), copy > 0 ? Median(v) / copy : 0.0);
}

// The rows of a frame's parts; `drawName` names the drawing.
inline void PrintFrameRows(const FrameTimes& t, const char* drawName, double copy) {
  PrintRow("update", t.update, copy);
  PrintRow(drawName, t.draw, copy);
  PrintRow("present", t.present, copy);
  PrintRow("whole iteration", t.frame, copy);
}

}  // namespace frame_timing
