// The forty awards of the extra modes: the rules each screen tests, the queue
// of new awards and the banner that announces them (after a practice run over
// the mode menu, and on both extra-mode result screens).
#pragma once

#include <cstdint>

inline constexpr int kAwardCount = 40;
inline constexpr int kBonusPageCount = 8;
inline constexpr int kAwardQueueSize = 16;

// The screens that test awards, each with its banner caption (t_ef_18 cell).
enum AwardScreen : int {
  AWARDS_PRACTICE = 1,    // awards 1..8, on the mode menu after a practice run
  AWARDS_EXHIBITION = 2,  // awards 9..24
  AWARDS_BOSS_RUSH = 3,   // awards 25..40
};

// Queues award `id` (1..40) when it is new and a queue entry is free, and
// opens every bonus page whose award count is reached.
void GrantAward(int id);

// Tests the screen's awards on the current tallies and grants those earned,
// in the order their banners show.
void GrantScreenAwards(AwardScreen screen);

// The number of awards earned (any non-zero flag counts).
int EarnedAwardCount();

// The banner of the queue entry awardBannerIndex - 1 at banner frame `c`
// (awardBannerFrames after this frame's step), with the screen's caption.
void DrawAwardBanner(AwardScreen screen, int c);
