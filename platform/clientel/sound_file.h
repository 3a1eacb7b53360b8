// CQxSoundFile: the sound file of a document, named by its path. It does not hold the file open:
// CheckFormat opens it as a CQxTheSoundFile to see that recognition can take it (16-bit mono PCM at
// 16 kHz), so that a client refuses a wrong file before any server sees it.
// Stream form: the path (CQxString).
#ifndef PLATFORM_CLIENTEL_SOUND_FILE_H
#define PLATFORM_CLIENTEL_SOUND_FILE_H

#include <iosfwd>

#include "platform/audiary/sound_file.h"  // the error codes of CheckFormat
#include "platform/basalk.h"

class CQxSoundFile : public CQxObject {
 public:
  CQxSoundFile() = default;
  explicit CQxSoundFile(const CQxString& path) : m_path(path) {}
  CQxString GetObjectType() const override { return "CQxSoundFile"; }

  const CQxString& GetFileName() const { return m_path; }
  void SetFileName(const CQxString& path) { m_path = path; }
  bool Exists() const;
  // 0 when the file opens as a sound file recognition takes; otherwise the sound file's error code
  // (QXSOUNDFILE_ERROR_OPEN, QXSOUNDFILE_ERROR_FORMAT).
  unsigned long CheckFormat() const;

  bool operator==(const CQxSoundFile& other) const { return m_path == other.m_path; }

 private:
  CQxString m_path;
};

std::ostream& operator<<(std::ostream& out, const CQxSoundFile& file);
// On a short stream failbit is set and the file is unchanged.
std::istream& operator>>(std::istream& in, CQxSoundFile& file);

#endif  // PLATFORM_CLIENTEL_SOUND_FILE_H
