// The sky-dome model the data generator and the sheet tools write, in the
// text format the model reader takes.
#include "writers/model_writer.h"

#include <cmath>
#include <cstdio>

std::string MakeDomeModelText(const char* textureName, float radius, int slices, int stacks) {
  // Fewer than 3 slices or 1 stack cannot form a closed dome, so they are raised to those
  // minimums. With 8 slices and 4 stacks there are 1 + 4·9 = 37 vertices and 8 + 3·8 = 32 faces.
  if (slices < 3) slices = 3;
  if (stacks < 1) stacks = 1;
  std::string s = "Metasequoia Document\nFormat Text Ver 1.0\n\n";
  char line[256];
  std::snprintf(line, sizeof line,
                "Material 1 {\n\t\"sky\" col(1.000 1.000 1.000 1.000) dif(1.000) amb(0.000) emi(1.000) "
                "spc(0.000) power(5.00) tex(\"%s\")\n}\n",
                textureName ? textureName : "");
  s += line;
  s += "Object \"dome\" {\n\tdepth 0\n\tvisible 15\n\tshading 1\n";
  // Vertices: the pole, then `stacks` rings of `slices + 1` (the seam is
  // doubled so u runs 0..1 around).
  const int ringVerts = slices + 1;
  const int vertexCount = 1 + stacks * ringVerts;
  std::snprintf(line, sizeof line, "\tvertex %d {\n", vertexCount);
  s += line;
  // The pole is vertex 0, at (0, radius, 0).
  std::snprintf(line, sizeof line, "\t\t%.4f %.4f %.4f\n", 0.0, static_cast<double>(radius), 0.0);
  s += line;
  for (int k = 1; k <= stacks; ++k) {
    // At k = stacks, phi is π/2, so cos gives y = 0 and the last ring lies on the rim plane.
    const double phi = (M_PI / 2) * k / stacks;  // from the pole down to the rim
    for (int i = 0; i <= slices; ++i) {
      // i = slices gives theta = 2π, the same point as i = 0. It is still written as its own
      // vertex so the seam faces can use u = 1.
      const double theta = 2 * M_PI * i / slices;
      std::snprintf(line, sizeof line, "\t\t%.4f %.4f %.4f\n", radius * std::sin(phi) * std::cos(theta),
                    radius * std::cos(phi), radius * std::sin(phi) * std::sin(theta));
      s += line;
    }
  }
  s += "\t}\n";
  const int faceCount = slices + (stacks - 1) * slices;
  std::snprintf(line, sizeof line, "\tface %d {\n", faceCount);
  s += line;
  // Maps ring k (1-based) and slice i to a vertex index after the pole: with 8 slices, ring(2, 0)
  // = 1 + 9 + 0 = 10.
  auto ring = [&](int k, int i) { return 1 + (k - 1) * ringVerts + i; };
  // The top cap is one triangle per slice. The pole's u is the middle of the slice with v = 0, and
  // the ring-1 corners have v = 1/stacks.
  for (int i = 0; i < slices; ++i) {
    const double u0 = static_cast<double>(i) / slices, u1 = static_cast<double>(i + 1) / slices;
    const double v1 = 1.0 / stacks;
    std::snprintf(line, sizeof line, "\t\t3 V(%d %d %d) M(0) UV(%.5f %.5f %.5f %.5f %.5f %.5f)\n", 0, ring(1, i),
                  ring(1, i + 1), (u0 + u1) / 2, 0.0, u0, v1, u1, v1);
    s += line;
  }
  // Each band between rings k and k+1 is one quad per slice. The UV pairs follow the same corner
  // order as the V indices.
  for (int k = 1; k < stacks; ++k) {
    const double v0 = static_cast<double>(k) / stacks, v1 = static_cast<double>(k + 1) / stacks;
    for (int i = 0; i < slices; ++i) {
      const double u0 = static_cast<double>(i) / slices, u1 = static_cast<double>(i + 1) / slices;
      std::snprintf(line, sizeof line, "\t\t4 V(%d %d %d %d) M(0) UV(%.5f %.5f %.5f %.5f %.5f %.5f %.5f %.5f)\n",
                    ring(k, i), ring(k + 1, i), ring(k + 1, i + 1), ring(k, i + 1), u0, v0, u0, v1, u1, v1, u1, v0);
      s += line;
    }
  }
  s += "\t}\n}\nEof\n";
  return s;
}
