// Map-file writer: the same field order as the readers, little-endian.
#include "writers/map_writer.h"

#include <cstdio>
#include <filesystem>

#include "common/bytes.h"

namespace {

// Writes one area in reader order: three 32-bit header fields, the tile bytes, then every slot of
// `lines` (not just the first lineCount), and the count last. Each line is 28 bytes: type, 3 zero
// bytes, five 32-bit values, three index bytes and 1 zero byte. EncodeAreaMapFile sizes its buffer
// as AREA_MAP_BYTES per area, so any field added here must be counted there too.
void PutAreaMap(ByteWriter& w, const AreaMap& a) {
  w.S32(a.reserved);
  w.S32(a.widthTiles);
  w.S32(a.heightTiles);
  w.Bytes(a.tiles, sizeof a.tiles);
  for (const TerrainLine& l : a.lines) {
    w.U8(l.type);
    w.Zeros(3);
    w.U32(l.x1);
    w.U32(l.y1);
    w.U32(l.x2);
    w.U32(l.y2);
    w.S32(l.angle);
    w.U8(l.group);
    w.U8(l.prevLine);
    w.U8(l.nextLine);
    w.Zeros(1);
  }
  w.S32(a.lineCount);
}

// An enemy record is 20 bytes: 3 bytes, 1 pad, three 32-bit values, facing and 3 pads.
// EncodePlacements reserves sizeof(Record) per record, so the padding here must bring the record
// to exactly that size.
void PutPlacement(ByteWriter& w, const EnemyPlacement& p) {
  w.U8(p.spawned);
  w.U8(p.kind);
  w.U8(p.trait);
  w.Zeros(1);
  w.S32(p.x);
  w.S32(p.y);
  w.S32(p.appearDistance);
  w.U8(p.facing);
  w.Zeros(3);
}

// A gimmick record is 16 bytes: type, trait, 2 pads, x, y, facing and 3 pads, matching
// sizeof(GimmickPlacement) as EncodePlacements expects.
void PutPlacement(ByteWriter& w, const GimmickPlacement& p) {
  w.U8(p.type);
  w.U8(p.trait);
  w.Zeros(2);
  w.S32(p.x);
  w.S32(p.y);
  w.U8(p.facing);
  w.Zeros(3);
}

// Each area becomes its 32-bit record count followed by its records, with no upper limit. For
// example, areas of 3 and 0 records give 4 + 3·sizeof(Record) + 4 bytes.
template <typename Record>
std::vector<uint8_t> EncodePlacements(const std::vector<std::vector<Record>>& areas) {
  size_t size = 0;
  for (const auto& area : areas) size += 4 + area.size() * sizeof(Record);
  std::vector<uint8_t> out(size);
  ByteWriter w(out.data(), out.size());
  for (const auto& area : areas) {
    w.S32(static_cast<int32_t>(area.size()));
    for (const Record& p : area) PutPlacement(w, p);
  }
  return out;
}

}  // namespace

// A negative record count writes no areas. countField is written separately from `records`, so a
// file can claim a different count: records 2 with countField 5 gives 4 + 2·AREA_MAP_BYTES bytes
// that claim 5 areas.
std::vector<uint8_t> EncodeAreaMapFile(const AreaMap* areas, int records, int32_t countField) {
  if (records < 0) records = 0;
  std::vector<uint8_t> out(4 + static_cast<size_t>(records) * AREA_MAP_BYTES);
  ByteWriter w(out.data(), out.size());
  w.S32(countField);
  for (int i = 0; i < records; ++i) PutAreaMap(w, areas[i]);
  return out;
}

std::vector<uint8_t> EncodeEnemyPlacementFile(const std::vector<std::vector<EnemyPlacement>>& areas) {
  return EncodePlacements(areas);
}

std::vector<uint8_t> EncodeGimmickPlacementFile(const std::vector<std::vector<GimmickPlacement>>& areas) {
  return EncodePlacements(areas);
}

int AddTerrainLine(AreaMap& area, uint8_t type, uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2, int32_t angle,
                   uint8_t group, uint8_t prevLine, uint8_t nextLine) {
  // A corrupt negative count also refuses. The slot is reset first so fields from an earlier use
  // do not carry over.
  if (area.lineCount < 0 || area.lineCount >= MAX_TERRAIN_LINES) return -1;
  TerrainLine& l = area.lines[area.lineCount];
  l = TerrainLine{};
  l.type = type;
  l.x1 = x1;
  l.y1 = y1;
  l.x2 = x2;
  l.y2 = y2;
  l.angle = angle;
  l.group = group;
  l.prevLine = prevLine;
  l.nextLine = nextLine;
  // Returns the index before the increment, so the first line gets 0.
  return area.lineCount++;
}

// Each int argument other than x and y is narrowed to one byte, so a value outside 0..255 wraps.
GimmickPlacement MakeGimmickPlacement(int type, int x, int y, int trait, int facing) {
  GimmickPlacement p{};
  p.type = static_cast<uint8_t>(type);
  p.x = x;
  p.y = y;
  p.trait = static_cast<uint8_t>(trait);
  p.facing = static_cast<uint8_t>(facing);
  return p;
}

std::string MapFilePath(const std::string& folder, int stage, const char* suffix) {
  char name[32];
  // %02d pads the stage to two digits: stage 3 with suffix "a" gives "MapData/03a.lhm". A null
  // suffix acts like "". The 32-byte buffer cuts off a long suffix.
  std::snprintf(name, sizeof name, "MapData/%02d%s.lhm", stage, suffix ? suffix : "");
  return folder.empty() ? std::string(name) : folder + "/" + name;
}

bool WriteMapFile(const std::string& plainPath, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  std::filesystem::path p(plainPath);
  // Errors from creating the folders are kept in ec and ignored; a missing folder then shows up as
  // an fopen failure.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::FILE* f = std::fopen(plainPath.c_str(), "wb");
  if (!f) return false;
  // Empty input skips fwrite. The result is true only if the whole write succeeded and fclose
  // succeeded as well.
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}
