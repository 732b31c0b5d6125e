// The key configuration: its own menu, the pad-button list (buttons 1-7) and
// the keyboard list (all eleven actions), as a screen of the main loop or as
// page 7 of the pause menu. Changes apply at once; leaving a list writes the
// key file.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/arith.h"
#include "frame/frame_state.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "frontend/options_parts.h"
#include "frontend/pause_pages.h"
#include "platform/input.h"
#include "platform/render.h"
#include "stage/geometry.h"
#include "stage/resources.h"
#include "stage/sound.h"

namespace {

enum KeyMenuItem : int32_t { KEY_MENU_PAD = 0, KEY_MENU_KEYBOARD = 1, KEY_MENU_BACK = 2 };
constexpr int kKeyMenuItems = 3;

// In a list the rows are the actions 0..10 and 11 is back; the pad list
// starts at the first button (the directions keep their pad bits).
constexpr int32_t kListBack = 11;
constexpr int32_t kPadListFirst = ACTION_BUTTON1;

// The pad's button bits, in button order.
constexpr uint32_t kFirstButtonBit = 0x10;
constexpr uint32_t kLastButtonBit = 0x80000;

// Per key menu item: its label cell of t_ef_06 and its caption of t_ef_08.
constexpr int kKeyMenuLabels[] = {15, 16, 3};
constexpr int kKeyMenuCaptions[] = {22, 23, 6};
static_assert(std::size(kKeyMenuLabels) == kKeyMenuItems && std::size(kKeyMenuCaptions) == kKeyMenuItems);

// The t_ef_19 glyph of each action: the four arrows, then the letters A, B,
// J, D, C, S, P of the seven buttons.
constexpr int kActionGlyphs[] = {36, 37, 38, 39, 0, 1, 9, 3, 2, 18, 15};
static_assert(std::size(kActionGlyphs) == ACTION_COUNT);
constexpr int kDotGlyph = 40;

// The names the keyboard list spells, by key code.
struct KeyCodeName {
  int code;
  const char* name;
};
constexpr KeyCodeName kKeyNames[] = {
    {1, "ESCAPE"},      {2, "1"},          {3, "2"},           {4, "3"},          {5, "4"},         {6, "5"},
    {7, "6"},           {8, "7"},          {9, "8"},           {10, "9"},         {11, "0"},        {12, "MINUS"},
    {14, "BACK"},       {15, "TAB"},       {16, "Q"},          {17, "W"},         {18, "E"},        {19, "R"},
    {20, "T"},          {21, "Y"},         {22, "U"},          {23, "I"},         {24, "O"},        {25, "P"},
    {26, "LBRACKET"},   {27, "RBRACKET"},  {28, "RETURN"},     {29, "LCONTROL"},  {30, "A"},        {31, "S"},
    {32, "D"},          {33, "F"},         {34, "G"},          {35, "H"},         {36, "J"},        {37, "K"},
    {38, "L"},          {39, "SEMICOLON"}, {42, "LSHIFT"},     {43, "BACKSLASH"}, {44, "Z"},        {45, "X"},
    {46, "C"},          {47, "V"},         {48, "B"},          {49, "N"},         {50, "M"},        {51, "COMMA"},
    {52, "PERIOD"},     {53, "SLASH"},     {54, "RSHIFT"},     {55, "MULTIPLY"},  {56, "LALT"},     {57, "SPACE"},
    {58, "CAPSLOCK"},   {59, "F1"},        {60, "F2"},         {61, "F3"},        {62, "F4"},       {63, "F5"},
    {64, "F6"},         {65, "F7"},        {66, "F8"},         {67, "F9"},        {68, "F10"},      {69, "NUMLOCK"},
    {70, "SCROLL"},     {71, "NUM7"},      {72, "NUM8"},       {73, "NUM9"},      {74, "SUBTRACT"}, {75, "NUM4"},
    {76, "NUM5"},       {77, "NUM6"},      {78, "ADD"},        {79, "NUM1"},      {80, "NUM2"},     {81, "NUM3"},
    {82, "NUM0"},       {83, "DECIMAL"},   {87, "F11"},        {88, "F12"},       {112, "KANA"},    {121, "CONVERT"},
    {123, "NOCONVERT"}, {125, "YEN"},      {144, "PREVTRACK"}, {145, "AT"},       {146, "COLON"},   {148, "KANJI"},
    {156, "NUMENTER"},  {157, "RCONTROL"}, {181, "DIVIDE"},    {183, "SYSRQ"},    {184, "RALT"},    {197, "PAUSE"},
    {199, "HOME"},      {200, "UP"},       {201, "PGUP"},      {203, "LEFT"},     {205, "RIGHT"},   {207, "END"},
    {208, "DOWN"},      {209, "PGDN"},     {210, "INSERT"},    {211, "DELETE"},   {219, "LWIN"},    {220, "RWIN"},
    {221, "APPS"},
};
static_assert(std::size(kKeyNames) == 109);

constexpr int kKeyCapColumns = 9;

int32_t* const kButtonHolds[] = {&holdButton1, &holdButton2, &holdButton3, &holdButton4,
                                 &holdButton5, &holdButton6, &holdButton7};

bool AnyButtonPressedNow() {
  return std::any_of(std::begin(kButtonHolds), std::end(kButtonHolds), [](const int32_t* h) { return *h == 1; });
}

// The t_ef_19 cell of a name's character: A-Z 0..25, 0-9 26..35, else -1.
int KeyGlyphCell(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= '0' && c <= '9') return 26 + (c - '0');
  return -1;
}

