/*
 * Writes a document to a stream and reads it back. Both operators must keep the same order:
 * version header, dictionary name, user, context selection, sound file, corrected words, then the
 * real-time factor and two 32-bit values. Of the result, only the corrected words are stored.
 */
#include "clients/clientel/document.h"

#include <istream>
#include <ostream>

#include "platform/basalk/version_header.h"

std::ostream& operator<<(std::ostream& out, const CQxDocument& document) {
  out << CQxVersionHeader(CQxDocument::kVersion, CQxDocument::kDataName);
  out << document.GetDictName() << document.GetUser() << document.GetContextSelection() << document.GetSoundFile()
      << document.GetResult().GetCorrectedResult();
  QxWriteF64(out, document.GetRealTimeFactor());
  QxWriteU32(out, document.GetJumpedAround());
  QxWriteU32(out, document.GetAdapted());
  return out;
}

// Reports every failure through failbit, including the exception a bad header raises, and leaves
// the document as it was.
std::istream& operator>>(std::istream& in, CQxDocument& document) {
  CQxVersionHeader header;
  try {
    in >> header;
  } catch (const CQxSeriousException&) {
    in.setstate(std::ios::failbit);
    return in;
  }
  if (!in || header.GetVersion() != CQxDocument::kVersion || header.GetDataName() != CQxDocument::kDataName) {
    in.setstate(std::ios::failbit);
    return in;
  }
  // Read into locals first, so that a stream ending halfway cannot leave a half-filled document.
  CQxString name;
  CQxUser user;
  CQxContextSelection selection;
  CQxSoundFile sound_file;
  CQxWordList corrected;
  double factor = 0.0;
  uint32_t jumped = 0, adapted = 0;
  if (!(in >> name >> user >> selection >> sound_file >> corrected) || !QxReadF64(in, &factor) ||
      !QxReadU32(in, &jumped) || !QxReadU32(in, &adapted)) {
    in.setstate(std::ios::failbit);
    return in;
  }
  // The constructor takes the name last, although the stream holds it first.
  CQxDocument read(user, selection, name);
  read.SetSoundFile(sound_file);
  read.GetResult().GetCorrectedResult() = corrected;
  read.SetRealTimeFactor(factor);
  read.SetJumpedAround(jumped);
  read.SetAdapted(adapted);
  document = read;
  return in;
}
