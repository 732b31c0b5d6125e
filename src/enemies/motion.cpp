// Motion records of the enemy kinds: the lookups every enemy routine reads its
// header and frame through, the writers the kinds' fillers use and the body
// rows several kinds share.
#include <cstring>

#include "common/slots.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "player/player.h"

namespace {

// An all-zero header and frame that the lookups hand back whenever a kind, slot, action or frame
// has no entry, so callers always get a valid reference and never a null.
constexpr MotionHeader kNoHeader{};
constexpr MotionFrame kNoFrame{};

// The slot's tables of `kind`, or nullptr for a kind outside the table.
const int32_t* SlotOfKind(int kind) { return SlotAt(kindMotionSlot, kind); }

}  // namespace

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------

const MotionHeader& KindMotionHeader(int kind, int action) {
  // Goes kind to motion slot through kindMotionSlot, then to that slot's headers, then to the
  // action; if any step finds no entry, the result is kNoHeader.
  const int32_t* slot = SlotOfKind(kind);
  if (slot == nullptr) return kNoHeader;
  auto* headers = SlotAt(enemyMotionHeaders, *slot);
  if (headers == nullptr) return kNoHeader;
  const MotionHeader* header = SlotAt(*headers, action);
  return header != nullptr ? *header : kNoHeader;
}

// Same chain as the header lookup with one more level for the frame index; any missing step yields
// kNoFrame.
const MotionFrame& KindMotionFrame(int kind, int action, int frame) {
  const int32_t* slot = SlotOfKind(kind);
  if (slot == nullptr) return kNoFrame;
  auto* actions = SlotAt(enemyMotionFrames, *slot);
  if (actions == nullptr) return kNoFrame;
  auto* frames = SlotAt(*actions, action);
  if (frames == nullptr) return kNoFrame;
  const MotionFrame* record = SlotAt(*frames, frame);
  return record != nullptr ? *record : kNoFrame;
}

const MotionHeader& MotionHeaderOf(const EnemySlot& enemy) { return KindMotionHeader(enemy.kind, enemy.action); }

const MotionFrame& MotionFrameOf(const EnemySlot& enemy) {
  return KindMotionFrame(enemy.kind, enemy.action, enemy.frame);
}

// An attack object reads the tables of its owner's kind, so it still resolves after the owner's
// slot is reused by another enemy.
const MotionHeader& MotionHeaderOf(const AttackObject& object) {
  return KindMotionHeader(object.ownerKind, object.action);
}

// Uses the frame the object was spawned on, not the owner's current frame.
const MotionFrame& MotionFrameOf(const AttackObject& object) {
  return KindMotionFrame(object.ownerKind, object.action, object.spawnFrame);
}

// ---------------------------------------------------------------------------
// Writers
// ---------------------------------------------------------------------------

void WriteMotionHeaders(int slot, const MotionHeaderRow* rows, std::size_t count) {
  auto* headers = SlotAt(enemyMotionHeaders, slot);
  if (headers == nullptr) return;
  // Zeroing first makes every action the rows don't name read as all zero; if two rows name the
  // same action, the later one wins.
  std::memset(*headers, 0, sizeof *headers);
  for (std::size_t i = 0; i < count; ++i) {
    MotionHeader* header = SlotAt(*headers, rows[i].action);
    if (header != nullptr) *header = rows[i].header;
  }
}

void WriteMotionFrames(int slot, const MotionFrameRun* runs, std::size_t count) {
  auto* actions = SlotAt(enemyMotionFrames, slot);
  if (actions == nullptr) return;
  // Cleared the same way; each run then copies one frame into firstFrame .. firstFrame + count -
  // 1, e.g. {7, 1, 4, f} fills frames 1, 2, 3 and 4 of action 7.
  std::memset(*actions, 0, sizeof *actions);
  for (std::size_t i = 0; i < count; ++i) {
    auto* frames = SlotAt(*actions, runs[i].action);
    if (frames == nullptr) continue;
    for (int k = 0; k < runs[i].count; ++k) {
      MotionFrame* frame = SlotAt(*frames, runs[i].firstFrame + k);
      if (frame != nullptr) *frame = runs[i].frame;
    }
  }
}

// ---------------------------------------------------------------------------
// Body rows shared by the fuzzballs and kinds 26..28
// ---------------------------------------------------------------------------

namespace {

// A sheet of `frames` cells in one row, in "Resource".
constexpr MotionHeader BodySheet(uint8_t frames) {
  // All cells sit in a single row, so the column count equals the frame count.
  MotionHeader h{};
  h.folder = 0;
  h.frameCount = frames;
  h.sheetColumns = frames;
  h.sheetRows = 1;
  return h;
}
// One tick, 48 x 48 cell, pivot (24, 24).
constexpr MotionFrame BodyFrame() {
  MotionFrame f{};
  f.duration = 1;
  f.cellWidth = 48;
  f.cellHeight = 48;
  f.pivotX = 24;
  f.pivotY = 24;
  return f;
}
// Built once at compile time and copied into every run below.
constexpr MotionFrame kBodyFrame = BodyFrame();

}  // namespace

const MotionHeaderRow kBodyRowHeaders[6] = {
    {0, BodySheet(6)}, {1, BodySheet(6)}, {2, BodySheet(6)}, {3, BodySheet(1)}, {4, BodySheet(1)}, {5, BodySheet(1)},
};

const MotionFrameRun kBodyRowFrames[6] = {
    {0, 0, 6, kBodyFrame}, {1, 0, 6, kBodyFrame}, {2, 0, 6, kBodyFrame},
    {3, 0, 1, kBodyFrame}, {4, 0, 1, kBodyFrame}, {5, 0, 1, kBodyFrame},
};
