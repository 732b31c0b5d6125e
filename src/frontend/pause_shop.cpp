// The pause menu's equipment page (style, special move and super of each
// style) and skill shop (special moves, skills and supers bought for score),
// with their lists, the buy question and the topic picture of each entry.
#include <algorithm>
#include <cstdint>

#include "common/arith.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "frontend/pause_pages.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/geometry.h"
#include "stage/numbers.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

// Each value also indexes kListShapes and chooses the word in LoadTopicPicture's file name.
enum SkillList : int { LIST_MOVES = 0, LIST_SKILLS = 1, LIST_SUPERS = 2 };

// The shape of each list: the first cursor value, the entries, the scroll
// after wrapping upwards, and the cells of its names (font row, not-offered
// cell, not-learned cell).
struct ListShape {
  // The cursor value of entry 0. The moves list keeps the move code (51 to 68) in pauseListCursor,
  // and the others keep the index.
  int first;
  int count;
  // count minus the 9 visible rows: 9 for moves and 3 for the others.
  int lastScroll;
  int nameRow;
  int notOffered;
  int notLearned;
  int thumb;         // scroll-bar thumb, pixels
  double thumbStep;  // pixels per scroll step
};
// Both kinds of thumb end at y 403 at the last scroll. For moves, 175 + 12.67·9 gives a top of
// 289, plus 114. For the others, 175 + 19·3 gives a top of 232, plus 171.
constexpr ListShape kListShapes[3] = {
    {51, 18, 9, ROW_FONT_12, 18, 19, 114, 12.67},
    {0, 12, 3, ROW_FONT_14, 12, 12, 171, 19.0},
    {0, 12, 3, ROW_FONT_13, 12, 13, 171, 19.0},
};
static_assert(sizeof kListShapes / sizeof kListShapes[0] == 3);

// Rows are 28 px apart from y 163.
constexpr int kVisibleRows = 9;

// The skill shop's skills: price, group, and the group a purchase offers (0 none).
struct SkillShopRow {
  uint16_t price;
  uint16_t group;
  uint16_t unlocksGroup;
};
// Buying a skill offers every skill whose group equals its unlocksGroup. For example, skill 0 or 1
// offers skill 2, skill 3 offers 4, skills 4 and 5 offer 6 and 7, skill 6 offers 9 and 10, and
// skill 7 offers 8 and 11.
constexpr SkillShopRow skillShopTable[12] = {
    {11000, 0, 1}, {11000, 0, 1}, {14000, 1, 0}, {9000, 0, 2},  {9000, 2, 3},  {9000, 0, 3},
    {10000, 3, 5}, {10000, 3, 4}, {10000, 4, 0}, {11000, 5, 0}, {11000, 5, 0}, {11000, 4, 0},
};
static_assert(sizeof skillShopTable / sizeof skillShopTable[0] == 12);

// The list last opened, drawn while it slides shut.
int shownShopList = LIST_MOVES;

// Repeats on the first frame and then every fourth frame from `first`. With 13, that is frames 1,
// 13, 17, 21 and so on.
bool ListCursorRepeat(int32_t hold, int first) { return hold == 1 || (hold >= first && hold % 4 == 1); }

// The list open on the current page, or -1.
int OpenList() {
  // The equipment page opens moves at level 1 and supers at any other level. The shop opens moves
  // at 1, skills at 2 and supers at 3.
  if (pauseSubLevel == 0) return -1;
  if (pausePage == PAUSE_EQUIPMENT) return pauseSubLevel == 1 ? LIST_MOVES : LIST_SUPERS;
  return pauseSubLevel == 1 ? LIST_MOVES : (pauseSubLevel == 2 ? LIST_SKILLS : LIST_SUPERS);
}

int EntryIndex(int list) {
  // For example, a moves cursor of 55 is entry 4. The clamp keeps stray cursor values on the first
  // or last entry.
  return std::clamp(pauseListCursor - kListShapes[list].first, 0, kListShapes[list].count - 1);
}

// Returns a reference so that Buy can set the flag in playData.
uint8_t& LearnedFlag(int list, int i) {
  SkillUnlocks& s = playData.skills;
  if (list == LIST_MOVES) return s.stLearned[i];
  return list == LIST_SKILLS ? s.skLearned[i] : s.spLearned[i];
}

uint8_t& OfferedFlag(int list, int i) {
  SkillUnlocks& s = playData.skills;
  if (list == LIST_MOVES) return s.stAvailable[i];
  return list == LIST_SKILLS ? s.skAvailable[i] : s.spAvailable[i];
}

