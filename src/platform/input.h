// Keyboard and pad input. Keys are numbered by the standard PC scan codes
// (1 Escape, 44 Z, 63 F5, 183 SysRq, 200 Up, 203 Left, 205 Right, 208 Down...).
// Pad bits: down 1, left 2, right 4, up 8, buttons 0x10 .. 0x80000.
#pragma once

#include <cstdint>

constexpr int PAD_INPUT_PAD1 = 1;           // pad 1 only
constexpr int PAD_INPUT_KEY_PAD1 = 0x1001;  // pad 1 plus the mapped keyboard keys
constexpr uint32_t PAD_BIT_DOWN = 0x1, PAD_BIT_LEFT = 0x2, PAD_BIT_RIGHT = 0x4, PAD_BIT_UP = 0x8;

// 1 while the key is down, else 0 (also for codes outside 0..255).
int IsKeyDown(int keyCode);

// Fills states[256] indexed by key code, non-zero = down. Returns 0.
int GetAllKeyStates(uint8_t* states);

// The pad bits held now; kind 0x1001 adds the keyboard keys mapped onto bits.
uint32_t GetPadInputBits(int kind);

// Replaces the list of keys that set one pad bit in GetPadInputBits (0x1001);
// a key of -1 is no key. Returns 0, or -1 for a mask that is not one bit.
int MapPadBitToKeys(int kind, uint32_t bit, int key1, int key2, int key3, int key4);

// 1 while the game's window has the focus.
int IsWindowActive();

// Scripted input, for tests and headless runs: keys and pad bits set here
// count as held until changed. ClearScriptedInput releases everything.
void SetScriptedKey(int keyCode, int down);
void SetScriptedPadBits(uint32_t bits);
void SetScriptedWindowActive(int active);
void ClearScriptedInput();

// Forgets every key-to-bit mapping (start-up applies the bindings afresh).
void ClearPadKeyMappings();
