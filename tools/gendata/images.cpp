// Placeholder pictures: every file the resource loader, the start-up and the
// stage loader ask for, at the grids they cut them into.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "enemies/motion_tables.h"
#include "gendata.h"
#include "player/player.h"
#include "stage/catalogue.h"
#include "stage/resources.h"

namespace {

// 3×5 digits, one row of three bits per line, top line first.
constexpr uint8_t kDigitRows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

uint32_t HashName(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

// A saturated colour from a name; never the transparent key (pure green).
uint32_t ColorFromName(const std::string& name) {
  const uint32_t h = HashName(name);
  const float hue = static_cast<float>(h % 360);
  const float x = 1.0f - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1.0f);
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue / 60.0f)) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    default: r = 1, b = x; break;
  }
  auto level = [](float v) { return static_cast<uint32_t>(64 + v * 191); };
  uint32_t c = (level(r) << 16) | (level(g) << 8) | level(b);
  if (c == 0x00FF00) c = 0x20FF20;
  return c;
}

struct Canvas {
  int width, height;
  std::vector<uint32_t> pixels;
  Canvas(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  void Put(int x, int y, uint32_t argb) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = argb;
  }
  void Fill(int x0, int y0, int w, int h, uint32_t argb) {
    for (int y = std::max(0, y0); y < std::min(height, y0 + h); ++y)
      for (int x = std::max(0, x0); x < std::min(width, x0 + w); ++x) pixels[static_cast<size_t>(y) * width + x] = argb;
  }
  void Outline(int x0, int y0, int w, int h, uint32_t argb) {
    for (int x = x0; x < x0 + w; ++x) Put(x, y0, argb), Put(x, y0 + h - 1, argb);
    for (int y = y0; y < y0 + h; ++y) Put(x0, y, argb), Put(x0 + w - 1, y, argb);
  }
  // A number in the 3×5 digits, `scale` pixels per dot, with a dark shadow.
  void Number(int x0, int y0, int value, int scale, uint32_t argb) {
    const std::string text = std::to_string(value);
    for (int pass = 0; pass < 2; ++pass) {
      const int off = pass == 0 ? 1 : 0;
      const uint32_t c = pass == 0 ? 0xFF000000u : argb;
      int x = x0;
      for (char ch : text) {
        const uint8_t* rows = kDigitRows[ch - '0'];
        for (int r = 0; r < 5; ++r)
          for (int b = 0; b < 3; ++b)
            if (rows[r] & (4 >> b)) Fill(x + b * scale + off, y0 + r * scale + off, scale, scale, c);
        x += 4 * scale;
      }
    }
  }
};

}  // namespace

std::vector<uint32_t> MakePlaceholderSheet(const std::string& name, int columns, int rows, int cellW, int cellH,
                                           int cellCount) {
  Canvas c(columns * cellW, rows * cellH);
  const uint32_t color = ColorFromName(name);
  for (int j = 0; j < cellCount && j < columns * rows; ++j) {
    const int x0 = (j % columns) * cellW, y0 = (j / columns) * cellH;
    // A filled ellipse whose size steps with the cell number, so cells differ at a glance.
    const float rx = cellW * (0.30f + 0.15f * static_cast<float>(j % 4) / 3.0f);
    const float ry = cellH * (0.30f + 0.15f * static_cast<float>((j / 4) % 4) / 3.0f);
    const float cx = x0 + cellW / 2.0f, cy = y0 + cellH / 2.0f;
    for (int y = y0; y < y0 + cellH; ++y)
      for (int x = x0; x < x0 + cellW; ++x) {
        const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
        if (dx * dx + dy * dy <= 1.0f) c.Put(x, y, 0xD0000000u | color);
      }
    c.Outline(x0, y0, cellW, cellH, 0xFF000000u | color);
    const int scale = std::max(1, std::min(cellW, cellH) / 24);
    if (cellW >= 6 && cellH >= 7) c.Number(x0 + 2, y0 + 2, j, scale, 0xFFFFFFFFu);
  }
  return c.pixels;
}

