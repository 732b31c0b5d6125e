// 3-D drawing shared by the model code.
#pragma once

#include <cstdint>

#include "platform/render.h"

namespace render {

// Draws indexed triangles given in world space through the current camera,
// with the drawing state in force. uvs holds u, v (0..1) per vertex; colors
// (optional, 0xAARRGGBB per vertex) tint and fade the triangles, interpolated
// across each triangle whose corners differ.
int DrawWorldTriangles(const Vector3* positions, const float* uvs, int vertexCount, const uint16_t* indices,
                       int triangleCount, const uint32_t* colors, Handle image, int transp);

// For tests and benchmarks: world triangles draw each piece of a span (8 or
// 16 pixels, linear in the texture) with its own sampling and blending and
// never skip transparent texels: the plain drawing the usual one must match
// pixel for pixel.
void SetWorldPiecesOneByOne(bool on);

}  // namespace render
