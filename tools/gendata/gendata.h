// The test data set: complete game data in the game's own formats, made of
// placeholder pictures, generated sounds and hand-described maps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GenDataOptions {
  bool packArchives = false;  // also pack each data folder into "<folder>.lhd" and remove the folder
  bool saveFiles = false;     // also write config.dat, key2.dat and the finished-game saves
  int language = 1;           // the language written into cnf2.dat
  bool keepSettings = false;  // leave a Data/cnf2.dat that is already there (the player's setup)
};

// Writes the whole set below `folder`; returns false (and says why on stderr)
// when a file could not be written.
bool GenerateDataSet(const std::string& folder, const GenDataOptions& options);

// Pieces of the set, for tests that need only part of it.
bool WriteDataFolder(const std::string& folder, const GenDataOptions& options);
// The volume and key settings and the saves of a player who has finished the
// game once (story completed, a run begun up to stage 2, the boss rush played
// to stage 3). With onlyMissing nothing is written when a story save is there
// already, and no file that exists is replaced.
bool WriteSaveSet(const std::string& folder, bool onlyMissing);
bool WriteImages(const std::string& folder);
bool WriteSounds(const std::string& folder);
bool WriteMaps(const std::string& folder);
bool WriteFontsAndModels(const std::string& folder);
// The scenario scripts of stages 0..6 and 9 (parts 1..4) and the line files
// of stages 0..6, in each language's folder.
bool WriteScripts(const std::string& folder);

// Writes `text` byte for byte as "Resource5/Srd/<language code>/<name>.srd"
// below `folder` (language 0..3: JP, EN, CS, CT).
bool WriteScriptFile(const std::string& folder, int language, const std::string& name, const std::string& text);

// Packs each data folder below `folder` into "<name>.lhd" with the game's key
// string, and removes the folder.
bool PackDataFolders(const std::string& folder);

// A placeholder sheet: `columns` × `rows` cells of cellW × cellH, each with a
// shape in a colour taken from `name`, a 1-pixel outline and its cell number.
std::vector<uint32_t> MakePlaceholderSheet(const std::string& name, int columns, int rows, int cellW, int cellH,
                                           int cellCount);

// The picture of a boss-appearance file (directory-relative name without
// ".dat": the bossev sheets, the rings, and the portraits, names and titles of
// the character and each stage's boss); false for any other file.
bool MakeBossIntroArt(const std::string& file, std::vector<uint32_t>* pixels);

// The message window's border, tail, panel texture and portraits (portrait 0
// left empty), over the placeholders of their catalogue rows.
bool WriteMessageWindowArt(const std::string& folder);

// Draws the letters of the codes 33..126 in white into cells code - 32 of a
// glyph sheet of `cell`-pixel cells (the space's cell 0 is left empty).
void StampAsciiGlyphs(std::vector<uint32_t>& sheet, int sheetWidth, int cellsPerRow, int cell);

// Writes 0xAARRGGBB pixels as a PNG file (creating the folders on the way).
bool WritePng(const std::string& path, const std::vector<uint32_t>& argb, int width, int height);

// Writes a whole file (creating the folders on the way).
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
