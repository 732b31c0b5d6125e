// Textured meshes from ".mqo" text models (the sky dome). The drawing
// operations themselves (LoadModelFile, DrawModel, ...) are declared in
// platform/render.h; this header has the parser and the dome writer for
// tools and tests.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/render.h"

// A model as read from the file: triangles with a position and u, v per corner,
// and the texture file named by the first material that has one.
struct ModelMesh {
  std::vector<Vector3> positions;  // three per triangle
  std::vector<float> uvs;          // u, v per corner
  std::string texture;             // as written in the file ("" when none)
};

// Parses the text of a ".mqo" model: the "Material" chunk (for the texture
// name) and every "Object" chunk's "vertex" and "face" lists. Faces of three
// or more corners are fanned into triangles. False when no triangle is found
// or the text is malformed.
bool ParseModelText(const char* text, size_t size, ModelMesh* out);