// Back to the sound options with the cursor on the key item.
void LeaveKeyConfig(bool screen) {
  if (screen) {
    gameState = STATE_SOUND_OPTIONS;
  } else {
    pausePage = PAUSE_SOUND_OPTIONS;
    pausePageFrames = -8;
  }
  optionsItem = 2;
  optionsPrevItem = 2;
  PlaySoundEffect(SE_CANCEL, 1);
}

void ReadKeyMenu(bool screen) {
  if (holdDown == 1) {
    MoveOptionsCursor(Mod(optionsItem + 1, kKeyMenuItems), SE_SELECT);
  } else if (holdUp == 1) {
    MoveOptionsCursor(Mod(optionsItem - 1, kKeyMenuItems), SE_SELECT);
  } else if (holdButton2 == 1) {
    MoveOptionsCursor(KEY_MENU_BACK, SE_CANCEL);
  }
  if (holdButton1 != 1) return;
  switch (optionsItem) {
    case KEY_MENU_PAD:
    case KEY_MENU_KEYBOARD:
      if (optionsItem == KEY_MENU_PAD) {
        keyConfigKeyboard = 0;
        optionsItem = kPadListFirst;
      } else {
        keyConfigKeyboard = 1;
        optionsItem = 0;
        // No screenshot or freeze key while keys are being chosen.
        screenshotKeyBound = 1;
        pauseKeyBound = 1;
      }
      optionsPrevItem = optionsItem;
      keyCaptureActive = 0;
      keyConfigEditing = 1;
      optionsFrames = 0;
      keyConfigFrames = 0;
      PlaySoundEffect(SE_ENTER, 1);
      break;
    case KEY_MENU_BACK: LeaveKeyConfig(screen); break;
    default: break;
  }
}

void MoveListCursor() {
  const int32_t first = keyConfigKeyboard ? 0 : kPadListFirst;
  const int32_t span = kListBack - first + 1;
  const bool down = holdDown == 1 || (holdDown >= 13 && holdDown % 4 == 0);
  const bool up = holdUp == 1 || (holdUp > 12 && holdUp % 4 == 0);
  if (down) {
    MoveOptionsCursor(first + Mod(optionsItem - first + 1, span), SE_SELECT);
  } else if (up) {
    MoveOptionsCursor(first + Mod(optionsItem - first - 1, span), SE_SELECT);
  }
}

