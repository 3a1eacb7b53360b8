// Test support: the processor time (user and kernel) a process has taken.
#ifndef TESTING_PROCESSOR_TIME_H
#define TESTING_PROCESSOR_TIME_H

#include <windows.h>

#include <cstdint>

// In seconds; 0 when it cannot be read.
inline double QxProcessorSeconds(HANDLE process = GetCurrentProcess()) {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(process, &created, &ended, &kernel, &user)) return 0;
  const auto ticks = [](FILETIME t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
}

#endif  // TESTING_PROCESSOR_TIME_H
