// The awards: the rules of the three screens that test them, the queue, the
// bonus pages they open, the banner, and the banners after a practice run.
#include "frontend/awards.h"

#include <iterator>

#include "frame/frame_state.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/numbers.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

// The difficulty whose boss-rush tallies a rule reads.
int RunDifficulty() { return difficulty & 1; }

// Inclusive range of practiceAttacksUsed: (0, 11) needs all twelve entries non-zero, and a single
// zero entry fails the rule.
bool AttacksAllUsed(int first, int last) {
  for (int a = first; a <= last; ++a)
    if (extraData.practiceAttacksUsed[a] == 0) return false;
  return true;
}

bool AllAttackGroupsUsed() {
  for (uint8_t used : enbuAttackGroupsUsed)
    if (used == 0) return false;
  return true;
}

// The boss rush counts as cleared when the run's stage reached 6; odd difficulties read index 1
// and even ones index 0.
bool BossRushCleared() { return bossRushStage[RunDifficulty()] == 6; }

// One award and its test, in a screen's check (and banner) order.
struct AwardRule {
  // The 1-based award number; GrantAward flags it at extraData.awards[id - 1].
  uint8_t id;
  bool (*earned)();
};

constexpr AwardRule kPracticeRules[] = {
    {1, [] { return AttacksAllUsed(0, 11); }},
    {2, [] { return AttacksAllUsed(21, 27); }},
    {3, [] { return AttacksAllUsed(12, 20); }},
    {4, [] { return AttacksAllUsed(51, 68); }},
    {5, [] { return AttacksAllUsed(29, 40); }},
    {6, [] { return extraData.practiceAttackCount >= 10; }},
    {7, [] { return extraData.practiceDefeatCount >= 10; }},
    {8, [] { return extraData.practiceQuipCount >= 5; }},
};
static_assert(std::size(kPracticeRules) == 8);

constexpr AwardRule kExhibitionRules[] = {
    {9, [] { return extraData.enbuPlays >= 1; }},
    {10, [] { return enbuResultDamage >= 10000; }},
    {11, [] { return enbuResultDamage >= 20000; }},
    {12, [] { return enbuResultDamage >= 30000; }},
    {13, [] { return enbuHitCount >= 50; }},
    {14, [] { return enbuHitCount >= 100; }},
    {15, [] { return enbuHitCount >= 200; }},
    {16, [] { return enbuDamageNoSuper >= 18000; }},
    {17, [] { return longestJuggle >= 480 && enbuJuggleDamage >= 10000; }},
    {18, [] { return enbuGroundDamage >= 18000; }},
    {19, [] { return enbuDamageNoLauncher >= 20000; }},
    {20, AllAttackGroupsUsed},
    {21, [] { return burstJumpCount >= 3 && enbuBoostChainDamage >= 8000; }},
    {22, [] { return power < 500 && enbuResultDamage >= 15000; }},
    {23, [] { return superSwitchCount >= 2 && enbuResultDamage >= 20000; }},
    {24, [] { return cancelSlowAttacks[2] != 255 && enbuLauncherJumpDamage >= 8000; }},
};
static_assert(std::size(kExhibitionRules) == 16);

// The boss rush: the play, then what only a cleared run can earn, then the rest.
constexpr AwardRule kBossRushRules[] = {
    {25, [] { return (RunDifficulty() == 0 ? extraData.bossRushPlays : extraData.bossRushHardPlays) >= 1; }},
    {26, [] { return BossRushCleared() && RunDifficulty() == 0; }},
    {40, [] { return BossRushCleared() && RunDifficulty() == 1; }},
    {28, [] { return BossRushCleared() && bossRushPerfectPhases[RunDifficulty()] >= 28; }},
    {29, [] { return BossRushCleared() && bossRushDamageTaken[RunDifficulty()] <= 1500; }},
    {30, [] { return BossRushCleared() && bossRushDamageTaken[RunDifficulty()] <= 500; }},
    {35, [] { return BossRushCleared() && bossRushSpellTime[RunDifficulty()] < 54000; }},
    {36, [] { return BossRushCleared() && bossRushSpellTime[RunDifficulty()] < 36000; }},
    {37, [] { return BossRushCleared() && PARAM1 >= 60; }},
    {38, [] { return BossRushCleared() && PARAM2 <= 100; }},
    {39, [] { return BossRushCleared() && bossRushTechniqueUsed == 0; }},
    {27, [] { return bossRushPerfectPhases[RunDifficulty()] >= 10; }},
    {31, [] { return rushLastPhases >= 3; }},
    {32, [] { return rushLastPhases >= 5; }},
    {33, [] { return rushSupers >= 10; }},
    {34, [] { return rushSuperPhaseEnds >= 6; }},
};
// Id 40, the hard-difficulty clear, sits third so it queues right after the play award. Banners
// follow this table's order, not id order.
static_assert(std::size(kBossRushRules) == 16);

// Tests every rule in table order and grants each one that holds. GrantAward skips awards already
// held, so calling this twice queues nothing new.
template <size_t N>
void GrantEarned(const AwardRule (&rules)[N]) {
  for (const AwardRule& rule : rules)
    if (rule.earned()) GrantAward(rule.id);
}

}  // namespace

int EarnedAwardCount() {
  int count = 0;
  for (uint8_t flag : extraData.awards) count += flag != 0 ? 1 : 0;
  return count;
}

