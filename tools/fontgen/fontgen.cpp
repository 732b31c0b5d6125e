// fontgen: renders a character set from an installed typeface (found by
// fontconfig, rasterised with FreeType) into a font-data file (".dft").
//
//   fontgen OUT.dft [--face PATTERN] [--size PIXELS] [--bits 1|4|8] [--packed]
//           (--chars TEXT | --chars-file FILE.txt)
//
// The characters are UTF-8; each distinct one becomes a glyph. Codes that no
// installed face has are left out; with no face at all every character gets a
// drawn stand-in glyph.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "writers/font_data_writer.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: fontgen OUT.dft [--face PATTERN] [--size PIXELS] [--bits 1|4|8] [--packed]\n"
               "               (--chars TEXT | --chars-file FILE)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const char* out = argv[1];
  std::string face = "sans-serif";
  std::string chars;
  int size = 16;
  int bits = 8;
  bool packed = false;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--face" && hasValue) {
      face = argv[++i];
    } else if (arg == "--size" && hasValue) {
      size = std::atoi(argv[++i]);
    } else if (arg == "--bits" && hasValue) {
      bits = std::atoi(argv[++i]);
    } else if (arg == "--packed") {
      packed = true;
    } else if (arg == "--chars" && hasValue) {
      chars += argv[++i];
    } else if (arg == "--chars-file" && hasValue) {
      std::ifstream in(argv[++i], std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "fontgen: cannot read %s\n", argv[i]);
        return 1;
      }
      std::stringstream text;
      text << in.rdbuf();
      chars += text.str();
    } else {
      return Usage();
    }
  }
  if (chars.empty() || size <= 0 || (bits != 1 && bits != 4 && bits != 8)) return Usage();
  // Line breaks in a character file are not glyphs.
  std::string set;
  for (char c : chars)
    if (c != '\n' && c != '\r') set += c;
  const uint8_t kind = bits == 1 ? GLYPH_BITS_1 : bits == 4 ? GLYPH_BITS_4 : GLYPH_BITS_8;
  if (!WriteFontDataFile(out, face.c_str(), size, set, kind, packed)) {
    std::fprintf(stderr, "fontgen: cannot write %s\n", out);
    return 1;
  }
  std::printf("fontgen: wrote %s (%zu characters)\n", out, CollectCodePoints(set).size());
  return 0;
}
