// Story text: the scenario scripts and line files, their interpreter, the
// per-frame tick and the quips. The message being shown lives here in plain
// records; the message window draws it.
//
// A script is a text stream (Shift-JIS for Japanese, UTF-8 otherwise) read
// whole into a fixed buffer whose last byte is always 0, so the interpreter
// stops at a zero byte and never reads past it. The line file holds numbered
// entries, each starting after a '&'.
#pragma once

#include <cstdint>

#include "stage/stage_state.h"

// ---------------------------------------------------------------------------
// Script buffers
// ---------------------------------------------------------------------------

constexpr int SCRIPT_BUFFER_BYTES = 32768;  // the last byte stays 0
constexpr int SCRIPT_READ_LIMIT = SCRIPT_BUFFER_BYTES - 1;
constexpr int LINE_FILE_ENTRIES = 100;  // '&' entries indexed

extern uint8_t scenarioBuffer[SCRIPT_BUFFER_BYTES];  // the main script
extern uint8_t lineFileBuffer[SCRIPT_BUFFER_BYTES];  // the line file of quips
extern uint16_t lineFileIndex[LINE_FILE_ENTRIES];    // offset after each '&'
extern uint16_t ACT_TEXT_COUNT;                      // entries indexed
extern int32_t lineLimit;                            // wrap after: 24 JP glyphs, 60 EN, 72 CS/CT bytes
extern char scenarioLanguageCode[3];                 // "JP", "EN", "CS" or "CT"
// Set when the last load could not open its main script; the next story
// message then ends at the first tick that looks at it.
extern uint8_t mainScriptMissing;

// ---------------------------------------------------------------------------
// The message being shown (one at a time)
// ---------------------------------------------------------------------------

constexpr int MESSAGE_LINES = 3;
constexpr int MESSAGE_GLYPHS = 24;  // JP glyphs per line
constexpr int MESSAGE_BYTES = 80;   // UTF-8 bytes per line, terminator included

// The next byte to interpret, inside scenarioBuffer or lineFileBuffer.
extern const uint8_t* scriptCursor;
// JP: per line and column one glyph code (a byte, or lead * 256 + trail); 0 ends a line.
extern uint32_t messageGlyphs[MESSAGE_LINES][MESSAGE_GLYPHS];
// EN, CS, CT: per line the UTF-8 text, zero-terminated.
extern char messageText[MESSAGE_LINES][MESSAGE_BYTES];
extern int32_t textLine;          // 0..3
extern int32_t textColumn;        // glyphs (JP) or bytes
extern int32_t messageLines;      // lines of the message, 1..3; 0 once the window closed
extern int32_t messageWidth;      // glyphs (JP), bytes (CS, CT), widest line in pixels + 1 (EN)
extern int32_t prevMessageLines;  // the message before: the window grows from it
extern int32_t prevMessageWidth;
extern uint8_t speaker;          // 1..4, 0 none (nothing drawn)
extern int32_t speakerSide;      // 0 for speakers 1 and 3, 1 for 2 and 4
extern uint16_t portraits[2];    // per side: 1..10 for A..J, 0 for P, else the letter; 99 none yet
extern uint16_t expressions[2];  // per side, 0..9
extern int32_t messageWait;      // frames before the next message is parsed
extern int32_t autoAdvance;      // 0, or a negative count; at -1 the next message is parsed
extern uint8_t continueMessage;  // the next parse keeps the text, line and column
extern uint8_t closePending;     // the message ended with '$'
extern uint8_t windowHidden;     // the window is not drawn
extern uint16_t messageFrames;   // frames since the parse

// The rest of the story state (scenarioPart, windowAnim, messageLineIndex,
// cinematicMode, openingScene, scenarioEnded, skipRequest, AutoMove_R/L and
// the quip tables) is in stage/stage_state.h.

// ---------------------------------------------------------------------------
// Routines
// ---------------------------------------------------------------------------

// Loads the main script of script part 1..4 of the stage and, for parts 1 and
// 2, the line file (with its index and quip tables). Any part sets the
// language code and lineLimit; a part outside 1..4 only empties the script.
void LoadScenario(int part);
// Indexes the line file: every '&' before its first zero byte, up to 100.
void IndexLineFile();
// Begins a message: source 5 starts line-file entry `index`, any other source
// the start of the main script (and the cinematic bars).
void StartMessage(int source, int index);
// Interprets the script up to the end of one message.
void ParseNextMessage(int source);
// Runs script command `number` (000..048) with its argument; true when the
// command ends the message (001, 002 and every number above 048).
bool RunScriptCommand(int number, int argument);
// The per-frame tick of the running script; 1 when it reached its end in this call.
int TickScenario(int source);
// Fills the quip tables for script part `part` of the stage just loaded.
void FillQuipTables(int part);
// Starts a quip: type 0 line-file entry `line`, types 1 and 2 a random line of
// that category; refused while another message runs (types other than 0) and
// in the extra modes.
void TriggerQuip(int type, int line);
