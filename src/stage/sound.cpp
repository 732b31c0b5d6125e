/*
 * Keeps the handles for sound effects and music and turns play requests into platform calls.
 * PlaySoundEffect restarts one effect's handle, at most once per frame per id through
 * sePlayedThisFrame. PlayBgm frees the previous music, builds the paths with FormatMusicPaths,
 * loads either one file or an intro and loop pair, starts it and sets its volume from the music
 * level.
 */
#include "stage/sound.h"

#include <cstdio>

#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/save.h"
#include "platform/sound.h"

Handle seHandles[SE_SLOTS] = {};
Handle bgmHandle = 0;

void ResetStageSoundState() {
  ResetGlobal(seHandles);
  bgmHandle = 0;
}

int SoundLevelVolume(int level) {
  if (level == 1) return 1;
  // Level 10 gives 100 * 255 / 400 = 63 and level 20 gives 255. The formula would give 0 at level
  // 1, so that level is forced to 1 to stay audible.
  return level * level * 255 / 400;
}

int PlaySoundEffect(int id, int playType) {
  if (configData.seLevel == 0) return 1;
  // Ids outside the table have no handle to play.
  if (id < 0 || id >= SE_SLOTS) return 0;
  if (sePlayedThisFrame[id]) return 0;
  StopSoundPlayback(seHandles[id]);
  StartSound(seHandles[id], playType, 1);
  sePlayedThisFrame[id] = 1;
  return 1;
}

void FormatMusicPaths(int number, int part, char* intro, char* loop, size_t size) {
  if (number == MUSIC_STAFF_ROLL) {
    std::snprintf(intro, size, "Resource\\BGM\\%02d.bgm", number);
    if (size > 0) loop[0] = '\0';
    return;
  }
  std::snprintf(intro, size, "Resource\\BGM\\%02d_%d.bgm", number, part);
  std::snprintf(loop, size, "Resource\\BGM\\%02d_%db.bgm", number, part);
}

void PlayBgm(int number, int part) {
  // The deletion stops the old music before it frees it.
  DeleteSoundHandle(bgmHandle);
  char intro[64];
  char loop[64];
  FormatMusicPaths(number, part, intro, loop, sizeof intro);
  bgmHandle = number == MUSIC_STAFF_ROLL ? LoadSoundFile(intro, 3, -1) : LoadIntroLoopSound(intro, loop);
  StartSound(bgmHandle, PLAY_BACKGROUND, 1);
  SetSoundVolume(SoundLevelVolume(configData.bgmLevel), bgmHandle);
}
