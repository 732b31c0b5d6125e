// Stand-ins for the story text: scripts, interpreter, tick and quips.
#include "stage/scenario.h"

uint8_t speaker;
int32_t messageWidth;
int32_t messageLines;
int32_t prevMessageWidth;
int32_t prevMessageLines;

void LoadScenario(int) {}
void StartMessage(int, int) {}
void ParseNextMessage(int) {}
int TickScenario(int) { return 0; }

void TriggerQuip(int, int) {}
