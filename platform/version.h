#pragma once
// The program's version, set by the build in place of a file version resource.
namespace tarnivo {
inline constexpr const char* kProgramVersion = TARNIVO_VERSION;
}
