// ResetGameState puts every global of the game back to its value before
// StartGame, the value the program starts with (tables with initializers get
// those values back): the frame, the stage, the effects, the character, the
// enemies, the bosses, the front end and the archive layer's settings. Tests
// start from it.
//
// Handles are forgotten, not deleted: the images, sounds, fonts and open files
// stay with the platform and the archive layer, which are not game state
// (nor are their threads, loaders and log).
//
// Each file that defines globals has its reset beside them, declared below
// and called by ResetGameState (frame/frame_state.cpp). A new global goes into
// its file's reset; a new file with globals gets a reset of its own, listed
// here. game_state_reset_test names every global that a reset leaves out.
#pragma once

#include <cstring>
#include <type_traits>

void ResetGameState();

// frame/
void ResetFrameState();    // frame_state.cpp
void ResetSaveState();     // save.cpp
void ResetStartupState();  // startup.cpp
// stage/
void ResetStageState();       // stage_state.cpp
void ResetStageEntryState();  // stage_entry.cpp
void ResetCameraState();      // camera.cpp
void ResetMapState();         // map.cpp
void ResetScenarioState();    // scenario.cpp
void ResetMessageState();     // message.cpp
void ResetResourceState();    // resources.cpp
void ResetStageSoundState();  // sound.cpp
void ResetRendererState();    // renderer.cpp
// effects/
void ResetEffectsState();  // effects.cpp
// player/
void ResetPlayerState();  // player_state.cpp
// enemies/
void ResetEnemyState();  // enemy.cpp
// bosses/
void ResetBossState();    // boss.cpp
void ResetKind30State();  // kind30.cpp
void ResetKind32State();  // kind32.cpp
// frontend/
void ResetFrontendState();   // frontend_state.cpp
void ResetPauseShopState();  // pause_shop.cpp
// archive/: the settings StartGame makes (key, extension, file access, default font)
void ResetArchiveState();     // archive_lookup.cpp
void ResetFileAccessState();  // file_access.cpp
void ResetFontState();        // font_handles.cpp

// A global (a value, a record or a table of them) without an initializer of
// its own back to its start value: every byte zero, padding too, then the
// record's default member values where it has any.
template <typename T>
void ResetGlobal(T& value) {
  std::memset(static_cast<void*>(&value), 0, sizeof value);
  if constexpr (std::is_array_v<T>) {
    if constexpr (!std::is_trivially_default_constructible_v<std::remove_all_extents_t<T>>)
      for (auto& element : value) ResetGlobal(element);
  } else if constexpr (!std::is_trivially_default_constructible_v<T>) {
    value = T{};
  }
}
