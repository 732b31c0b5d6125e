// The message window and the message fonts.
#include "stage/message.h"

#include <algorithm>
#include <cstdio>

#include "archive/file_access.h"
#include "common/arith.h"
#include "common/slots.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/save.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/resources.h"
#include "stage/scenario.h"
#include "stage/stage_state.h"

Handle jpFontImages[JP_FONT_SHEETS] = {-1, -1, -1, -1};
FontHandle messageFonts[2] = {-1, -1};
FontHandle fallbackFonts[2] = {-1, -1};

void ResetMessageState() {
  for (Handle& sheet : jpFontImages) sheet = -1;
  messageFonts[0] = messageFonts[1] = -1;
  fallbackFonts[0] = fallbackFonts[1] = -1;
}

namespace {

// Catalogue rows of the window's pictures.
constexpr int kFaceRow = 303;     // face_00: 10 portraits of 150 x 160
constexpr int kBorderRow = 317;   // t_window00: cells 0..7 the border, 8..15 its shape
constexpr int kTailRow = 318;     // t_window01: cell 0 the tail, 1 its shape
constexpr int kTextureRow = 319;  // t_window02: the panel's 800 x 450 texture

constexpr int kPortraitCells = 10;  // codes 10 and up (letters, 99 before any) show none

// Where one message window lies on the screen this frame.
struct WindowPlace {
  int L, R, Y, B;  // the text area
  int T;           // the tail's x
  bool tail;
  bool mirrored;  // left of the speaker (story) or at the right edge (quip)
  int base;       // the panel's alpha at full strength
};

// The border pieces of one set of t_window00 (first = 0 the border, 8 its
// shape): corners and stretched edges around the text area, the bottom edge
// split around the tail; the tail image on top.
void DrawBorderSet(const WindowPlace& w, int first, int tailCell) {
  const auto cell = [first](int n) -> const ImageEntry& { return CatalogueImage(kBorderRow, first + n); };
  DrawSpriteAt(w.L - 16, w.Y - 16, cell(0), 0);
  DrawSpriteAt(w.R, w.Y - 16, cell(2), 0);
  DrawSpriteAt(w.R, w.B, cell(4), 0);
  DrawSpriteAt(w.L - 16, w.B, cell(6), 0);
  DrawSpriteStretched(w.R, w.Y, w.R + 16, w.B, cell(3), 1, 0);
  DrawSpriteStretched(w.L - 16, w.Y, w.L, w.B, cell(7), 1, 0);
  DrawSpriteStretched(w.L, w.Y - 16, w.R, w.Y, cell(1), 1, 0);
  if (!w.tail) {
    DrawSpriteStretched(w.L, w.B, w.R, w.B + 16, cell(5), 1, 0);
    return;
  }
  DrawSpriteStretched(w.L, w.B, w.T - 10, w.B + 16, cell(5), 1, 0);
  DrawSpriteStretched(w.T + 10, w.B, w.R, w.B + 16, cell(5), 1, 0);
  const ImageEntry& tail = CatalogueImage(kTailRow, tailCell);
  if (w.mirrored)
    DrawSpriteMirrored(w.T - 10, w.B - 1, tail, 0);
  else
    DrawSpriteAt(w.T - 10, w.B - 1, tail, 0);
}

// The speaker's world position and how far right of the camera it may stand
// before the window flips to its left; false when the speaker has no record.
bool StoryAnchor(int who, float* x, float* y, float* flipBeyond) {
  if (who == 1) {
    *x = player.x, *y = player.y, *flipBeyond = 450.0f;
    return true;
  }
  // A tracked entry outside the enemy table names nobody: no anchor, no window.
  const EnemySlot* e = who == 2 ? EnemyAt(0) : who == 3 || who == 4 ? TrackedEnemy(who - 2) : nullptr;
  if (e == nullptr) return false;
  *x = e->E_X, *y = e->E_Y, *flipBeyond = who == 2 ? 350.0f : 400.0f;
  return true;
}

// One Japanese glyph at (x, y), size x size: its shadow, then the glyph (twice for quips).
void DrawJapaneseGlyph(int x, int y, int size, Handle sheet, int cell, int shadowAlpha, int textAlpha, bool quip) {
  const int sx = cell % JP_GLYPHS_PER_ROW * JP_GLYPH_CELL, sy = cell / JP_GLYPHS_PER_ROW * JP_GLYPH_CELL;
  const auto glyph = [&](int gx, int gy) {
    DrawImagePartStretched(gx, gy, gx + size, gy + size, sx, sy, JP_GLYPH_CELL, JP_GLYPH_CELL, sheet, 1);
  };
  if (configData.textShadowOff == 0) {
    SetColorScale(0, 0, 0);
    SetBlendMode(BLEND_ALPHA, shadowAlpha);
    glyph(x + 1, y + 2);
    SetColorScale(255, 255, 255);
  }
  SetBlendMode(BLEND_ALPHA, textAlpha);
  glyph(x, y);
  if (quip) glyph(x, y);
}

void DrawText(const WindowPlace& w, int size, int shadowAlpha, int textAlpha, bool quip) {
  if (LanguageIndex() == 0) {
    for (int line = 0; line < MESSAGE_LINES; ++line) {
      const int y = w.Y + line * (size + 4);
      for (int column = 0; column < MESSAGE_GLYPHS && messageGlyphs[line][column] != 0; ++column) {
        int sheet = 0, cell = 0;
        if (!JapaneseGlyphCell(messageGlyphs[line][column], speakerSide, &sheet, &cell)) continue;
        const int x = w.L + (w.mirrored ? 0 : 113) + column * (size - 1);
        DrawJapaneseGlyph(x, y, size, jpFontImages[sheet], cell, shadowAlpha, textAlpha, quip);
      }
    }
    return;
  }
  const FontHandle font = messageFonts[size == 18 ? 1 : 0];
  const ScreenColor black = MakeColor(0, 0, 0), white = MakeColor(255, 255, 255);
  SetBlendMode(BLEND_ALPHA, textAlpha);
  // Kept: the text stops at the first empty line, even when a later one holds text.
  for (int line = 0; line < MESSAGE_LINES && messageText[line][0] != '\0'; ++line) {
    const int x = w.L + (w.mirrored ? 0 : 115), y = w.Y + line * (size + 4);
    DrawTextWithFont(x + 1, y + 2, messageText[line], black, font, 0, 0);
    DrawTextWithFont(x, y, messageText[line], black, font, 0, 0);
    DrawTextWithFont(x, y, messageText[line], white, font, 0, 0);
  }
}

// Deletes whatever an earlier LoadMessageFonts made, in any language.
void ReleaseMessageFonts() {
  for (Handle& sheet : jpFontImages) {
    DeleteImage(sheet);
    sheet = -1;
  }
  for (int n = 0; n < 2; ++n) {
    if (fallbackFonts[n] != -1) RemoveFallbackFont(messageFonts[n], fallbackFonts[n]);
    DeleteHandle(messageFonts[n]);
    DeleteHandle(fallbackFonts[n]);
    messageFonts[n] = fallbackFonts[n] = -1;
  }
}

FontHandle LoadMessageFont(const char* prefix, int n, int spacing) {
  char path[64];
  std::snprintf(path, sizeof path, "Resource5\\Fnt\\%s_%02d.dft", prefix, n);
  const FontHandle font = LoadFontData(path, 0);
  if (spacing != 0) SetFontCharSpacing(spacing, font);
  return font;
}

}  // namespace

