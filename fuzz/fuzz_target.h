// The targets of the fuzzer (qxfuzz): one per reader of a stored file or message. A target gives seeds
// (bytes written by the system's own writers) and reads one input from a stream; when the reader
// accepts it and the target has a writer, it gives back what the writer makes of the result, which
// the engine reads and writes once more and compares byte for byte.
//
// Adding a target is one registration in a file under fuzz/targets/ (every file there is built in):
//   QX_FUZZ_TARGET(user_lexicon, "lexica/user-lexicon", UserLexiconSeeds, ReadUserLexicon);
// or, for a type read with >> and written with <<:
//   QX_FUZZ_STREAM_TARGET(word_class, "lexica/word-class", CQxWordClass, WordClassSeeds);
// A reader refuses bad input by failing the stream, returning false or throwing a CQxException (or
// std::bad_alloc when the engine's allocation limit refuses a request, which the engine reports).
#ifndef FUZZ_FUZZ_TARGET_H
#define FUZZ_FUZZ_TARGET_H

#include <functional>
#include <istream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// What the reader made of one input: nullopt when it refused it; else the writer's bytes for the
// result, empty when the target has no writer.
using QxFuzzResult = std::optional<std::string>;

struct QxFuzzTarget {
  std::string name;
  std::function<std::vector<std::string>()> seeds;
  std::function<QxFuzzResult(std::istream& in)> read;
};

// Every registered target, in registration order.
std::vector<QxFuzzTarget>& QxFuzzTargets();

struct QxFuzzRegistration {
  explicit QxFuzzRegistration(QxFuzzTarget target) { QxFuzzTargets().push_back(std::move(target)); }
};

#define QX_FUZZ_TARGET(id, name, seeds, read) \
  static const QxFuzzRegistration qx_fuzz_target_##id{QxFuzzTarget{name, seeds, read}}

// The bytes the << operator writes for value (some writers take their object as non-constant).
template <class T>
std::string QxFuzzWritten(T&& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Reads a T with >>; accepted when the stream has not failed; the result written back with <<.
template <class T>
QxFuzzResult QxFuzzStreamRead(std::istream& in) {
  T value;
  in >> value;
  if (in.fail()) return std::nullopt;
  return QxFuzzWritten(value);
}

// Every byte the stream still holds (for readers of files and frames, which take whole images).
std::string QxFuzzReadAll(std::istream& in);

// A folder of the fuzzer's process for targets that read files (trailing backslash); deleted at exit.
const std::string& QxFuzzScratchFolder();

#define QX_FUZZ_STREAM_TARGET(id, name, type, seeds) QX_FUZZ_TARGET(id, name, seeds, &QxFuzzStreamRead<type>)

#endif  // FUZZ_FUZZ_TARGET_H
