// The ".mqo" model loader and the model drawing operations.
#include "platform/model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "archive/file_access.h"
#include "platform/handles.h"
#include "platform/live_list.h"
#include "platform/render_3d.h"
#include "platform/trace.h"

namespace {

// Caps on counts read from the file. A vertex list over 1,048,576 entries is rejected, and so is a
// face list that long. The fanned triangles of all objects together also stop at this many.
constexpr size_t kMaxVertices = 1 << 20;
constexpr size_t kMaxTriangles = 1 << 20;

// A cursor over the model text.
struct Reader {
  // Every method advances p only up to end, so p never passes end.
  const char* p;
  const char* end;

  void SkipSpace() {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
  }
  bool AtEnd() {
    SkipSpace();
    return p >= end;
  }
  // The next word (letters, digits, '_'), or a single other character.
  std::string Word() {
    SkipSpace();
    const char* s = p;
    while (p < end && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_')) ++p;
    if (p == s && p < end) ++p;
    return std::string(s, static_cast<size_t>(p - s));
  }
  bool Expect(char c) {
    SkipSpace();
    if (p < end && *p == c) {
      ++p;
      return true;
    }
    return false;
  }
  // At most 63 characters that could belong to a number are copied into a terminated buffer, so
  // strtod never reads past end. p then moves by what strtod used: for "1.5,2" it copies "1.5" and
  // moves 3. "1e999" moves p but returns false because the value is not finite.
  bool Number(double* v) {
    SkipSpace();
    char buf[64];
    size_t n = 0;
    while (p + n < end && n < sizeof buf - 1 &&
           (std::isdigit(static_cast<unsigned char>(p[n])) || p[n] == '-' || p[n] == '+' || p[n] == '.' ||
            p[n] == 'e' || p[n] == 'E'))
      ++n;
    if (n == 0) return false;
    std::memcpy(buf, p, n);
    buf[n] = 0;
    char* stop = nullptr;
    *v = std::strtod(buf, &stop);
    if (stop == buf) return false;
    p += stop - buf;
    return std::isfinite(*v);
  }
  // The number is read as a double and truncated toward zero, so "3.7" gives 3 and "-2.5" gives
  // -2. Values beyond ±1e9 fail, which keeps the cast within range.
  bool Integer(long* v) {
    double d;
    if (!Number(&d) || d < -1e9 || d > 1e9) return false;
    *v = static_cast<long>(d);
    return true;
  }
  // Skips to the end of the current line.
  void SkipLine() {
    while (p < end && *p != '\n') ++p;
  }
  // Skips a balanced { ... } block whose '{' has been read.
  bool SkipBlock() {
    // Braces inside quoted strings are not counted. It returns false when the text ends before the
    // block closes.
    int depth = 1;
    while (p < end) {
      const char c = *p++;
      if (c == '"') {
        while (p < end && *p != '"') ++p;
        if (p < end) ++p;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}' && --depth == 0) {
        return true;
      }
    }
    return false;
  }
  // A quoted string.
  bool Quoted(std::string* s) {
    SkipSpace();
    if (p >= end || *p != '"') return false;
    const char* q = ++p;
    while (p < end && *p != '"' && *p != '\n') ++p;
    // A string may not span lines: a newline or the end of the text before the closing quote
    // fails.
    if (p >= end || *p != '"') return false;
    s->assign(q, static_cast<size_t>(p - q));
    ++p;
    return true;
  }
};

// Reads "tex(\"name\")" out of a material line, if it has one.
void MaterialTexture(const char* line, const char* lineEnd, std::string* tex) {
  // The loop bound leaves room for the five compared characters. A match preceded by a letter,
  // digit or '_' (as in "mytex(") is skipped. At the first real match the search stops, even if
  // the closing quote is missing and nothing is assigned.
  for (const char* q = line; q + 4 < lineEnd; ++q) {
    if (std::strncmp(q, "tex(\"", 5) != 0) continue;
    if (q > line && (std::isalnum(static_cast<unsigned char>(q[-1])) || q[-1] == '_')) continue;
    const char* s = q + 5;
    const char* e = s;
    while (e < lineEnd && *e != '"') ++e;
    if (e < lineEnd) tex->assign(s, static_cast<size_t>(e - s));
    return;
  }
}

// The count before '{' does not bound the loop. Each line is one material until a line that starts
// with '}'. Only the first line naming a texture sets it, because texture is filled only while
// empty.
bool ParseMaterials(Reader& r, ModelMesh* out) {
  long count;
  if (!r.Integer(&count) || !r.Expect('{')) return false;
  // One material per line until the closing brace.
  while (r.p < r.end) {
    r.SkipSpace();
    if (r.p < r.end && *r.p == '}') {
      ++r.p;
      return true;
    }
    const char* line = r.p;
    r.SkipLine();
    if (out->texture.empty()) MaterialTexture(line, r.p, &out->texture);
  }
  return false;
}

// Vertices belong to one object, and each "vertex" list replaces the last. Triangles are appended
// to out, so several Object chunks add up to one mesh.
bool ParseObject(Reader& r, ModelMesh* out) {
  std::string name;
  if (!r.Quoted(&name) || !r.Expect('{')) return false;
  std::vector<Vector3> verts;
  while (!r.AtEnd()) {
    if (r.Expect('}')) return true;
    const std::string key = r.Word();
    if (key == "vertex") {
      long n;
      // n is bounded before the reserve, so a bad count cannot ask for more than 2^20 vertices.
      if (!r.Integer(&n) || n < 0 || static_cast<size_t>(n) > kMaxVertices || !r.Expect('{')) return false;
      verts.clear();
      verts.reserve(static_cast<size_t>(n));
      for (long i = 0; i < n; ++i) {
        double x, y, z;
        if (!r.Number(&x) || !r.Number(&y) || !r.Number(&z)) return false;
        verts.push_back(Vector3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
      }
      if (!r.Expect('}')) return false;
    } else if (key == "face") {
      long n;
      if (!r.Integer(&n) || n < 0 || static_cast<size_t>(n) > kMaxTriangles || !r.Expect('{')) return false;
      for (long f = 0; f < n; ++f) {
        long corners;
        // The corner count is limited to 64 to fit idx, and uv, which holds two values per corner.
        if (!r.Integer(&corners) || corners < 1 || corners > 64) return false;
        long idx[64] = {};
        double uv[128] = {};
        bool haveV = false;
        // Attributes: V(...), M(...), UV(...), COL(...) and others, up to the line's end.
        while (true) {
          r.SkipSpace();
          // A digit starts the next face's corner count and '}' ends the list, so attributes are
          // read until either appears.
          if (r.p >= r.end || *r.p == '}' || std::isdigit(static_cast<unsigned char>(*r.p))) break;
          const std::string attr = r.Word();
          if (!r.Expect('(')) return false;
          if (attr == "V") {
            for (long i = 0; i < corners; ++i)
              if (!r.Integer(&idx[i])) return false;
            haveV = true;
          } else if (attr == "UV") {
            for (long i = 0; i < 2 * corners; ++i)
              if (!r.Number(&uv[i])) return false;
          } else {
            while (r.p < r.end && *r.p != ')') ++r.p;
          }
          if (!r.Expect(')')) return false;
        }
        // Every face needs V(...). Faces without UV(...) keep u and v at 0.
        if (!haveV) return false;
        for (long i = 0; i < corners; ++i)
          if (idx[i] < 0 || static_cast<size_t>(idx[i]) >= verts.size()) return false;
        // Fan around corner 0: a quad with corners 0,1,2,3 gives triangles 0,1,2 and 0,2,3. A face
        // of one or two corners adds nothing.
        for (long i = 1; i + 1 < corners; ++i) {
          // out->positions holds the triangles of earlier objects as well, so this cap counts the
          // whole mesh.
          if (out->positions.size() / 3 >= kMaxTriangles) return false;
          const long c[3] = {0, i, i + 1};
          for (long k : c) {
            out->positions.push_back(verts[static_cast<size_t>(idx[k])]);
            out->uvs.push_back(static_cast<float>(uv[2 * k]));
            out->uvs.push_back(static_cast<float>(uv[2 * k + 1]));
          }
        }
      }
      if (!r.Expect('}')) return false;
    } else if (r.Expect('{')) {
      if (!r.SkipBlock()) return false;
    } else {
      r.SkipLine();
    }
  }
  // If the text ends before the object's closing '}', the file counts as malformed.
  return false;
}

// A loaded model with its drawing state.
struct Model {
  ModelMesh mesh;
  std::vector<Vector3> world;     // the corners transformed for the last draw
  std::vector<uint16_t> indices;  // 0, 1, 2, ... (one batch)
  // Image handle of the texture found beside the model, or -1. DeleteModelObject passes it to
  // DeleteImage.
  Handle texture = -1;
  Vector3 position{0, 0, 0};
  Vector3 rotation{0, 0, 0};
  Vector3 scale{1, 1, 1};
  bool depthTest = true;
  Model* prevLive = nullptr;  // the list of live models (see g_liveModels)
  Model* nextLive = nullptr;
};

// Every live model, so a model is reachable from here as long as it lives
// (leak checkers then see the handle table's objects at exit as in use).
Model* g_liveModels = nullptr;

// Registered as the deleter for model handles. It unlinks the model from the live list before
// freeing it, so the list never points at freed memory.
void DeleteModelObject(void* object) {
  auto* m = static_cast<Model*>(object);
  if (!m) return;
  UnlinkLive(g_liveModels, m);
  DeleteImage(m->texture);
  delete m;
}

Model* FindModel(Handle h) { return static_cast<Model*>(LookupHandle(h, HandleKind::Model)); }

}  // namespace

// out is reset first. On failure it may still hold what was parsed before the error.
bool ParseModelText(const char* text, size_t size, ModelMesh* out) {
  *out = ModelMesh{};
  if (!text) return false;
  Reader r{text, text + size};
  while (!r.AtEnd()) {
    const std::string key = r.Word();
    // "Eof" ends parsing even if more text follows.
    if (key == "Eof") break;
    if (key == "Material") {
      if (!ParseMaterials(r, out)) return false;
    } else if (key == "Object") {
      if (!ParseObject(r, out)) return false;
    } else if (r.Expect('{')) {
      if (!r.SkipBlock()) return false;
    } else {
      r.SkipLine();
    }
  }
  // A file that parses but yields no triangle, such as one with only a Material chunk, counts as a
  // failure.
  return !out->positions.empty();
}

// ---------------------------------------------------------------------------
// The model operations
// ---------------------------------------------------------------------------

Handle LoadModelFile(const char* path) {
  TRACE_CALL("LoadModelFile", "%s", path ? path : "");
  if (!path) return -1;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return -1;
  auto* m = new Model;
  if (!ParseModelText(reinterpret_cast<const char*>(bytes.data()), bytes.size(), &m->mesh)) {
    delete m;
    return -1;
  }
  // The texture lies beside the model.
  if (!m->mesh.texture.empty()) {
    // The folder is everything up to the last '/' or '\'. For "data\sky\dome.mqo" naming
    // "sky.png", the load asks for "data\sky\sky.png". A path with no separator uses the bare
    // texture name.
    std::string dir(path);
    const size_t cut = dir.find_last_of("\\/");
    dir = cut == std::string::npos ? std::string() : dir.substr(0, cut + 1);
    m->texture = LoadImageFile((dir + m->mesh.texture).c_str(), 0);
  }
  m->world.resize(m->mesh.positions.size());
  // Indices are 16-bit, so a batch holds at most 65535 / 3 * 3 = 65535 corners, a whole number of
  // triangles. A smaller mesh uses its own corner count. DrawModel reuses this one index list for
  // every slice.
  const size_t batch = std::min<size_t>(m->mesh.positions.size(), 65535 / 3 * 3);
  m->indices.resize(batch);
  for (size_t i = 0; i < batch; ++i) m->indices[i] = static_cast<uint16_t>(i);
  // The deleter is set before registering, so it is in place for the first model ever registered.
  SetHandleDeleter(HandleKind::Model, DeleteModelObject);
  // The model is linked before registration. If registration fails, DeleteModelObject unlinks it
  // and frees it together with its texture.
  LinkLive(g_liveModels, m);
  const Handle h = RegisterHandle(HandleKind::Model, m);
  if (h <= 0) {
    DeleteModelObject(m);
    return -1;
  }
  return h;
}

int DeleteModel(Handle model) {
  TRACE_CALL("DeleteModel", "%d", model);
  // The kind is checked first, so a handle of another kind is never released through DeleteModel.
  if (!FindModel(model)) return -1;
  return ReleaseHandle(model) ? 0 : -1;
}

int SetModelDepthTest(Handle model, int on) {
  Model* m = FindModel(model);
  if (!m) return -1;
  m->depthTest = on != 0;
  return 0;
}

namespace {

// The three placement setters: trace the call, then set one vector of the model.
int SetModelVector(const char* op, Handle model, Vector3 value, Vector3 Model::*field) {
  TRACE_CALL(op, "%d,%g,%g,%g", model, value.x, value.y, value.z);
  Model* m = FindModel(model);
  if (!m) return -1;
  // field picks the member written, so this one body serves &Model::position, &Model::rotation and
  // &Model::scale.
  m->*field = value;
  return 0;
}

}  // namespace

int SetModelPosition(Handle model, Vector3 position) {
  return SetModelVector("SetModelPosition", model, position, &Model::position);
}

int SetModelRotation(Handle model, Vector3 radians) {
  return SetModelVector("SetModelRotation", model, radians, &Model::rotation);
}

int SetModelScale(Handle model, Vector3 scale) { return SetModelVector("SetModelScale", model, scale, &Model::scale); }

int DrawModel(Handle model) {
  TRACE_CALL("DrawModel", "%d", model);
  Model* m = FindModel(model);
  if (!m) return -1;
  // Scale, turn about x, then y, then z (row vectors), then move.
  const double cx = std::cos(m->rotation.x), sx = std::sin(m->rotation.x);
  const double cy = std::cos(m->rotation.y), sy = std::sin(m->rotation.y);
  const double cz = std::cos(m->rotation.z), sz = std::sin(m->rotation.z);
  // World corners are rebuilt from mesh.positions on every draw, so the setters take effect at the
  // next DrawModel.
  const size_t n = m->mesh.positions.size();
  for (size_t i = 0; i < n; ++i) {
    const Vector3 p = m->mesh.positions[i];
    double x = p.x * m->scale.x, y = p.y * m->scale.y, z = p.z * m->scale.z;
    // Turn about x: y' = y·cos − z·sin and z' = y·sin + z·cos. With rotation.x = π/2, the point
    // (0,1,0) becomes (0,0,1).
    double t = y * cx - z * sx;
    z = y * sx + z * cx;
    y = t;
    // Turn about y, applied to the already x-turned point: x' = x·cos + z·sin and z' = −x·sin +
    // z·cos.
    t = x * cy + z * sy;
    z = -x * sy + z * cy;
    x = t;
    // Turn about z last: x' = x·cos − y·sin and y' = x·sin + y·cos.
    t = x * cz - y * sz;
    y = x * sz + y * cz;
    x = t;
    m->world[i] = Vector3{static_cast<float>(x + m->position.x), static_cast<float>(y + m->position.y),
                          static_cast<float>(z + m->position.z)};
  }
  // Without a depth test the triangles are drawn in the file's order.
  const size_t batch = m->indices.size();
  // Drawn in slices of batch corners. A mesh of 70,002 corners draws 65,535 corners and then 4,467
  // corners (1,489 triangles). Each slice's uvs start at 2 * first because every corner has two
  // floats.
  for (size_t first = 0; first < n; first += batch) {
    const size_t count = std::min(batch, n - first);
    render::DrawWorldTriangles(m->world.data() + first, m->mesh.uvs.data() + 2 * first, static_cast<int>(count),
                               m->indices.data(), static_cast<int>(count / 3), nullptr, m->texture, 1);
  }
  return 0;
}
