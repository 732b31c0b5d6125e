// Scenario scripts and line files of the test data set, in each language's
// folder: Japanese in Shift-JIS, the others in UTF-8. Every main script runs a
// few messages that name their stage, part and number through the syntax the
// stories use (speaker headers, a line break, '%', ':W', ':D', a '$' close and
// the final '_') and only commands harmless to the stage flow (facings,
// walking, music). Every line file holds 70 quips that name their file and entry.
#include <cstdio>
#include <string>
#include <vector>

#include "gendata.h"

namespace {

// Shift-JIS phrases (every byte escaped, so no letter runs into an escape).
#define JP_STAGE "\x83\x58\x83\x65\x81\x5B\x83\x57"                           // ステージ
#define JP_PART "\x83\x70\x81\x5B\x83\x67"                                    // パート
#define JP_MESSAGE "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57"                 // メッセージ
#define JP_QUIP "\x82\xD0\x82\xC6\x82\xB1\x82\xC6"                            // ひとこと
#define JP_HELLO "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x42"           // こんにちは。
#define JP_LINE1 "\x82\xCC \x31\x82\xAC\x82\xE5\x82\xA4\x82\xDF\x81\x41"      // の 1ぎょうめ、
#define JP_LINE2 "\x32\x82\xAC\x82\xE5\x82\xA4\x82\xDF"                       // 2ぎょうめ
#define JP_LINE3 "\x33\x82\xAC\x82\xE5\x82\xA4\x82\xDF\x81\x42"               // 3ぎょうめ。
#define JP_GOES_ON "\x82\xCD \x82\xC2\x82\xC3\x82\xAD"                        // は つづく
#define JP_CONTINUED "\x81\x63\x82\xC2\x82\xC3\x82\xAB\x81\x42"               // …つづき。
#define JP_CLOSES "\x82\xC5 \x82\xC6\x82\xB6\x82\xE9\x81\x42"                 // で とじる。
#define JP_PAUSE "\x82\xCD \x82\xDC\x82\xC1\x82\xBD\x82\xA0\x82\xC6\x81\x42"  // は まったあと。
#define JP_WALK \
  "\x82\xCD \x82\xA0\x82\xE9\x82\xA2\x82\xBD\x82\xA0\x82\xC6\x81\x42\x82\xA8\x82\xED\x82\xE8\x81\x42"  // は
                                                                                                       // あるいたあと。おわり。

// The texts of one language; %d and %c take the stage, part, message number,
// line-file letter and entry as each says.
struct ScriptTexts {
  const char* folder;
  const char* opening;  // stage, part
  const char* line1;    // message number
  const char* line2;
  const char* line3;
  const char* goesOn;  // message number
  const char* continued;
  const char* closes;      // message number
  const char* afterPause;  // message number
  const char* afterWalk;   // message number
  const char* quip;        // stage, letter, entry
};

// Chinese texts use only characters the test fonts hold. No text holds a
// colon: the interpreter drops one that starts no wait.
constexpr ScriptTexts kTexts[4] = {
    {"JP", JP_STAGE "%d " JP_PART "%d " JP_HELLO, JP_MESSAGE "%d" JP_LINE1, JP_LINE2, JP_LINE3,
     JP_MESSAGE "%d" JP_GOES_ON, JP_CONTINUED, JP_MESSAGE "%d" JP_CLOSES, JP_MESSAGE "%d" JP_PAUSE,
     JP_MESSAGE "%d" JP_WALK, JP_QUIP " %d%c %d"},
    {"EN", "Stage %d, part %d. Hello.", "Message %d, line one,", "line two after a tilde",
     "and line three after a pause.", "Message %d goes on by itself", " and goes on here.",
     "Message %d closes the window.", "Message %d comes after a pause.", "Message %d comes after a walk. The end.",
     "%d%c, entry %d, a quip."},
    {"CS", "Stage %d-%d \xE4\xBD\xA0\xE5\xA5\xBD", "%d \xE8\xBF\x99\xE6\x98\xAF\xE4\xB8\x80",
     "\xE8\xBF\x99\xE6\x98\xAF\xE4\xBA\x8C", "\xE8\xBF\x99\xE6\x98\xAF\xE4\xB8\x89",
     "%d \xE6\x88\x91\xE6\x9D\xA5\xE4\xBA\x86", " \xE6\x88\x91\xE4\xBB\xAC\xE5\x8E\xBB", "%d \xE5\xA5\xBD\xE7\x9A\x84",
     "%d \xE6\x88\x91\xE4\xBB\xAC\xE6\x9D\xA5\xE4\xBA\x86", "%d \xE6\xB2\xA1\xE6\x9C\x89\xE4\xBA\x86",
     "%d%c %d \xE4\xBD\xA0\xE5\xA5\xBD"},
    {"CT", "Stage %d-%d \xE4\xBD\xA0\xE5\xA5\xBD", "%d \xE8\xBF\x99\xE6\x98\xAF\xE4\xB8\x80",
     "\xE8\xBF\x99\xE6\x98\xAF\xE4\xBA\x8C", "\xE8\xBF\x99\xE6\x98\xAF\xE4\xB8\x89",
     "%d \xE6\x88\x91\xE6\x9D\xA5\xE4\xBA\x86", " \xE6\x88\x91\xE4\xBB\xAC\xE5\x8E\xBB", "%d \xE5\xA5\xBD\xE7\x9A\x84",
     "%d \xE6\x88\x91\xE4\xBB\xAC\xE6\x9D\xA5\xE4\xBA\x86", "%d \xE6\xB2\xA1\xE6\x9C\x89\xE4\xBA\x86",
     "%d%c %d \xE4\xBD\xA0\xE5\xA5\xBD"},
};

constexpr int kStages[] = {0, 1, 2, 3, 4, 5, 6, 9};
constexpr int kLineFileEntries = 70;

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// The speaker header of the stage's second speaker: the boss (speaker 2) in
// the boss area and after the boss, else the character again.
std::string OtherSpeaker(int stage, int part) {
  if (part != 2 && part != 3) return ">1A1";
  static const char kBossPortraits[] = "BCDEFGH";
  return std::string(">2") + (stage >= 0 && stage <= 6 ? kBossPortraits[stage] : 'I') + "0";
}

std::string MainScript(const ScriptTexts& t, int stage, int part) {
  std::string s = Format("# Stage %d, part %d of the test data set\r\n", stage, part);
  s += ">1A0\r\n" + Format(t.opening, stage, part) + "\\\r\n";
  s += ">1A1\r\n" + Format(t.line1, 2) + "~" + t.line2 + "%\r\n" + t.line3 + "\\\r\n";
  s += OtherSpeaker(stage, part) + "\r\n" + Format(t.goesOn, 3) + ":D090\r\n" + t.continued + "\\\r\n";
  s += ">1A0\r\n" + Format(t.closes, 4) + "$\r\n";
  s += ":W060\r\n";
  s += "<003 001\r\n";
  s += ">1A2\r\n" + Format(t.afterPause, 5) + "\\\r\n";
  s += "<003 000\r\n";
  if (part == 1) s += "<041 000\r\n";  // the stage music from its start
  s += "<001 030\r\n";
  s += ">1A0\r\n" + Format(t.afterWalk, 6) + "\\_\r\n";  // the end right after the last message
  return s;
}

std::string LineFile(const ScriptTexts& t, int stage, char letter) {
  std::string s = Format("# Line file %d%c of the test data set\r\n", stage, letter);
  for (int entry = 0; entry < kLineFileEntries; ++entry) {
    s += "&\r\n";
    s += entry % 2 == 0 ? ">1A0\r\n" : ">2A1\r\n";
    s += Format(t.quip, stage, letter, entry) + "\\_\r\n";
  }
  return s;
}

}  // namespace

bool WriteScriptFile(const std::string& root, int language, const std::string& name, const std::string& text) {
  const char* folder = language >= 0 && language < 4 ? kTexts[language].folder : kTexts[0].folder;
  return WriteBytes(root + "/Resource5/Srd/" + folder + "/" + name + ".srd",
                    std::vector<uint8_t>(text.begin(), text.end()));
}

bool WriteScripts(const std::string& root) {
  for (int language = 0; language < 4; ++language) {
    const ScriptTexts& t = kTexts[language];
    for (int stage : kStages) {
      for (int part = 1; part <= 4; ++part)
        if (!WriteScriptFile(root, language, Format("%d%d", stage, part), MainScript(t, stage, part))) return false;
      for (char letter : {'a', 'b', 'c'})
        if (!WriteScriptFile(root, language, Format("%d%c", stage, letter), LineFile(t, stage, letter))) return false;
    }
  }
  return true;
}
