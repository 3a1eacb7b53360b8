// CQxPhoneticTranscriptionData: the transcription settings of a language: the folder of the
// statistical transcriber's model files, the background-lexicon data file and the file name of the
// background-lexicon library. Stream form: language name, transcriber data path, lexicon data path,
// library file name (CQxString each).
#ifndef PLATFORM_TESSARY_PHONETIC_TRANSCRIPTION_DATA_H
#define PLATFORM_TESSARY_PHONETIC_TRANSCRIPTION_DATA_H

#include "platform/basalk.h"

class CQxPhoneticTranscriptionData : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxPhoneticTranscriptionData"; }

  const CQxString& GetLanguageName() const { return m_language; }
  const CQxString& GetSttDataPath() const { return m_stt_path; }
  const CQxString& GetLemmoraDataPath() const { return m_lexicon_path; }
  const CQxString& GetLemmoraDllFileName() const { return m_library; }
  void SetLanguageName(const CQxString& name) { m_language = name; }
  void SetSttDataPath(const CQxString& path) { m_stt_path = path; }
  void SetLemmoraDataPath(const CQxString& path) { m_lexicon_path = path; }
  void SetLemmoraDllFileName(const CQxString& name) { m_library = name; }

  bool operator==(const CQxPhoneticTranscriptionData& o) const {
    return m_language == o.m_language && m_stt_path == o.m_stt_path && m_lexicon_path == o.m_lexicon_path &&
           m_library == o.m_library;
  }

 private:
  CQxString m_language, m_stt_path, m_lexicon_path, m_library;
};

std::ostream& operator<<(std::ostream& out, const CQxPhoneticTranscriptionData& data);
// On a short or bad stream failbit is set and the data are unchanged.
std::istream& operator>>(std::istream& in, CQxPhoneticTranscriptionData& data);

#endif  // PLATFORM_TESSARY_PHONETIC_TRANSCRIPTION_DATA_H
