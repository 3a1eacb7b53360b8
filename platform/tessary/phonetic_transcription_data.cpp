/*
 * Streams four strings without field tags, so extraction must follow the order of insertion; the
 * setters run only after the fourth string has arrived.
 */
#include "platform/tessary/phonetic_transcription_data.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxPhoneticTranscriptionData& d) {
  return out << d.GetLanguageName() << d.GetSttDataPath() << d.GetLemmoraDataPath() << d.GetLemmoraDllFileName();
}

std::istream& operator>>(std::istream& in, CQxPhoneticTranscriptionData& data) {
  CQxString language, stt, lexicon, library;
  if (in >> language >> stt >> lexicon >> library) {
    data.SetLanguageName(language);
    data.SetSttDataPath(stt);
    data.SetLemmoraDataPath(lexicon);
    data.SetLemmoraDllFileName(library);
  }
  return in;
}
