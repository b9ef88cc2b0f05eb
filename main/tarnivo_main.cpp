// Program entry. The windows are not built yet: the entry only reports the version.
#include <cstdio>

#include "platform/version.h"

int main() {
  std::printf("Tarnivo %s\n", tarnivo::kProgramVersion);
  return 0;
}
