// A font-data file inside a resource archive loads exactly like a plain one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/file_access.h"
#include "archive/font.h"
#include "platform/log.h"
#include "writers/archive_pack.h"
#include "writers/font_data_writer.h"

namespace {

// Builds a font file of two glyphs, 'a' and 'b', each 6 by 8 at full coverage (48 bytes) and
// advancing 10 px.
std::vector<uint8_t> FontFile() {
  FontDataDescription d;
  d.metrics.cellHeight = 10;
  d.metrics.maxCharWidth = 8;
  for (uint32_t code : {uint32_t('a'), uint32_t('b')}) {
    FontGlyphSource g;
    g.code = code;
    g.width = 6;
    g.height = 8;
    g.advance = 10;
    g.coverage.assign(48, 255);
    d.glyphs.push_back(g);
  }
  return BuildFontDataFile(d);
}

TEST(FontArchive, LoadsFromAnArchiveLikeAPlainFile) {
  SetLogToStderr(0);
  // Works in a fresh temporary directory, so the archive is written and looked up relative to it.
  char dir[] = "/tmp/font_archive_testXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  char oldDir[4096];
  ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  // Extension and key are set once, before both passes.
  SetArchiveExtension(kGameArchiveExtension);
  SetArchiveKeyString(kGameArchiveKeyString);
  // Each pass packs the same folder and font, once never compressed and once always compressed.
  for (ArchiveCompression compression : {ArchiveCompression::Never, ArchiveCompression::Always}) {
    ArchivePackItem folder;
    folder.path = "Fnt";
    folder.isDirectory = true;
    ArchivePackItem font;
    font.path = "Fnt/en_00.dft";
    font.data = FontFile();
    ArchivePackOptions options;
    options.compression = compression;
    std::vector<uint8_t> archive;
    std::string error;
    ASSERT_TRUE(PackArchiveItems({folder, font}, options, archive, &error)) << error;
    FILE* out = std::fopen("Resource5.lhd", "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(archive.data(), 1, archive.size(), out);
    std::fclose(out);
    // The backslash path names the font inside Resource5's archive; two glyphs advancing 10 px
    // each measure 20.
    const FontHandle f = LoadFontData("Resource5\\Fnt\\en_00.dft", 0);
    EXPECT_GT(f, 0);
    EXPECT_EQ(MeasureFormattedText(f, "%s", "ab"), 20);
    DeleteHandle(f);
    PurgeUnusedArchives();
    std::remove("Resource5.lhd");
  }
  // Returns to the starting directory before removing the temporary one, which rmdir removes only
  // when it is empty.
  EXPECT_EQ(chdir(oldDir), 0);
  rmdir(dir);
  SetLogToStderr(1);
}

}  // namespace
