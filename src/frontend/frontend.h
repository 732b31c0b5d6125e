// The screens of the front end that the main loop runs, one per game state,
// and the key bindings they manage. Each screen draws on the cleared
// screenMain and changes state by writing gameState (and G_TIME := 0).
#pragma once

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