namespace {

const char* const kLanguageFolders[4] = {"JP", "EN", "CS", "CT"};

std::string Directory(int folder, int language) {
  if (folder == 0) return "Resource";
  if (folder == 5) return std::string("Resource5/") + kLanguageFolders[language];
  return "Resource" + std::to_string(folder);
}

bool Sheet(const std::string& root, const std::string& path, const std::string& label, int columns, int rows, int cellW,
           int cellH, int cells) {
  return WritePng(root + "/" + path, MakePlaceholderSheet(label, columns, rows, cellW, cellH, cells), columns * cellW,
                  rows * cellH);
}

bool CatalogueFiles(const std::string& root) {
  const int count = CountCatalogueRows();
  for (int i = 0; i < count; ++i) {
    const CatalogueDef& d = catalogueDefs[i];
    if (d.frameCount <= 0) break;
    const std::string name = d.name;
    std::vector<std::string> files;  // directory-relative names without ".dat"
    std::vector<int> folders;
    if (name == "spn") {
      for (int s = 0; s <= 6; ++s) files.push_back("spn_0" + std::to_string(s)), folders.push_back(d.folder);
    } else if (name == "bossface00") {
      for (int s = 0; s <= 5; ++s) files.push_back("bossface0" + std::to_string(s)), folders.push_back(d.folder);
      files.push_back("bossface06"), folders.push_back(1);
    } else if (name == "bossname00" || name == "bosshuta00") {
      const std::string stem = name.substr(0, 8);
      for (int s = 0; s <= 6; ++s) files.push_back(stem + "0" + std::to_string(s)), folders.push_back(d.folder);
    } else if (name == "fade01" || name == "fade02") {
      for (int n = 1; n <= 8; ++n) files.push_back("fade01_" + std::to_string(n)), folders.push_back(d.folder);
    } else {
      files.push_back(name), folders.push_back(d.folder);
    }
    for (size_t f = 0; f < files.size(); ++f) {
      const int languages = folders[f] == 5 ? 4 : 1;
      for (int lang = 0; lang < languages; ++lang) {
        const std::string path = Directory(folders[f], lang) + "/" + files[f] + ".dat";
        std::vector<uint32_t> art;
        const size_t sheetPixels = static_cast<size_t>(d.columns) * d.cellWidth * d.rows * d.cellHeight;
        if (MakeBossIntroArt(files[f], &art) && art.size() == sheetPixels) {
          if (!WritePng(root + "/" + path, art, d.columns * d.cellWidth, d.rows * d.cellHeight)) return false;
        } else if (!Sheet(root, path, files[f], d.columns, d.rows, d.cellWidth, d.cellHeight, d.frameCount)) {
          return false;
        }
      }
    }
  }
  return true;
}

// The enemy sheets every stage cuts, at the grids the kinds' tables give (so
// they follow the tables), and the stages' cut-in pictures. A sheet shared by
// several stages is written once.
bool EnemySheetsAndCutIns(const std::string& root) {
  std::set<std::string> written;
  for (int stage : {0, 1, 2, 3, 4, 5, 6, 9}) {
    AssignStageMotionSlots(stage);
    for (int slot = 0; slot < MOTION_SLOT_COUNT; ++slot) {
      const int kind = motionSlotKind[slot];
      EnemySheet sheets[MOTION_ACTIONS];
      const int count = ListMotionSlotSheets(slot, kind, sheets);
      for (int i = 0; i < count; ++i) {
        const EnemySheet& s = sheets[i];
        std::string path = s.path;
        std::replace(path.begin(), path.end(), '\\', '/');
        // A grid without cells is the table's fault; the game logs it.
        if (s.columns <= 0 || s.rows <= 0 || s.cellHeight <= 0 || !written.insert(path).second) continue;
        if (!Sheet(root, path, KindSheetFolder(kind), s.columns, s.rows, s.cellWidth, s.cellHeight, s.frameCount))
          return false;
      }
    }
    StageCutIn cutIns[8];
    const int count = ListStageCutIns(stage, cutIns);
    for (int i = 0; i < count; ++i) {
      std::string path = cutIns[i].path;
      std::replace(path.begin(), path.end(), '\\', '/');
      const std::string stem = path.substr(path.find('/') + 1, path.rfind('.') - path.find('/') - 1);
      if (!Sheet(root, path, stem, 1, 1, 512, 256, 1)) return false;
    }
  }
  return true;
}

// Layer counts of the stages' far backgrounds.
int BackgroundLayers(int stage) {
  static const int kLayers[7] = {11, 8, 14, 14, 12, 7, 7};
  return stage >= 0 && stage <= 6 ? kLayers[stage] : 1;
}

// The layers the stages' ambient particles draw as sprites (motes and embers,
// some drawn several times their size): a soft round glow of this size.
struct GlowLayer {
  int stage, layer, size;
};
constexpr GlowLayer kGlowLayers[] = {{0, 8, 64}, {3, 3, 128}, {4, 5, 64}, {5, 5, 64}, {6, 5, 64}};

bool GlowSprite(const std::string& path, int stage, int size) {
  Canvas c(size, size);
  const uint32_t color = ColorFromName("glow" + std::to_string(stage));
  const double r = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
      if (d >= 1.0) continue;
      const auto alpha = static_cast<uint32_t>((1.0 - d) * (1.0 - d) * 255.0);
      c.Put(x, y, (alpha << 24) | (color & 0xFFFFFFu));
    }
  return WritePng(path, c.pixels, size, size);
}

