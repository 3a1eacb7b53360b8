// Watches the C heap requests of the process: the largest single request since the last Reset, and a
// limit at or above which a request fails (the caller sees null, operator new bad_alloc) instead of
// being made. Used to catch readers that allocate from an unchecked size.
//
// It patches the malloc, calloc and realloc imports from msvcrt.dll of every module loaded from the
// programs' folder (our DLLs, the test or tool itself, and the C++ runtime, whose operator new calls
// malloc). Modules loaded later are watched once Install is called again. Frees are not watched.
#ifndef TESTING_ALLOCATION_WATCH_H
#define TESTING_ALLOCATION_WATCH_H

#include <cstddef>

namespace QxAllocationWatch {

// Patches the modules already loaded; false when the C runtime's functions are not found.
bool Install();
// 0: no limit.
void SetLimit(std::size_t bytes);
// Forgets the largest request and the refusals.
void Reset();
// The largest single request since Reset (bytes).
std::size_t Largest();
// Requests refused by the limit since Reset.
std::size_t Refused();

}  // namespace QxAllocationWatch

#endif  // TESTING_ALLOCATION_WATCH_H
