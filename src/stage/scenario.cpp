// Scenario scripts: loading the script and the line file, starting a message
// and the interpreter that turns the script into one message at a time.
#include "stage/scenario.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "archive/file_access.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/log.h"
#include "stage/message.h"

uint8_t scenarioBuffer[SCRIPT_BUFFER_BYTES];
uint8_t lineFileBuffer[SCRIPT_BUFFER_BYTES];
uint16_t lineFileIndex[LINE_FILE_ENTRIES];
uint16_t ACT_TEXT_COUNT;
int32_t lineLimit;
char scenarioLanguageCode[3];
uint8_t mainScriptMissing;

const uint8_t* scriptCursor = scenarioBuffer;
uint32_t messageGlyphs[MESSAGE_LINES][MESSAGE_GLYPHS];
char messageText[MESSAGE_LINES][MESSAGE_BYTES];
int32_t textLine;
int32_t textColumn;
int32_t messageLines;
int32_t messageWidth;
int32_t prevMessageLines;
int32_t prevMessageWidth;
uint8_t speaker;
int32_t speakerSide;
uint16_t portraits[2];
uint16_t expressions[2];
int32_t messageWait;
int32_t autoAdvance;
uint8_t continueMessage;
uint8_t closePending;
uint8_t windowHidden;
uint16_t messageFrames;

void ResetScenarioState() {
  ResetGlobal(scenarioBuffer);
  ResetGlobal(lineFileBuffer);
  ResetGlobal(lineFileIndex);
  ACT_TEXT_COUNT = 0;
  lineLimit = 0;
  ResetGlobal(scenarioLanguageCode);
  mainScriptMissing = 0;
  scriptCursor = scenarioBuffer;
  ResetGlobal(messageGlyphs);
  ResetGlobal(messageText);
  textLine = 0;
  textColumn = 0;
  messageLines = 0;
  messageWidth = 0;
  prevMessageLines = 0;
  prevMessageWidth = 0;
  speaker = 0;
  speakerSide = 0;
  ResetGlobal(portraits);
  ResetGlobal(expressions);
  messageWait = 0;
  autoAdvance = 0;
  continueMessage = 0;
  closePending = 0;
  windowHidden = 0;
  messageFrames = 0;
}

