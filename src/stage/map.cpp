// Readers of the three map files of a stage.
//
// The files come from outside the program, so every count and size is checked
// as it is read: a map that keeps to the format loads unchanged, and each value
// that has to be corrected leaves one line in the log. Records are parsed field
// by field out of a scratch buffer; nothing is read or written past a table.
#include "stage/map.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "archive/file_access.h"
#include "common/bytes.h"
#include "frame/game_state.h"
#include "platform/log.h"
#include "stage/stage_state.h"

// Filled by ReadAreas; areas past the area count, or past one cut short, stay zeroed from the
// clear that comes before each read.
AreaMap areaMaps[MAX_AREAS];
// Starts at 1 and is reset to 1 by each area read; the placement readers clamp it again to
// 0..MAX_AREAS before looping over it.
int32_t areaCount = 1;
// Area a owns the MAX_PLACEMENTS slots from a * MAX_PLACEMENTS, so area 2's spawn point 5 sits at
// index 133.
EnemyPlacement enemyPlacements[MAX_AREAS * MAX_PLACEMENTS];
// Records actually stored per area; this is below the file's count when the file ends early or the
// count is clamped.
int32_t enemyPlacementCounts[MAX_AREAS];
GimmickPlacement gimmickPlacements[MAX_AREAS * MAX_PLACEMENTS];
int32_t gimmickPlacementCounts[MAX_AREAS];

// Copied from the current area at the end of each area read; all four stay 0 when areaNumber is
// outside 0..MAX_AREAS-1.
int32_t currentLineCount;
int32_t mapWidthPx;
int32_t mapHeightPx;
int32_t mapHalfWidthPx;

void ResetMapState() {
  ResetGlobal(areaMaps);
  areaCount = 1;
  ResetGlobal(enemyPlacements);
  ResetGlobal(enemyPlacementCounts);
  ResetGlobal(gimmickPlacements);
  ResetGlobal(gimmickPlacementCounts);
  currentLineCount = 0;
  mapWidthPx = 0;
  mapHeightPx = 0;
  mapHalfWidthPx = 0;
}

