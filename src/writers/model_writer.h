// Writes models in the text format of ParseModelText (platform/model.h), for
// the data generator, the sheet tools and the tests.
#pragma once

#include <string>

// The text of a sky-dome model: a hemisphere of the given radius around the
// origin, opening downward (y up), `slices` around and `stacks` from the top
// to the rim, its texture wrapped once around (u) and from top to rim (v).
std::string MakeDomeModelText(const char* textureName, float radius, int slices, int stacks);
