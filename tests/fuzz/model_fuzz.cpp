// Feeds arbitrary text to the ".mqo" model reader; whatever it accepts must
// be a whole list of triangles.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ModelMesh mesh;
  if (ParseModelText(reinterpret_cast<const char*>(data), size, &mesh)) {
    if (mesh.positions.empty() || mesh.positions.size() % 3 != 0 || mesh.uvs.size() != 2 * mesh.positions.size())
      std::abort();
  }
  return 0;
}
