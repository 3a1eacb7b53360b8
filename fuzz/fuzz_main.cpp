// qxfuzz: runs the fuzzer's targets (fuzz_target.h) for a time each and prints a table of inputs,
// accepted inputs and findings per target. The exit code is 0 without findings, 1 with some, 2 for
// bad arguments; a crash or a hang ends the process with 3 or 4 after printing the input.
//
//   qxfuzz [--seconds N] [--seed N] [--findings FOLDER] [--target NAME]... [--list]
//
// --seconds: budget per target (default 10); --seed: random seed of the run (default 1); --target:
// only the named targets (prefixes match, "lexica/" runs every lexicon target).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_engine.h"

namespace {

bool Selected(const std::string& name, const std::vector<std::string>& wanted) {
  if (wanted.empty()) return true;
  for (const std::string& w : wanted)
    if (name.compare(0, w.size(), w) == 0) return true;
  return false;
}

int Usage() {
  std::fprintf(stderr, "usage: qxfuzz [--seconds N] [--seed N] [--findings FOLDER] [--target NAME]... [--list]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QxFuzzOptions options;
  std::vector<std::string> wanted;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--list") list = true;
    else if (arg == "--seconds" && has_value) options.seconds = std::atof(argv[++i]);
    else if (arg == "--seed" && has_value) options.random_seed = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--findings" && has_value) options.findings_folder = argv[++i];
    else if (arg == "--target" && has_value) wanted.push_back(argv[++i]);
    else return Usage();
  }
  if (list) {
    for (const QxFuzzTarget& target : QxFuzzTargets()) std::printf("%s\n", target.name.c_str());
    return 0;
  }
  if (!QxFuzzPrepare(options)) {
    std::fprintf(stderr, "qxfuzz: the allocation watch could not be installed\n");
    return 2;
  }
  std::printf("%-40s %12s %12s %9s\n", "target", "inputs", "accepted", "findings");
  uint64_t findings = 0;
  int run = 0;
  for (const QxFuzzTarget& target : QxFuzzTargets()) {
    if (!Selected(target.name, wanted)) continue;
    const QxFuzzReport report = QxFuzzRun(target, options);
    std::printf("%-40s %12llu %12llu %9llu\n", target.name.c_str(), static_cast<unsigned long long>(report.inputs),
                static_cast<unsigned long long>(report.accepted), static_cast<unsigned long long>(report.findings));
    std::fflush(stdout);
    findings += report.findings;
    ++run;
  }
  if (run == 0) {
    std::fprintf(stderr, "qxfuzz: no target selected\n");
    return 2;
  }
  return findings == 0 ? 0 : 1;
}
