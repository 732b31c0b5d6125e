// Small pieces the gimmicks' behaviour files share.
#pragma once

#include "player/player.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

// The gauge attack of button 2 on the ground: it taps ley lines and lifts.
constexpr int GIMMICK_TAP_ATTACK = 21;

inline void GimmickSound(int id) { PlaySoundEffect(id, 1); }

// The action prompt over the character: shown for one gimmick at a time (the
// first to ask keeps it), withdrawn by whichever gimmick is done with it.
inline void ShowGimmickPrompt(const GimmickInstance& g) {
  if (player.gimmickFlag != 0) return;
  player.gimmickFlag = 1;
  player.gimmickValue = static_cast<uint8_t>(g.selfIndex);
  player.gimmickTimer = 12;
}
inline void WithdrawGimmickPrompt() {
  player.gimmickFlag = 0;
  player.gimmickTimer = 12;
}
inline bool GimmickPromptShownFor(const GimmickInstance& g) {
  return player.gimmickFlag != 0 && player.gimmickValue == g.selfIndex;
}

// The character has just started the gauge attack on the ground.
inline bool GimmickTapStarts() {
  return player.state == PSTATE_ATTACK && player.attackNo == GIMMICK_TAP_ATTACK && player.frame == 0 &&
         player.time == 0;
}

// A gimmick the character works with the gauge attack: while it can be
// reached the prompt is shown for it and the attack's start moves it to
// `workedState` (timer 0, prompt off); out of reach its prompt is withdrawn.
inline void OfferGimmickTap(GimmickInstance& g, bool reachable, int16_t workedState) {
  if (!reachable) {
    if (GimmickPromptShownFor(g)) WithdrawGimmickPrompt();
    return;
  }
  ShowGimmickPrompt(g);
  if (!GimmickTapStarts()) return;
  g.state = workedState;
  g.timer = 0;
  WithdrawGimmickPrompt();
}
