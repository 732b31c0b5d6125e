// Ambient particle drawing, in two passes over the table: the first behind
// the tile map (the motes and embers that sit in the distance, the clouds of
// a declared boss phase), the second in front of the back gimmicks (jump
// rings, boss props, the story characters' columns). Most kinds draw layers
// of the stage's own background set.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "bosses/boss.h"
#include "common/arith.h"
#include "effects/effect_recipe.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/render.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/scenery.h"
#include "stage/stage_state.h"

namespace ambient_drawing {

// Catalogue rows.
constexpr int kRowFlame = 22;      // p_ef_22: three frames
constexpr int kRowSpark = 30;      // p_ef_30
constexpr int kRowBossGhost = 93;  // e_ef_16
constexpr int kRowBoxFace = 130;   // e_ef_53
constexpr int kRowPetal = 169;     // e_ef_92
constexpr int kRowShard = 180;     // e_ef_103
constexpr int kRowColumn = 186;    // e_ef_109
constexpr int kRowCloud = 202;     // spbg_04: two frames

const ImageEntry& Img(int row, int cell = 0) { return CatalogueImage(row, cell); }
const ImageEntry& FlameFrame() { return Img(kRowFlame, Mod(G_TIME / 4, 3)); }

// What one particle's draw sees.
struct View {
  const EffectSlot& e;
  int L;     // life
  float Ls;  // life less the quarter steps of slow motion
  int s;     // shake
  double R;  // the drawn rotation, radians
  int f2;    // (frameCounter / 2) mod 2
  int X() const { return static_cast<int>(e.x); }
  int Y() const { return static_cast<int>(e.y) + s; }
};

// The glow envelope: unseen above 180 ticks, brightening over 30, flickering
// by 3 about the peak, then fading over the last 60.
int Glow(const View& v, int peak) {
  const int L = v.L;
  if (L > 150) return (180 - L) * peak / 30;
  if (L > 60) return peak - 3 + Mod(static_cast<int>(static_cast<float>(L) + v.e.y), 7);
  return L * peak / 60;
}

void S(const ImageEntry& image, int x, int y, int turn, double scale, double angle) {
  DrawSpriteRotated(x, y, image, 1, turn, 1, scale, angle);
}
void SF(const ImageEntry& image, float x, float y, double scale, double angle) {
  DrawSpriteRotatedF(image, x, y, 0, 1, scale, angle);
}
void RR(int angle, const ImageEntry& image, float x, float y, float w, float h) {
  DrawSpriteRotatedRect(angle, image, x, y, w, h, 0, 1);
}

// A stage-2 cloud; colour-inverted during a marked-enemy event, cross-fading
// back over its last 32 ticks.
void Cloud(const View& v, float x, float y) {
  const int L = v.L;
  if (L > 300) return;
  auto envelope = [L](int m) { return L > 260 ? (300 - L) * m / 40 : L <= 40 ? L * m / 40 : m; };
  const ImageEntry& cloud = Img(kRowCloud, v.e.param);
  const MarkedEnemyEvent& ev = markedEnemyEvent;
  if (ev.active == 0) {
    SetBlendMode(BLEND_ALPHA, envelope(160));
    SF(cloud, x, y, 1.5, 0);
    return;
  }
  const bool ending = ev.time > ev.duration - 32;
  const int m = ending ? static_cast<int>((ev.duration - ev.time + SlowQuarter()) * 160 / 32) : 160;
  SetBlendMode(BLEND_INV_SRC, envelope(m));
  SF(cloud, x, y, 1.5, 0);
  if (!ending) return;
  SetBlendMode(BLEND_ALPHA, envelope(160 - m));
  SF(cloud, x, y, 1.5, 0);
}

// ---- Pass 1 -------------------------------------------------------------------

void Mote0(const View& v) {
  SetBlendMode(BLEND_ADD, Glow(v, 64));
  SF(scenery::Layer(8), v.e.x + 0.4f * cameraX, v.e.y + 0.2f * cameraY + static_cast<float>(v.s),
     0.2 + 0.05 * v.e.subtype, v.R);
}

void Ember7(const View& v) {
  const float x = v.e.x + 0.2f * cameraX, y = v.e.y + static_cast<float>(v.s);
  const ImageEntry& layer = scenery::Layer(3);
  if (v.e.param2 == 1) {
    SetColorScale(255, 32, 0);
    SetBlendMode(BLEND_ADD, Glow(v, 64));
    SF(layer, x, y, 1.0 + 0.1 * v.e.subtype, v.R);
  } else {
    SetBlendMode(BLEND_ADD, Glow(v, 192));
    if (v.L <= 60) SetColorScale(255, v.L * 255 / 60, v.L * 255 / 60);
    SF(layer, x, y, 0.5 + 0.05 * v.e.subtype, v.R);
    SetBlendMode(BLEND_ADD, Glow(v, 32));
    SF(layer, x, y, 3.0 + 0.1 * v.e.subtype, v.R);
  }
  SetColorScale(255, 255, 255);
}

void DrawPassOne(const View& v) {
  switch (v.e.kind) {
    case 500: Mote0(v); break;
    case 505:
      if (scenery::DeclaredPhaseRuns())
        Cloud(v, v.e.x + 0.4f * cameraX, v.e.y + 0.2f * cameraY + static_cast<float>(v.s));
      break;
    case 507: Ember7(v); break;
    default: break;
  }
}

// ---- Pass 2 -------------------------------------------------------------------

void JumpRing(const View& v) {
  const ImageEntry& frame = FlameFrame();
  if (v.L > 20) {
    SetBlendMode(BLEND_ADD, static_cast<int>((24 - v.Ls) * 255 * 0.25));
    S(frame, v.X(), v.Y(), 0, 1.0, 0);
  } else if (v.L > 8) {
    SetBlendMode(BLEND_NONE, 255);
    S(frame, v.X(), v.Y(), 0, 1.0, 0);
  } else {
    // The flame flattens and widens as it dies.
    SetBlendMode(BLEND_ALPHA, static_cast<int>(v.Ls * 255 * 0.125));
    RR(0, frame, static_cast<float>(v.X()), static_cast<float>(v.Y()), static_cast<float>(80 + (8 - v.L) * 800 / 8),
       static_cast<float>(9 * v.L));
  }
}

void EnemySpark(const View& v) {
  SetColorScale(255, 32, 0);
  SetBlendMode(BLEND_ALPHA, v.L > 8 ? 128 : static_cast<int>(v.Ls * 128 * 0.125));
  // Its last two ticks ask for the frame past the sheet's eleven, which draws nothing.
  S(Img(kRowSpark, (24 - v.L) / 2), v.X(), v.Y(), 0, 0.2 + 0.01 * v.e.param + (24 - v.Ls) * 0.02, v.R);
  SetColorScale(255, 255, 255);
}

// Three copies in red, green and blue, spread d to each side.
void SplitCopies(const View& v, const ImageEntry& image, int turn, float d, double scale) {
  const int rgb[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  const float dx[3] = {-d, 0, d};
  for (int i = 0; i < 3; ++i) {
    SetColorScale(rgb[i][0], rgb[i][1], rgb[i][2]);
    S(image, static_cast<int>(v.e.x + dx[i]), v.Y(), turn, scale, v.R);
  }
  SetColorScale(255, 255, 255);
}

void BossGhost(const View& v) {
  const ImageEntry& image = Img(kRowBossGhost);
  const int turn = 1 - v.e.param;
  const int L = v.L;
  const float Ls = v.Ls;
  if (L >= 8970) {  // appearing
    SetBlendMode(BLEND_ADD, static_cast<int>((9000 - Ls) / 30 * 224));
    SplitCopies(v, image, turn, (Ls - 8970) * 1.5f, 1 + (Ls - 8970) * 0.01);
  } else if (L >= 8954) {
    SetBlendMode(BLEND_NONE, 255);
    S(image, v.X(), v.Y(), turn, 1.0, v.R);
    const float k = (Ls - 8954) * 0.0625f;
    SetBlendMode(BLEND_ADD, static_cast<int>(k * 255));
    S(image, v.X(), v.Y(), turn, 1.0, v.R);
    SetBlendMode(BLEND_ADD, static_cast<int>(k * 96));
    S(image, v.X(), v.Y(), turn, 1 + (8970 - Ls) * 0.01, v.R);
  } else if (L >= 16) {
    SetBlendMode(BLEND_NONE, 255);
    S(image, v.X(), v.Y(), turn, 1.0, v.R);
  } else {  // vanishing
    SetBlendMode(BLEND_ADD, static_cast<int>(Ls * 0.0625 * 224));
    SplitCopies(v, image, turn, static_cast<float>(static_cast<int>(2 * (16 - Ls))), 1.0);
  }
}

// The stage-2 boss's turning box: four faces drawn back to front by its angle.
void TurningBox(const View& v) {
  const int L = v.L;
  SetColorScale(96, 96, 96);
  int alpha = 192;
  if (L > 9940) alpha = static_cast<int>((10000 - v.Ls) * 192 / 60);
  if (L < 5060) alpha = static_cast<int>((5060 - v.Ls) * 192 / 60);
  SetBlendMode(BLEND_ALPHA, alpha);
  if (v.e.param2 > 0 && v.f2 == 1) SetColorScale(255, 0, 0);  // the boss's hit flash
  const int a = v.e.angle;
  struct Face {
    int halfWidth, offset, turn;
  };
  const Face faces[4] = {{48, 12, 0}, {12, 48, 180}, {48, 12, 360}, {12, 48, 540}};
  int order[4];
  if (a > 540) {
    const int o[4] = {3, 2, 1, 0};
    std::copy(o, o + 4, order);
  } else if (a < 180) {
    const int o[4] = {2, 1, 0, 3};
    std::copy(o, o + 4, order);
  } else if (a < 360) {
    const int o[4] = {1, 0, 3, 2};
    std::copy(o, o + 4, order);
  } else {
    const int o[4] = {0, 3, 2, 1};
    std::copy(o, o + 4, order);
  }
  for (int i : order) {
    const Face& f = faces[i];
    const float x = v.e.x - static_cast<float>(f.offset) * scenery::SinOf(a + f.turn);
    DrawRect3D(v.s, f.halfWidth, x, v.e.y, 108, 0, Mod(a + f.turn, 720), Img(kRowBoxFace), 1, 0, 1, 0);
  }
  SetColorScale(255, 255, 255);
}

void GimmickFlare(const View& v) {
  const ImageEntry& frame = FlameFrame();  // drawn upside down
  if (v.L > 28) {
    SetBlendMode(BLEND_ADD, static_cast<int>((36 - v.Ls) * 255 * 0.125));
    RR(360, frame, static_cast<float>(v.X()), static_cast<float>(v.Y()), static_cast<float>(80 + (v.L - 28) * 800 / 8),
       static_cast<float>(9 * (36 - v.L)));
  } else {
    SetBlendMode(BLEND_NONE, 255);
    S(frame, v.X(), v.Y(), 0, 1.0, std::numbers::pi);
  }
}

// Four petals around the stage-4 boss, turning; they close in as it appears.
void BossPetals(const View& v) {
  const EnemySlot& boss = enemySlots[0];
  const int spin = 720 - Mod(static_cast<int>(24 * v.Ls), 720);
  struct Petal {
    float dx, dy;
    int r;
  };
  const Petal petals[4] = {{-80, -40, 60}, {80, -40, 300}, {-54, 56, 660}, {54, 56, 420}};
  auto draw = [&](int halfSize) {
    for (const Petal& p : petals)
      DrawSquare3D(v.s, halfSize, boss.E_X + p.dx, boss.E_Y + p.dy, p.r, 140, spin, Img(kRowPetal), 1, 0);
  };
  SetBlendMode(BLEND_ALPHA, 255);
  draw(128);
  if (v.L <= 9000) return;
  SetBlendMode(BLEND_ADD, static_cast<int>((v.Ls - 9000) * 128 / 24));
  draw(static_cast<int>((9024 - v.Ls) * 8 + 128));
}

void Mote10(const View& v) {
  if (activeSpecials[2].active == 0) return;
  const float x = v.e.x + 0.2f * cameraX, y = v.e.y + static_cast<float>(v.s);
  const ImageEntry& layer = scenery::Layer(5);
  if (v.e.param2 == 1) {
    SetColorScale(128, 0, 128);
    SetBlendMode(BLEND_ADD, Glow(v, 64));
    SF(layer, x, y, 3.0 + 0.1 * v.e.subtype, v.R);
  } else {
    SetColorScale(255, 128, 255);
    SetBlendMode(BLEND_ADD, Glow(v, 144));
    if (v.L <= 60) {
      const int c = v.L * 128 / 60;
      SetColorScale(c + 128, c, c + 128);
    }
    SF(layer, x, y, 1.5 + 0.05 * v.e.subtype, v.R);
    SetBlendMode(BLEND_ADD, Glow(v, 24));
    SF(layer, x, y, 6.0 + 0.1 * v.e.subtype, v.R);
  }
  SetColorScale(255, 255, 255);
}

void Shard(const View& v) {
  SetBlendMode(BLEND_ADD, static_cast<int>(v.Ls * 0.125 * 255));
  if (v.L >= 6) {
    S(Img(kRowShard), v.X(), v.Y(), v.e.subtype, 1.2, v.R);
    return;
  }
  SetColorScale(255, 0, 0);
  S(Img(kRowShard), v.X(), v.Y(), v.e.subtype, 1.2 + (6 - v.Ls) * 0.06, v.R);
  SetColorScale(255, 255, 255);
}

void Ember12(const View& v) {
  SetBlendMode(BLEND_ADD, Glow(v, 108));
  SF(scenery::Layer(5), v.e.x, v.e.y + static_cast<float>(v.s), 0.2 + 0.05 * v.e.subtype, v.R);
}

// Five turning squares stacked over the arena floor.
void ClockStack(const View& v) {
  const double fade[5] = {1.0, 0.8, 0.6, 0.4, 0.2};
  for (int k = 0; k < 5; ++k) {
    SetBlendMode(BLEND_ADD, static_cast<int>((6 - v.f2) * 12 * fade[k]));
    DrawSquare3D(v.s, 108, static_cast<float>(mapHalfWidthPx), static_cast<float>(mapHeightPx - 138 - 16 * k), 180, 150,
                 720 - Mod(static_cast<int>(2 * v.Ls + 32 * k), 720), scenery::Layer(6), 0, 1);
  }
}

// A story character's column of light, opening over 24 ticks and closing over
// its last 24; drawn without the shake.
void Column(const View& v, int angle, int full) {
  float h = static_cast<float>(full);
  if (v.L > 76) h = full - (v.Ls - 76) * (v.Ls - 76) * full / 576;
  if (v.L <= 24) h = full - (24 - v.Ls) * (24 - v.Ls) * full / 576;
  SetBlendMode(BLEND_ALPHA, 255);
  RR(angle, Img(kRowColumn), v.e.x, v.e.y, 512, h);
  SetBlendMode(BLEND_ADD, 24 * v.f2);
  RR(angle, Img(kRowColumn), v.e.x, v.e.y, 512, h);
}

void DrawPassTwo(const View& v) {
  switch (v.e.kind) {
    case 501: JumpRing(v); break;
    case 502: EnemySpark(v); break;
    case 503:
    case 504: BossGhost(v); break;
    case 505:
      if (scenery::BossRowRuns(5)) Cloud(v, v.e.x, v.e.y + 0.1f * cameraY + static_cast<float>(v.s));
      break;
    case 506: TurningBox(v); break;
    case 508: GimmickFlare(v); break;
    case 509: BossPetals(v); break;
    case 510: Mote10(v); break;
    case 511: Shard(v); break;
    case 512: Ember12(v); break;
    case 513: ClockStack(v); break;
    case 514: Column(v, 180, 256); break;
    case 515: Column(v, 0, 192); break;
    default:  // 500 and 507 belong to the first pass
      break;
  }
}

}  // namespace ambient_drawing

void DrawAmbientParticles(int pass) {
  using namespace ambient_drawing;
  if (pass == 1) SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  const float q = SlowQuarter();
  const int f2 = Mod(frameCounter / 2, 2);
  for (const EffectSlot& e : ambientParticles) {
    if (e.active != 1) continue;
    const View v{e, e.life, static_cast<float>(e.life) - q, shakeOffset, HalfDegreesExact(720 - e.angle), f2};
    if (pass == 1)
      DrawPassOne(v);
    else
      DrawPassTwo(v);
  }
  if (pass != 1) return;
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  SetBlendMode(BLEND_NONE, 255);
}
