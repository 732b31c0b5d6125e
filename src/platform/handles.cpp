/*
 * Keeps one fixed table of slots that maps 32-bit handle values to objects tagged with a kind.
 * RegisterHandle takes a never-used slot while any remain and only then recycles freed ones from a
 * stack, bumping the slot's 11-bit generation so that an old value for a reused slot no longer
 * resolves. Every operation goes through Resolve, which checks the index range, that the slot is
 * in use and the generation. ReleaseHandle frees the entry and then calls its kind's deleter, and
 * per-kind live counts let ReleaseAllHandles stop scanning early.
 */
#include "platform/handles.h"

#include <atomic>

namespace {

// Low 20 bits: slot index (1-based); bits 20..30: generation.
constexpr int kIndexBits = 20;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
// Eleven bits put the highest generation bit at bit 30, so a handle never sets bit 31 and stays
// positive as an int32_t.
constexpr uint32_t kGenerationMask = 0x7FF;
constexpr int kSlotCount = 1 << 18;  // 262,143 usable slots (index 0 is never used)

struct Entry {
  void* object = nullptr;
  uint16_t generation = 0;
  HandleKind kind = HandleKind::Free;
  std::atomic<bool> pending{false};
};

struct Table {
  Entry entries[kSlotCount];
  uint32_t freeList[kSlotCount] = {};
  int freeCount = 0;
  int freshUsed = 0;  // slots ever used; the next never-used one is freshUsed + 1 (all zero: .bss)
  HandleDeleter deleters[static_cast<int>(HandleKind::Count)] = {};
  int live[static_cast<int>(HandleKind::Count)] = {};
};

// Zero-initialised static storage, never destroyed (its destructor is
// trivial): objects still registered at exit stay reachable through it, and
// no static destructor can meet a destroyed table. Its pages are touched only
// as slots are used, so start-up does not write all 5 MB of it.
constinit Table g_handleTable;

Table& GetTable() { return g_handleTable; }

// Example: 0x00300005 gives index 5 and generation 3, and resolves only while slot 5 is in use
// with generation 3. Zero and negative values, including -1, fail at once.
Entry* Resolve(Handle h) {
  if (h <= 0) return nullptr;
  const uint32_t index = static_cast<uint32_t>(h) & kIndexMask;
  const uint32_t generation = (static_cast<uint32_t>(h) >> kIndexBits) & kGenerationMask;
  if (index == 0 || index >= static_cast<uint32_t>(kSlotCount)) return nullptr;
  Entry& e = GetTable().entries[index];
  if (e.kind == HandleKind::Free || e.generation != generation) return nullptr;
  return &e;
}

}  // namespace

void SetHandleDeleter(HandleKind kind, HandleDeleter deleter) { GetTable().deleters[static_cast<int>(kind)] = deleter; }

Handle RegisterHandle(HandleKind kind, void* object) {
  if (kind == HandleKind::Free || kind >= HandleKind::Count) return -1;
  Table& t = GetTable();
  uint32_t index;
  // A freed index waits until every fresh slot up to kSlotCount - 1 has been used.
  if (t.freshUsed + 1 < kSlotCount) {
    index = static_cast<uint32_t>(++t.freshUsed);
  } else if (t.freeCount > 0) {
    index = t.freeList[--t.freeCount];
  } else {
    return -1;
  }
  Entry& e = t.entries[index];
  // The generation wraps within 11 bits and skips 0, so 0x7FF becomes 1.
  e.generation = static_cast<uint16_t>((e.generation + 1) & kGenerationMask);
  if (e.generation == 0) e.generation = 1;
  e.kind = kind;
  e.object = object;
  e.pending.store(false, std::memory_order_relaxed);
  t.live[static_cast<int>(kind)]++;
  return static_cast<Handle>((static_cast<uint32_t>(e.generation) << kIndexBits) | index);
}

void* LookupHandle(Handle h, HandleKind kind) {
  Entry* e = Resolve(h);
  return (e && e->kind == kind) ? e->object : nullptr;
}

void* LookupHandle(Handle h, HandleKind kind, HandleKind other) {
  Entry* e = Resolve(h);
  return (e && (e->kind == kind || e->kind == other)) ? e->object : nullptr;
}

HandleKind GetHandleKind(Handle h) {
  Entry* e = Resolve(h);
  return e ? e->kind : HandleKind::Free;
}

bool ReleaseHandle(Handle h) {
  Entry* e = Resolve(h);
  if (!e) return false;
  Table& t = GetTable();
  const HandleKind kind = e->kind;
  void* object = e->object;
  // The entry is freed and its index pushed before the deleter runs, so the deleter already sees
  // this handle as dead.
  e->kind = HandleKind::Free;
  e->object = nullptr;
  e->pending.store(false, std::memory_order_relaxed);
  t.live[static_cast<int>(kind)]--;
  t.freeList[t.freeCount++] = static_cast<uint32_t>(h) & kIndexMask;
  if (HandleDeleter d = t.deleters[static_cast<int>(kind)]) d(object);
  return true;
}

void ReleaseAllHandles(HandleKind kind) {
  Table& t = GetTable();
  // Each live handle is rebuilt from its slot's index and generation; the scan ends once the
  // kind's live count reaches zero.
  for (int i = 1; i <= t.freshUsed && t.live[static_cast<int>(kind)] > 0; ++i) {
    Entry& e = t.entries[i];
    if (e.kind != kind) continue;
    ReleaseHandle(static_cast<Handle>((static_cast<uint32_t>(e.generation) << kIndexBits) | i));
  }
}

void SetHandlePending(Handle h, bool pending) {
  // The release store pairs with the acquire load in IsHandlePending, so writes a loader makes
  // before clearing the flag are visible to a thread that sees it cleared.
  if (Entry* e = Resolve(h)) e->pending.store(pending, std::memory_order_release);
}

bool IsHandlePending(Handle h) {
  Entry* e = Resolve(h);
  return e && e->pending.load(std::memory_order_acquire);
}

void SetHandleObject(Handle h, void* object) {
  if (Entry* e = Resolve(h)) e->object = object;
}

int CountLiveHandles(HandleKind kind) {
  if (kind >= HandleKind::Count) return 0;
  return GetTable().live[static_cast<int>(kind)];
}
