#include "platform/paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Folder listings kept for caseless lookups: a stage load asks for hundreds of
// names that do not exist as given (every folder of a path is first looked for
// as an archive), and each used to read its whole folder again. A listing is
// used again only while its folder is the same one, unchanged: same device,
// inode, modification and status-change times. It is kept only if the folder
// was last modified at least kSettledSeconds before it was read, so that any
// later change gives the folder a later time, even on a file system whose
// clock ticks coarsely.
constexpr int kKeptListings = 16;
constexpr time_t kSettledSeconds = 3;

struct Listing {
  std::string dir;
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{}, ctime{};
  std::vector<std::string> names;  // in the order the folder gave them
  uint64_t lastUse = 0;
};

std::mutex listingLock;
Listing listings[kKeptListings];
uint64_t listingUses = 0;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool SameFolder(const Listing& l, const struct stat& st) {
  return l.dev == st.st_dev && l.ino == st.st_ino && SameTime(l.mtime, st.st_mtim) && SameTime(l.ctime, st.st_ctim);
}

// The entry among `names` that equals `name` ignoring ASCII case (the exact
// one if there is one, else the last in the folder's order), or "".
std::string MatchCaseless(const std::vector<std::string>& names, const std::string& name) {
  std::string found;
  for (const std::string& n : names) {
    if (::strcasecmp(n.c_str(), name.c_str()) == 0) {
      found = n;
      if (found == name) break;
    }
  }
  return found;
}

bool ReadFolder(const char* dir, std::vector<std::string>* names) {
  DIR* d = ::opendir(dir);
  if (!d) return false;
  while (dirent* e = ::readdir(d)) names->emplace_back(e->d_name);
  ::closedir(d);
  return true;
}

// The entry of folder `dir` (never empty) whose name equals `name` ignoring
// ASCII case, or "".
std::string FindCaseless(const std::string& dir, const std::string& name) {
  const char* folder = dir.c_str();
  struct stat before;
  if (::stat(folder, &before) != 0) return {};
  {
    std::lock_guard<std::mutex> hold(listingLock);
    for (Listing& l : listings) {
      if (l.dir == dir && SameFolder(l, before)) {
        l.lastUse = ++listingUses;
        return MatchCaseless(l.names, name);
      }
    }
  }
  std::vector<std::string> names;
  if (!ReadFolder(folder, &names)) return {};
  const std::string found = MatchCaseless(names, name);
  struct stat after;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // Kept only if the folder did not change while it was read and its last
  // change was long enough ago.
  Listing read;
  read.dev = before.st_dev;
  read.ino = before.st_ino;
  read.mtime = before.st_mtim;
  read.ctime = before.st_ctim;
  const bool settled =
      ::stat(folder, &after) == 0 && SameFolder(read, after) && before.st_mtim.tv_sec + kSettledSeconds <= now.tv_sec;
  std::lock_guard<std::mutex> hold(listingLock);
  Listing* slot = &listings[0];
  for (Listing& l : listings) {
    if (l.dir == dir) {
      slot = &l;
      break;
    }
    if (l.lastUse < slot->lastUse) slot = &l;
  }
  if (settled) {
    *slot = std::move(read);
    slot->dir = dir;
    slot->names = std::move(names);
    slot->lastUse = ++listingUses;
  } else if (slot->dir == dir) {
    *slot = Listing{};  // the folder has changed since
  }
  return found;
}

}  // namespace

std::string ResolvePlainPath(const char* gamePath) {
  if (!gamePath) return {};
  std::string path(gamePath);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.empty()) return path;
  const bool absolute = path[0] == '/';
  const bool trailingSlash = path.back() == '/';

  // "." and ".." are folded on the text, as the game's file system did.
  std::vector<std::string> parts;
  size_t pos = absolute ? 1 : 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
      continue;
    }
    if (part == ".." && absolute) continue;
    parts.push_back(part);
  }
  std::string joined = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) joined += '/';
    joined += parts[i];
  }
  if (joined.empty()) joined = ".";
  if (Exists(joined)) return trailingSlash && joined.back() != '/' ? joined + "/" : joined;

  // Walk component by component, matching what does not exist without regard to case.
  std::string result = absolute ? "/" : "";
  bool matching = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const std::string prefix = result.empty() || result.back() == '/' ? result : result + "/";
    std::string candidate = prefix + part;
    if (matching && part != ".." && !Exists(candidate)) {
      const std::string match = FindCaseless(result.empty() ? "." : result, part);
      if (!match.empty()) {
        candidate = prefix + match;
      } else {
        matching = false;
      }
    }
    result = candidate;
  }
  if (trailingSlash && (result.empty() || result.back() != '/')) result += '/';
  return result;
}

GamePathKind KindOfGamePath(const char* gamePath) {
  struct stat st;
  if (::stat(ResolvePlainPath(gamePath).c_str(), &st) != 0) return GAME_PATH_NONE;
  return S_ISDIR(st.st_mode) ? GAME_PATH_FOLDER : GAME_PATH_FILE;
}