// Only the first empty queue slot is tried: a new award is written there and flagged, a held award
// leaves the slot empty, and with no empty slot the award is neither queued nor flagged. Bonus
// pages are refreshed on every call, even for an invalid id. Page k opens at 5(k+1) awards, so 12
// awards open pages 0 and 1, and no page is closed here.
void GrantAward(int id) {
  if (id >= 1 && id <= kAwardCount) {
    for (uint8_t& entry : awardQueue) {
      if (entry != 0) continue;
      if (extraData.awards[id - 1] == 0) {
        entry = static_cast<uint8_t>(id);
        extraData.awards[id - 1] = 1;
      }
      break;
    }
  }
  const int earned = EarnedAwardCount();
  for (int k = 0; k < kBonusPageCount; ++k)
    if (earned >= 5 * (k + 1)) extraData.bonusPages[k] = 1;
}

void GrantScreenAwards(AwardScreen screen) {
  switch (screen) {
    case AWARDS_PRACTICE: GrantEarned(kPracticeRules); break;
    case AWARDS_EXHIBITION: GrantEarned(kExhibitionRules); break;
    case AWARDS_BOSS_RUSH: GrantEarned(kBossRushRules); break;
  }
}

// Draws the banner for the queue entry at the 1-based awardBannerIndex, with c as the frame count
// starting at 1. An index outside 1..kAwardQueueSize draws nothing.
void DrawAwardBanner(AwardScreen screen, int c) {
  if (awardBannerIndex < 1 || awardBannerIndex > kAwardQueueSize) return;
  const int id = awardQueue[awardBannerIndex - 1];
  const Handle heading = CatalogueImage(ROW_T_EF_15, 0).handle;
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  // Frames 1 to 11 open the band and shrink the heading into place. At c = 1, closed = 121*70/144
  // = 58, so the band spans 213 to 237 and the heading is 2511 wide at alpha 21. By c = 11, closed
  // is 0, the band spans 155 to 295 and the width is 591.
  if (c <= 11) {
    const int closed = (c - 12) * (c - 12) * 70 / 144;
    const int top = 155 + closed, bottom = 295 - closed;
    SetBlendMode(BLEND_ALPHA, 128);
    DrawRectangle(0, top, 800, bottom, colorBlack, 1);
    SetBlendMode(BLEND_ALPHA, 255);
    DrawLine(0, top, 800, top, colorWhite);
    DrawLine(0, bottom, 800, bottom, colorWhite);
    const int width = 575 + 16 * (12 - c) * (12 - c);
    const int left = 400 - width / 2;
    SetBlendMode(BLEND_ALPHA, c * 255 / 12);
    DrawImageStretched(left, 185 - 19, left + width, 185 + 19, heading, 1);
    SetBlendMode(BLEND_NONE, 255);
    return;
  }
  SetBlendMode(BLEND_ALPHA, 128);
  DrawRectangle(0, 155, 800, 295, colorBlack, 1);
  SetBlendMode(BLEND_ALPHA, 255);
  DrawLine(0, 155, 800, 155, colorWhite);
  DrawLine(0, 295, 800, 295, colorWhite);
  DrawImageRotated(400, 185, 1.0, 0.0, heading, 1, 0);
  // (c/2) % 3 / 2 is 1 only when (c/2) % 3 is 2, so the heading gets a 48-strength additive glint
  // on two frames of every six, for example c = 16 and 17.
  const int glint = (c / 2) % 3 / 2 * 48;
  if (glint > 0) {
    SetBlendMode(BLEND_ADD, glint);
    DrawImageRotated(400, 185, 1.0, 0.0, heading, 1, 0);
  }
  const Handle caption = CatalogueImage(ROW_T_EF_18, screen).handle;
  SetBlendMode(BLEND_ALPHA, 255);
  DrawImageRotated(400, 235, 1.0, 0.0, caption, 1, 0);
  // The caption flashes on two frames of every 32, when c/2 is 15 modulo 16, for example c = 30
  // and 31.
  if ((c / 2) % 16 == 15) {
    SetBlendMode(BLEND_ADD, 24);
    DrawImageRotated(400, 235, 1.0, 0.0, caption, 1, 0);
  }
  SetBlendMode(BLEND_ADD, 255);
  DrawNumber(406, 234, static_cast<uint64_t>(id), 0, 4, 3);
  DrawCentred(ROW_T_EF_16, id, 400, 268, 255);
  SetBlendMode(BLEND_NONE, 255);
}

// Returns 0 while a banner is shown and 1 when done, so it is called once per frame until it
// returns 1. The first call grants the practice awards and finishes at once if nothing was queued.
// Later calls move on only after 48 frames with holdButton1 equal to 1, either to the next queued
// award, restarting its animation, or to finishing after the last. Finishing always writes
// playdata2.sav, so new flags and bonus pages are kept.
int RunUnlockBanners() {
  const auto finish = [] {
    WriteSaveFile("Data\\playdata2.sav", SAVE_EXTRA_DATA);
    awardBannerIndex = 0;
    awardBannerFrames = 0;
    return 1;
  };
  if (awardBannerIndex == 0) {
    GrantScreenAwards(AWARDS_PRACTICE);
    if (awardQueue[0] == 0) return finish();
    awardBannerIndex = 1;
    awardBannerFrames = 0;
  } else {
    int n = awardBannerFrames;
    if (n == 1) PlaySoundEffect(SE_ENTER2, 1);
    if (n > 48 && holdButton1 == 1) {
      if (awardBannerIndex >= kAwardQueueSize || awardQueue[awardBannerIndex] == 0) return finish();
      awardBannerIndex += 1;
      n = 0;
    }
    awardBannerFrames = n;
  }
  // Counted before drawing, so DrawAwardBanner never sees 0 and each new banner begins again at c
  // = 1.
  awardBannerFrames += 1;
  DrawAwardBanner(AWARDS_PRACTICE, awardBannerFrames);
  return 0;
}
