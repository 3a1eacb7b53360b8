// The benchmarks' clock: milliseconds from the performance counter.
#ifndef TOOLS_DICTATE_BENCH_BENCH_CLOCK_H
#define TOOLS_DICTATE_BENCH_BENCH_CLOCK_H

#include <windows.h>

inline double QxNowMs() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

#endif  // TOOLS_DICTATE_BENCH_BENCH_CLOCK_H
