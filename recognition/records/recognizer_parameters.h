// CQxRecognizerParameters: the parameter set of the recognizer core, sixteen unsigned 32-bit values
// that size the search's pools and set its beams and penalties, and the name of the language it
// belongs to. The store files one set per language; the core wrapper installs it into the core.
//
// Stream form: the sixteen values in order 1-16 as u32 little-endian, 64 bytes, nothing else. The
// language name is not part of it: a reader keeps the name it had. A short stream sets failbit and
// leaves the values after the end unread.
#ifndef RECOGNITION_RECORDS_RECOGNIZER_PARAMETERS_H
#define RECOGNITION_RECORDS_RECOGNIZER_PARAMETERS_H

#include <cstdint>
#include <iosfwd>

#include "platform/basalk.h"

class CQxRecognizerParameters : public CQxObject {
 public:
  // The values by their number (1-based, stream order). Capacities are counts of records.
  enum Field : unsigned {
    kWorkListCapacity = 1,       // node expansion work list
    kTargetActiveNodes = 2,      // beam adaptation target
    kLookaheadBeam = 3,          // phoneme lookahead cut-off
    kActiveNodeCapacity = 4,     // active-node ring
    kTokenCapacity = 5,          // state-token ring
    kInstanceCapacity = 6,       // tree-instance ring
    kWordPenalty = 7,            // added to every language-model penalty
    kUnused8 = 8,
    kUnused9 = 9,
    kWordEndBeamPercent = 10,    // word-end beam as a percentage of the pruning threshold
    kSelfLoopPenalty = 11,       // replaced by the acoustic model's value at Init
    kSecondPenalty = 12,         // replaced at Init, not used by the search
    kSkipPenalty = 13,           // replaced at Init
    kPruningThreshold = 14,      // maximum beam; replaced at Init and by SetPruningThreshold
    kWordEndCapacity = 15,       // each of the two word-end lists
    kCandidateCapacity = 16,     // word-end candidate list
  };
  static constexpr unsigned kFieldCount = 16;

  // The values are undefined (zero here) until read or assigned; the language name is empty.
  CQxRecognizerParameters() = default;
  CQxString GetObjectType() const override { return "CQxRecognizerParameters"; }

  uint32_t Get(Field field) const { return m_values[field - 1]; }
  void Set(Field field, uint32_t value) { m_values[field - 1] = value; }

  void SetLanguageName(const CQxString& name) { m_language = name; }
  const CQxString& GetLanguageName() const { return m_language; }
  CQxString& GetLanguageName() { return m_language; }

  // A set that a recognizer of moderate vocabulary runs well with; tests and tools start from it.
  static CQxRecognizerParameters Defaults();

  friend std::ostream& operator<<(std::ostream& out, const CQxRecognizerParameters& parameters);
  friend std::istream& operator>>(std::istream& in, CQxRecognizerParameters& parameters);

 private:
  uint32_t m_values[kFieldCount] = {};
  CQxString m_language;
};

#endif  // RECOGNITION_RECORDS_RECOGNIZER_PARAMETERS_H
