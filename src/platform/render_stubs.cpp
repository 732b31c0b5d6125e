// Operations still to be filled in: each draws nothing for now.
#include "platform/render.h"

Handle LoadImageFile(const char*, int) { return -1; }
int LoadImageGrid(const char*, int, int, int, int, int, Handle*) { return -1; }
Handle LoadTransitionMask(const char*) { return -1; }
int SetTransparentColor(int, int, int) { return 0; }
int DrawImage(int, int, Handle, int) { return -1; }
int DrawImageFloat(float, float, Handle, int) { return -1; }
int DrawImageMirrored(int, int, Handle, int) { return -1; }
int DrawImageStretched(int, int, int, int, Handle, int) { return -1; }
int DrawImageStretchedFloat(float, float, float, float, Handle, int) { return -1; }
int DrawImagePart(int, int, int, int, int, int, Handle, int, int) { return -1; }
int DrawImagePartFloat(float, float, int, int, int, int, Handle, int, int) { return -1; }
int DrawImagePartStretched(int, int, int, int, int, int, int, int, Handle, int) { return -1; }
int DrawImageRotated(int, int, double, double, Handle, int, int) { return -1; }
int DrawImageRotatedFloat(float, float, double, double, Handle, int, int) { return -1; }
int DrawImageRotatedAbout(int, int, int, int, double, double, Handle, int, int) { return -1; }
int DrawImageRotatedAboutFloat(float, float, float, float, double, double, Handle, int, int) { return -1; }
int DrawImageQuad(int, int, int, int, int, int, int, int, Handle, int) { return -1; }
int DrawImageQuadFloat(float, float, float, float, float, float, float, float, Handle, int) { return -1; }
int DrawImagePieGauge(int, int, double, Handle) { return -1; }
int DrawImageWithTransitionMask(int, int, Handle, int, Handle, int, int) { return -1; }
int DrawRectangle(int, int, int, int, ScreenColor, int) { return -1; }
int DrawLine(int, int, int, int, ScreenColor, int) { return -1; }
int DrawCircleShape(int, int, int, ScreenColor, int, int) { return -1; }
int DrawTriangleShape(int, int, int, int, int, int, ScreenColor, int) { return -1; }
int DrawQuadrilateral(int, int, int, int, int, int, int, int, ScreenColor, int) { return -1; }
int DrawTexturedTriangles2D(const PolyVertex2D*, int, Handle, int, int) { return -1; }
int DrawIndexedPrimitive2D(const Vertex2D*, int, const uint16_t*, int, int, Handle, int) { return -1; }
int DrawIndexedTriangles3D(const Vertex3D*, int, const uint16_t*, int, Handle, int) { return -1; }
int FilterImage(Handle, int, int, int, int, int, int) { return -1; }
int FilterImageInto(Handle, Handle, int, int, int, int, int, int) { return -1; }
int BlendImages(Handle, Handle, int, int, int, int, int, int) { return -1; }
int SetCameraLookAt(Vector3, Vector3, Vector3) { return 0; }
int SetCameraClipRange(float, float) { return 0; }
int SetPerspectiveCamera(float) { return 0; }
int SetOrthographicCamera(float) { return 0; }
int SetLightingEnabled(int) { return 0; }
Handle LoadModelFile(const char*) { return -1; }
int DeleteModel(Handle) { return -1; }
int SetModelDepthTest(Handle, int) { return -1; }
int SetModelPosition(Handle, Vector3) { return -1; }
int SetModelRotation(Handle, Vector3) { return -1; }
int SetModelScale(Handle, Vector3) { return -1; }
int DrawModel(Handle) { return -1; }