int32_t EntryPrice(int list, int i) {
  if (list == LIST_MOVES) return specialMoveTable[i].price;
  if (list == LIST_SKILLS) return skillShopTable[i].price;
  // The supers' price is read from their row's timeLimit field.
  return playerSuperRows[i].timeLimit;
}

void PlayShopSound(int id) { PlaySoundEffect(id, 1); }

// Opens a list with the cursor on `cursor` (moves: code; others: index).
void OpenShopList(int subLevel, int list, int cursor) {
  const ListShape& shape = kListShapes[list];
  // The cursor is clamped into the list. Entries past the ninth scroll so they sit on the last
  // visible row: move code 63 is entry 12, which gives scroll 4.
  const int i = std::clamp(cursor - shape.first, 0, shape.count - 1);
  pauseSubLevel = static_cast<uint8_t>(subLevel);
  pauseListCursor = shape.first + i;
  pauseListScroll = i > 8 ? i - 8 : 0;
  // Starting the slide at 12 makes PauseListSlide open the window over 12 frames. The topic
  // picture number is one-based.
  pauseListSlide = 12;
  pauseConfirmOpen = 0;
  shownShopList = list;
  LoadTopicPicture(list, i + 1);
  PlayShopSound(SE_ENTER);
}

void CloseShopList() {
  pauseSubLevel = 0;
  // shownShopList is left alone, so the closing window still shows this list.
  pauseListSlide = 12;
}

// Down and up over the list, wrapping at its ends and scrolling past the
// ninth and the first visible rows. True when the cursor moved.
bool MoveShopListCursor(int list) {
  const ListShape& shape = kListShapes[list];
  int i = EntryIndex(list);
  // Down is checked first. For example, moving down from entry 8 at scroll 0 gives entry 9; 9 - 0
  // > 8, so the scroll becomes 1.
  if (ListCursorRepeat(holdDown, 13)) {
    if (i >= shape.count - 1) {
      i = 0;
      pauseListScroll = 0;
    } else {
      i += 1;
      if (i - pauseListScroll > kVisibleRows - 1) pauseListScroll += 1;
    }
  } else if (ListCursorRepeat(holdUp, 13)) {
    if (i <= 0) {
      // Wrapping up from the first entry shows the last page of the list. For skills that is rows
      // 3 to 11 with the cursor on 11.
      i = shape.count - 1;
      pauseListScroll = shape.lastScroll;
    } else {
      i -= 1;
      if (i < pauseListScroll) pauseListScroll -= 1;
    }
  } else {
    return false;
  }
  pauseListCursor = shape.first + i;
  PlayShopSound(SE_SELECT);
  LoadTopicPicture(list, i + 1);
  return true;
}

void MovePageCursor() {
  const int step = holdDown == 1 ? 1 : (holdUp == 1 ? -1 : 0);
  if (step == 0) return;
  pausePrevItem = pauseItem;
  // The equipment and shop pages each have four items, 0 to 3, which wrap.
  pauseItem = static_cast<uint8_t>(Mod(pauseItem + step, 4));
  pauseItemSlide = 12;
  PlayShopSound(SE_SELECT);
}

// A list entry equipped on the current style (both the run and the saved copy).
void EquipEntry(int list, int i) {
  // Both the run's copy and playData change, so the choice is kept in the saved data.
  const int style = player.style % STYLE_COUNT;
  if (list == LIST_MOVES) {
    const auto code = static_cast<uint8_t>(51 + i);
    equippedMoves[style] = code;
    playData.equippedMoves[style] = code;
    player.moveCode = code;
  } else {
    equippedSupers[style] = static_cast<uint8_t>(i);
    playData.equippedSupers[style] = static_cast<uint8_t>(i);
  }
}

// Counts the learned supers from `from` to `to`, both included.
int CountLearnedSupers(int from, int to) {
  int n = 0;
  for (int id = from; id <= to; ++id) n += playData.skills.spLearned[id] != 0;
  return n;
}

