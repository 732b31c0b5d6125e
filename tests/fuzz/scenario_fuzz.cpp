// Fuzzes the story text: arbitrary scripts and line files, interpreted in each
// language's mode from the main script and from a line-file entry, then a few
// hundred ticks with changing hold counters and quips.
//
// Input: byte 0 picks the language (low two bits) and the first source (bit 2:
// a quip); byte 1 is the line-file entry to start (also outside the index);
// byte 2 says where the rest splits into the main script and the line file.
// The bytes after that also drive the hold counters, one per tick. On stages 0
// to 2 the boss stands placed, and the pose a script gives it is held as its
// action does it and drawn from a cell of its sheet.
#include <cstdint>
#include <cstring>

#include "bosses/boss.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/log.h"
#include "player/player.h"
#include "stage/scenario.h"
#include "stage/stage_state.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool InBuffer(const uint8_t* p, const uint8_t* buffer) { return p >= buffer && p <= buffer + SCRIPT_READ_LIMIT; }

void CheckMessage() {
  Check(InBuffer(scriptCursor, scenarioBuffer) || InBuffer(scriptCursor, lineFileBuffer));
  Check(scenarioBuffer[SCRIPT_READ_LIMIT] == 0 && lineFileBuffer[SCRIPT_READ_LIMIT] == 0);
  Check(textLine >= 0 && textLine <= MESSAGE_LINES);
  Check(textColumn >= 0 && textColumn <= MESSAGE_BYTES - 1);
  for (int line = 0; line < MESSAGE_LINES; ++line) Check(messageText[line][MESSAGE_BYTES - 1] == 0);
  Check(messageLines >= 0 && messageLines <= MESSAGE_LINES);
  Check(ACT_TEXT_COUNT <= LINE_FILE_ENTRIES);
}

// The bosses whose scripted pose is held here: kind, stage, motion slot, the
// pose's action and the kind's act routine, fillers and, where the pose is
// drawn from another row, its sprite-frame rule.
struct PosedBoss {
  int kind, stage, slot, poseAction;
  void (*act)(EnemySlot&);
  void (*headers)(int);
  void (*frames)(int);
  uint8_t (*select)(EnemySlot&);
};
const PosedBoss kPosedBosses[] = {
    {KIND_BOSS_STAGE0, 0, 3, 15, ActKind30, FillMotionHeadersKind30, FillMotionFramesKind30, nullptr},
    {KIND_BOSS_STAGE1, 1, 6, 11, ActKind31, FillMotionHeadersKind31, FillMotionFramesKind31, nullptr},
    {KIND_BOSS_STAGE2, 2, 8, 10, ActKind32, FillMotionHeadersKind32, FillMotionFramesKind32, SelectSpriteFrameKind32},
};

// The stage's boss placed, with its tables; nothing else of the stage runs.
void PlacePosedBoss() {
  for (const PosedBoss& b : kPosedBosses) {
    if (stageNumber != b.stage) continue;
    PlaceStageBoss(0);
    kindMotionSlot[b.kind] = b.slot;
    b.headers(b.slot);
    b.frames(b.slot);
  }
}

// A scripted pose is held on a frame of the pose's row.
void HoldBossPose() {
  EnemySlot& boss = enemySlots[0];
  for (const PosedBoss& b : kPosedBosses) {
    if (boss.kind != b.kind || boss.state != ENEMY_ACTION || boss.actionArg != b.poseAction) continue;
    b.act(boss);
    Check(boss.frame < MotionHeaderOf(boss).frameCount);
    if (b.select == nullptr) continue;
    EnemySlot drawn = boss;
    const uint8_t cell = b.select(drawn);
    Check(cell < KindMotionHeader(b.kind, drawn.action).frameCount);
  }
}

void Start(int source, int entry) {
  scenarioPart = static_cast<uint8_t>(source);
  StartMessage(source, entry);
  ParseNextMessage(source);
  CheckMessage();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = false;
  if (!quiet) {
    SetLogToStderr(0);
    quiet = true;
  }
  if (size < 3) return 0;
  ResetGameState();
  language = data[0] & 3;
  int source = data[0] & 4 ? SCENARIO_QUIP : SCENARIO_AREA_START;
  const int entry = data[1] - 28;  // -28..227: before, inside and after the index
  const uint8_t* rest = data + 3;
  const size_t restSize = size - 3;
  const size_t split = restSize * data[2] / 256;

  LoadScenario(0);  // the language's code and line limit, an empty script
  std::memcpy(scenarioBuffer, rest, split < SCRIPT_READ_LIMIT ? split : SCRIPT_READ_LIMIT);
  const size_t lineBytes = restSize - split;
  std::memcpy(lineFileBuffer, rest + split, lineBytes < SCRIPT_READ_LIMIT ? lineBytes : SCRIPT_READ_LIMIT);
  IndexLineFile();
  stageNumber = data[1] % 8;
  FillQuipTables(1 + data[2] % 4);
  mainScriptMissing = data[2] & 1;
  inputMode = INPUT_MESSAGE;
  PlacePosedBoss();

  Start(source, entry);
  for (int tick = 0; tick < 300; ++tick) {
    const uint8_t drive = restSize > 0 ? rest[tick % restSize] : 0;
    msgHoldButton1 = drive & 1;
    msgHoldButton2 = drive & 2 ? 17 : 0;
    msgHoldButton7 = (drive & 0xF0) == 0xF0;
    holdButton1 = drive & 4 ? 1 : 0;
    inputMode = drive & 8 ? INPUT_MENU : INPUT_MESSAGE;
    openingScene = 0;  // no opening pages here to end it
    skipRequest = 0;
    if (TickScenario(source) == 1) {
      // The end: the next run starts the other source, or a quip of a category.
      source = source == SCENARIO_QUIP ? SCENARIO_AREA_START : SCENARIO_QUIP;
      if (drive & 0x20) {
        scenarioPart = SCENARIO_NONE;
        TriggerQuip(1 + (drive >> 6) % 2, 0);
        if (scenarioPart == SCENARIO_QUIP)
          source = SCENARIO_QUIP;
        else
          Start(source, drive);
      } else {
        Start(source, drive);
      }
    }
    CheckMessage();
    HoldBossPose();
  }
  return 0;
}
