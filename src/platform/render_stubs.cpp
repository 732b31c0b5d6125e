// Operations still to be filled in: each draws nothing for now.
#include "platform/render.h"

// Every image and model operation here ignores its arguments and returns -1 at once, touching no
// handle or state.
int FilterImage(Handle, int, int, int, int, int, int) { return -1; }
int FilterImageInto(Handle, Handle, int, int, int, int, int, int) { return -1; }
int BlendImages(Handle, Handle, int, int, int, int, int, int) { return -1; }
// The loader likewise hands back -1 as its Handle, whatever path it is given.
Handle LoadModelFile(const char*) { return -1; }
int DeleteModel(Handle) { return -1; }
int SetModelDepthTest(Handle, int) { return -1; }
int SetModelPosition(Handle, Vector3) { return -1; }
int SetModelRotation(Handle, Vector3) { return -1; }
int SetModelScale(Handle, Vector3) { return -1; }
int DrawModel(Handle) { return -1; }
