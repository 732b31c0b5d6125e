// Stand-ins for the story text: scripts, interpreter, tick and quips.
#include "pending/calls.h"
#include "stage/scenario.h"

uint8_t speaker;
int32_t messageWidth;
int32_t messageLines;
int32_t prevMessageWidth;
int32_t prevMessageLines;

void LoadScenario(int) { NotePendingCall("LoadScenario"); }
void StartMessage(int, int) { NotePendingCall("StartMessage"); }
void ParseNextMessage(int) { NotePendingCall("ParseNextMessage"); }
int TickScenario(int) {
  NotePendingCall("TickScenario");
  return 0;
}

void TriggerQuip(int, int) { NotePendingCall("TriggerQuip"); }
