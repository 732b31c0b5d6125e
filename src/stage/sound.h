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
constexpr int MUSIC_RESULTS = 99;     // results and the scene after a boss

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
