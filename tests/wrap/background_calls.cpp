// The scrolling-background helpers and the tile-map pass as the scenery tests
// see them: the linker's --wrap sends each call through here, where it is
// written into the draw-call trace with its arguments (layer images by
// handle) between the platform calls around it, then handed to the routine.
// The names are the routines' mangled names with __wrap_ in front.
#include <cstdint>

#include "platform/trace.h"
#include "stage/resources.h"

extern "C" {

void __real__Z23DrawMapScaledBackgroundiiiRK10ImageEntry(int, int, int, const ImageEntry&);
void __wrap__Z23DrawMapScaledBackgroundiiiRK10ImageEntry(int a, int b, int c, const ImageEntry& image) {
  TRACE_CALL("MSB", "%d,%d,%d,%d", a, b, c, image.handle);
  __real__Z23DrawMapScaledBackgroundiiiRK10ImageEntry(a, b, c, image);
}

void __real__Z32DrawCameraInterpolatedBackgroundiiiRK10ImageEntryd(int, int, int, const ImageEntry&, double);
void __wrap__Z32DrawCameraInterpolatedBackgroundiiiRK10ImageEntryd(int a, int b, int c, const ImageEntry& image,
                                                                   double scale) {
  TRACE_CALL("CIB", "%d,%d,%d,%d,%g", a, b, c, image.handle, scale);
  __real__Z32DrawCameraInterpolatedBackgroundiiiRK10ImageEntryd(a, b, c, image, scale);
}

void __real__Z19DrawTiledBackgroundiiffRK10ImageEntryih(int, int, float, float, const ImageEntry&, int, uint8_t);
void __wrap__Z19DrawTiledBackgroundiiffRK10ImageEntryih(int a, int b, float fx, float fy, const ImageEntry& image,
                                                        int count, uint8_t wrap) {
  TRACE_CALL("TB", "%d,%d,%g,%g,%d,%d,%d", a, b, fx, fy, image.handle, count, wrap);
  __real__Z19DrawTiledBackgroundiiffRK10ImageEntryih(a, b, fx, fy, image, count, wrap);
}

void __real__Z21DrawTiledBackground3DiififRK10ImageEntryi(int, int, float, int, float, const ImageEntry&, int);
void __wrap__Z21DrawTiledBackground3DiififRK10ImageEntryi(int a, int b, float fx, int yShift, float fy,
                                                          const ImageEntry& image, int scroll) {
  TRACE_CALL("W3", "%d,%d,%g,%d,%g,%d,%d", a, b, fx, yShift, fy, image.handle, scroll);
  __real__Z21DrawTiledBackground3DiififRK10ImageEntryi(a, b, fx, yShift, fy, image, scroll);
}

void __real__Z11DrawTileMapiihh(int, int, uint8_t, uint8_t);
void __wrap__Z11DrawTileMapiihh(int x, int y, uint8_t wrap, uint8_t sheetMode) {
  TRACE_CALL("DrawTileMap", "%d,%d,%d,%d", x, y, wrap, sheetMode);
  __real__Z11DrawTileMapiihh(x, y, wrap, sheetMode);
}

}  // extern "C"
