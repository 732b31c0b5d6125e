#include "platform/paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The entry of folder `dir` whose name equals `name` ignoring ASCII case, or "".
std::string FindCaseless(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      if (found == name) break;
    }
  }
  ::closedir(d);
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