// What a purchase offers next.
void OfferFollowUps(int list, int i) {
  SkillUnlocks& s = playData.skills;
  if (list == LIST_MOVES) {
    const int next = specialMoveTable[i].next;
    // A move offers the entry named by its `next`, if that is within 1..SPECIAL_MOVE_COUNT-1.
    if (next > 0 && next < SPECIAL_MOVE_COUNT) s.stAvailable[next] = 1;
  } else if (list == LIST_SKILLS) {
    const int group = skillShopTable[i].unlocksGroup;
    if (group == 0) return;
    for (int j = 0; j < 12; ++j)
      if (skillShopTable[j].group == group) s.skAvailable[j] = 1;
  } else if (i >= 3 && i <= 6) {
    // Learning any two of supers 3 to 6 offers 7 to 9. Learning two of 7 to 9 offers 10 and 11.
    // The check on spAvailable skips the count once they have been offered.
    if (s.spAvailable[7] == 0 && CountLearnedSupers(3, 6) >= 2)
      s.spAvailable[7] = s.spAvailable[8] = s.spAvailable[9] = 1;
  } else if (i >= 7 && i <= 9) {
    if (s.spAvailable[10] == 0 && CountLearnedSupers(7, 9) >= 2) s.spAvailable[10] = s.spAvailable[11] = 1;
  }
}

void Buy(int list, int i) {
  // The learned flag is set before OfferFollowUps, so the super just bought counts towards the
  // learned-supers threshold.
  LearnedFlag(list, i) = 1;
  // ReadShopList refuses the purchase unless the score is at least the price, so this does not go
  // below 0.
  score -= EntryPrice(list, i);
  PlayShopSound(SE_ENTER2);
  OfferFollowUps(list, i);
}

void ReadBuyQuestion(int list) {
  if (holdLeft == 1 || holdRight == 1) {
    // The answers are side by side, so left and right toggle them. Answer 0 is the default set
    // when the question opens.
    pauseConfirmChoice ^= 1;
    PlayShopSound(SE_SELECT);
  } else if (holdButton1 == 1) {
    pauseConfirmOpen = 0;
    pauseConfirmFrames = 12;
    // Only answer 1 buys. Button1 on answer 0 closes the question like a cancel.
    if (pauseConfirmChoice == 1) {
      Buy(list, EntryIndex(list));
    } else {
      PlayShopSound(SE_CANCEL);
    }
  } else if (PauseBackPressed()) {
    pauseConfirmOpen = 0;
    PlayShopSound(SE_CANCEL);
  }
}

void ReadShopList(int list) {
  if (pauseConfirmOpen != 0) {
    ReadBuyQuestion(list);
    return;
  }
  if (MoveShopListCursor(list)) return;
  if (holdButton1 == 1) {
    const int i = EntryIndex(list);
    // A press is refused, with the cancel sound, when the entry is already learned, not offered,
    // or priced above the score.
    if (LearnedFlag(list, i) != 0 || OfferedFlag(list, i) == 0 || score < EntryPrice(list, i)) {
      PlayShopSound(SE_CANCEL);
      return;
    }
    pauseConfirmOpen = 1;
    pauseConfirmChoice = 0;
    pauseConfirmFrames = 12;
    PlayShopSound(SE_ENTER);
  } else if (PauseBackPressed()) {
    CloseShopList();
    PlayShopSound(SE_CANCEL);
  }
}

void ReadEquipmentList(int list) {
  if (MoveShopListCursor(list)) return;
  if (holdButton1 == 1) {
    const int i = EntryIndex(list);
    // Only learned entries can be equipped. The list closes before the entry is equipped.
    if (LearnedFlag(list, i) == 0) {
      PlayShopSound(SE_CANCEL);
      return;
    }
    CloseShopList();
    EquipEntry(list, i);
    PlayShopSound(SE_ENTER);
  } else if (PauseBackPressed()) {
    CloseShopList();
    PlayShopSound(SE_CANCEL);
  }
}

// ---- Drawing -------------------------------------------------------------------

int Alpha(double a) { return static_cast<int>(a); }

int ItemAlpha(int item, double f) { return Alpha((item == pauseItem ? 255 : 160) * f); }

void DrawPageCursor(int d, double f) {
  const int s = pauseItemSlide;
  // The same cubic ease as the main cursor, over 50 px rows. A move from item 0 to item 1 starts
  // 50 px lower and settles at s = 0.
  const int slide = s > 0 ? PauseCubed(s) * (pausePrevItem - pauseItem) * 50 / 1728 : 0;
  DrawPauseCursor(140 + d, 164 + 50 * pauseItem + slide, f);
}

// The pulse of the list bar and the chosen answer: the table's -sine of
// 6 x frameCounter half-degrees.
double ListPulse() { return NegSinOf(Mod(6 * frameCounter, 360)); }

