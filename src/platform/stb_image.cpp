// The image decoder (the third-party stb_image), built in a file of its own.
// CMakeLists.txt builds this file without our warnings and exempt from the
// undefined-behaviour checker: the library has a few harmless formal lapses
// that checker reports (pointers formed past the end of the input for bounds
// checks, empty copies from a null buffer). The address checker still watches
// every access.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_MAX_DIMENSIONS 8192
#include <stb_image.h>
