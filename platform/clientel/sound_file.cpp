/*
 * Checks a sound file on disk by path and streams that path, holding no file open between calls.
 */
#include "platform/clientel/sound_file.h"

#include <windows.h>

#include <istream>
#include <ostream>

bool CQxSoundFile::Exists() const {
  const DWORD attributes = GetFileAttributesA(m_path.GetText());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

unsigned long CQxSoundFile::CheckFormat() const {
  if (!Exists()) return QXSOUNDFILE_ERROR_OPEN;
  try {
    // Constructing the object is the whole test: a CQxException becomes the returned code, and
    // success discards the object at once.
    CQxTheSoundFile file(m_path, 0, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
  } catch (const CQxException& e) {
    return e.GetErrorCode();
  }
  return 0;
}

std::ostream& operator<<(std::ostream& out, const CQxSoundFile& file) { return out << file.GetFileName(); }

std::istream& operator>>(std::istream& in, CQxSoundFile& file) {
  CQxString path;
  // Read into a local first, so a failed read leaves file as it was.
  if (in >> path) file.SetFileName(path);
  return in;
}