void LoadMessageFonts() {
  ReleaseMessageFonts();
  switch (LanguageIndex()) {
    case 0:
      for (int i = 0; i < JP_FONT_SHEETS; ++i) {
        char path[64];
        std::snprintf(path, sizeof path, "Resource\\Fnt\\%c%d.dat", i < 2 ? 'a' : 'b', i % 2);
        jpFontImages[i] = LoadImageFile(path, 0);
      }
      break;
    case 1:
      for (int n = 0; n < 2; ++n) messageFonts[n] = LoadMessageFont("en", n, 0);
      break;
    case 2:
      for (int n = 0; n < 2; ++n) messageFonts[n] = LoadMessageFont("cs", n, 1);
      break;
    default:
      for (int n = 0; n < 2; ++n) {
        messageFonts[n] = LoadMessageFont("ct", n, 1);
        fallbackFonts[n] = LoadMessageFont("cs", n, 1);
        AddFallbackFont(messageFonts[n], fallbackFonts[n], 0, 0);
      }
      break;
  }
}

bool JapaneseGlyphCell(uint32_t code, int side, int* sheet, int* cell) {
  long long s = 0, c = 0;
  if (code >= 0x8140) {
    const long long i = code - 0x8140LL;
    s = i / JP_GLYPHS_PER_SHEET;
    c = i % JP_GLYPHS_PER_SHEET;
  } else {
    c = static_cast<long long>(code) - 32;  // single bytes, 0xE0..0xEF among them
  }
  // A byte below 32, a lead 0x81 with a trail below 0x40 or a code past the
  // second sheet has no cell: nothing is drawn for it.
  if (c < 0 || c >= JP_GLYPHS_PER_SHEET || s > 1 || (side != 0 && side != 1)) return false;
  *sheet = static_cast<int>(s) + 2 * side;
  *cell = static_cast<int>(c);
  return true;
}

