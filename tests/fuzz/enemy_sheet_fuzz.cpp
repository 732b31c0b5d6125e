// Feeds arbitrary bytes to the enemy sheet cutting as the sheet file of every
// action, with the grid claimed by the input, then releases the slot: no read
// or write outside the tables and no image handle left behind.
//
// Input: byte 0 frameCount, byte 1 columns, byte 2 rows, bytes 3-4 and 5-6 the
// frame-0 cell width and height (little-endian), byte 7 the motion slot (low
// four bits), how many actions have a sheet (next two bits, 1..4) and whether
// a later action has one after a gap (top bit), byte 8 the folder of the
// second action, byte 9 picks the kind; the rest is the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "archive/file_access.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "platform/handles.h"
#include "platform/log.h"
#include "stage/resources.h"

namespace {

constexpr size_t kHeaderBytes = 10;
constexpr size_t kMaxFileBytes = 1 << 16;

const uint8_t* fileData = nullptr;
size_t fileSize = 0;
size_t filePos = 0;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Every path opens the input's file.
FileStream MemOpen(const char*, int, int) {
  filePos = 0;
  return 1;
}
int MemClose(FileStream) { return 0; }
uint64_t MemTell(FileStream) { return filePos; }
int MemSeek(FileStream, int64_t offset, int origin) {
  const int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<int64_t>(filePos) : static_cast<int64_t>(fileSize);
  const int64_t to = base + offset;
  if (to < 0 || to > static_cast<int64_t>(fileSize)) return -1;
  filePos = static_cast<size_t>(to);
  return 0;
}
size_t MemRead(void* buf, size_t size, size_t count, FileStream) {
  if (size == 0) return 0;
  const size_t n = std::min(count, (fileSize - filePos) / size);
  std::memcpy(buf, fileData + filePos, n * size);
  filePos += n * size;
  return n;
}
int MemEof(FileStream) { return filePos >= fileSize ? -1 : 0; }
int MemIdle(FileStream) { return 1; }

const uint8_t kFolderKinds[] = {KIND_FUZZBALL_WHITE, KIND_RABBIT,      KIND_FAIRY_VETERAN_2, KIND_OGRE,
                                KIND_STORY_ZUR,      KIND_BOSS_STAGE5, KIND_STORY_N_LEP,     KIND_GHOST_WHITE};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetLogToStderr(0);
  FileAccessOps ops = GetPlainFileAccessOps();
  ops.open = MemOpen;
  ops.close = MemClose;
  ops.tell = MemTell;
  ops.seek = MemSeek;
  ops.read = MemRead;
  ops.eof = MemEof;
  ops.idleCheck = MemIdle;
  SetFileAccessOps(&ops);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes || size - kHeaderBytes > kMaxFileBytes) return 0;
  fileData = data + kHeaderBytes;
  fileSize = size - kHeaderBytes;

  MotionHeader header{};
  header.frameCount = data[0];
  header.sheetColumns = data[1];
  header.sheetRows = data[2];
  MotionFrame frame0{};
  frame0.cellWidth = static_cast<uint16_t>(data[3] | data[4] << 8);
  frame0.cellHeight = static_cast<uint16_t>(data[5] | data[6] << 8);
  const int slot = data[7] & 15;
  const int actions = 1 + ((data[7] >> 4) & 3);
  const bool afterGap = data[7] & 0x80;
  const int kind = kFolderKinds[data[9] % std::size(kFolderKinds)];

  MotionHeaderRow headers[6];
  MotionFrameRun frames[6];
  int rows = 0;
  for (int a = 0; a < actions; ++a, ++rows) {
    headers[rows] = {static_cast<uint8_t>(a), header};
    if (a == 1) headers[rows].header.folder = data[8];
    frames[rows] = {static_cast<uint8_t>(a), 0, 1, frame0};
  }
  if (afterGap) {  // never cut: the action before it has no cell in frame 0
    headers[rows] = {static_cast<uint8_t>(actions + 1), header};
    frames[rows] = {static_cast<uint8_t>(actions + 1), 0, 1, frame0};
    ++rows;
  }
  WriteMotionHeaders(slot, headers, rows);
  WriteMotionFrames(slot, frames, rows);

  const int before = CountLiveHandles(HandleKind::Image);
  CutMotionSlotSheets(slot, kind);
  const int cells = std::min<int>(header.frameCount, ENEMY_SHEET_FRAMES);
  for (int a = 0; a < MOTION_ACTIONS; ++a) {
    for (int c = 0; c < ENEMY_SHEET_FRAMES; ++c) {
      const ImageEntry& e = enemySheetImages[slot][a][c];
      // Only the cut actions' first cells hold images, each of the cell size.
      if (e.handle == NO_IMAGE) continue;
      Check(KindSheetFolder(kind) != nullptr && a < actions && c < cells);
      Check(e.width == frame0.cellWidth && e.height == frame0.cellHeight);
    }
  }
  DeleteImageEntries(&enemySheetImages[slot][0][0], ENEMY_SHEET_ACTIONS * ENEMY_SHEET_FRAMES);
  Check(CountLiveHandles(HandleKind::Image) == before);
  return 0;
}
