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
//
// A stream target is also checked for the rule that a read that fails leaves its object untouched:
// the object is first read from the longest seed it accepts, then the input is read into it; when
// that read fails, the object must write the same bytes as before. A reader known to break the rule
// is registered with QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL, which skips that check.
#ifndef FUZZ_FUZZ_TARGET_H
#define FUZZ_FUZZ_TARGET_H

#include <functional>
#include <istream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/basalk/exceptions.h"

// What the reader made of one input: nullopt when it refused it; else the writer's bytes for the
// result, empty when the target has no writer.
using QxFuzzResult = std::optional<std::string>;

struct QxFuzzTarget {
  std::string name;
  std::function<std::vector<std::string>()> seeds;
  std::function<QxFuzzResult(std::istream& in)> read;
  // Stream targets only: reads the object from prefill, writes it to *before, then reads in into the
  // same object; when that read fails, the object's written form after it, else nullopt (also when
  // prefill is refused, with *before empty).
  std::function<QxFuzzResult(std::istream& in, const std::string& prefill, std::string* before)> read_over;
};

// Every registered target, in registration order.
std::vector<QxFuzzTarget>& QxFuzzTargets();

struct QxFuzzRegistration {
  explicit QxFuzzRegistration(QxFuzzTarget target) { QxFuzzTargets().push_back(std::move(target)); }
};

#define QX_FUZZ_TARGET(id, name, seeds, read) \
  static const QxFuzzRegistration qx_fuzz_target_##id{QxFuzzTarget{name, seeds, read, nullptr}}

// The bytes the << operator writes for value (some writers take their object as non-constant).
template <class T>
std::string QxFuzzWritten(T&& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// The seed of a stream target: what a default-constructed T writes.
template <class T>
std::vector<std::string> QxFuzzDefaultSeed() {
  return {QxFuzzWritten(T())};
}

// Reads a T with >>; accepted when the stream has not failed; the result written back with <<.
template <class T>
QxFuzzResult QxFuzzStreamRead(std::istream& in) {
  T value;
  in >> value;
  if (in.fail()) return std::nullopt;
  return QxFuzzWritten(value);
}

// The read_over of a stream target (see QxFuzzTarget).
template <class T>
QxFuzzResult QxFuzzStreamReadOver(std::istream& in, const std::string& prefill, std::string* before) {
  before->clear();
  T value;
  std::istringstream first(prefill);
  first >> value;
  if (first.fail()) return std::nullopt;
  *before = QxFuzzWritten(value);
  try {
    in >> value;
    if (!in.fail()) return std::nullopt;
  } catch (const CQxException&) {
  }
  return QxFuzzWritten(value);
}

// Every byte the stream still holds (for readers of files and frames, which take whole images).
std::string QxFuzzReadAll(std::istream& in);

// A folder of the fuzzer's process for targets that read files (trailing backslash); deleted at exit.
const std::string& QxFuzzScratchFolder();
// Writes bytes to the file name in the scratch folder (plainly: inputs come fast); gives its path.
std::string QxFuzzScratchFile(const std::string& name, const std::string& bytes);

#define QX_FUZZ_STREAM_TARGET(id, name, type, seeds)                 \
  static const QxFuzzRegistration qx_fuzz_target_##id{                \
      QxFuzzTarget{name, seeds, &QxFuzzStreamRead<type>, &QxFuzzStreamReadOver<type>}}
#define QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(id, name, type, seeds) \
  QX_FUZZ_TARGET(id, name, seeds, &QxFuzzStreamRead<type>)

#endif  // FUZZ_FUZZ_TARGET_H
