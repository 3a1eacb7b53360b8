// CQxAtrLearnProfile: the per-iteration plan of the iterative trainers, parsed from a short text. Each
// character of the expanded text is one iteration: f/F find, an upper-case letter split, r/R read
// (the iteration before a read writes), a first s or l re-estimates from scratch (l: linear start).
// A digit repeats the group in the parentheses that follow: 2(fr)F is frfrF.
// Stream form: version header (0x10000, "CQxAtrLearnProfile"), the number of iterations (u32), the 500
// flag bytes, scratch (u32), linear start (u32). The percentages are not stored.
#ifndef RECOGNITION_ACOUSTIC_LEARN_PROFILE_H
#define RECOGNITION_ACOUSTIC_LEARN_PROFILE_H

#include <cstdint>
#include <iosfwd>

#include "platform/basalk/log_file.h"

// Room for the flags and the percentages; an expansion must stay below it.
inline constexpr uint32_t kQxMaxLearnProfile = 500;

class CQxAtrLearnProfile : public CQxObject {
 public:
  enum Flag : uint8_t { kFind = 1, kSplit = 2, kRead = 4, kWrite = 8 };

  CQxAtrLearnProfile() = default;
  ~CQxAtrLearnProfile() override;
  CQxString GetObjectType() const override { return "CQxAtrLearnProfile"; }

  // Parses the text and computes flags and percentages; returns 0. Errors throw CQxSeriousException
  // (13, "Init", "CQxAtrLearnProfile", reason, ""): "LearnProfile is empty", "LearnProfile parsing
  // error: '(' after number missing", "LearnProfile parsing error: ')' missing", "LearnProfile too
  // long" (an expansion, or a single group, of 500 characters or more).
  long Init(const char* text);

  uint32_t GetNrIterations() const { return m_nr_iterations; }
  // Each is nonzero when the iteration has the step; iterations out of range have none.
  uint32_t DoScratch(uint32_t i) const { return i == 0 ? m_scratch : 0; }
  uint32_t DoFind(uint32_t i) const;
  uint32_t DoSplit(uint32_t i) const;  // never on the last iteration
  uint32_t DoRead(uint32_t i) const;
  uint32_t DoWrite(uint32_t i) const;  // always on the last iteration
  uint32_t DoStartLinear() const { return m_linear_start; }
  // Progress in hundredths of a percent at the start of iteration i (entry n is 10000); 0 past the table.
  uint32_t GetPercentage(uint32_t i) const { return i < kQxMaxLearnProfile ? m_percentages[i] : 0; }

  void Log(const CQxLogFile& log) const;

  friend std::ostream& operator<<(std::ostream& out, const CQxAtrLearnProfile& p);
  // Another data name or version: failbit and CQxSeriousException (13, "operator>>", the class name,
  // "Wrong filetype" or "Unknown file version", ""). A count of iterations that the flags cannot hold,
  // or a body cut short, sets failbit and keeps the profile as it was. The percentages keep their values.
  friend std::istream& operator>>(std::istream& in, CQxAtrLearnProfile& p);

 private:
  uint32_t m_nr_iterations = 0;
  uint8_t m_flags[kQxMaxLearnProfile] = {};
  uint32_t m_scratch = 0;
  uint32_t m_linear_start = 0;
  uint32_t m_percentages[kQxMaxLearnProfile] = {};
};

#endif  // RECOGNITION_ACOUSTIC_LEARN_PROFILE_H
