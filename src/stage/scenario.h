// Story text: the scenario scripts, their interpreter, the per-frame tick and
// the quips, with the geometry of the message window.
#pragma once

#include <cstdint>

// Loads the script and the line file of a script part (ScenarioPart).
void LoadScenario(int part);
// Begins a message: source 5 starts line-file entry `index`, any other source
// the start of the main script.
void StartMessage(int source, int index);
// Interprets the script up to the end of one message.
void ParseNextMessage(int source);
// The per-frame tick of the running script; 1 when it reached its end in this call.
int TickScenario(int source);
// Starts a quip: type 0 line-file entry `line`, types 1 and 2 a random line of
// that category; refused while another message runs (types other than 0) and
// in the extra modes.
void TriggerQuip(int type, int line);

extern uint8_t speaker;               // 1..4, 0 none
extern int32_t messageWidth;          // the message window's geometry
extern int32_t messageLines;
extern int32_t prevMessageWidth;
extern int32_t prevMessageLines;