namespace {

struct ScriptLanguage {
  char code[3];
  int32_t lineLimit;
};

// By LanguageIndex(): Japanese wraps after 24 glyphs, the others after a number of bytes.
constexpr ScriptLanguage kScriptLanguages[] = {{"JP", 24}, {"EN", 60}, {"CS", 72}, {"CT", 72}};
static_assert(std::size(kScriptLanguages) == 4);

constexpr int LANGUAGE_JP = 0;
constexpr int LANGUAGE_EN = 1;

// Reads a whole script file (at most SCRIPT_READ_LIMIT bytes, so the buffer's
// last byte stays 0); false, with the game's log line, when it cannot be opened.
bool ReadScriptFile(const char* path, uint8_t* buffer) {
  const Handle file = OpenReadFile(path, 0);
  if (file == 0) {
    AppendErrorLog("ScenarioLoadError!! : %s\n", path);
    return false;
  }
  int got = 0;
  while (got < SCRIPT_READ_LIMIT) {
    const int n = ReadFileData(buffer + got, SCRIPT_READ_LIMIT - got, file);
    if (n <= 0) break;
    got += n;
  }
  DeleteHandle(file);
  return true;
}

// ---------------------------------------------------------------------------
// Reading ahead. The text always ends with a zero byte, so a look-ahead that
// stops at the first zero never leaves the buffer.
// ---------------------------------------------------------------------------

enum class Scan { MATCH, MISMATCH, CUT_OFF };

// Whether p[0..count) are decimal digits; CUT_OFF when the text ends first.
Scan ReadDigits(const uint8_t* p, int count, int* value) {
  int v = 0;
  for (int i = 0; i < count; ++i) {
    if (p[i] == 0) return Scan::CUT_OFF;
    if (p[i] < '0' || p[i] > '9') return Scan::MISMATCH;
    v = v * 10 + (p[i] - '0');
  }
  *value = v;
  return Scan::MATCH;
}

// The zero byte that ends the text at or after p.
const uint8_t* EndOfText(const uint8_t* p) {
  while (*p != 0) ++p;
  return p;
}

// Bytes of the UTF-8 character at p (1 to 4). A byte that starts no valid
// character counts as one byte; 0 when the text ends inside the character.
int Utf8CharBytes(const uint8_t* p) {
  const uint8_t lead = p[0];
  const int n = lead < 0x80                    ? 1
                : lead >= 0xC2 && lead <= 0xDF ? 2
                : lead >= 0xE0 && lead <= 0xEF ? 3
                : lead >= 0xF0 && lead <= 0xF4 ? 4
                                               : 1;
  for (int i = 1; i < n; ++i) {
    if (p[i] == 0) return 0;
    if ((p[i] & 0xC0) != 0x80) return 1;
  }
  return n;
}

// ---------------------------------------------------------------------------
// The interpreter
// ---------------------------------------------------------------------------

struct MessageParse {
  const uint8_t* p;  // the cursor while parsing
  bool japanese;
  int width;      // largest column at which a character was stored
  int lastBytes;  // byte length of the last character stored
};

// Goes on at column 0 of the next line; true when that was the third line.
bool NextLine() {
  textLine += 1;
  textColumn = 0;
  return textLine >= MESSAGE_LINES;
}

// '>' speaker digit, portrait letter, expression digit.
void ReadSpeakerHeader(uint8_t digit, uint8_t letter, uint8_t expression) {
  const int who = digit - '0';
  if (who >= 1 && who <= 4) {
    speaker = static_cast<uint8_t>(who);
    speakerSide = who == 2 || who == 4 ? 1 : 0;
    portraits[speakerSide] = letter >= 'A' && letter <= 'J' ? static_cast<uint16_t>(letter - 'A' + 1)
                             : letter == 'P'                ? 0
                                                            : letter;  // kept: the window shows no such portrait
    expressions[speakerSide] = static_cast<uint16_t>(expression - '0');
  } else {
    speaker = 0;  // no one the window could place: it draws nothing
  }
  closePending = 0;
  windowHidden = 0;
  textColumn = 0;
}

// After a command of a message that ended with '$': the first hides the
// window, every later one stops its closing.
void AfterCommand() {
  if (!closePending) return;
  if (windowHidden)
    windowAnim = 0;
  else
    windowHidden = 1;
}

enum class Step { GO_ON, END };

// One text character at the cursor: stored at the line and column, then the
// line wraps at lineLimit or before a '~'.
Step StoreTextCharacter(MessageParse& m) {
  const uint8_t* p = m.p;
  if (m.japanese) {
    uint32_t code = p[0];
    int bytes = 1;
    if (p[0] >= 0x81 && p[0] <= 0x9F) {
      if (p[1] == 0) {  // a lead byte with nothing after it ends the message
        m.p = p + 1;
        return Step::END;
      }
      code = p[0] * 256u + p[1];
      bytes = 2;
    }
    if (textColumn >= MESSAGE_GLYPHS && NextLine()) return Step::END;
    messageGlyphs[textLine][textColumn] = code;
    m.width = std::max(m.width, textColumn);
    textColumn += 1;
    m.lastBytes = 1;
    m.p = p + bytes;
  } else {
    const int bytes = Utf8CharBytes(p);
    if (bytes == 0) {  // a character cut off by the end of the text ends the message
      m.p = EndOfText(p);
      return Step::END;
    }
    if (textColumn + bytes > MESSAGE_BYTES - 1 && NextLine()) return Step::END;
    std::memcpy(&messageText[textLine][textColumn], p, static_cast<size_t>(bytes));
    m.width = std::max(m.width, textColumn);
    textColumn += bytes;
    m.lastBytes = bytes;
    m.p = p + bytes;
  }
  if (textColumn >= lineLimit || *m.p == '~') {
    if (*m.p == '~') ++m.p;
    if (NextLine()) return Step::END;
  }
  return Step::GO_ON;
}

// A command '<nnn xnnn' at the cursor: MATCH runs it, MISMATCH leaves the '<'
// to be text, CUT_OFF means the text ended inside it.
Scan ReadCommand(const uint8_t* p, int* number, int* argument) {
  const Scan first = ReadDigits(p + 1, 3, number);
  if (first != Scan::MATCH) return first;
  if (p[4] == 0) return Scan::CUT_OFF;
  return ReadDigits(p + 5, 3, argument);
}

enum class Control {
  NONE,           // not a control: the character is looked at as text
  NEXT,           // taken: the control tests apply to the next character too
  AFTER_COMMAND,  // a command ran: the next character gets no control test
  END,            // the message ends here
};

// The control tests that come first at a character position.
Control ReadControl(MessageParse& m) {
  const uint8_t* p = m.p;
  const uint8_t c = p[0];
  if (c == '\\') {
    m.p = p + 1;
    return Control::END;
  }
  if (c == '#') {  // a comment runs to the end of the line
    while (*p != 0 && *p != '\r' && *p != '\n') ++p;
    m.p = p;
    return Control::NEXT;
  }
  if (c == ':' || (m.japanese && (c == 'D' || c == 'W'))) {
    // ":Dnnn" goes on by itself after nnn frames, ":Wnnn" waits nnn frames;
    // Japanese scripts may leave out the colon.
    const uint8_t* letter = c == ':' ? p + 1 : p;
    if (*letter == 'D' || *letter == 'W') {
      int frames = 0;
      const Scan s = ReadDigits(letter + 1, 3, &frames);
      if (s == Scan::CUT_OFF) {
        m.p = EndOfText(letter);
        return Control::END;
      }
      if (s == Scan::MATCH) {
        m.p = letter + 4;
        if (*letter == 'D') {
          continueMessage = 1;
          autoAdvance = -frames;
        } else {
          messageWait = frames;
        }
        return Control::END;
      }
    }
    if (c != ':') return Control::NONE;  // a bare D or W without its number is text
    m.p = p + 1;                         // any other colon is dropped
    return Control::NEXT;
  }
  if (c == '>') {
    if (p[1] == 0 || p[2] == 0 || p[3] == 0) {
      m.p = EndOfText(p);
      return Control::END;
    }
    ReadSpeakerHeader(p[1], p[2], p[3]);
    m.p = p + 4;
    return Control::NEXT;
  }
  if (c == '<') {
    int number = 0;
    int argument = 0;
    const Scan s = ReadCommand(p, &number, &argument);
    if (s == Scan::CUT_OFF) {
      m.p = EndOfText(p);
      return Control::END;
    }
    if (s == Scan::MATCH) {
      m.p = p + 8;
      const bool ends = RunScriptCommand(number, argument);
      AfterCommand();
      return ends ? Control::END : Control::AFTER_COMMAND;
    }
  }
  return Control::NONE;  // a '<' that is no command is text
}

// Interprets characters until the message ends; the cursor is left at the
// first character of the next message.
void ParseMessageText(MessageParse& m) {
  bool afterCommand = false;
  while (*m.p != 0) {
    if (!afterCommand) {
      const Control control = ReadControl(m);
      if (control == Control::END) return;
      if (control != Control::NONE) {
        afterCommand = control == Control::AFTER_COMMAND;
        continue;
      }
    }
    afterCommand = false;
    switch (*m.p) {
      case '_':  // the end of the script stays under the cursor
        return;
      case '\r':
      case '\n':
      case '\t': ++m.p; continue;
      case '~':
        ++m.p;
        if (NextLine()) return;
        continue;
      case '%':
        ++m.p;
        if (textLine <= 1) {
          continueMessage = 1;
          NextLine();
        }
        return;
      case '$':  // stays under the cursor: the next message begins by closing the window
        closePending = 1;
        return;
      case ' ':
        if (textLine == 0 && textColumn == 0) {
          ++m.p;
          continue;
        }
        break;
      default: break;
    }
    if (StoreTextCharacter(m) == Step::END) return;
  }
}

// The widest line of the English message in pixels, with the first message font.
int WidestEnglishLine() {
  int widest = 0;
  for (int line = 0; line < messageLines; ++line) {
    if (messageText[line][0] == 0) continue;
    widest = std::max(widest, MeasureFormattedText(messageFonts[0], "%s", messageText[line]));
  }
  return widest;
}

}  // namespace