void DrawScrollBar(const ListShape& shape, double f) {
  SetBlendMode(BLEND_ALPHA, Alpha(48 * f));
  DrawRectangle(764, 162, 778, 418, colorBlack, 1);
  const bool atTop = pauseListScroll <= 0;
  // The up and down arrows dim from 36 to 8 at the top and bottom of the scroll.
  const bool atBottom = pauseListScroll >= shape.count - kVisibleRows;
  SetBlendMode(BLEND_ALPHA, Alpha((atTop ? 8 : 36) * f));
  DrawTriangleShape(770, 164, 765, 173, 776, 173, colorWhite, 1);
  SetBlendMode(BLEND_ALPHA, Alpha((atBottom ? 8 : 36) * f));
  DrawTriangleShape(765, 406, 776, 406, 770, 415, colorWhite, 1);
  const int top = 175 + static_cast<int>(shape.thumbStep * pauseListScroll);
  SetBlendMode(BLEND_ALPHA, Alpha(255 * f));
  DrawRectangle(765, top, 777, top + shape.thumb, colorWhite, 1);
}

void DrawListRow(int list, int i, int y, bool shop, double f) {
  const ListShape& shape = kListShapes[list];
  // The row under the cursor is drawn at 255 and the others at 160.
  const int alpha = Alpha((shape.first + i == pauseListCursor ? 255 : 160) * f);
  const bool learned = LearnedFlag(list, i) != 0;
  // The equipment page shows a name only once learned. The shop shows it once offered, with a mark
  // if learned or the price (×10) if not.
  if (!shop) {
    DrawPauseTopLeft(shape.nameRow, learned ? i : shape.notLearned, 275, y, 1.0, alpha);
    return;
  }
  if (OfferedFlag(list, i) == 0) {
    DrawPauseTopLeft(shape.nameRow, shape.notOffered, 275, y, 1.0, alpha);
    return;
  }
  DrawPauseTopLeft(shape.nameRow, i, 275, y, 1.0, alpha);
  if (learned) {
    DrawPauseTopLeft(ROW_FONT_18, 0, 676, y - 4, 1.0, alpha);
  } else {
    SetBlendMode(BLEND_ALPHA, alpha);
    DrawNumber(755, y + 13, static_cast<uint64_t>(EntryPrice(list, i)) * 10, 0, 3, 3);
  }
}

// The right pane: the entry's topic picture, the dots while it loads, or
// the label of an entry that cannot be shown.
void DrawTopicPane(int list, bool shop, double f) {
  const int i = EntryIndex(list);
  // The equipment page hides entries not yet learned. The shop hides entries not yet offered.
  const bool hidden = shop ? OfferedFlag(list, i) == 0 : LearnedFlag(list, i) == 0;
  if (hidden) {
    DrawPauseCentred(ROW_FONT_21, 0, 455, 85, 1.0, Alpha(255 * f));
  } else if (IsHandleLoading(topicPicture)) {
    DrawLoadingDots(455, 85, 255, 255, 255);
  } else {
    SetBlendMode(BLEND_ALPHA, Alpha(255 * f));
    DrawImage(260, 0, topicPicture, 1);
  }
}

void DrawShopListWindow(int list, int d, bool shop, double f) {
  const ListShape& shape = kListShapes[list];
  // d runs from 0 to -100, so the window widens from x 520 in both directions. At d = -50 it
  // covers 390..650, and at -100 it covers 260..780.
  const int x0 = static_cast<int>(520 + 2.6 * d);
  const int width = static_cast<int>(-5.2 * d);
  SetBlendMode(BLEND_ALPHA, Alpha(255 * f));
  DrawImagePart(x0, 0, x0, 0, width, 450, CatalogueImage(ROW_T_WINDOW02, 0).handle, 1, 0);
  DrawImageStretched(x0 - 16, 0, x0, 450, CatalogueImage(ROW_T_WINDOW00, 7).handle, 1);
  DrawImageStretched(x0 + width, 0, x0 + width + 16, 450, CatalogueImage(ROW_T_WINDOW00, 3).handle, 1);

  // Rows and the pane are clipped to the window's current width so they appear as it opens.
  SetClipRect(x0, 0, x0 + width, 450);
  for (int k = 0; k < kVisibleRows; ++k) {
    const int i = pauseListScroll + k;
    if (i < 0 || i >= shape.count) continue;
    DrawListRow(list, i, 163 + 28 * k, shop, f);
  }
  const int row = EntryIndex(list) - pauseListScroll;
  // The highlight is drawn only when the cursor's entry is on a visible row. Its alpha follows the
  // list pulse.
  if (row >= 0 && row < kVisibleRows) {
    const int y = 163 + 28 * row;
    SetBlendMode(BLEND_ALPHA, Alpha(56 * (1 - ListPulse()) * f));
    DrawImageStretched(780, y, 270, y + 28, CatalogueImage(ROW_STATUS06, 0).handle, 1);
  }
  DrawScrollBar(shape, f);
  // The topic pane shows only while the list is open, not while it slides shut.
  if (pauseSubLevel != 0) DrawTopicPane(list, shop, f);
  SetClipRect(0, 0, 800, 450);
}

