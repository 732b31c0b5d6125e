// Slot references: an index into one of the game's fixed tables, kept in a
// record or a global (an owner slot, a target, a tracked enemy, a spawn point).
//
// 999 means "none" in every slot reference, and so does any value outside the
// table it names: a rule that needs the referenced record is skipped. A search
// that finds nothing stores NO_SLOT (never 9999). Each table's owner header
// has one helper that turns a reference into the record or nullptr
// (EnemyAt, TrackedEnemy, AttackObjectAt, GimmickAt, EffectAt,
// AmbientParticleAt, SpawnPointAt); read referenced records only through them.
#pragma once

#include <cstddef>

constexpr int NO_SLOT = 999;

// &table[index] when index lies inside the table, else nullptr.
template <typename T, std::size_t N>
constexpr T* SlotAt(T (&table)[N], long long index) {
  return index >= 0 && index < static_cast<long long>(N) ? &table[index] : nullptr;
}
