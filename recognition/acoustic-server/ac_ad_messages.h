// The records only the messages of the acoustic adaptation server "SRV_ACAD" carry; its ids and codes
// are in protocols/acoustic_adaptation_protocol.h.
//
// CQxSoundFile: a recorded sound file as a client names it (path, format type, start and end in ms,
// sections). Stream form: path (CQxString), format type, start, end, section count (u32 each), then
// each CQxSoundfileSection. CQxProgress: see adaptation_progress.h. CQxResult: below.
#ifndef RECOGNITION_ACOUSTIC_SERVER_AC_AD_MESSAGES_H
#define RECOGNITION_ACOUSTIC_SERVER_AC_AD_MESSAGES_H

#include <iosfwd>

#include <vector>

#include "platform/audiary/sound_file_section.h"
#include "platform/basalk.h"
#include "platform/tessary/recognition_result.h"
#include "protocols/acoustic_adaptation_protocol.h"
#include "recognition/language/adaptation_progress.h"

class CQxSoundFile : public CQxObject {
 public:
  CQxSoundFile() = default;
  explicit CQxSoundFile(const CQxString& path) : m_path(path) {}
  CQxString GetObjectType() const override { return "CQxSoundFile"; }

  const CQxString& GetPath() const { return m_path; }
  unsigned long GetFormatType() const { return m_format_type; }
  unsigned long GetStartTime() const { return m_start_ms; }
  unsigned long GetEndTime() const { return m_end_ms; }
  const CQxSoundfileSectionList& GetSections() const { return m_sections; }
  void SetFormatType(unsigned long type) { m_format_type = type; }
  void SetTimes(unsigned long start_ms, unsigned long end_ms) {
    m_start_ms = start_ms;
    m_end_ms = end_ms;
  }
  void SetSections(const CQxSoundfileSectionList& sections) { m_sections = sections; }

 private:
  CQxString m_path;
  unsigned long m_format_type = 0, m_start_ms = 0, m_end_ms = 0;
  CQxSoundfileSectionList m_sections;
};

std::ostream& operator<<(std::ostream& out, const CQxSoundFile& file);
// On a short stream failbit is set and the record is unchanged.
std::istream& operator>>(std::istream& in, CQxSoundFile& file);

// CQxResult: the recognition results of one dictation, in order. Stream form: u32 count, then each
// CQxRecognitionResult.
class CQxResult : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxResult"; }
  unsigned long Length() const { return static_cast<unsigned long>(m_results.size()); }
  CQxRecognitionResult& operator[](unsigned long i) { return m_results[i]; }
  const CQxRecognitionResult& operator[](unsigned long i) const { return m_results[i]; }
  void Append(const CQxRecognitionResult& result) { m_results.push_back(result); }

 private:
  std::vector<CQxRecognitionResult> m_results;
};

std::ostream& operator<<(std::ostream& out, const CQxResult& result);
// On a short stream failbit is set and the results read before the end are kept.
std::istream& operator>>(std::istream& in, CQxResult& result);

#endif  // RECOGNITION_ACOUSTIC_SERVER_AC_AD_MESSAGES_H
