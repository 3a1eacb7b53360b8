// Error-text library: melvadine.dll holds the system's error texts as string resources keyed by error
// code (resource id = code). Programs load it from the programs' folder by absolute path and read
// texts with LoadStringA; ids 12999 and 13999 are the fallback texts of the two multimedia ranges.
#ifndef PLATFORM_MELVADINE_H
#define PLATFORM_MELVADINE_H

inline constexpr const char* kQxMelvadineFile = "melvadine.dll";
inline constexpr unsigned long kQxMelvadineMciFallback = 12999;
inline constexpr unsigned long kQxMelvadineMmFallback = 13999;

#endif  // PLATFORM_MELVADINE_H
