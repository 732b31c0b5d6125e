// Game paths to plain paths. The game names files with backslashes and was made
// for a file system that ignores letter case; here "\" becomes "/" and, when the
// exact path does not exist, each component is matched without regard to case.
#pragma once

#include <string>

// The plain path for a game path. When no case-insensitive match exists for a
// component, the rest of the path is kept as given (so a create still works).
std::string ResolvePlainPath(const char* gamePath);

// What a game path names (letter case ignored): nothing, a file or a folder.
enum GamePathKind { GAME_PATH_NONE = 0, GAME_PATH_FILE = 1, GAME_PATH_FOLDER = 2 };
GamePathKind KindOfGamePath(const char* gamePath);