void DrawBuyQuestion(int list, double f) {
  if (pauseConfirmOpen == 0) return;
  const int r = pauseConfirmFrames;
  // The band opens from 48 px beyond its rest position as pauseConfirmFrames counts down: 129..321
  // at 12 and 177..273 at 0. The text fades in as q goes from 0 at 12 to 1 at 4.
  const int m = PauseCubed(r) * 48 / 1728;
  const double q = std::min(1.0, (12 - r) / 8.0) * f;
  SetBlendMode(BLEND_ALPHA, 255);
  DrawImageStretched(0, 177 - m, 800, 273 + m, CatalogueImage(ROW_T_WINDOW02, 0).handle, 1);
  DrawImageStretched(0, 173 - m, 800, 189 - m, CatalogueImage(ROW_T_WINDOW00, 1).handle, 1);
  DrawImageStretched(0, 264 + m, 800, 280 + m, CatalogueImage(ROW_T_WINDOW00, 5).handle, 1);
  DrawPauseCentred(ROW_FONT_16, 15, 400, list == LIST_SUPERS ? 202 : 208, 1.0, Alpha(255 * q));
  for (int a = 0; a < 2; ++a) {
    const int x = a == 0 ? 340 : 460;
    const bool chosen = a == pauseConfirmChoice;
    DrawPauseCentred(ROW_FONT_20, a, x, 241, 1.0, Alpha((chosen ? 255 : 128) * q));
    if (chosen) {
      SetBlendMode(BLEND_ADD, Alpha(64 * (1 - ListPulse()) * q));
      DrawImageRotated(x, 241, 1.0, 0.0, CatalogueImage(ROW_FONT_20, a).handle, 1, 0);
    }
  }
}

void DrawOpenOrClosingList(bool shop, double f) {
  const int d = PauseListSlide();
  // d is 0 when no list is open or sliding, and then nothing is drawn.
  if (d >= 0) return;
  const int list = pauseSubLevel != 0 ? OpenList() : shownShopList;
  DrawShopListWindow(list, d, shop, f);
  if (pauseSubLevel != 0 && shop) DrawBuyQuestion(list, f);
}

}  // namespace

void ResetPauseShopState() { shownShopList = LIST_MOVES; }

int PauseListSlide() {
  if (pausePage != PAUSE_EQUIPMENT && pausePage != PAUSE_SHOP) return 0;
  // Open: pauseListSlide 12 gives 0, 6 gives 216·100/1728 - 100 = -88, and 0 gives -100. Closing
  // runs the same ease back towards 0. Pages other than equipment and shop always get 0.
  const int p = std::max(pauseListSlide, 0);
  if (pauseSubLevel != 0) return PauseCubed(p) * 100 / 1728 - 100;
  return -PauseCubed(p) * 100 / 1728;
}

void ReadEquipmentPage() {
  const int list = OpenList();
  if (list >= 0) {
    ReadEquipmentList(list);
    return;
  }
  const int style = player.style % STYLE_COUNT;
  // Button1 on item 0 also steps the style forwards.
  if (holdRight == 1 || (holdButton1 == 1 && pauseItem == 0)) {
    ChangePauseStyle(+1);
  } else if (holdLeft == 1) {
    ChangePauseStyle(-1);
  } else if (holdUp == 1 || holdDown == 1) {
    MovePageCursor();
  } else if (holdButton1 == 1 && pauseItem == 1) {
    // The list opens on the style's equipped move or super.
    OpenShopList(1, LIST_MOVES, equippedMoves[style]);
  } else if (holdButton1 == 1 && pauseItem == 2) {
    OpenShopList(2, LIST_SUPERS, equippedSupers[style]);
  } else if ((holdButton1 == 1 && pauseItem == 3) || PauseBackPressed()) {
    ReturnToPauseMain(0);
    PlaySoundEffect(SE_CANCEL, 1);
  }
}

