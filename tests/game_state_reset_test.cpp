// ResetGameState puts every global of the game back to its start value. The
// list of globals is made from the game library's objects when this program
// is linked (game_state_symbols.cmake): each one is overwritten with a
// pattern, the reset runs, and every global whose bytes differ from what the
// program started with is named. A global added without its line in its
// file's reset fails here, and so does a reset that puts back another value
// than the initializer's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "player/player.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAME_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GAME_ASAN 1
#endif
#ifdef GAME_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

struct Global {
  uint8_t* at;
  size_t size;
  std::string name;
  std::vector<uint8_t> start;
};

// Under AddressSanitizer a global's symbol also covers the poisoned zone
// after it: only the global's own bytes are read and written.
bool Usable(const uint8_t* p) {
#ifdef GAME_ASAN
  return __asan_address_is_poisoned(p) == 0;
#else
  (void)p;
  return true;
#endif
}

__attribute__((no_sanitize("address"))) void Read(const Global& g, std::vector<uint8_t>& bytes) {
  bytes.assign(g.size, 0);
  for (size_t i = 0; i < g.size; ++i)
    if (Usable(g.at + i)) bytes[i] = g.at[i];
}

__attribute__((no_sanitize("address"))) void Fill(const Global& g, uint8_t pattern) {
  for (size_t i = 0; i < g.size; ++i)
    if (Usable(g.at + i)) g.at[i] = pattern;
}

// The globals of the list, where this run of the program holds them.
std::vector<Global> LoadGlobals() {
  std::vector<Global> out;
  std::ifstream in(GAME_STATE_SYMBOLS);
  std::string line;
  if (!std::getline(in, line)) return out;
  const uintptr_t loadBias = reinterpret_cast<uintptr_t>(&ResetGameState) - std::stoull(line, nullptr, 16);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string address, size;
    fields >> address >> size;
    Global g;
    g.at = reinterpret_cast<uint8_t*>(loadBias + std::stoull(address, nullptr, 16));
    g.size = std::stoull(size, nullptr, 16);
    std::getline(fields >> std::ws, g.name);
    out.push_back(std::move(g));
  }
  return out;
}

TEST(GameStateReset, PutsEveryGlobalBackToItsStartValue) {
  // Nothing of the game has run yet: the bytes now are the start values.
  std::vector<Global> globals = LoadGlobals();
  for (Global& g : globals) Read(g, g.start);

  // The list is the game's: its main tables are on it.
  ASSERT_GT(globals.size(), 300u) << "read from " << GAME_STATE_SYMBOLS;
  const auto listed = [&](const void* p) {
    for (const Global& g : globals)
      if (g.at == p) return true;
    return false;
  };
  EXPECT_TRUE(listed(&player));
  EXPECT_TRUE(listed(&gameState));

  // Two patterns, so that no global passes by holding one of them at start.
  for (const uint8_t pattern : {uint8_t{0xA5}, uint8_t{0x5A}}) {
    for (const Global& g : globals) Fill(g, pattern);
    ResetGameState();
    std::vector<uint8_t> now;
    std::string missed;
    for (const Global& g : globals) {
      Read(g, now);
      if (now != g.start) missed += "  " + g.name + "\n";
    }
    EXPECT_TRUE(missed.empty()) << "not back to the start value after ResetGameState (add each to the reset "
                                   "beside its definition):\n"
                                << missed;
  }
}

}  // namespace
