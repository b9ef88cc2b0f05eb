#pragma once
// Silences one warning of GCC from TARNIVO_GCC_WARNING_OFF("-Wname"); to TARNIVO_GCC_WARNING_ON;
// or, set after a unit's includes, for the rest of that unit: for a false positive of the
// compiler, said at each use. Clang knows not every GCC warning, and has not these false
// positives.

#define TARNIVO_PRAGMA(text) _Pragma(#text)
#if defined(__GNUC__) && !defined(__clang__)
#define TARNIVO_GCC_WARNING_OFF(name) TARNIVO_PRAGMA(GCC diagnostic push) TARNIVO_PRAGMA(GCC diagnostic ignored name)
#define TARNIVO_GCC_WARNING_ON TARNIVO_PRAGMA(GCC diagnostic pop)
#else
#define TARNIVO_GCC_WARNING_OFF(name)
#define TARNIVO_GCC_WARNING_ON
#endif
