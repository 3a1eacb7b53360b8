/*
 * Feeds a target's reader with seeds, damaged seeds and random mutations until a time budget runs
 * out, and reports what goes wrong. QxFuzzPrepare comes first: it stores the options and arms the
 * crash filter and the hang watcher. QxFuzzRun then names the target and lets a Run generate
 * inputs, each of which passes through Try and ReadOnce and, depending on the outcome, one of two
 * further checks. The current target, input and start time are globals because the crash filter
 * and the watcher thread must find them without access to the Run.
 */
#include "fuzz/fuzz_engine.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <mutex>
#include <new>
#include <random>
#include <sstream>
#include <thread>

#include "platform/basalk.h"
#include "testing/allocation_watch.h"
#include "testing/one_way_buffer.h"
#include "testing/registry_root.h"
#include "testing/scratch_folder.h"

// A function-local static is built on first use, so registrations made by static objects in other
// source files find the vector ready whatever the order of initialization.
std::vector<QxFuzzTarget>& QxFuzzTargets() {
  static std::vector<QxFuzzTarget> targets;
  return targets;
}

std::string QxFuzzReadAll(std::istream& in) {
  std::string bytes;
  // A last chunk shorter than the buffer fails the read but still has a count, so it is kept: 5000
  // bytes arrive as 4096 and 904, and the next count of 0 ends the loop.
  char chunk[4096];
  while (in.read(chunk, sizeof(chunk)) || in.gcount() > 0) bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
  return bytes;
}

const std::string& QxFuzzScratchFolder() {
  static QxScratchFolder folder("qxf");
  static const std::string path = folder.Folder().GetText();
  return path;
}

// An existing file of that name is overwritten. The path comes back even when the file could not
// be opened.
std::string QxFuzzScratchFile(const std::string& name, const std::string& bytes) {
  const std::string path = QxFuzzScratchFolder() + name;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

namespace {

using Clock = std::chrono::steady_clock;

// The input being read, for the crash and hang guards.
std::mutex g_current_mutex;
// Written under the mutex by QxFuzzRun and Try, and read under it by OnCrash and WatchForHangs.
std::string g_current_target, g_current_input;
std::atomic<int64_t> g_input_started_ms{0};  // 0: no input running
// Set by QxFuzzPrepare before the watcher starts and not changed by the run, so it is read without
// a lock.
QxFuzzOptions g_options;
std::atomic<int> g_finding_number{0};

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// Processor time of all the process's threads; an input's share of it does not grow with the machine's load.
int64_t ProcessorMs() {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  // FILETIME counts units of 100 ns, 10000 to the millisecond. The high half must be widened
  // before the shift: high 1 and low 0 make 4294967296 units, or 429496 ms.
  auto ms = [](const FILETIME& t) {
    return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10000);
  };
  return ms(kernel) + ms(user);
}

// Whole inputs up to 1 KiB, so that a finding of the smoke run can be replayed from the test log alone.
std::string Hex(const std::string& bytes, std::size_t max = 1024) {
  std::string text;
  char b[4];
  for (std::size_t i = 0; i < bytes.size() && i < max; ++i) {
    // Without the cast a byte of 0x80 or more could be sign-extended and print as more than two
    // digits.
    std::snprintf(b, sizeof(b), "%02x", static_cast<unsigned char>(bytes[i]));
    text += b;
  }
  if (bytes.size() > max) text += "...";
  return text;
}

// Prints the finding and writes its input to the findings folder.
void Report(const std::string& target, const std::string& what, const std::string& input) {
  const int number = ++g_finding_number;
  std::string file;
  if (!g_options.findings_folder.empty()) {
    file = g_options.findings_folder + "\\" + target + "-" + std::to_string(number) + ".bin";
    for (char& c : file)
      if (c == '/') c = '_';
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
      std::fwrite(input.data(), 1, input.size(), f);
      std::fclose(f);
    }
  }
  std::printf("FINDING %s: %s; input %zu bytes %s%s%s\n", target.c_str(), what.c_str(), input.size(),
              Hex(input).c_str(), file.empty() ? "" : " in ", file.c_str());
  // TerminateProcess, which follows a hang report, does not flush the C streams, so the text must
  // leave the buffer here.
  std::fflush(stdout);
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* info) {
  // Try holds this mutex only while it copies the input, not while the reader runs.
  std::lock_guard<std::mutex> lock(g_current_mutex);
  char what[64];
  std::snprintf(what, sizeof(what), "crash, exception 0x%08lx",
                static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode));
  Report(g_current_target, what, g_current_input);
  ExitProcess(3);
}

