// The screens of the front end that the main loop runs, one per game state,
// and the key bindings they manage. Each screen draws on the cleared
// screenMain and changes state by writing gameState (and G_TIME := 0).
#pragma once

#include <cstdint>

void RunTitleScreen();
void RunRetireScene();
void RunEndingScene();
void RunStaffRoll();
void RunLogoScene();
void RunClearStatistics();
void RunModeMenu();
void RunStageRecords();
void RunEnbuResults();
void RunBossRushResults();
void RunExtraRecords();
void RunGallery();
void RunStageResults();
// Credit image j (1..12) of the staff roll on frame t: its alpha (0 while not
// shown), the centre of its quad and its turn about the vertical axis in
// half-degrees.
struct StaffCredit {
  int alpha;
  int x;
  int y;
  int angle;
};
StaffCredit StaffCreditAt(int t, int j);

// fromMainLoop 0: opened as a screen of the main loop.
void RunSoundOptions(int fromMainLoop);
void RunKeyConfig(int fromMainLoop);

// The grade 0..3 (3 best) of stage-result category 0..9 for the stage just
// played; with update 1 its points go into stageResultPoints and the stage's
// record of that category is improved.
int ScoreResultCategory(int category, int update);
// One grade badge centred on (x, y); `age` frames since it appeared (the burst
// shows during the first 16).
void DrawGradeBadge(int x, int y, int grade, int age);
// The grade 0..3 of category 0..9 of the stored record of the stage in
// stageNumber (the normal difficulty's records).
int GradeRecord(int category);

// Maps the configured keyboard keys onto the pad bits of their actions.
void ApplyKeyBindings();
// Walks the key codes upward, counting each held key's frames in
// keyHoldFrames (0 when up); returns code + 1 of the first key that went down
// this frame (the codes after it are not counted that frame), else 0.
int ReadPressedKey();
// Binds `code` to the captured action; an action that had it takes the
// captured action's old key.
void AssignKey(int code);
// A pad bit held while the cursor is on a list row: in the keyboard list a
// button press starts the key capture for the row; in the pad list the bit
// (only from the pad itself) becomes the row's button, swapping with the
// action that had it.
void AssignPadButton(uint32_t bit);
// One t_ef_19 glyph in column `column` of a key name on list row `row`.
void DrawKeyCap(int row, int column, int cell);
// The name the key list spells for a key code, or nullptr for none.
const char* KeyName(int code);
// The pad button 1..16 of a button mask (one bit of 0x10..0x80000), else 0.
int PadButtonNumber(int32_t mask);
// A key list row's alpha: the cursor's row 255, a captured row blinking,
// every other row 160.
int KeyListRowAlpha(int item);

// The award banners after a practice run: grants what the run earned and
// shows a banner per new award; 1 on the frame the sequence is finished, else 0.
int RunUnlockBanners();

// ---------------------------------------------------------------------------
// Front-end routines that stage play calls
// ---------------------------------------------------------------------------

// The opening picture pages over the prologue stage.
void RunOpeningScene();
// 0 opens the pause menu, 1 closes it and restores what opening changed.
void SetPauseMenu(int mode);
// Runs and draws the pause menu while the stage is paused.
void RunPauseMenu();
// Opens tutorial notice `id` on a channel (channel 0 only while tutorials are on).
void OpenTutorialPopup(int channel, int id);
// Draws channel 0's tutorial notice; called by the HUD.
void DrawTutorialPopup();

// Loads a picture file into topicPicture (asynchronously where the platform
// can), deleting the picture shown before; a file that cannot be loaded
// leaves none. The pause menu's pages and the gallery load through it.
void LoadTopicPictureFile(const char* path);
// The topic picture of a skill-list entry: kind 0 special moves ("st"), 1
// skills ("sk"), 2 supers ("sp"); number 1-based, in the language's folder.
void LoadTopicPicture(int kind, int number);
// The gallery's bonus page `page` (0-based) in the language's folder.
void LoadBonusPicture(int page);