void LoadScenario(int part) {
  std::memset(scenarioBuffer, 0, sizeof scenarioBuffer);
  const ScriptLanguage& language = kScriptLanguages[LanguageIndex()];
  std::memcpy(scenarioLanguageCode, language.code, sizeof scenarioLanguageCode);
  lineLimit = language.lineLimit;
  if (part < SCENARIO_AREA_START || part > SCENARIO_EVENT) return;

  char path[64];
  std::snprintf(path, sizeof path, "Resource5\\Srd\\%s\\%d%d.srd", language.code, stageNumber, part);
  mainScriptMissing = ReadScriptFile(path, scenarioBuffer) ? 0 : 1;
  if (mainScriptMissing) return;

  // Only the area start and the boss area read a line file; the scripts after
  // the boss and of the stage events keep the quips loaded before them.
  if (part != SCENARIO_AREA_START && part != SCENARIO_BOSS_AREA) return;
  const char* kind = gameMode == GAME_MODE_PRACTICE ? "c" : part == SCENARIO_AREA_START ? "a" : "b";
  std::snprintf(path, sizeof path, "Resource5\\Srd\\%s\\%d%s.srd", language.code, stageNumber, kind);
  std::memset(lineFileBuffer, 0, sizeof lineFileBuffer);
  if (!ReadScriptFile(path, lineFileBuffer)) return;
  IndexLineFile();
  FillQuipTables(part);
}

