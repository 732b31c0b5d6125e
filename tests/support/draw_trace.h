// Draw calls read back from the draw-call trace (platform/trace.h), for tests
// of drawing code: each Draw* entry with its arguments as numbers, its image
// named by the test, and the drawing state in force.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/trace.h"

struct TracedDraw {
  std::string op;
  std::string image;  // named by the test's namer; "" for an operation without an image
  std::vector<double> args;
  int blend, amount;
  int r, g, b;
  int clipBottom;
};

// Where each draw operation has its image argument; -1 for none.
inline int TracedImageArgument(const std::string& op) {
  if (op == "DrawImage" || op == "DrawImageMirrored" || op == "DrawIndexedTriangles3D") return 2;
  if (op == "DrawImageRotated" || op == "DrawImageStretched") return 4;
  if (op == "DrawImageRotatedAbout" || op == "DrawImagePart") return 6;
  if (op == "DrawImageQuadFloat" || op == "DrawImageQuad" || op == "DrawImagePartStretched") return 8;
  if (op == "DrawTexturedTriangles2D") return 1;
  return -1;
}

// The draws recorded so far, in order.
inline std::vector<TracedDraw> TracedDraws(std::string (*nameImage)(Handle)) {
  std::vector<TracedDraw> out;
  for (const DrawTraceEntry& t : GetDrawTrace()) {
    const std::string op = t.op;
    if (op.rfind("Draw", 0) != 0) continue;
    TracedDraw d{op, "", {}, t.blendMode, t.amount, t.scaleR, t.scaleG, t.scaleB, t.clipY2};
    for (const char* s = t.args; *s != '\0';) {
      char* end;
      d.args.push_back(std::strtod(s, &end));
      if (end == s) break;
      s = *end == ',' ? end + 1 : end;
    }
    const int k = TracedImageArgument(op);
    if (k >= 0 && k < static_cast<int>(d.args.size())) d.image = nameImage(static_cast<Handle>(d.args[k]));
    out.push_back(d);
  }
  return out;
}
