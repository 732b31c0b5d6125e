// Writes a complete test data set for the game into a folder.
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gendata <folder>\n");
    return 2;
  }
  std::fprintf(stderr, "gendata: not written yet\n");
  return 1;
}
