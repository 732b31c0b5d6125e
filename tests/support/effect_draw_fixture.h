// The effect layers read through the draw-call trace. Catalogue entries hold
// made-up handles (the trace records calls on any handle), so every recorded
// draw names its picture; the game starts reset (ResetGameState), the
// character at (400, 300).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/catalogue.h"
#include "stage/geometry.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "support/draw_trace.h"

namespace effect_draw {

constexpr Handle kCatalogueBase = 100000;  // handle of row r, cell c: base + 64 r + c
constexpr Handle kSheetBase = 900000;      // boss sheet: base + 32 action + frame

using Drawn = TracedDraw;

inline std::string ImageName(Handle h) {
  if (h == NO_IMAGE) return "none";
  if (h >= kSheetBase)
    return "sheet " + std::to_string((h - kSheetBase) / 32) + "/" + std::to_string((h - kSheetBase) % 32);
  if (h >= kCatalogueBase) {
    const int row = (h - kCatalogueBase) / 64;
    return std::string(catalogueDefs[row].name) + "#" + std::to_string((h - kCatalogueBase) % 64);
  }
  return "handle " + std::to_string(h);
}

// The draws of the trace since it was last enabled.
inline std::vector<Drawn> Draws() { return TracedDraws(ImageName); }

inline std::vector<Drawn> DrawsOf(const std::string& op) {
  std::vector<Drawn> out;
  for (const Drawn& d : Draws())
    if (d.op == op) out.push_back(d);
  return out;
}

inline int CountCalls() { return static_cast<int>(GetDrawTrace().size()); }

inline void ExpectWhite() {
  int r, g, b;
  GetColorScale(&r, &g, &b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 255);
  EXPECT_EQ(b, 255);
}

struct EffectLayerTest : ::testing::Test {
  void SetUp() override {
    ResetGameState();
    BuildTrigTables();
    player.x = 400;
    player.y = 300;
    for (auto& row : catalogueImages)
      for (ImageEntry& cell : row) cell = NO_IMAGE_ENTRY;
    const int rows = CountCatalogueRows();
    for (int row = 0; row < rows; ++row)
      for (int cell = 0; cell < catalogueDefs[row].frameCount && cell < CATALOGUE_CELLS_MAX; ++cell)
        catalogueImages[row][cell] = {kCatalogueBase + 64 * row + cell, catalogueDefs[row].cellWidth,
                                      catalogueDefs[row].cellHeight};
    SetColorScale(255, 255, 255);
  }
  void TearDown() override { SetDrawTraceEnabled(false); }

  static EffectSlot& Place(int slot, int kind, int life, float x = 400, float y = 225) {
    EffectSlot& e = effects[slot];
    e.active = 1;
    e.kind = static_cast<uint16_t>(kind);
    e.life = life;
    e.x = x;
    e.y = y;
    return e;
  }

  // One enemy attack object drawn, traced.
  static std::vector<Drawn> Draw(AttackObject& o) {
    SetDrawTraceEnabled(true);
    DrawEnemyAttackObject(o);
    return Draws();
  }

  // The same, with the trace off again after.
  static std::vector<Drawn> TraceEnemyObject(AttackObject& o) {
    std::vector<Drawn> draws = EffectLayerTest::Draw(o);
    SetDrawTraceEnabled(false);
    return draws;
  }

  // One pass of a layer, traced.
  static std::vector<Drawn> Trace(void (*layer)()) {
    SetDrawTraceEnabled(true);
    layer();
    return Draws();
  }
};

}  // namespace effect_draw