namespace {

constexpr int FIRST_ENEMY_KIND = 1;
constexpr int LAST_ENEMY_KIND = 40;

// One area record is the largest thing read at once.
uint8_t scratch[AREA_MAP_BYTES];

// The format attribute lets the compiler check each call's arguments against its printf format.
void MapLog(const char* path, const char* format, ...) __attribute__((format(printf, 2, 3)));
void MapLog(const char* path, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  AppendErrorLog("MapDataError!! : %s : %s\n", path, text);
}

// Where a reader takes its bytes from: a file opened through the archive layer
// (handle set), or file contents already in memory.
struct MapSource {
  Handle handle;
  const uint8_t* data;
  size_t size;
  // Offset of the next unread byte of data; only memory reads advance it.
  size_t pos;
};

// Reads up to n bytes, going on after short reads; returns the bytes read.
int ReadUpTo(MapSource& src, void* buffer, int n) {
  // Copies the smaller of n and what is left: with size 10, pos 8 and n 4 it copies 2 bytes, sets
  // pos to 10 and returns 2.
  if (!src.handle) {
    const size_t left = src.pos < src.size ? src.size - src.pos : 0;
    const int take = static_cast<size_t>(n) < left ? n : static_cast<int>(left);
    if (take > 0) std::memcpy(buffer, src.data + src.pos, static_cast<size_t>(take));
    src.pos += static_cast<size_t>(take > 0 ? take : 0);
    return take > 0 ? take : 0;
  }
  int got = 0;
  // A file read can return fewer bytes than asked, so this loops until n bytes arrive or a read
  // returns 0 or less.
  while (got < n) {
    int r = ReadFileData(static_cast<uint8_t*>(buffer) + got, n - got, src.handle);
    if (r <= 0) break;
    got += r;
  }
  return got;
}

// Reads and drops n bytes; false when the file ends first.
bool SkipBytes(MapSource& h, int64_t n) {
  while (n > 0) {
    int step = n > static_cast<int64_t>(sizeof scratch) ? static_cast<int>(sizeof scratch) : static_cast<int>(n);
    int got = ReadUpTo(h, scratch, step);
    n -= got;
    // A short chunk means the source ended before all n bytes were dropped.
    if (got < step) return false;
  }
  return true;
}

// Reads a 4-byte little-endian count; out is left untouched when fewer than 4 bytes remain.
bool ReadCount(MapSource& h, int32_t& out) {
  uint8_t head[4];
  if (ReadUpTo(h, head, 4) < 4) return false;
  out = static_cast<int32_t>(LoadLE32(head));
  return true;
}

// Values outside low..high go to the nearer bound with one log line: widthTiles 300 against 256
// becomes 256, logged as "area 0 widthTiles 300 read as 256".
int32_t ClampLogged(int32_t value, int32_t low, int32_t high, const char* path, int area, const char* field) {
  if (value >= low && value <= high) return value;
  int32_t fixed = value < low ? low : high;
  MapLog(path, "area %d %s %d read as %d", area, field, value, fixed);
  return fixed;
}

// Fields follow AreaMap's order: three ints (12 bytes), 65536 tile bytes, 128 line records of 28
// bytes (3584), then lineCount, 69136 bytes in all.
void ParseAreaMap(const uint8_t* bytes, AreaMap& area, const char* path, int index) {
  ByteReader r(bytes, AREA_MAP_BYTES);
  area.reserved = r.S32();
  area.widthTiles = ClampLogged(r.S32(), 0, MAP_TILE_SIDE, path, index, "widthTiles");
  area.heightTiles = ClampLogged(r.S32(), 0, MAP_TILE_SIDE, path, index, "heightTiles");
  r.Bytes(area.tiles, sizeof area.tiles);
  // All 128 line records are parsed whatever lineCount says.
  for (TerrainLine& l : area.lines) {
    l.type = r.U8();
    r.Skip(3);
    l.x1 = r.U32();
    l.y1 = r.U32();
    l.x2 = r.U32();
    l.y2 = r.U32();
    l.angle = r.S32();
    l.group = r.U8();
    l.prevLine = r.U8();
    l.nextLine = r.U8();
    r.Skip(1);
  }
  area.lineCount = ClampLogged(r.S32(), 0, MAX_TERRAIN_LINES, path, index, "lineCount");
}

// Reads 17 of the 20 bytes; the pad bytes keep the zeros of the cleared table.
void ParseEnemyPlacement(const uint8_t* bytes, EnemyPlacement& p) {
  ByteReader r(bytes, ENEMY_PLACEMENT_BYTES);
  p.spawned = r.U8();
  p.kind = r.U8();
  p.trait = r.U8();
  r.Skip(1);
  p.x = r.S32();
  p.y = r.S32();
  p.appearDistance = r.S32();
  p.facing = r.U8();
}

void ParseGimmickPlacement(const uint8_t* bytes, GimmickPlacement& p) {
  ByteReader r(bytes, GIMMICK_PLACEMENT_BYTES);
  p.type = r.U8();
  p.trait = r.U8();
  r.Skip(2);
  p.x = r.S32();
  p.y = r.S32();
  p.facing = r.U8();
}

// A spawn point of an unknown kind never produces an enemy.
void CheckEnemyPlacement(EnemyPlacement& p, const char* path, int area, int index) {
  // A kind 0 with a nonzero appearDistance is logged and reset too, as is any kind above 40;
  // position and trait are kept.
  if (p.kind >= FIRST_ENEMY_KIND && p.kind <= LAST_ENEMY_KIND) return;
  if (p.kind == 0 && p.appearDistance == 0) return;  // an empty record
  MapLog(path, "area %d spawn point %d of kind %d never spawns", area, index, p.kind);
  p.kind = 0;
  p.appearDistance = 0;
}

void MapPath(char (&path)[40], const char* suffix) {
  // Two-digit stage number, then the suffix: stage 3 with "a" gives "MapData\03a.lhm".
  std::snprintf(path, sizeof path, "MapData\\%02d%s.lhm", stageNumber, suffix);
}

// Fills a placement table from an open source (the tables are cleared first).
template <typename Record, typename Parse, typename Check>
void ParsePlacementFile(MapSource& h, const char* path, int recordBytes, Record* table, int32_t* counts, Parse parse,
                        Check check) {
  // areaCount comes from the last area read, so the area file must be read before either placement
  // file.
  const int areas = areaCount < 0 ? 0 : (areaCount > MAX_AREAS ? MAX_AREAS : areaCount);
  for (int a = 0; a < areas; ++a) {
    int32_t count;
    // When the count is missing, this area and every later one keep count 0 from the clear.
    if (!ReadCount(h, count)) {
      MapLog(path, "file ends before the count of area %d", a);
      break;
    }
    // A count of 70 keeps 64: 64 records are read and the other 6 are skipped below, so the next
    // area's count is read from the right offset.
    int32_t keep = ClampLogged(count, 0, MAX_PLACEMENTS, path, a, "placement count");
    int loaded = 0;
    for (; loaded < keep; ++loaded) {
      // A short record is not stored, and counts[a] stops at the records already stored.
      if (ReadUpTo(h, scratch, recordBytes) < recordBytes) break;
      Record& rec = table[a * MAX_PLACEMENTS + loaded];
      parse(scratch, rec);
      check(rec, path, a, loaded);
    }
    counts[a] = loaded;
    if (loaded < keep) {
      MapLog(path, "area %d ends after %d of %d records", a, loaded, count);
      break;
    }
    // The skip length is computed in 64 bits, so a count near the int32 maximum times the record
    // size cannot overflow.
    if (count > keep && !SkipBytes(h, static_cast<int64_t>(count - keep) * recordBytes)) {
      MapLog(path, "file ends inside the skipped records of area %d", a);
      break;
    }
  }
}

template <typename Record, typename Parse, typename Check>
void ReadPlacements(const char* suffix, const uint8_t* data, size_t size, bool fromFile, int recordBytes, Record* table,
                    int32_t* counts, Parse parse, Check check) {
  // Both tables are cleared before the file is opened, so a missing file leaves every area with no
  // placements.
  std::memset(table, 0, sizeof(Record) * MAX_AREAS * MAX_PLACEMENTS);
  std::memset(counts, 0, sizeof(int32_t) * MAX_AREAS);
  char path[40];
  MapPath(path, suffix);
  MapSource src = {0, data, size, 0};
  if (fromFile) {
    src.handle = OpenReadFile(path, 0);
    // A missing placement file is not logged.
    if (!src.handle) return;  // no placements in this stage
  }
  ParsePlacementFile(src, path, recordBytes, table, counts, parse, check);
  if (src.handle) DeleteHandle(src.handle);
}

void NoGimmickCheck(GimmickPlacement&, const char*, int, int) {}

// Fills the area tables from an open source.
void ParseAreaFile(MapSource& h, const char* path) {
  int32_t count = 0;
  if (!ReadCount(h, count)) {
    MapLog(path, "file ends before the area count");
    return;
  }
  int toRead = count;
  // A count of 0 or less reads nothing, leaving area 0 all zero with no lines.
  if (count <= 0) {
    MapLog(path, "area count %d read as 1, area 0 left empty", count);
    toRead = 0;
    areaCount = 1;
  } else {
    // For counts above MAX_AREAS only the first 8 areas are read, and the rest of the file is
    // never read.
    areaCount = count > MAX_AREAS ? MAX_AREAS : count;
    if (count > MAX_AREAS) MapLog(path, "area count %d: only %d areas read", count, MAX_AREAS);
    toRead = areaCount;
  }
  for (int a = 0; a < toRead; ++a) {
    int got = ReadUpTo(h, scratch, AREA_MAP_BYTES);
    // A cut-short area and every later one stay zero, while areaCount keeps the header's count.
    if (got < AREA_MAP_BYTES) {
      MapLog(path, "area %d cut short at %d of %d bytes, left empty", a, got, AREA_MAP_BYTES);
      break;
    }
    ParseAreaMap(scratch, areaMaps[a], path, a);
  }
}

void ReadAreas(const uint8_t* data, size_t size, bool fromFile) {
  std::memset(areaMaps, 0, sizeof areaMaps);
  areaCount = 1;
  char path[40];
  MapPath(path, "");
  MapSource src = {0, data, size, 0};
  if (fromFile) src.handle = OpenReadFile(path, 0);
  // A missing area file parses and logs nothing, leaving one empty area.
  if (!fromFile || src.handle) ParseAreaFile(src, path);
  if (src.handle) DeleteHandle(src.handle);

  // Derived after the read: widthTiles 40 gives mapWidthPx 1280 and mapHalfWidthPx 640.
  currentLineCount = 0;
  mapWidthPx = mapHeightPx = mapHalfWidthPx = 0;
  if (areaNumber >= 0 && areaNumber < MAX_AREAS) {
    const AreaMap& area = areaMaps[areaNumber];
    currentLineCount = area.lineCount;
    mapWidthPx = area.widthTiles * MAP_TILE_SIZE;
    mapHeightPx = area.heightTiles * MAP_TILE_SIZE;
    mapHalfWidthPx = mapWidthPx / 2;
  }
}

}  // namespace