void WatchForHangs() {
  for (;;) {
    Sleep(500);
    const int64_t started = g_input_started_ms.load();
    // This limit is wall time, unlike the processor time Try measures, so a reader that is blocked
    // and uses no processor is caught too.
    if (started == 0 || NowMs() - started < static_cast<int64_t>(g_options.hang_seconds * 1000)) continue;
    std::lock_guard<std::mutex> lock(g_current_mutex);
    Report(g_current_target, "hang", g_current_input);
    // Not ExitProcess: its detach of the libraries waits on the threads that hang.
    TerminateProcess(GetCurrentProcess(), 4);
  }
}

// An empty result with an empty failure is a proper refusal. Both can be set, when a reader
// survives a refused heap request and still accepts the input.
struct Outcome {
  QxFuzzResult result;
  std::string failure;  // a finding, empty when none
};

Outcome ReadOnce(const QxFuzzTarget& target, const std::string& input, bool seekable) {
  Outcome outcome;
  // The counters must start afresh, or a request refused during an earlier read would be blamed on
  // this input.
  QxAllocationWatch::Reset();
  try {
    if (seekable) {
      std::istringstream in(input);
      outcome.result = target.read(in);
    } else {
      QxOneWayBuffer buffer(input);
      std::istream in(&buffer);
      outcome.result = target.read(in);
    }
  } catch (const CQxException&) {
  } catch (const std::bad_alloc&) {
    if (QxAllocationWatch::Refused() == 0) outcome.failure = "std::bad_alloc without a refused request";
  } catch (const std::exception& e) {
    outcome.failure = std::string("exception ") + e.what();
  } catch (...) {
    outcome.failure = "unknown exception";
  }
  // Checked after the read whatever its end, so a refused request is reported even when the reader
  // caught the std::bad_alloc itself. It replaces any failure noted above.
  if (QxAllocationWatch::Refused() != 0)
    outcome.failure = "heap request of " + std::to_string(QxAllocationWatch::Largest()) + " bytes";
  return outcome;
}