// Stage 3's gate, drawn centred 8 pixels left of the gate and 80 below it:
// bars over the 32 x 120 block that the gate's lines enclose.
bool GatePicture(const std::string& path) {
  const int w = 48, h = 144;
  Canvas c(w, h);
  c.Fill(16, 0, 32, 120, 0xFF5A4632u);
  for (int x = 18; x < 48; x += 8) c.Fill(x, 2, 4, 116, 0xFFB4A078u);
  c.Fill(16, 0, 32, 6, 0xFF8C7850u);
  c.Outline(16, 0, 32, 120, 0xFFFFFFFFu);
  return WritePng(path, c.pixels, w, h);
}

// Stage 3's gate-switch sheet: the levers of traits 1 to 3 (64 x 32 each, one
// under the other, numbered) above the switch's base row.
bool GateSwitchSheet(const std::string& path) {
  const int w = 64, h = 128;
  Canvas c(w, h);
  for (int trait = 1; trait <= 3; ++trait) {
    const int top = 32 * (trait - 1);
    c.Fill(29, top + 6, 6, 26, 0xFFC8C8C8u);
    c.Fill(24, top, 16, 8, 0xFFE03C3Cu);
    c.Number(44, top + 4, trait, 2, 0xFFFFFFFFu);
  }
  c.Fill(8, 100, 48, 28, 0xFF606070u);
  c.Outline(8, 100, 48, 28, 0xFFFFFFFFu);
  return WritePng(path, c.pixels, w, h);
}

// A background layer: a vertical gradient (layer 0) or shapes on transparency.
// Stage 3 keeps its gate and its gate switches in layers 11 and 12.
bool BackgroundLayer(const std::string& path, int stage, int layer) {
  for (const GlowLayer& g : kGlowLayers)
    if (g.stage == stage && g.layer == layer) return GlowSprite(path, stage, g.size);
  if (stage == 3 && layer == 11) return GatePicture(path);
  if (stage == 3 && layer == 12) return GateSwitchSheet(path);
  const int w = 1024, h = 512;
  Canvas c(w, h);
  const uint32_t color = ColorFromName("bg" + std::to_string(stage));
  const int r0 = (color >> 16) & 255, g0 = (color >> 8) & 255, b0 = color & 255;
  if (layer == 0) {
    for (int y = 0; y < h; ++y) {
      const int t = y * 255 / (h - 1);
      const uint32_t r = static_cast<uint32_t>(r0 * (255 - t) / 255 / 2 + 16);
      const uint32_t g = static_cast<uint32_t>(g0 * (255 - t) / 255 / 2 + 16);
      const uint32_t b = static_cast<uint32_t>(b0 * (255 - t) / 255 / 2 + 48);
      c.Fill(0, y, w, 1, 0xFF000000u | (r << 16) | (g << 8) | b);
    }
  } else {
    // Hills or pillars that read as distance: farther layers are paler.
    const int shade = 40 + layer * 12;
    const uint32_t col = 0xFF000000u | (static_cast<uint32_t>(std::min(255, r0 * shade / 200)) << 16) |
                         (static_cast<uint32_t>(std::min(255, g0 * shade / 200)) << 8) |
                         static_cast<uint32_t>(std::min(255, b0 * shade / 200));
    for (int x = 0; x < w; ++x) {
      const double phase = x * 6.283185307179586 / w;
      const int top = static_cast<int>(h * 0.55 + h * 0.2 * std::sin(phase * (1 + layer % 3) + layer));
      c.Fill(x, top, 1, h - top, col);
    }
  }
  c.Outline(0, 0, w, h, 0xFFFFFFFFu);
  c.Number(8, 8, layer, 4, 0xFFFFFFFFu);
  return WritePng(path, c.pixels, w, h);
}

