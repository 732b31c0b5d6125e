// The rest of the set: message fonts, the sky-dome models and the packing of
// each data folder into its archive.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/font_data.h"
#include "gendata.h"
#include "platform/model.h"
#include "writers/archive_pack.h"
#include "writers/font_data_writer.h"
#include "writers/model_writer.h"

namespace {

// Printable ASCII, and for the Chinese fonts a run of common characters.
std::string FontCharacters(bool chinese) {
  std::string chars;
  for (char c = 32; c < 127; ++c) chars.push_back(c);
  if (chinese)
    chars +=
        "的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家学对可她里后小么心多天"
        "而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头面公同三已老从动两长知民样现分将外但身些"
        "与高意进把法此实回二理美点月明";
  return chars;
}

// One message font rendered from the installed fonts. Refused, with the reason,
// when no installed font has every character: the set would look complete
// while its text drew blank.
bool MessageFont(const char* path, const char* face, const char* package, int size, bool chinese, bool packed) {
  const std::vector<uint32_t> codes = CollectCodePoints(FontCharacters(chinese));
  FontDataDescription desc;
  desc.bitmapKind = GLYPH_BITS_4;
  desc.packGlyphs = packed;
  const int rendered = RenderFontDataGlyphs(face, size, codes, &desc);
  if (rendered != static_cast<int>(codes.size())) {
    std::fprintf(stderr,
                 "gendata: no installed font has the characters of %s (%zu of %zu missing for \"%s\"); "
                 "install the package %s (`make deps` does)\n",
                 path, codes.size() - static_cast<size_t>(rendered), codes.size(), face, package);
    return false;
  }
  if (!WriteBytes(path, BuildFontDataFile(desc))) {
    std::fprintf(stderr, "gendata: cannot write %s\n", path);
    return false;
  }
  return true;
}

bool MessageFonts(const std::string& root) {
  static const struct {
    const char* prefix;
    const char* face;
    const char* package;  // the Debian package that has it
    bool chinese;
  } kFonts[] = {
      {"en", "DejaVu Sans", "fonts-dejavu-core", false},
      {"cs", "sans-serif:lang=zh-cn", "fonts-droid-fallback", true},
      {"ct", "sans-serif:lang=zh-tw", "fonts-droid-fallback", true},
  };
  static const int kSizes[2] = {22, 18};  // "_00" and "_01"
  for (const auto& f : kFonts) {
    for (int n = 0; n < 2; ++n) {
      char path[256];
      std::snprintf(path, sizeof path, "%s/Resource5/Fnt/%s_%02d.dft", root.c_str(), f.prefix, n);
      if (!MessageFont(path, f.face, f.package, kSizes[n], f.chinese, n == 1)) return false;
    }
  }
  // Japanese glyph sheets: 4278 cells of 22 × 22, 46 to a row.
  for (const char* sheet : {"a0", "a1", "b0", "b1"}) {
    const std::string name = std::string("Fnt/") + sheet;
    std::vector<uint32_t> pixels = MakePlaceholderSheet(name, 46, 93, 22, 22, 4278);
    if (sheet[1] == '0') StampAsciiGlyphs(pixels, 46 * 22, 46, 22);  // single-byte text reads as text
    if (!WritePng(root + "/Resource/Fnt/" + sheet + ".dat", pixels, 46 * 22, 93 * 22)) return false;
  }
  return true;
}

bool SkyDomes(const std::string& root) {
  const std::string dir = root + "/Resource4/";
  for (const char* name : {"skydome", "skydome2"}) {
    const std::string texture = std::string(name) + "_tex.dat";
    const std::string text = MakeDomeModelText(texture.c_str(), 80.0f, 24, 8);
    if (!WriteBytes(dir + name + ".mqo", std::vector<uint8_t>(text.begin(), text.end()))) return false;
    if (!WritePng(dir + texture, MakePlaceholderSheet(name, 1, 1, 512, 256, 1), 512, 256)) return false;
  }
  return true;
}

}  // namespace

bool WriteFontsAndModels(const std::string& root) { return MessageFonts(root) && SkyDomes(root); }

bool PackDataFolders(const std::string& root) {
  for (const char* folder : {"Resource", "Resource1", "Resource2", "Resource3", "Resource4", "Resource5", "MapData"}) {
    const std::string dir = root + "/" + folder;
    if (!std::filesystem::is_directory(dir)) continue;
    std::vector<ArchivePackItem> items;
    std::string error;
    if (!CollectFolderItems(dir.c_str(), items, &error)) {
      std::fprintf(stderr, "gendata: cannot read %s: %s\n", dir.c_str(), error.c_str());
      return false;
    }
    for (ArchivePackItem& item : items) item.creationTime = item.lastWriteTime = 0;  // same bytes every time
    std::vector<uint8_t> archive;
    if (!PackArchiveItems(items, ArchivePackOptions{}, archive, &error)) {
      std::fprintf(stderr, "gendata: cannot pack %s: %s\n", dir.c_str(), error.c_str());
      return false;
    }
    if (!WriteBytes(dir + ".lhd", archive)) return false;
    std::filesystem::remove_all(dir);
  }
  return true;
}
