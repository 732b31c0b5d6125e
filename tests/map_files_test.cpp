// The three map readers on files written by the map writer: round trips, the
// counts read from the placement files, missing files, and the corrections made
// to faulty files (each one logged).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "frame/game_state.h"
#include "platform/log.h"
#include "stage/map.h"
#include "stage/stage_state.h"
#include "support/pattern_fill.h"
#include "writers/map_writer.h"

namespace {

// Reads the bytes one at a time and returns false at the first nonzero one, so n of 0 gives true;
// the tests use it to show that areas and placements the files do not hold were cleared and not
// left over from an earlier read.
bool IsZero(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i]) return false;
  return true;
}

// Runs each test in a scratch game folder and collects the log lines.
class MapFilesTest : public ::testing::Test {
 protected:
  // Each test gets its own mkdtemp folder as the current folder, and stage 3, area 0 as the
  // defaults that Write and the derived map values use.
  void SetUp() override {
    ResetGameState();
    // mkdtemp fills in the XXXXXX in place, so the template must be a writable array; it returns
    // null on failure, and the ASSERT then ends SetUp.
    char tmpl[] = "/tmp/map_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // The old current folder is kept so TearDown can switch back to it before it removes the
    // scratch folder.
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    SetLogToStderr(0);
    // Only the map readers' lines count; the file layer may log its own.
    SetLogSink(
        [](const char* line, void* self) {
          // The prefix is exactly 17 characters, so only lines that start with it are kept; self
          // is the fixture passed as the sink's user pointer.
          if (std::strncmp(line, "MapDataError!! : ", 17) == 0) static_cast<MapFilesTest*>(self)->log_.push_back(line);
        },
        this);
    stageNumber = 3;
    areaNumber = 0;
  }
  // The sink is dropped first, so nothing logs into log_ while the fixture is being torn down.
  void TearDown() override {
    SetLogSink(nullptr, nullptr);
    SetLogToStderr(1);
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

  // The suffix picks the file: "" for areas, "a" for enemy placements, "b" for gimmick placements.
  // An ASSERT failing here only returns from this helper.
  void Write(const char* suffix, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(WriteMapFile(MapFilePath("", stageNumber, suffix), bytes));
  }
  // The area file is read first: the placement readers read one count per area, so they depend on
  // the areaCount it sets.
  void ReadAll() {
    log_.clear();
    ReadMapFile();
    ReadEnemyPlacements();
    ReadGimmickPlacements();
  }

  // Area i: width 20 + i, height 10 + i, a few tiles and i + 2 lines.
  static std::vector<AreaMap> SampleAreas(int n) {
    std::vector<AreaMap> areas(n);
    for (int i = 0; i < n; ++i) {
      AreaMap& a = areas[i];
      a.widthTiles = 20 + i;
      a.heightTiles = 10 + i;
      // Tiles at index 0, at column 5 of row 7 in a 256-wide layout, and at index 65535 are set,
      // so a round trip compares tile data at the start, in the middle and at the far end.
      a.tiles[0] = 1;
      a.tiles[5 + 256 * 7] = static_cast<uint8_t>(143 + i);
      a.tiles[255 + 256 * 255] = 255;
      for (int k = 0; k < i + 2; ++k)
        AddTerrainLine(a, TERRAIN_TOP, 32 * k, 400 + i, 32 * k + 31, 400 + i, 0, k, k ? k - 1 : 255,
                       static_cast<uint8_t>(k + 1));
      // These fields are rewritten after the lines are added, so a negative angle and a second
      // line type also go through the round trip; every area has at least two lines.
      a.lines[0].angle = -7;
      a.lines[1].type = TERRAIN_EVENT;
    }
    return areas;
  }
  static EnemyPlacement Enemy(uint8_t kind, int x) {
    // p{} zero-fills the whole record before the fields are set, which the memcmp comparisons
    // against read records depend on.
    EnemyPlacement p{};
    p.kind = kind;
    p.trait = 3;
    p.x = x;
    p.y = -64;
    p.appearDistance = 500;
    p.facing = 1;
    return p;
  }
  static GimmickPlacement Gimmick(uint8_t type, int x) {
    GimmickPlacement p{};
    p.type = type;
    p.trait = 2;
    p.x = x;
    p.y = 96;
    p.facing = 1;
    return p;
  }

  // dir_ is the scratch folder, and old_ is the folder to return to.
  std::filesystem::path dir_, old_;
  std::vector<std::string> log_;
};

TEST_F(MapFilesTest, AreasRoundTripAndLaterAreasStayEmpty) {
  std::vector<AreaMap> areas = SampleAreas(3);
  // Area 1 is given its own width and made current, so the derived values come from it: 25 × 32 =
  // 800 pixels wide, half 400, (10 + 1) × 32 high, and 1 + 2 = 3 lines.
  areas[1].widthTiles = 25;
  Write("", EncodeAreaMapFile(areas.data(), 3));
  areaNumber = 1;
  ReadAll();
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(areaCount, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(&areaMaps[i], &areas[i], sizeof(AreaMap)), 0) << "area " << i;
  // The areas past the three in the file, indices 3 to 7, must stay all zero.
  EXPECT_TRUE(IsZero(&areaMaps[3], sizeof(AreaMap) * 5));
  EXPECT_EQ(currentLineCount, 3);
  EXPECT_EQ(mapWidthPx, 800);
  EXPECT_EQ(mapHalfWidthPx, 400);
  EXPECT_EQ(mapHeightPx, 11 * 32);
}

TEST_F(MapFilesTest, PlacementReadersReadOneCountPerArea) {
  std::vector<AreaMap> areas = SampleAreas(3);
  Write("", EncodeAreaMapFile(areas.data(), 3));
  // A fourth area in the placement files is never read.
  Write("a", EncodeEnemyPlacementFile({{Enemy(1, 10), Enemy(40, 20)}, {}, {Enemy(7, 30)}, {Enemy(2, 40)}}));
  Write("b", EncodeGimmickPlacementFile({{}, {Gimmick(9, 5), Gimmick(19, 6)}, {}, {Gimmick(1, 7)}}));
  ReadAll();
  EXPECT_TRUE(log_.empty());
  const int32_t enemyCounts[8] = {2, 0, 1, 0, 0, 0, 0, 0};
  const int32_t gimmickCounts[8] = {0, 2, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(enemyPlacementCounts, enemyCounts, sizeof enemyCounts), 0);
  EXPECT_EQ(std::memcmp(gimmickPlacementCounts, gimmickCounts, sizeof gimmickCounts), 0);
  EnemyPlacement e = Enemy(40, 20);
  EXPECT_EQ(std::memcmp(&enemyPlacements[1], &e, sizeof e), 0);
  e = Enemy(7, 30);
  // Placements are stored 64 slots per area, so index 2 × 64 is the first slot of area 2.
  EXPECT_EQ(std::memcmp(&enemyPlacements[2 * 64], &e, sizeof e), 0);
  EXPECT_TRUE(IsZero(&enemyPlacements[3 * 64], sizeof(EnemyPlacement) * 64));
  GimmickPlacement g = Gimmick(19, 6);
  EXPECT_EQ(std::memcmp(&gimmickPlacements[64 + 1], &g, sizeof g), 0);
  EXPECT_TRUE(IsZero(&gimmickPlacements[3 * 64], sizeof(GimmickPlacement) * 64));
}

TEST_F(MapFilesTest, MissingFilesLeaveOneEmptyAreaSilently) {
  // Leftovers of an earlier stage are cleared.
  areaMaps[2].widthTiles = 9;
  enemyPlacementCounts[0] = 4;
  gimmickPlacements[0].type = 3;
  ReadAll();
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(areaCount, 1);
  EXPECT_TRUE(IsZero(areaMaps, sizeof areaMaps));
  EXPECT_TRUE(IsZero(enemyPlacementCounts, sizeof enemyPlacementCounts));
  EXPECT_TRUE(IsZero(gimmickPlacements, sizeof gimmickPlacements));
  EXPECT_EQ(currentLineCount, 0);
  EXPECT_EQ(mapWidthPx, 0);
}

TEST_F(MapFilesTest, ReadingAgainRestoresRewrittenLines) {
  std::vector<AreaMap> areas = SampleAreas(2);
  Write("", EncodeAreaMapFile(areas.data(), 2));
  // The second read must give back the file's line even after every field is changed, so the
  // reader overwrites the whole area and does not only fill blank fields.
  ReadMapFile();
  TerrainLine& l = areaMaps[1].lines[1];
  l.type = TERRAIN_NONE;
  l.x1 = 9999;
  l.angle = 60;
  l.group = 42;
  ReadMapFile();
  EXPECT_EQ(std::memcmp(&areaMaps[1], &areas[1], sizeof(AreaMap)), 0);
}

// Faulty area files: what is kept, and one log line per correction.
struct AreaFault {
  const char* name;
  int records;                   // areas written
  int32_t countField;            // area count written
  int32_t width, height, lines;  // written into every area
  size_t cut;                    // bytes dropped from the end
  int32_t areaCount;             // expected
  int loadedAreas;               // areas expected to hold data
  int32_t readWidth, readHeight, readLines;
  size_t logLines;
};

// Read across a row. "WidthAndHeightClamped" writes width 300 and height -1 into 2 areas; they
// come back as 256 and 0, with 2 × 2 = 4 log lines. "HugeCountShortFile" gives areaCount 8, data
// in only the 2 written areas, and two lines: one for the count, one for the short file.
const AreaFault kAreaFaults[] = {
    {"CountZero", 1, 0, 20, 10, 3, 0, 1, 0, 0, 0, 0, 1},
    {"CountNegative", 1, -5, 20, 10, 3, 0, 1, 0, 0, 0, 0, 1},
    {"CountAboveEight", 9, 9, 20, 10, 3, 0, 8, 8, 20, 10, 3, 1},
    {"HugeCountShortFile", 2, 0x7fffffff, 20, 10, 3, 0, 8, 2, 20, 10, 3, 2},
    {"WidthAndHeightClamped", 2, 2, 300, -1, 3, 0, 2, 2, 256, 0, 3, 4},
    {"LineCountAbove128", 1, 1, 20, 10, 200, 0, 1, 1, 20, 10, 128, 1},
    {"LineCountNegative", 1, 1, 20, 10, -3, 0, 1, 1, 20, 10, 0, 1},
    {"SecondAreaCutShort", 2, 2, 20, 10, 3, 5000, 2, 1, 20, 10, 3, 1},
    {"LastFourBytesMissing", 1, 1, 20, 10, 3, 4, 1, 0, 0, 0, 0, 1},
    {"NoCount", 0, 0, 20, 10, 3, 2, 1, 0, 0, 0, 0, 1},
};

class AreaFaults : public MapFilesTest, public ::testing::WithParamInterface<AreaFault> {};

TEST_P(AreaFaults, AreRepairedAndLogged) {
  const AreaFault& f = GetParam();
  // At least one area is built, so the pointer passed is valid even when no records are written.
  std::vector<AreaMap> areas = SampleAreas(f.records > 0 ? f.records : 1);
  for (AreaMap& a : areas) {
    a.widthTiles = f.width;
    a.heightTiles = f.height;
    a.lineCount = f.lines;
  }
  std::vector<uint8_t> bytes = EncodeAreaMapFile(areas.data(), f.records, f.countField);
  bytes.resize(bytes.size() - f.cut);
  Write("", bytes);
  log_.clear();
  ReadMapFile();
  EXPECT_EQ(areaCount, f.areaCount);
  EXPECT_EQ(log_.size(), f.logLines);
  for (int i = 0; i < 8; ++i) {
    const AreaMap& a = areaMaps[i];
    if (i < f.loadedAreas) {
      EXPECT_EQ(a.widthTiles, f.readWidth);
      EXPECT_EQ(a.heightTiles, f.readHeight);
      EXPECT_EQ(a.lineCount, f.readLines);
      // The first tile still coming through shows the tile data survives when header fields are
      // corrected.
      EXPECT_EQ(a.tiles[0], 1);
    } else {
      EXPECT_TRUE(IsZero(&a, sizeof a)) << "area " << i;
    }
  }
  // areaNumber is 0 from SetUp, so the derived values follow area 0 as corrected.
  EXPECT_EQ(currentLineCount, areaMaps[0].lineCount);
  EXPECT_EQ(mapWidthPx, areaMaps[0].widthTiles * 32);

  // The reader over the same bytes in memory keeps and logs exactly the same.
  std::vector<AreaMap> fromFile(areaMaps, areaMaps + MAX_AREAS);
  const size_t fileLog = log_.size();
  // The areas are filled with a pattern and the count with 77, so the memory reader must rewrite
  // every byte and the count; any stale byte would break the memcmp.
  FillWithPattern(areaMaps, 0xA5);
  areaCount = 77;
  log_.clear();
  ReadMapFileFromMemory(bytes.data(), bytes.size());
  EXPECT_EQ(areaCount, f.areaCount);
  EXPECT_EQ(log_.size(), fileLog);
  EXPECT_EQ(std::memcmp(areaMaps, fromFile.data(), sizeof areaMaps), 0);
}

// Each instance is named after its table row.
INSTANTIATE_TEST_SUITE_P(Cases, AreaFaults, ::testing::ValuesIn(kAreaFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Placement counts out of range and cut files.
TEST_F(MapFilesTest, PlacementCountAbove64KeepsTheNextAreaInStep) {
  std::vector<AreaMap> areas = SampleAreas(3);
  Write("", EncodeAreaMapFile(areas.data(), 3));
  std::vector<EnemyPlacement> many;
  // Area 0 gets 70 records. The reader keeps 64 (x 0 to 63) and logs once, and it must still step
  // over the other 6 so that area 1's records land at slots 64 and 65.
  for (int i = 0; i < 70; ++i) many.push_back(Enemy(1 + i % 40, i));
  Write("a", EncodeEnemyPlacementFile({many, {Enemy(5, 1000), Enemy(6, 2000)}, {}}));
  ReadAll();
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_EQ(enemyPlacementCounts[0], 64);
  EXPECT_EQ(enemyPlacements[63].x, 63);
  EXPECT_EQ(enemyPlacementCounts[1], 2);
  EXPECT_EQ(enemyPlacements[64].x, 1000);
  EXPECT_EQ(enemyPlacements[65].x, 2000);
}

TEST_F(MapFilesTest, NegativeCountIsZeroAndFollowedByTheNextCount) {
  std::vector<AreaMap> areas = SampleAreas(2);
  Write("", EncodeAreaMapFile(areas.data(), 2));
  // There are two 4-byte counts, -1 and 1, and then 16 bytes for the single record, whose first
  // byte, the type, is 12. A negative count reads as 0 and uses up no records, so the next number
  // is area 1's count.
  std::vector<uint8_t> bytes(8 + 16);
  ByteWriter w(bytes.data(), bytes.size());
  w.S32(-1);
  w.S32(1);
  w.U8(12);
  ASSERT_FALSE(w.failed);
  Write("b", bytes);
  ReadAll();
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_EQ(gimmickPlacementCounts[0], 0);
  EXPECT_EQ(gimmickPlacementCounts[1], 1);
  EXPECT_EQ(gimmickPlacements[64].type, 12);
}

TEST_F(MapFilesTest, CutPlacementFileKeepsTheWholeRecords) {
  std::vector<AreaMap> areas = SampleAreas(3);
  Write("", EncodeAreaMapFile(areas.data(), 3));
  std::vector<uint8_t> bytes =
      EncodeEnemyPlacementFile({{Enemy(1, 1)}, {Enemy(2, 2), Enemy(3, 3), Enemy(4, 4)}, {Enemy(5, 5)}});
  // This keeps area 0's count and one 20-byte record, area 1's count and two full records, and 7
  // bytes of the third; only whole records are kept, and area 2 reads as 0.
  bytes.resize(4 + 20 + 4 + 2 * 20 + 7);  // the second area's last record is cut
  Write("a", bytes);
  ReadAll();
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_EQ(enemyPlacementCounts[0], 1);
  EXPECT_EQ(enemyPlacementCounts[1], 2);
  EXPECT_EQ(enemyPlacementCounts[2], 0);
  EXPECT_EQ(enemyPlacements[65].kind, 3);
  EXPECT_TRUE(IsZero(&enemyPlacements[66], sizeof(EnemyPlacement)));
  // The reader over the same bytes in memory keeps and logs exactly the same.
  std::vector<EnemyPlacement> fromFile(enemyPlacements, enemyPlacements + MAX_AREAS * MAX_PLACEMENTS);
  log_.clear();
  ReadEnemyPlacementsFromMemory(bytes.data(), bytes.size());
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_EQ(enemyPlacementCounts[1], 2);
  EXPECT_EQ(std::memcmp(enemyPlacements, fromFile.data(), sizeof enemyPlacements), 0);

  // The cut ends 2 bytes into area 1's count, so that count reads as 0, with one log line.
  bytes.resize(4 + 20 + 2);  // the second count is cut
  Write("a", bytes);
  ReadAll();
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_EQ(enemyPlacementCounts[0], 1);
  EXPECT_EQ(enemyPlacementCounts[1], 0);
}

TEST_F(MapFilesTest, SpawnPointsOfUnknownKindsNeverSpawn) {
  std::vector<AreaMap> areas = SampleAreas(1);
  Write("", EncodeAreaMapFile(areas.data(), 1));
  EnemyPlacement empty{};
  // Six records are read, and the count stays 6. Kinds 1 and 40 are kept. The records of kind 41,
  // 0 and 255 and the empty one end with kind 0 and distance 0, with three log lines, and each
  // record keeps its x.
  Write("a", EncodeEnemyPlacementFile({{Enemy(1, 0), Enemy(40, 1), Enemy(41, 2), Enemy(0, 3), empty, Enemy(255, 4)}}));
  ReadAll();
  EXPECT_EQ(log_.size(), 3u);
  EXPECT_EQ(enemyPlacementCounts[0], 6);
  const uint8_t kinds[6] = {1, 40, 0, 0, 0, 0};
  const int32_t distances[6] = {500, 500, 0, 0, 0, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(enemyPlacements[i].kind, kinds[i]) << i;
    EXPECT_EQ(enemyPlacements[i].appearDistance, distances[i]) << i;
    EXPECT_EQ(enemyPlacements[i].x, i < 4 ? i : (i == 4 ? 0 : 4)) << i;
  }
}

}  // namespace
