// Symbols of the search benchmarks: triphones of random centre and contexts, drawn from the caller's
// generator so that a fixed seed gives the same inventory and the same draws after it.
#ifndef RECOGNITION_CORE_BENCH_RANDOM_TRIPHONES_H
#define RECOGNITION_CORE_BENCH_RANDOM_TRIPHONES_H

#include <random>
#include <set>
#include <tuple>

#include "platform/lautmark.h"

// Adds triphones (centre 2-40, contexts 1-40, no two alike) until symbols holds count symbols.
inline void QxAddRandomTriphones(std::mt19937& random, unsigned long count, CQxRecSymInventory* symbols) {
  std::set<std::tuple<int, int, int>> seen;
  while (symbols->GetNumOfRecSyms() < count) {
    const int p0 = 2 + random() % 39, left = 1 + random() % 40, right = 1 + random() % 40;
    if (seen.insert({p0, left, right}).second)
      symbols->AppendSymbol(static_cast<signed char>(p0), static_cast<signed char>(left),
                            static_cast<signed char>(right));
  }
}

#endif  // RECOGNITION_CORE_BENCH_RANDOM_TRIPHONES_H
