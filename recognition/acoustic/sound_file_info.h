// CQxSoundFileInfo: where a recorded block comes from: the kind of source (a feature cache file or a
// sound file), the frames the request named and the sound file's sections that make up the block
// (empty: the whole file). A plain record copied by value.
// Stream form (inside a block's record): kind, start frame, end frame as u32; the sections are not
// stored, so a record read back has none.
#ifndef RECOGNITION_ACOUSTIC_SOUND_FILE_INFO_H
#define RECOGNITION_ACOUSTIC_SOUND_FILE_INFO_H

#include <iosfwd>

#include "platform/audiary/sound_file_section.h"

enum SoundFileType : unsigned long {
  // Any kind but this one is a sound file read through the audio library.
  QX_SOUNDFILE_FEATURE_CACHE = 3,
};

class CQxSoundFileInfo : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxSoundFileInfo"; }

  void SetFrames(unsigned long start, unsigned long end) {
    m_start_frame = start;
    m_end_frame = end;
  }
  unsigned long StartFrame() const { return m_start_frame; }
  unsigned long EndFrame() const { return m_end_frame; }
  void SetType(unsigned long type) { m_type = type; }
  unsigned long Type() const { return m_type; }
  void SetSoundfileSectionList(const CQxSoundfileSectionList& sections) { m_sections = sections; }
  const CQxSoundfileSectionList& GetSoundfileSectionList() const { return m_sections; }

 private:
  unsigned long m_type = 0;
  unsigned long m_start_frame = 0, m_end_frame = 0;
  CQxSoundfileSectionList m_sections;
};

std::ostream& operator<<(std::ostream& out, const CQxSoundFileInfo& info);
// Reads kind and frames; the section list is emptied. On a short stream failbit is set and the record
// is unchanged.
std::istream& operator>>(std::istream& in, CQxSoundFileInfo& info);

#endif  // RECOGNITION_ACOUSTIC_SOUND_FILE_INFO_H