void ReadShopPage() {
  const int list = OpenList();
  if (list >= 0) {
    ReadShopList(list);
    return;
  }
  const int style = player.style % STYLE_COUNT;
  if (holdUp == 1 || holdDown == 1) {
    MovePageCursor();
  } else if (holdButton1 == 1 && pauseItem == 0) {
    OpenShopList(1, LIST_MOVES, equippedMoves[style]);
  } else if (holdButton1 == 1 && pauseItem == 1) {
    // The skills list always opens on its first entry. Back returns to main-page item 1, the shop
    // row.
    OpenShopList(2, LIST_SKILLS, 0);
  } else if (holdButton1 == 1 && pauseItem == 2) {
    OpenShopList(3, LIST_SUPERS, equippedSupers[style]);
  } else if ((holdButton1 == 1 && pauseItem == 3) || PauseBackPressed()) {
    ReturnToPauseMain(1);
    PlaySoundEffect(SE_CANCEL, 1);
  }
}

void DrawEquipmentPage(double f) {
  const int d = PauseListSlide();
  const int style = player.style % STYLE_COUNT;
  DrawPauseCentred(ROW_FONT_09, 6, 320, PauseHeadingY(pausePageFrames, 67), 1.0, Alpha(255 * f));
  // The page's items shift left by the list slide so the opening window does not cover them.
  DrawPauseCentred(ROW_STYLE_MARKS, style, 220 + d, 160, 1.0, ItemAlpha(0, f));
  if (Mod(frameCounter, 32) < 24) {
    DrawPauseCentred(ROW_T_EF_09, 0, 185 + d, 160, 1.0, ItemAlpha(0, f));
    DrawPauseCentred(ROW_T_EF_09, 1, 255 + d, 160, 1.0, ItemAlpha(0, f));
  }
  for (int k = 0; k < 2; ++k) {
    DrawPauseCentred(ROW_STATUS12, 0, 198 + d, 216 + 50 * k, 1.0, ItemAlpha(1 + k, f));
    DrawPauseCentred(ROW_STATUS11, k, 196 + d, 211 + 50 * k, 1.0, ItemAlpha(1 + k, f));
  }
  DrawPauseTopLeft(ROW_FONT_12, equippedMoves[style] - 51, 240 + d, 197, 1.0, ItemAlpha(1, f));
  DrawPauseTopLeft(ROW_FONT_13, equippedSupers[style], 240 + d, 247, 1.0, ItemAlpha(2, f));
  DrawPauseCentred(ROW_FONT_09, 12, 320 + d, 310, 1.0, ItemAlpha(3, f));
  DrawPageCursor(d, f);
  DrawPauseTopLeft(ROW_FONT_16, 7, 120 + d, 70, 1.0, Alpha(255 * f));
  DrawOpenOrClosingList(false, f);
}

void DrawShopPage(double f) {
  const int d = PauseListSlide();
  DrawPauseCentred(ROW_FONT_09, 0, 320, PauseHeadingY(pausePageFrames, 160), 1.0, Alpha(255 * f));
  for (int k = 0; k < 3; ++k) DrawPauseCentred(ROW_FONT_09, 7 + k, 320 + d, 160 + 50 * k, 1.0, ItemAlpha(k, f));
  DrawPauseCentred(ROW_FONT_09, 12, 320 + d, 310, 1.0, ItemAlpha(3, f));
  DrawPageCursor(d, f);
  DrawPauseTopLeft(ROW_FONT_16, 8, 120 + d, 70, 1.0, Alpha(255 * f));

  SetBlendMode(BLEND_ALPHA, Alpha(192 * f));
  // The score bar slides in from the right as f rises, as on the main page.
  DrawImageStretchedFloat(static_cast<float>(500 + 300 * (1 - f)), 422, 820, 424,
                          CatalogueImage(ROW_STATUS06, 0).handle, 1);
  DrawPauseCentred(ROW_FONT_10, 0, 604, 433, 1.0, Alpha(255 * f));
  SetBlendMode(BLEND_ALPHA, Alpha(255 * f));
  DrawNumber(755, 433, static_cast<uint64_t>(static_cast<uint32_t>(score)) * 10, 7, 3, 3);
  DrawOpenOrClosingList(true, f);
}
