#include "platform/paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <string>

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
      if (found == name) break;  // an exact match wins over a caseless one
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
  if (path.empty() || Exists(path)) return path;

  // Walk component by component, keeping what exists and matching the rest caselessly.
  std::string result;
  size_t pos = 0;
  if (path[0] == '/') {
    result = "/";
    pos = 1;
  }
  bool matching = true;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(pos, slash - pos);
    pos = slash + 1;
    if (part.empty()) continue;
    std::string dirForSearch = result.empty() ? std::string(".") : result;
    std::string candidate = result.empty() || result.back() == '/' ? result + part : result + "/" + part;
    if (matching && !Exists(candidate) && part != "." && part != "..") {
      std::string match = FindCaseless(dirForSearch, part);
      if (!match.empty()) {
        candidate = result.empty() || result.back() == '/' ? result + match : result + "/" + match;
      } else {
        matching = false;
      }
    }
    result = candidate;
  }
  if (!path.empty() && path.back() == '/' && (result.empty() || result.back() != '/')) result += '/';
  return result;
}