// One target's run, meant for a single Go: the deadline is fixed in the constructor, so the budget
// also covers making the seeds.
class Run {
 public:
  Run(const QxFuzzTarget& target, const QxFuzzOptions& options)
      : m_target(target), m_options(options), m_deadline(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                                            std::chrono::duration<double>(options.seconds))) {
    // Mixing in the name gives targets different random sequences under the same seed number.
    m_random.seed(options.random_seed ^ std::hash<std::string>()(target.name));
  }

  QxFuzzReport Go() {
    std::vector<std::string> seeds = m_target.seeds();
    QxAllocationWatch::Install();  // modules the target loaded by name for its seeds (Lemmora.dll)
    ChoosePrefill(seeds);
    // The deadline is not consulted here, so every seed is tried even when the budget is already
    // spent.
    for (const std::string& seed : seeds) Try(seed);
    for (const std::string& seed : seeds) {
      if (seed.size() > m_options.small_seed_bytes) continue;
      for (std::size_t length = 0; length < seed.size() && Running(); ++length) Try(seed.substr(0, length));
    }
    static const uint32_t kValues[] = {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x10000,
                                       0x40000000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0xFFFFFFFF};
    for (const std::string& seed : seeds) {
      if (seed.size() > m_options.small_seed_bytes) continue;
      for (std::size_t at = 0; at < seed.size() && Running(); ++at)
        for (uint32_t value : kValues)
          for (std::size_t width : {1u, 2u, 4u}) {
            // A value too wide for the field is skipped, since its low bytes alone would be a
            // different value. That leaves 5 values of one byte, 8 of two and 14 of four, at most
            // 27 inputs per offset between deadline checks.
            if (width < 4 && value > (width == 1 ? 0xFFu : 0xFFFFu)) continue;
            std::string input = seed;
            Put(&input, at, value, width);
            if (input != seed) Try(input);
          }
    }
    // The random phase takes a remainder by the number of seeds and Mutate indexes into them, so
    // the list must not be empty.
    if (seeds.empty()) seeds.push_back(std::string());
    while (Running()) {
      const bool from_pool = !m_accepted_pool.empty() && m_random() % 2 == 0;
      std::string input = from_pool ? m_accepted_pool[m_random() % m_accepted_pool.size()] : seeds[m_random() % seeds.size()];
      const int stacked = 1 + static_cast<int>(m_random() % 8);
      for (int i = 0; i < stacked; ++i) Mutate(&input, seeds);
      Try(input);
    }
    return m_report;
  }

 private:
  bool Running() const { return Clock::now() < m_deadline; }

  // Writes the low byte first and stops at the end of the input, so the size never changes: 0x8000
  // with width 2 becomes 00 80, and at the last offset only the 00 is written.
  static void Put(std::string* input, std::size_t at, uint32_t value, std::size_t width) {
    for (std::size_t i = 0; i < width && at + i < input->size(); ++i)
      (*input)[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }

  void Mutate(std::string* input, const std::vector<std::string>& seeds) {
    std::string& s = *input;
    // Gives 0 to n - 1, and 0 for n = 0, where the remainder would be undefined.
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(m_random() % n); };
    switch (m_random() % 10) {
      case 0:
        if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1 << pick(8));
        break;
      case 1:
        if (!s.empty()) s[pick(s.size())] = static_cast<char>(m_random());
        break;
      case 2: {
        static const uint32_t kValues[] = {0, 1, 0xFF, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x40000000};
        // The width is 1, 2 or 4, and a wider value is cut to its low bytes: 0x7FFFFFFF with width
        // 1 writes FF.
        if (!s.empty()) Put(&s, pick(s.size()), kValues[pick(8)], std::size_t{1} << pick(3));
        break;
      }
      case 3: {  // insert random bytes
        std::string bytes(1 + pick(16), '\0');
        for (char& c : bytes) c = static_cast<char>(m_random());
        s.insert(pick(s.size() + 1), bytes);
        break;
      }
      case 4:  // delete a range
        if (!s.empty()) {
          std::size_t at = pick(s.size());
          s.erase(at, 1 + pick(std::min<std::size_t>(s.size() - at, 32)));
        }
        break;
      case 5:  // duplicate a range
        if (!s.empty() && s.size() < (1u << 20)) {
          std::size_t at = pick(s.size());
          s.insert(pick(s.size() + 1), s.substr(at, 1 + pick(64)));
        }
        break;
      case 6:
        s.resize(pick(s.size() + 1));
        break;
      case 7: {  // add to a u32
        if (s.size() >= 4) {
          // Subtracting 3 keeps all four bytes inside the input; with a size of 4 only offset 0
          // remains.
          std::size_t at = pick(s.size() - 3);
          uint32_t v = 0;
          for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
          // The step is -16 to 16 and wraps as unsigned: a pick of 15 gives -1, which turns 0 into
          // 0xFFFFFFFF.
          Put(&s, at, v + static_cast<uint32_t>(static_cast<int>(pick(33)) - 16), 4);
        }
        break;
      }
      case 8: {  // splice a piece of a seed in
        const std::string& other = seeds[pick(seeds.size())];
        if (!other.empty() && !s.empty()) {
          std::size_t from = pick(other.size());
          std::string piece = other.substr(from, 1 + pick(64));
          // Near the end fewer bytes are replaced than put in, so the input can grow.
          s.replace(pick(s.size()), piece.size(), piece);
        }
        break;
      }
      default:  // copy bytes within the input
        if (s.size() >= 2) {
          std::size_t from = pick(s.size()), to = pick(s.size()), n = 1 + pick(std::min<std::size_t>(16, s.size() - from));
          std::string piece = s.substr(from, n);
          // Both lengths are clipped so that the size stays the same: with 10 bytes and to = 8, a
          // piece of 5 gives only its first 2.
          s.replace(to, std::min(piece.size(), s.size() - to), piece.substr(0, s.size() - to));
        }
        break;
    }
  }

  // Runs one input on both stream kinds but counts it once; it is accepted when either kind
  // accepts it.
  void Try(const std::string& input) {
    {
      std::lock_guard<std::mutex> lock(g_current_mutex);
      g_current_input = input;
    }
    ++m_report.inputs;
    bool accepted = false;
    for (bool seekable : {true, false}) {
      const int64_t started = NowMs(), processor = ProcessorMs();
      g_input_started_ms = started;
      Outcome outcome = ReadOnce(m_target, input, seekable);
      // Cleared before the results are examined, so the watcher does not count that work as part
      // of the read.
      g_input_started_ms = 0;
      const double took = (ProcessorMs() - processor) / 1000.0;
      const char* kind = seekable ? " (seekable stream)" : " (non-seekable stream)";
      if (!outcome.failure.empty()) Finding(outcome.failure + kind, input);
      if (took > m_options.input_limit_seconds)
        Finding("input took " + std::to_string(took) + " s of processor time" + kind, input);
      if (!outcome.result) {
        // Only a clean refusal is checked further, because an input with a failure has already
        // been reported.
        if (seekable && outcome.failure.empty()) CheckUntouched(input);
        continue;
      }
      accepted = true;
      if (seekable && !outcome.result->empty()) CheckRoundTrip(input, *outcome.result);
    }
    if (accepted) {
      ++m_report.accepted;
      // The pool stops at 256 inputs; after that a new one replaces a random entry, which keeps
      // memory bounded and the pool changing.
      if (m_accepted_pool.size() < 256) m_accepted_pool.push_back(input);
      else m_accepted_pool[m_random() % m_accepted_pool.size()] = input;
    }
  }

  // What a reader accepted and its writer saved must read back and save to the same bytes.
  void CheckRoundTrip(const std::string& input, const std::string& saved) {
    // The two saved forms are compared, not the input with its saved form, since a reader may
    // accept bytes that its writer would lay out differently. Findings carry the original input,
    // from which the saved form can be made again.
    Outcome again = ReadOnce(m_target, saved, true);
    if (!again.failure.empty()) return Finding("reading the saved form: " + again.failure, input);
    if (!again.result) return Finding("the saved form is refused", input);
    if (*again.result != saved) Finding("save-reload-save differs", input);
  }

  // The prefill of the untouched check: the longest seed the object reads.
  void ChoosePrefill(const std::vector<std::string>& seeds) {
    if (!m_target.read_over) return;
    for (const std::string& seed : seeds) {
      // Seeds of equal length pass, so the last of the longest usable ones wins.
      if (seed.size() < m_prefill.size()) continue;
      std::string before;
      try {
        // The outcome of this empty read is ignored; only before matters, which stays empty when
        // the seed itself is refused.
        std::istringstream empty;
        m_target.read_over(empty, seed, &before);
      } catch (...) {
        continue;
      }
      if (!before.empty()) m_prefill = seed;
    }
  }

  // A read that fails must leave its object as it was.
  void CheckUntouched(const std::string& input) {
    if (!m_target.read_over || m_prefill.empty()) return;
    std::string before;
    QxFuzzResult after;
    QxAllocationWatch::Reset();
    try {
      std::istringstream in(input);
      after = m_target.read_over(in, m_prefill, &before);
    } catch (...) {
      return;  // the plain read reported what matters
    }
    // No value means that this read did not fail after all, so there is nothing to compare.
    if (!after || *after == before) return;
    // Such a reader fails this way for most refused inputs: the first input is shown, the rest counted.
    if (m_changed_objects++ == 0) return Finding("a failed read changes its object", input);
    ++m_report.findings;
  }

  void Finding(const std::string& what, const std::string& input) {
    ++m_report.findings;
    Report(m_target.name, what, input);
  }

  // Both references are borrowed and must outlive the Run.
  const QxFuzzTarget& m_target;
  const QxFuzzOptions& m_options;
  Clock::time_point m_deadline;
  std::mt19937_64 m_random;
  std::vector<std::string> m_accepted_pool;
  // Empty until ChoosePrefill finds a usable seed; while it is empty, CheckUntouched does nothing.
  std::string m_prefill;
  uint64_t m_changed_objects = 0;
  QxFuzzReport m_report;
};

}  // namespace

bool QxFuzzPrepare(const QxFuzzOptions& options) {
  // Must precede the filter and the watcher, which both use these options when they report.
  g_options = options;
  if (!QxAllocationWatch::Install()) return false;
  QxAllocationWatch::SetLimit(options.allocation_limit);
  SetUnhandledExceptionFilter(&OnCrash);
  // Detached because its loop has no exit; it lasts as long as the process.
  std::thread(WatchForHangs).detach();
  // Settings the targets' servers read or write stay private to the run; a box is answered at once.
  static QxPrivateRegistryRoot registry("qxfuzz");
  QxSetMessageBoxHook([](const char*, const char*, unsigned int) { return IDOK; });
  return true;
}

QxFuzzReport QxFuzzRun(const QxFuzzTarget& target, const QxFuzzOptions& options) {
  {
    // The name is set before the first input, so that a crash while the seeds are being made is
    // reported under this target.
    std::lock_guard<std::mutex> lock(g_current_mutex);
    g_current_target = target.name;
  }
  return Run(target, options).Go();
}
