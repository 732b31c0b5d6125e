/*
 * Turns SDL input into the game's codes: SDL scancodes become PC scan codes, and one game
 * controller plus keys mapped to pad bits become a 20-bit pad word. Key and window-focus state
 * live in one static InputState, where physical keys set by events and scripted keys set by tests
 * are kept apart and a key counts as held when either array holds it. Losing focus clears only the
 * physical keys. At most one controller is open; a removal event closes it and opens another
 * attached one.
 */
#include "platform/input.h"

#include <SDL.h>

#include <cstring>

#include "platform/input_backend.h"

namespace {

// SDL scancode -> PC scan code (extended keys carry 0x80).
struct KeyPair {
  SDL_Scancode scancode;
  uint8_t code;
};
// Looked up by a linear scan; two SDL scancodes can give the same code, e.g. BACKSLASH and
// NONUSHASH both give 43, so the mapping cannot be reversed.
constexpr KeyPair kKeyTable[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_NONUSHASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_F13, 100},
    {SDL_SCANCODE_F14, 101},
    {SDL_SCANCODE_F15, 102},
    {SDL_SCANCODE_INTERNATIONAL2, 112},
    {SDL_SCANCODE_INTERNATIONAL1, 115},
    {SDL_SCANCODE_INTERNATIONAL4, 121},
    {SDL_SCANCODE_INTERNATIONAL5, 123},
    {SDL_SCANCODE_INTERNATIONAL3, 125},
    {SDL_SCANCODE_KP_EQUALS, 141},
    {SDL_SCANCODE_KP_ENTER, 156},
    {SDL_SCANCODE_RCTRL, 157},
    {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_PRINTSCREEN, 183},
    {SDL_SCANCODE_SYSREQ, 183},
    {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_PAUSE, 197},
    {SDL_SCANCODE_HOME, 199},
    {SDL_SCANCODE_UP, 200},
    {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, 203},
    {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207},
    {SDL_SCANCODE_DOWN, 208},
    {SDL_SCANCODE_PAGEDOWN, 209},
    {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211},
    {SDL_SCANCODE_LGUI, 219},
    {SDL_SCANCODE_RGUI, 220},
    {SDL_SCANCODE_APPLICATION, 221},
};

// Pad bits of the controller buttons: the four directions, then buttons 1..12.
struct ButtonBit {
  SDL_GameControllerButton button;
  uint32_t bit;
};
// 0x1000 and 0x2000 are absent because ControllerBits sets them from the triggers; the four
// directions are also set from the left stick.
constexpr ButtonBit kButtonBits[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_BIT_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_BIT_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_BIT_RIGHT},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_BIT_UP},
    {SDL_CONTROLLER_BUTTON_A, 0x10},
    {SDL_CONTROLLER_BUTTON_B, 0x20},
    {SDL_CONTROLLER_BUTTON_X, 0x40},
    {SDL_CONTROLLER_BUTTON_Y, 0x80},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x100},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x200},
    {SDL_CONTROLLER_BUTTON_START, 0x400},
    {SDL_CONTROLLER_BUTTON_BACK, 0x800},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x4000},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x8000},
};
constexpr int kStickThreshold = 16000;  // of 32767
constexpr int kTriggerThreshold = 8000;

// One keyMap row per bit, so only bits 0x1 through 0x80000 can be mapped to keys.
constexpr int kPadBitCount = 20;  // 0x1 .. 0x80000
constexpr int kKeysPerBit = 4;

struct InputState {
  uint8_t physicalKeys[256];
  uint8_t scriptedKeys[256];
  uint32_t scriptedPadBits;
  // -1 makes IsWindowActive follow the real focus; 0 or 1 overrides it.
  int scriptedActive;  // -1: not scripted
  bool focused;
  // Up to four key codes per pad bit; -1 marks an empty slot, because 0 is a valid index into the
  // key arrays.
  int16_t keyMap[kPadBitCount][kKeysPerBit];
  SDL_GameController* controller;
  int controllerId;
};

// Everything starts zeroed, then the fields whose empty value is -1 or true are set.
InputState state = [] {
  InputState s{};
  s.scriptedActive = -1;
  s.focused = true;
  s.controllerId = -1;
  for (auto& keys : s.keyMap)
    for (int16_t& k : keys) k = -1;
  return s;
}();

bool KeyHeld(int code) {
  // Codes outside 0..255 count as not held, so callers may pass any int.
  if (code < 0 || code > 255) return false;
  return state.physicalKeys[code] != 0 || state.scriptedKeys[code] != 0;
}

int BitIndex(uint32_t bit) {
  // Only a single-bit value has an index: 0x20 gives 5, 0x30 gives -1, and 0x100000 gives 20,
  // which is past the last row and so -1.
  if (bit == 0 || (bit & (bit - 1)) != 0) return -1;
  int index = __builtin_ctz(bit);
  return index < kPadBitCount ? index : -1;
}

