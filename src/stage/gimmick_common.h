// Small pieces the gimmicks' behaviour files share.
#pragma once

#include "stage/sound.h"

// The gauge attack of button 2 on the ground: it taps ley lines and lifts.
constexpr int GIMMICK_TAP_ATTACK = 21;

inline void GimmickSound(int id) { PlaySoundEffect(id, 1); }
