// DrawSquare3D seen through the linker's --wrap, recorded with the calls of
// spawn_calls.h as "DrawSquare3D": y shift, half size, x, y, z angle, y angle
// and spin, for the tests that check the turning squares a drawing makes.
#include "stage/draw.h"
#include "wrap/spawn_calls.h"

extern "C" {

int __real__Z12DrawSquare3DiiffiiiRK10ImageEntryii(int, int, float, float, int, int, int, const ImageEntry&, int, int);
int __wrap__Z12DrawSquare3DiiffiiiRK10ImageEntryii(int yShift, int half, float x, float y, int zAngle, int yAngle,
                                                   int spin, const ImageEntry& image, int face, int ortho) {
  RecordSpawnCall("DrawSquare3D", {double(yShift), double(half), x, y, double(zAngle), double(yAngle), double(spin)});
  return __real__Z12DrawSquare3DiiffiiiRK10ImageEntryii(yShift, half, x, y, zAngle, yAngle, spin, image, face, ortho);
}

}  // extern "C"
