// The fuzzing engine: runs one target's inputs through its reader, on a seekable and on a
// non-seekable stream each, and reports findings: a crash (the process ends, with the input written
// out first), an input that takes more processor time than its limit (all threads; its wall time
// grows with the machine's load), an input still running at the hang time, a heap request at or
// above the allocation limit (refused), an exception other than CQxException, an accepted input
// whose saved form does not read back to the same bytes, and for stream targets a refused input
// that changes the object it was read into (fuzz_target.h; only the first such input of a target
// is printed, all are counted).
//
// Inputs, in this order until the time budget is spent: every seed; every truncation of seeds up to
// kSmallSeedBytes; boundary values (1, 2 and 4 bytes) written at every offset of those seeds; then
// stacked random mutations of seeds and of accepted inputs, from a fixed random seed.
#ifndef FUZZ_FUZZ_ENGINE_H
#define FUZZ_FUZZ_ENGINE_H

#include <cstdint>
#include <string>

#include "fuzz/fuzz_target.h"

struct QxFuzzOptions {
  double seconds = 10;                    // budget per target
  uint64_t random_seed = 1;               // combined with the target's name
  double input_limit_seconds = 2;         // inputs taking more processor time are findings
  double hang_seconds = 60;               // an input still running then ends the process
  std::size_t allocation_limit = std::size_t{1} << 30;
  std::size_t small_seed_bytes = 2048;    // truncation and boundary phases only for seeds up to this
  std::string findings_folder;            // where findings' inputs go; empty: not written
};

struct QxFuzzReport {
  uint64_t inputs = 0;    // inputs run (each on both stream kinds)
  uint64_t accepted = 0;  // inputs the reader accepted
  uint64_t findings = 0;
};

// Arms the crash and hang guards and the allocation watch, gives the process a private registry
// root and answers message boxes with OK; once per process.
bool QxFuzzPrepare(const QxFuzzOptions& options);
QxFuzzReport QxFuzzRun(const QxFuzzTarget& target, const QxFuzzOptions& options);

#endif  // FUZZ_FUZZ_ENGINE_H