// Map chips: 16 × 16 chips of 32 × 32 that look like ground.
bool MapChips(const std::string& path, int stage) {
  const int w = 512, h = 512;
  Canvas c(w, h);
  const uint32_t tint = ColorFromName("block" + std::to_string(stage));
  for (int chip = 0; chip < 256; ++chip) {
    const int x0 = (chip % 16) * 32, y0 = (chip / 16) * 32;
    const uint32_t earth = 0xFF6B4A2Bu + ((tint >> 1) & 0x0F0F0F);  // brown, tinted per stage
    c.Fill(x0, y0, 32, 32, earth);
    for (int k = 0; k < 12; ++k) {  // speckles
      const uint32_t hsh = HashName(std::to_string(chip * 12 + k));
      c.Fill(x0 + static_cast<int>(hsh % 30), y0 + static_cast<int>((hsh >> 8) % 30), 2, 2, 0xFF4A3320u);
    }
    if (chip % 16 < 8) c.Fill(x0, y0, 32, 5, 0xFF3FA83Fu);  // grass on top
    c.Outline(x0, y0, 32, 32, 0xFF2A1A0Eu);
    c.Number(x0 + 3, y0 + 8, chip, 1, 0xFFFFFFFFu);
  }
  return WritePng(path, c.pixels, w, h);
}

// Transition masks: grey levels from black to white in three patterns.
bool Mask(const std::string& path, int kind) {
  const int w = 800, h = 450;
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int v;
      if (kind == 0)
        v = x * 255 / (w - 1);
      else if (kind == 1)
        v = static_cast<int>(std::min(255.0, std::hypot(x - 400.0, y - 225.0) * 255.0 / 459.0));
      else
        v = ((x / 25 + y / 25) % 2) ? (x * 255 / (w - 1)) : 255 - (x * 255 / (w - 1));
      c.Put(x, y, 0xFF000000u | (static_cast<uint32_t>(v) * 0x010101u));
    }
  return WritePng(path, c.pixels, w, h);
}

// The character's 50 sheets, cut exactly as its own motion tables say (folder,
// cells, columns x rows, the cell size of frame 0), with a small cross on each
// cell at its frame's pivot.
bool PlayerSheets(const std::string& root) {
  auto record = std::make_unique<PlayerRecord>();
  FillPlayerActionHeaders(*record);
  FillPlayerFrameTable(*record);
  for (int a = 0; a < PLAYER_SHEETS_LOADED; ++a) {
    const MotionHeader& h = record->motionHeaders[a];
    const int cellW = record->motionFrames[a][0].cellWidth, cellH = record->motionFrames[a][0].cellHeight;
    const std::string name = kPlayerSheetNames[a];
    std::vector<uint32_t> pixels =
        MakePlaceholderSheet("Player" + name, h.sheetColumns, h.sheetRows, cellW, cellH, h.frameCount);
    Canvas c(h.sheetColumns * cellW, h.sheetRows * cellH);
    c.pixels = std::move(pixels);
    for (int f = 0; f < h.frameCount && f < MOTION_FRAMES; ++f) {
      const MotionFrame& frame = record->motionFrames[a][f];
      if (frame.cellWidth == 0) continue;
      const int px = (f % h.sheetColumns) * cellW + frame.pivotX, py = (f / h.sheetColumns) * cellH + frame.pivotY;
      c.Fill(px - 3, py, 7, 1, 0xFFFFFFFFu);
      c.Fill(px, py - 3, 1, 7, 0xFFFFFFFFu);
      c.Put(px, py, 0xFF000000u);
    }
    const std::string path = Directory(h.folder, 0) + "/Player/" + name + ".dat";
    if (!WritePng(root + "/" + path, c.pixels, c.width, c.height)) return false;
  }
  return true;
}