void ReadKeyList(bool screen) {
  if (keyCaptureActive) {
    const int pressed = ReadPressedKey();
    if (keyConfigFrames > 1 && pressed != 0) {
      AssignKey(pressed - 1);
      ApplyKeyBindings();
      keyCaptureActive = 0;
    }
    return;
  }
  ReadPressedKey();  // keeps the key counters current
  if (keyConfigFrames > 1) MoveListCursor();
  if (optionsItem < kListBack) {
    const uint32_t bits = GetPadInputBits(PAD_INPUT_KEY_PAD1);
    for (uint32_t bit = kFirstButtonBit; bit <= kLastButtonBit; bit <<= 1)
      if (bits & bit) AssignPadButton(bit);
  }
  if (optionsItem == kListBack && holdButton1 == 1) {
    LeaveKeyConfig(screen);
    // Through the save writer (a failed write keeps the old file); it also
    // sets the screenshot and freeze flags from the keys again.
    WriteSaveFile("Data\\key2.dat", SAVE_KEY_CONFIG);
  }
}

// ---- Drawing ------------------------------------------------------------------

void DrawKeyMenu() {
  const int fade = OptionsContentFade();
  DrawCentred(ROW_T_EF_06, 2, 460, OptionsHeadingY(180), fade);
  for (int item = 0; item < kKeyMenuItems; ++item) {
    const int y = 150 + 60 * item;
    DrawCentred(ROW_T_EF_06, kKeyMenuLabels[item], 460, y, OptionsRowAlpha(item == optionsItem, fade));
    if (item == optionsItem) DrawOptionsCaption(kKeyMenuCaptions[item], y, fade);
  }
  DrawOptionsCursor(153, 60, 60);
}

int ListRowY(int item) { return 80 + 30 * item; }

// The key's name at the end of its row: one glyph, or up to nine in columns.
void DrawKeyName(int item, int code, int alpha) {
  const char* name = KeyName(code);
  if (name == nullptr || alpha <= 0) return;
  const size_t length = std::strlen(name);
  if (length == 1) {
    DrawCentred(ROW_T_EF_19, KeyGlyphCell(name[0]), 598, ListRowY(item), alpha);
    return;
  }
  SetBlendMode(BLEND_ALPHA, alpha);
  for (int column = 0; column < kKeyCapColumns && name[column] != '\0'; ++column)
    DrawKeyCap(item, column, KeyGlyphCell(name[column]));
}

// The pad button's number 1..16 at the end of its row.
void DrawButtonNumber(int item, int32_t mask, int alpha) {
  const int number = PadButtonNumber(mask);
  if (number == 0) return;
  const int y = ListRowY(item);
  if (number < 10) {
    DrawCentred(ROW_T_EF_07, number, 598, y, alpha);
  } else {
    DrawCentred(ROW_T_EF_07, number / 10, 598, y, alpha);
    DrawCentred(ROW_T_EF_07, number % 10, 616, y, alpha);
  }
}

void DrawDots(int item, int alpha) {
  if (alpha <= 0) return;
  SetBlendMode(BLEND_ALPHA, alpha);
  for (int x : {373, 378, 383})
    DrawImageRotated(x, 86 + 30 * item, 0.5, 0.0, CatalogueImage(ROW_T_EF_19, kDotGlyph).handle, 1, 0);
}

void DrawKeyList() {
  const int fade = OptionsContentFade();
  const bool keyboard = keyConfigKeyboard != 0;
  DrawCentred(ROW_T_EF_08, 7, 474, 38, fade);
  DrawCentred(ROW_T_EF_08, keyboard ? 21 : 8, 474, 50, fade);
  const int first = keyboard ? 0 : kPadListFirst;
  for (int item = first; item < kListBack; ++item) {
    const int alpha = KeyListRowAlpha(item) * fade / 255;
    const int y = ListRowY(item);
    DrawCentred(ROW_T_EF_19, kActionGlyphs[item], 357, y, alpha);
    DrawDots(item, alpha);
    DrawCentred(ROW_T_EF_06, 4 + item, 502, y, alpha);
    if (keyboard)
      DrawKeyName(item, keyConfig.keyCodes[item], alpha);
    else
      DrawButtonNumber(item, keyConfig.padMasks[item - ACTION_BUTTON1], alpha);
  }
  DrawCentred(ROW_T_EF_06, 3, 460, 410, KeyListRowAlpha(kListBack) * fade / 255);
  DrawOptionsCursor(83, 30, 37);
}

}  // namespace

