// The per-frame clock of the story text, and the quips: the tables of
// line-file entries each quip category picks from, and the quip start.
#include <cstring>
#include <iterator>

#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/scenario.h"
#include "stage/stage_state.h"

namespace {

// ---------------------------------------------------------------------------
// Quip tables. Categories: 1 the character is hit (or grazes, breaks armor),
// 2 it is knocked down, 3 and 5 picked by the character's code, 4 its defeat.
// ---------------------------------------------------------------------------

struct EntryRun {
  int first, last;  // inclusive; first > last is empty
};
constexpr EntryRun NO_RUN{0, -1};

// The entries of one category, runs in table order.
struct QuipList {
  EntryRun runs[3] = {NO_RUN, NO_RUN, NO_RUN};
};

// Categories 1..5 of one stage; category 5's count is written only with writesCategory5.
struct QuipRow {
  QuipList categories[5];
  bool writesCategory5;
};

constexpr QuipList NONE{};
constexpr QuipList Runs(EntryRun a, EntryRun b = NO_RUN, EntryRun c = NO_RUN) { return QuipList{{a, b, c}}; }

// The line file of the area start (part 1), stages 0..5.
constexpr QuipRow kAreaStartQuips[] = {
    {{Runs({3, 4}, {36, 43}), Runs({22, 28}, {31, 35}), Runs({17, 21}, {29, 30}, {44, 52}), Runs({53, 62}),
      Runs({13, 15})},
     true},
    {{Runs({36, 45}), Runs({24, 35}), Runs({13, 23}), Runs({46, 59}), NONE}, true},
    {{Runs({36, 45}), Runs({24, 35}), Runs({19, 23}, {60, 65}), Runs({46, 59}), NONE}, true},
    {{Runs({36, 45}), Runs({24, 35}), Runs({18, 23}, {60, 65}), Runs({46, 56}), NONE}, true},
    {{Runs({36, 45}), Runs({24, 35}), Runs({16, 23}, {60, 63}), Runs({46, 56}), NONE}, true},
    {{NONE, NONE, NONE, NONE, NONE}, true},
};
static_assert(std::size(kAreaStartQuips) == 6);

// The line file of the boss area (parts 2, 3 and 4), stages 0..5.
constexpr QuipRow kBossAreaQuips[] = {
    {{Runs({12, 19}), Runs({0, 11}), Runs({20, 28}, {56, 58}), Runs({44, 55}), NONE}, false},
    {{Runs({12, 19}), Runs({0, 11}), Runs({20, 28}), Runs({44, 58}), NONE}, false},
    {{Runs({12, 19}), Runs({0, 11}), Runs({20, 28}), Runs({44, 58}), NONE}, false},
    {{Runs({12, 19}), Runs({0, 11}), Runs({20, 28}), Runs({44, 55}), NONE}, false},
    {{Runs({12, 19}), Runs({0, 11}), Runs({20, 28}), Runs({44, 58}), NONE}, false},
    {{Runs({10, 18}), Runs({0, 9}), Runs({19, 27}), Runs({44, 52}), NONE}, false},
};
static_assert(std::size(kBossAreaQuips) == 6);

// Stage 6, any part.
constexpr QuipRow kLastStageQuips{{NONE, Runs({0, 4}), NONE, Runs({5, 9}), NONE}, false};
// Stage 2 in the practice mode, any part: only the instructions of category 3.
constexpr QuipRow kPracticeQuips{{NONE, NONE, Runs({5, 10}), NONE, NONE}, true};

void WriteQuipRow(const QuipRow& row) {
  std::memset(quipTable, 0, sizeof quipTable);
  for (int c = 1; c <= 5; ++c) {
    int count = 0;
    for (const EntryRun& run : row.categories[c - 1].runs)
      for (int entry = run.first; entry <= run.last && count < QUIP_LINES; ++entry) quipTable[c][count++] = entry;
    if (c < 5 || row.writesCategory5) quipCounts[c] = count;
  }
}

// The tick's decision to interpret the next message.
bool AdvancesNow(int source) {
  // A wait or an automatic continue runs out.
  const bool runOut = messageWait == 1 || autoAdvance == -1;
  // A quip shown while a menu has the input waits for decide or a held back button.
  if (source == SCENARIO_QUIP && inputMode == INPUT_MENU) autoAdvance = holdButton1 == 1 || holdButton2 > 16 ? 0 : -150;
  if (runOut) return true;
  if (autoAdvance != 0 || messageWait != 0) return false;
  // A main script that could not be loaded ends at once.
  if (source != SCENARIO_QUIP && mainScriptMissing) return true;
  if (messageFrames <= 16) return false;
  return msgHoldButton2 > 16 || msgHoldButton1 == 1 || source == SCENARIO_QUIP;
}

void CountDownStoryTimers() {
  if (messageWait > 0) messageWait -= 1;
  if (autoAdvance < 0) autoAdvance += 1;
  for (int i = 0; i < 4; ++i) {
    if (AutoMove_R[i] > 0) AutoMove_R[i] -= 1;
    if (AutoMove_L[i] > 0) AutoMove_L[i] -= 1;
  }
}

}  // namespace

int TickScenario(int source) {
  if (scenarioEnded || skipRequest > 0 || scenarioPart == SCENARIO_NONE) return 0;
  if (scenarioPart == SCENARIO_QUIP) {
    if (stagePaused && player.state != PSTATE_BOUNCE) return 0;
    if (phaseBreakFrames == 96) return 1;  // a boss phase was just beaten: the quip ends
    if (bossDownFrames > 0 || stageClearFrames > 0) return 0;
  }
  if (openingScene) return 0;

  int result = 0;
  if (AdvancesNow(source)) {
    // The end of the script, or of a text with no '_' at its end, is not parsed.
    if (*scriptCursor == '_' || *scriptCursor == 0)
      result = 1;
    else
      ParseNextMessage(source);
  }
  CountDownStoryTimers();
  messageFrames += 1;
  if (stageNumber != 9 && result == 0 && msgHoldButton7 == 1) skipRequest = 1;
  return result;
}

void FillQuipTables(int part) {
  std::memset(quipOnceFlags, 0, sizeof quipOnceFlags);
  if (stageNumber < 0 || stageNumber > 6) return;  // the prologue keeps the tables it had
  if (stageNumber == 2 && gameMode == GAME_MODE_PRACTICE)
    WriteQuipRow(kPracticeQuips);
  else if (stageNumber == 6)
    WriteQuipRow(kLastStageQuips);
  else if (part == SCENARIO_AREA_START)
    WriteQuipRow(kAreaStartQuips[stageNumber]);
  else
    WriteQuipRow(kBossAreaQuips[stageNumber]);
}

void TriggerQuip(int type, int line) {
  if (scenarioPart != SCENARIO_NONE && type != 0) return;
  if (gameMode >= GAME_MODE_ENBU) return;
  if (gameMode == GAME_MODE_PRACTICE && type != 0) return;
  const bool beforeLastBoss = stageNumber == 5 && BOSS_BATTLETIME == 0;
  if (type == 1 && (stageNumber == 6 || beforeLastBoss)) return;
  if (type == 2 && beforeLastBoss) return;
  int entry = line;
  if (type != 0) {
    if (type < 0 || type >= QUIP_CATEGORIES) return;
    // An empty category says nothing; its number is still drawn.
    const int index = RandomIndex(quipCounts[type], QUIP_LINES);
    if (index < 0) return;
    entry = quipTable[type][index];
  }
  scenarioPart = SCENARIO_QUIP;
  StartMessage(SCENARIO_QUIP, entry);
  ParseNextMessage(SCENARIO_QUIP);
}
