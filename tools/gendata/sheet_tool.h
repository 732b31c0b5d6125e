// The start of the developer tools that draw without a window: the ones that
// draw labelled PNG sheets of the game's pictures, and the stage snapshot.
#pragma once

#include <string>

// Starts the game headless for the sheet tool `tool` run as
// `tool [DATA_FOLDER [OUT_FOLDER]]`: the data folder defaults to the test data
// set, written into <buildDir>/<tool>_data when it is not there yet; the
// output folder (default buildDir) comes back as an absolute path in outDir.
// False, with a message, when the data or the game could not be had.
bool StartSheetTool(const char* tool, const std::string& buildDir, int argc, char** argv, std::string& outDir);

// Starts the game in the working folder with no window and no sound device,
// frames unpaced and its log kept off the terminal. False, with a message
// naming `tool`, when it does not start.
bool StartHeadlessGame(const char* tool);
