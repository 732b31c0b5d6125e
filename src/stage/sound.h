// The game's sound effects and music.
//
// Sound effects are loaded once per mode into `seHandles` (by the resource
// loader) and started with PlaySoundEffect, at most once per frame each. Music
// is one sound at a time, `bgmHandle`, replaced by PlayBgm. Both take their
// volume from the levels 0..20 of the sound options through SoundLevelVolume.
#pragma once

#include <cstddef>

#include "platform/handles.h"
#include "stage/catalogue.h"

// Sound effect ids; each is named after its file.
enum SoundEffect : int {
  SE_SELECT = 0,
  SE_ENTER,
  SE_ENTER2,
  SE_CANCEL,
  SE_JUMP,
  SE_JUMP2,
  SE_BURST,
  SE_DMG,
  SE_ITEM,
  SE_EDEAD,
  SE_ACT00,
  SE_ACT01,
  SE_ACT02,
  SE_ACT03,
  SE_ACT04,
  SE_ACT05,
  SE_ACT06,
  SE_ACT07,
  SE_ACT08,
  SE_ACT09,
  SE_ACT10,
  SE_ACT11,
  SE_ACT12,
  SE_ACT13,
  SE_ACT14,
  SE_ACT15,
  SE_ACT16,
  SE_ACT17,
  SE_ACT18,
  SE_ACT19,
  SE_ACT20,
  SE_ACT21,
  SE_ACT22,
  SE_ACT23,
  SE_ACT24,
  SE_ACT25,
  SE_HIT00,
  SE_HIT01,
  SE_HIT02,
  SE_HIT03,
  SE_HIT04,
  SE_HIT05,
  SE_HIT06,
  SE_HIT07,
  SE_HIT08,
  SE_SHOT00,
  SE_SHOT01,
  SE_SHOT02,
  SE_SHOT03,
  SE_SHOT04,
  SE_SHOT05,
  SE_SHOT06,
  SE_SHOT07,
  SE_SHOT08,
  SE_SHOT09,
  SE_SHOT10,
  SE_SHOT11,
  SE_SHOT12,
  SE_SHOT13,
  SE_SHOT14,
  SE_SHOT15,
  SE_SHOT16,
  SE_SHOT17,
  SE_SHOT18,
  SE_SHOT19,
  SE_SHOT20,
  SE_SHOT21,
  SE_SHOT22,
  SE_SPEL00,
  SE_SPEL01,
  SE_WATER,
  SE_WEATHER,
  SE_SHOUAKU,
  SE_CHIMYAKU,
  SE_AMU_BREAK,
  SE_STYLE_SEL,
  SE_BOSS,
  SE_DOWN,
  SE_ELEV1,
  SE_ELEV2,
  SE_FREEZE,
  SE_TWISTER,
  SE_QUAKE,
  SE_THUNDER,
};

static_assert(SE_ACT00 == 10 && SE_HIT00 == 36 && SE_SHOT00 == 45 && SE_SPEL00 == 68);
static_assert(SE_THUNDER + 1 == SOUND_EFFECT_COUNT);

// One handle per sound effect id; 0 (never a live handle) where none was loaded.
extern Handle seHandles[SE_SLOTS];

// The music playing, or the last one made.
extern Handle bgmHandle;

// Music numbers besides the stages' own (0..6 and 9, part 1 the stage music,
// part 2 the boss music).
constexpr int MUSIC_STAGE_CLEAR = 94;
constexpr int MUSIC_OPENING = 95;
constexpr int MUSIC_ENDING = 96;
constexpr int MUSIC_STAFF_ROLL = 97;  // the one piece kept in a single file
constexpr int MUSIC_MENUS = 98;
constexpr int MUSIC_RESULTS = 99;  // results and the scene after a boss

// The platform volume 0..255 of a level 0..20: 1 at level 1, else
// level * level * 255 / 400 (0 is silent, 20 is full).
int SoundLevelVolume(int level);

// Starts a sound effect from its beginning, cutting its previous play.
// Returns 0 when the effect already started in this frame (nothing happens),
// else 1, also when sound effects are off and nothing plays.
int PlaySoundEffect(int id, int playType);

// Replaces the music with music `number` (part 1 or 2) and starts it at the
// music level's volume.
void PlayBgm(int number, int part);

// The files of a piece of music: the intro and the loop, or for the staff roll
// the single file (then `loop` is left empty). Paths are game paths.
void FormatMusicPaths(int number, int part, char* intro, char* loop, size_t size);