// The pause menu's tutorial pages (1..19) and the shop's topic pictures (st
// 1..18, sk and sp 1..12) in every language: numbered placeholders the size
// of where they are shown.
bool TutorialPictures(const std::string& root) {
  for (int lang = 0; lang < 4; ++lang) {
    const std::string code = kLanguageFolders[lang];
    char name[48];
    for (int page = 1; page <= 19; ++page) {
      std::snprintf(name, sizeof name, "tutorial_%02d", page);
      Canvas c(600, 400, 0xFF203048u);
      c.Outline(0, 0, 600, 400, 0xFFFFFFFFu);
      c.Number(24, 24, page, 12, 0xFFFFFFFFu);
      if (!WritePng(root + "/Resource5/Tutorial/" + code + "/" + name + ".dat", c.pixels, 600, 400)) return false;
    }
    const std::pair<const char*, int> lists[] = {{"st", 18}, {"sk", 12}, {"sp", 12}};
    for (const auto& [word, count] : lists) {
      for (int n = 1; n <= count; ++n) {
        std::snprintf(name, sizeof name, "tpc_%s%02d", word, n);
        Canvas c(390, 160, 0xFF000000u | ColorFromName(name));
        c.Outline(0, 0, 390, 160, 0xFFFFFFFFu);
        c.Number(12, 12, n, 8, 0xFFFFFFFFu);
        if (!WritePng(root + "/" + Directory(5, lang) + "/" + name + ".dat", c.pixels, 390, 160)) return false;
      }
    }
  }
  return true;
}

// The gallery's eight bonus pages in every language: full-screen numbered
// placeholders.
bool BonusPictures(const std::string& root) {
  for (int lang = 0; lang < 4; ++lang) {
    for (int page = 0; page < 8; ++page) {
      char name[32];
      std::snprintf(name, sizeof name, "bonus_%02d", page);
      Canvas c(800, 450, 0xFF000000u | ColorFromName(name));
      c.Outline(0, 0, 800, 450, 0xFFFFFFFFu);
      c.Outline(8, 8, 784, 434, 0xFFFFFFFFu);
      c.Number(40, 40, page + 1, 24, 0xFFFFFFFFu);
      if (!WritePng(root + "/" + Directory(5, lang) + "/" + name + ".dat", c.pixels, 800, 450)) return false;
    }
  }
  return true;
}

}  // namespace

bool WriteImages(const std::string& root) {
  bool ok = CatalogueFiles(root) && WriteMessageWindowArt(root) && PlayerSheets(root);
  ok = ok && EnemySheetsAndCutIns(root);
  ok = ok && TutorialPictures(root) && BonusPictures(root);
  // Digits: 67 cells of 19 × 26 in 13 × 6, and 15 cells of 25 × 32 in one row.
  ok = ok && Sheet(root, "Resource/num_00.dat", "num_00", 13, 6, 19, 26, 67);
  ok = ok && Sheet(root, "Resource/num_01.dat", "num_01", 15, 1, 25, 32, 15);
  // The character's cut-ins.
  for (const char* s : {"a", "b", "c"})
    ok = ok && Sheet(root, std::string("Resource/cut_99") + s + ".dat", std::string("cut_99") + s, 1, 1, 512, 256, 1);
  for (int n = 1; n <= 12; ++n)
    ok = ok &&
         Sheet(root, "Resource/cut_99" + std::to_string(n) + ".dat", "cut_99" + std::to_string(n), 1, 1, 512, 256, 1);
  // Backgrounds and map chips of every stage (stage 6 keeps its own in Resource1).
  for (int stage : {0, 1, 2, 3, 4, 5, 6, 9}) {
    const std::string dir = root + (stage == 6 ? "/Resource1/" : "/Resource/");
    char name[32];
    for (int k = 0; k < BackgroundLayers(stage); ++k) {
      std::snprintf(name, sizeof name, "bg%02d_%02d.dat", stage, k);
      ok = ok && BackgroundLayer(dir + name, stage, k);
    }
    if (stage != 9) {
      std::snprintf(name, sizeof name, "block_%02d_1.dat", stage);
      ok = ok && MapChips(dir + name, stage);
    }
  }
  for (int k = 0; k < 3; ++k) ok = ok && Mask(root + "/Resource/bld0" + std::to_string(k) + ".dat", k);
  return ok;
}