uint32_t ControllerBits() {
  SDL_GameController* pad = state.controller;
  if (!pad) return 0;
  uint32_t bits = 0;
  for (const ButtonBit& b : kButtonBits)
    if (SDL_GameControllerGetButton(pad, b.button)) bits |= b.bit;
  const int x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  const int y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  // SDL reports up as a negative Y, so y = -20000 sets PAD_BIT_UP; the stick and the d-pad are
  // ORed together.
  if (x < -kStickThreshold) bits |= PAD_BIT_LEFT;
  if (x > kStickThreshold) bits |= PAD_BIT_RIGHT;
  if (y < -kStickThreshold) bits |= PAD_BIT_UP;
  if (y > kStickThreshold) bits |= PAD_BIT_DOWN;
  if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerThreshold) bits |= 0x1000;
  if (SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerThreshold) bits |= 0x2000;
  return bits;
}

}  // namespace

int PcKeyCodeFromScancode(int scancode) {
  for (const KeyPair& k : kKeyTable)
    if (k.scancode == scancode) return k.code;
  // Unknown scancodes give 0.
  return 0;
}

void InputSetPhysicalKey(int keyCode, bool down) {
  // Code 0 and out-of-range codes are ignored.
  if (keyCode > 0 && keyCode < 256) state.physicalKeys[keyCode] = down ? 1 : 0;
}

void InputSetFocus(bool focused) {
  state.focused = focused;
  // A key let go while the window is unfocused sends no event to this code, so clearing the
  // physical keys here keeps it from staying held; scripted keys are kept.
  if (!focused) InputReleaseAllPhysical();
}

void InputReleaseAllPhysical() { std::memset(state.physicalKeys, 0, sizeof state.physicalKeys); }

void InputOpenControllers() {
  // The loop stops as soon as one controller opens.
  for (int i = 0; i < SDL_NumJoysticks() && !state.controller; ++i) InputControllerAdded(i);
}

void InputControllerAdded(int deviceIndex) {
  if (state.controller || !SDL_IsGameController(deviceIndex)) return;
  state.controller = SDL_GameControllerOpen(deviceIndex);
  // Removal events name the joystick instance ID, not the device index, so the ID is kept to match
  // them.
  if (state.controller) state.controllerId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(state.controller));
}

void InputControllerRemoved(int instanceId) {
  if (!state.controller || instanceId != state.controllerId) return;
  SDL_GameControllerClose(state.controller);
  state.controller = nullptr;
  state.controllerId = -1;
  // Another controller that is already attached takes over.
  InputOpenControllers();
}

void InputCloseControllers() {
  if (state.controller) SDL_GameControllerClose(state.controller);
  state.controller = nullptr;
  state.controllerId = -1;
}

int IsKeyDown(int keyCode) { return KeyHeld(keyCode) ? 1 : 0; }

int GetAllKeyStates(uint8_t* states) {
  if (!states) return -1;
  // Always fills all 256 entries; -1 only for a null buffer.
  for (int i = 0; i < 256; ++i) states[i] = KeyHeld(i) ? 1 : 0;
  return 0;
}

uint32_t GetPadInputBits(int kind) {
  uint32_t bits = 0;
  // PAD_INPUT_PAD1 brings in the controller and the scripted bits, and 0x1000 brings in the key
  // mappings. Example: with keyMap[4] holding 28 and key 28 held, bit 0x10 is set.
  if (kind & PAD_INPUT_PAD1) bits |= ControllerBits() | state.scriptedPadBits;
  if (kind & 0x1000) {
    for (int b = 0; b < kPadBitCount; ++b)
      for (int k = 0; k < kKeysPerBit; ++k)
        if (state.keyMap[b][k] >= 0 && KeyHeld(state.keyMap[b][k])) {
          bits |= 1u << b;
          // One held key is enough to set the bit; the rest of the row is skipped.
          break;
        }
  }
  return bits;
}

// The first argument is ignored. All four slots are replaced, and any code outside 0..255 is
// stored as -1, which clears that slot.
int MapPadBitToKeys(int, uint32_t bit, int key1, int key2, int key3, int key4) {
  const int index = BitIndex(bit);
  if (index < 0) return -1;
  const int keys[kKeysPerBit] = {key1, key2, key3, key4};
  for (int k = 0; k < kKeysPerBit; ++k)
    state.keyMap[index][k] = static_cast<int16_t>(keys[k] >= 0 && keys[k] <= 255 ? keys[k] : -1);
  return 0;
}

void ClearPadKeyMappings() {
  for (auto& keys : state.keyMap)
    for (int16_t& k : keys) k = -1;
}

int IsWindowActive() {
  // A scripted value wins over the real focus.
  if (state.scriptedActive >= 0) return state.scriptedActive ? 1 : 0;
  return state.focused ? 1 : 0;
}

void SetScriptedKey(int keyCode, int down) {
  // Unlike InputSetPhysicalKey, code 0 is accepted here.
  if (keyCode >= 0 && keyCode < 256) state.scriptedKeys[keyCode] = down ? 1 : 0;
}

void SetScriptedPadBits(uint32_t bits) { state.scriptedPadBits = bits; }

void SetScriptedWindowActive(int active) { state.scriptedActive = active < 0 ? -1 : (active ? 1 : 0); }

void ClearScriptedInput() {
  std::memset(state.scriptedKeys, 0, sizeof state.scriptedKeys);
  state.scriptedPadBits = 0;
  // IsWindowActive goes back to following the real focus.
  state.scriptedActive = -1;
}