void ReadMapFile() { ReadAreas(nullptr, 0, true); }

void ReadEnemyPlacements() {
  ReadPlacements("a", nullptr, 0, true, ENEMY_PLACEMENT_BYTES, enemyPlacements, enemyPlacementCounts,
                 ParseEnemyPlacement, CheckEnemyPlacement);
}

void ReadGimmickPlacements() {
  ReadPlacements("b", nullptr, 0, true, GIMMICK_PLACEMENT_BYTES, gimmickPlacements, gimmickPlacementCounts,
                 ParseGimmickPlacement, NoGimmickCheck);
}

void ReadMapFileFromMemory(const uint8_t* data, size_t size) { ReadAreas(data, size, false); }

EnemyPlacement* SpawnPointAt(long long point) {
  // Point 999 and any point from 64 up give nullptr; a point within the table is returned even
  // past the area's loaded count.
  if (areaNumber < 0 || areaNumber >= MAX_AREAS || point < 0 || point >= MAX_PLACEMENTS) return nullptr;
  return &enemyPlacements[areaNumber * MAX_PLACEMENTS + point];
}

// Same clearing, checks and logged path as ReadEnemyPlacements, with data as the source.
void ReadEnemyPlacementsFromMemory(const uint8_t* data, size_t size) {
  ReadPlacements("a", data, size, false, ENEMY_PLACEMENT_BYTES, enemyPlacements, enemyPlacementCounts,
                 ParseEnemyPlacement, CheckEnemyPlacement);
}

void ReadGimmickPlacementsFromMemory(const uint8_t* data, size_t size) {
  ReadPlacements("b", data, size, false, GIMMICK_PLACEMENT_BYTES, gimmickPlacements, gimmickPlacementCounts,
                 ParseGimmickPlacement, NoGimmickCheck);
}
