// CQxSoundfileSection: one stretch of a sound file, from start to end in milliseconds (its length is
// end - start); CQxSoundfileSectionList: the sections that make up a recording, in order. An empty
// list stands for the whole file.
// Stream forms: a section is u32 start, u32 end; a list is the value-list form (u32 count, sections).
#ifndef PLATFORM_AUDIARY_SOUND_FILE_SECTION_H
#define PLATFORM_AUDIARY_SOUND_FILE_SECTION_H

#include <iosfwd>

#include "containers/value_list.h"
#include "platform/basalk/qx_string.h"

class CQxSoundfileSection : public CQxObject {
 public:
  CQxSoundfileSection() = default;
  CQxSoundfileSection(unsigned long start_ms, unsigned long end_ms) : m_start_ms(start_ms), m_end_ms(end_ms) {}
  CQxString GetObjectType() const override { return "CQxSoundfileSection"; }

  unsigned long GetStart() const { return m_start_ms; }
  unsigned long GetEnd() const { return m_end_ms; }
  void SetStart(unsigned long ms) { m_start_ms = ms; }
  void SetEnd(unsigned long ms) { m_end_ms = ms; }
  bool operator==(const CQxSoundfileSection& other) const {
    return m_start_ms == other.m_start_ms && m_end_ms == other.m_end_ms;
  }

 private:
  unsigned long m_start_ms = 0, m_end_ms = 0;
};

std::ostream& operator<<(std::ostream& out, const CQxSoundfileSection& section);
// On a short stream failbit is set and the section is unchanged.
std::istream& operator>>(std::istream& in, CQxSoundfileSection& section);

using CQxSoundfileSectionList = CQxValueList<CQxSoundfileSection>;

#endif  // PLATFORM_AUDIARY_SOUND_FILE_SECTION_H
