// Program entry. The windows are not built yet: the entry reads the process settings and reports the version.
#include <cstdio>

#include "Commun/u_zyl_const.h"
#include "platform/process.h"
#include "platform/version.h"
#include "services/registrations.h"

int main(int argc, char** argv) {
  tarnivo::SetCommandLine(argc, argv);
  tarnivo::InitProcessSettings();
  tarnivo::RegisterServiceTypes();
  std::printf("Tarnivo %s\n", tarnivo::kProgramVersion);
  return 0;
}