void DrawMessageWindow(int who, int size) {
  if (scriptCursor == nullptr || *scriptCursor == 0 || scenarioPart == SCENARIO_NONE || who == 0) return;
  if ((messageWait > 0 && windowAnim == 0) || windowHidden != 0) return;

  // Size, easing from the previous message's over its first 6 frames.
  const int language = LanguageIndex();
  float width = static_cast<float>(messageWidth), lines = static_cast<float>(messageLines);
  if (messageFrames < 6 && windowAnim >= 0) {
    const float f = messageFrames;
    width = (6 - f) * static_cast<float>(prevMessageWidth) / 6 + f * static_cast<float>(messageWidth) / 6;
    lines = (6 - f) * static_cast<float>(prevMessageLines) / 6 + f * static_cast<float>(messageLines) / 6;
  }
  const int lineHeight = size * 26 / 22;
  const float fsize = static_cast<float>(size);
  const int W = 118 + TruncToInt32(language == 0   ? (fsize - 1) * width
                                   : language == 1 ? fsize * width / 22
                                                   : (fsize - 1) * width / 3);
  const int H = TruncToInt32(lines * static_cast<float>(lineHeight));

  // Opening and closing: the slide o and the fade step s.
  const int A = windowAnim;
  const int o = A > 0 ? A * A * 12 / 144 : A < 0 ? 12 - A * A * 12 / 144 : 0;
  const int s = A > 0 ? A : A < 0 ? A + 12 : 0;

  WindowPlace w{};
  const bool quip = scenarioPart == SCENARIO_QUIP;
  if (quip && inputMode != INPUT_MENU) {
    w.mirrored = who != 1;
    w.L = (w.mirrored ? 800 - W : 0) + o * (2 * who - 3);  // slides out past its own edge
    w.B = std::min(H + 400, 430);
    w.base = 192;
  } else {
    float wx = 0, wy = 0, flipBeyond = 0;
    if (!StoryAnchor(who, &wx, &wy, &flipBeyond)) return;
    const long long ax = static_cast<long long>(TruncToInt32(wx)) - TruncToInt32(cameraX);
    const long long ay = static_cast<long long>(TruncToInt32(wy)) - TruncToInt32(cameraY);
    w.mirrored = wx > cameraX + flipBeyond;
    long long L = w.mirrored ? ax - std::max(W, 192) + 128 : ax - 128;
    w.tail = true;
    w.T = static_cast<int>(std::clamp<long long>(ax, 48, 732));
    L = std::min<long long>(std::max<long long>(L, 32), 768 - W);
    long long B = std::min<long long>(std::max<long long>(ay - 108, 32), 418 - H);
    w.L = static_cast<int>(L);
    w.B = static_cast<int>(B) + o;
    w.base = 234;
  }
  w.R = w.L + W;
  w.Y = w.B - H;
  const int panelAlpha = (12 - s) * w.base / 12;
  const int textAlpha = (12 - s) * 255 / 12;

  // The panel: its shape in white on black, the texture multiplied in, and
  // only what is not black lifted into screenAlphaA.
  SetTextureFilter(TEXTURE_FILTER_NEAREST);
  SetDrawTarget(screenAlphaA);
  ClearDrawTarget();
  SetDrawTarget(screenBlur);
  SetBlendMode(BLEND_NONE, 255);
  DrawRectangle(0, 0, 800, 450, MakeColor(0, 0, 0), 1);
  DrawBorderSet(w, 8, 1);
  DrawRectangle(w.L, w.Y, w.R, w.B, MakeColor(255, 255, 255), 1);
  SetBlendMode(BLEND_MUL, 255);
  DrawSpriteAt(0, 0, CatalogueImage(kTextureRow, 0), 0);
  FilterImageInto(screenBlur, screenAlphaA, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_LESS, 1, 0,
                  static_cast<int>(MakeColor(0, 0, 0)), 255);
  SetDrawTarget(screenMain);
  SetBlendMode(BLEND_ALPHA, panelAlpha);
  DrawImage(0, 0, screenAlphaA, 1);

  // Border, tail and portrait at the text's strength.
  SetBlendMode(BLEND_ALPHA, textAlpha);
  DrawBorderSet(w, 0, 0);
  const uint16_t* code = SlotAt(portraits, speakerSide);
  if (code != nullptr && *code < kPortraitCells) {
    const int p = *code;
    const int n = p == 7 ? 6 : p == 3 || p == 5 ? 2 : 0;
    const ImageEntry& face = CatalogueImage(kFaceRow, p);
    if (quip && inputMode != INPUT_MENU) {
      const int d = A > 0 ? A * A * 32 / 144 : A < 0 ? (A + 12) * (A + 12) * 32 / 144 : 0;
      if (w.mirrored)
        DrawSpriteMirrored(670 - n + d, 300, face, 0);
      else
        DrawSpriteAt(n - d - 20, 300, face, 0);
    } else if (w.mirrored) {
      DrawSpriteMirrored(w.R - n - 136, w.B - 152, face, 0);
    } else {
      DrawSpriteAt(w.L + n - 14, w.B - 152, face, 0);
    }
  }

  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  if (w.mirrored)
    SetClipRect(w.L, w.Y, w.R - 64, w.B);
  else
    SetClipRect(w.L + 64, w.Y, w.R, w.B);
  DrawText(w, size, (12 - s) * 160 / 12, textAlpha, quip);
  SetClipRect(0, 0, 800, 450);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
}