void IndexLineFile() {
  ACT_TEXT_COUNT = 0;
  std::memset(lineFileIndex, 0, sizeof lineFileIndex);
  for (int i = 0; i < SCRIPT_READ_LIMIT && lineFileBuffer[i] != 0; ++i) {
    // Only the first 100 entries are indexed; the index holds no more.
    if (lineFileBuffer[i] == '&' && ACT_TEXT_COUNT < LINE_FILE_ENTRIES)
      lineFileIndex[ACT_TEXT_COUNT++] = static_cast<uint16_t>(i + 1);
  }
}

void StartMessage(int source, int index) {
  if (source == SCENARIO_QUIP) {
    // An entry the index does not hold (100 and above, or negative) starts at
    // the beginning of the file, like an entry no '&' gave.
    const int offset = index >= 0 && index < LINE_FILE_ENTRIES ? lineFileIndex[index] : 0;
    scriptCursor = lineFileBuffer + std::min(offset, SCRIPT_READ_LIMIT);
  } else {
    cinematicMode = 1;
    scriptCursor = scenarioBuffer;
  }
  portraits[0] = portraits[1] = 99;
  messageWait = 0;
  textColumn = 0;
  textLine = 0;
  messageLineIndex = index;
  continueMessage = 0;
  scenarioEnded = 0;
  windowHidden = 0;
  autoAdvance = 0;
  windowAnim = 12;
  speaker = 0;
}

void ParseNextMessage(int source) {
  if (openingScene) return;
  MessageParse m{scriptCursor, LanguageIndex() == LANGUAGE_JP, 0, 1};
  if (continueMessage && textLine < MESSAGE_LINES) {
    m.width = m.japanese ? messageWidth - 1 : std::max(0, messageWidth - 3);
  } else {
    std::memset(messageGlyphs, 0, sizeof messageGlyphs);
    std::memset(messageText, 0, sizeof messageText);
    textLine = 0;
    textColumn = 0;
  }
  continueMessage = 0;
  messageFrames = 0;
  if (*m.p == '$') {
    windowAnim = -12;
    ++m.p;
  }

  ParseMessageText(m);
  scriptCursor = m.p;

  if (windowAnim >= 0) {
    prevMessageWidth = messageWidth;
    prevMessageLines = messageLines;
    messageLines = std::min(textLine + 1, MESSAGE_LINES);
    if (LanguageIndex() == LANGUAGE_EN)
      messageWidth = 1 + WidestEnglishLine();
    else
      messageWidth = std::min(m.width + m.lastBytes, lineLimit);
  }
  // A quip stays 150 + 60 frames a line unless its own line says how long.
  if (source == SCENARIO_QUIP && autoAdvance >= -1 && autoAdvance <= 1) autoAdvance = -150 - 60 * messageLines;
}