const char* KeyName(int code) {
  for (const KeyCodeName& k : kKeyNames)
    if (k.code == code) return k.name;
  return nullptr;
}

int PadButtonNumber(int32_t mask) {
  int number = 1;
  for (uint32_t bit = kFirstButtonBit; bit <= kLastButtonBit; bit <<= 1, ++number)
    if (static_cast<uint32_t>(mask) == bit) return number;
  return 0;
}

int KeyListRowAlpha(int item) {
  if (keyCaptureActive) {
    if (item != keyCaptureAction) return 160;
    // The captured row blinks out and back every 30 frames.
    return static_cast<int>(255.0f + 255.0f * NegSinOf(Mod(12 * keyConfigFrames, 360)));
  }
  return item == optionsItem ? 255 : 160;
}

int ReadPressedKey() {
  uint8_t states[256] = {};
  GetAllKeyStates(states);
  for (int code = 0; code < 256; ++code) {
    if (states[code] == 0) {
      keyHoldFrames[code] = 0;
      continue;
    }
    const int32_t before = keyHoldFrames[code];
    keyHoldFrames[code] = before + 1;
    if (before == 0) return code + 1;  // later codes wait for the next frame
  }
  return 0;
}

void AssignKey(int code) {
  if (keyCaptureAction < 0 || keyCaptureAction >= ACTION_COUNT) return;
  const int32_t old = keyConfig.keyCodes[keyCaptureAction];
  for (int i = 0; i < ACTION_COUNT; ++i)
    if (i != keyCaptureAction && keyConfig.keyCodes[i] == code) keyConfig.keyCodes[i] = old;
  keyConfig.keyCodes[keyCaptureAction] = code;
  keyConfigFrames = 0;
  PlaySoundEffect(SE_ENTER, 1);
}

void AssignPadButton(uint32_t bit) {
  const int32_t item = optionsItem;
  if (keyConfigKeyboard) {
    if (keyConfigFrames < 4 || !AnyButtonPressedNow()) return;
    keyCaptureActive = 1;
    keyCaptureAction = item;
    keyConfigFrames = 0;
    PlaySoundEffect(SE_ENTER, 1);
    return;
  }
  if (item < kPadListFirst || item >= kListBack) return;
  // Only the pad itself binds: a key mapped onto the bit is refused.
  if ((GetPadInputBits(PAD_INPUT_PAD1) & bit) == 0) {
    if (AnyButtonPressedNow()) PlaySoundEffect(SE_CANCEL, 1);
    return;
  }
  int32_t& mine = keyConfig.padMasks[item - kPadListFirst];
  for (int32_t& other : keyConfig.padMasks)
    if (&other != &mine && static_cast<uint32_t>(other) == bit) other = mine;
  mine = static_cast<int32_t>(bit);
  if (AnyButtonPressedNow()) {
    ApplyKeyBindings();
    PlaySoundEffect(SE_ENTER, 1);
  }
}

void DrawKeyCap(int row, int column, int cell) {
  DrawImageStretched(584 + 11 * column, 66 + 30 * row, 600 + 11 * column, 94 + 30 * row,
                     CatalogueImage(ROW_T_EF_19, cell).handle, 1);
}

void RunKeyConfig(int fromMainLoop) {
  const bool screen = fromMainLoop == 0;
  if (keyConfigEditing)
    ReadKeyList(screen);
  else
    ReadKeyMenu(screen);
  keyConfigFrames += 1;
  AdvanceOptionsCounters(screen, STATE_KEY_CONFIG);
  if (screen) DrawOptionsBackground();
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  if (keyConfigEditing)
    DrawKeyList();
  else
    DrawKeyMenu();
}
