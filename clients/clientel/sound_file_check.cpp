/*
 * Tests a sound file by really opening it, turning a thrown exception into its error code.
 */
#include "clients/clientel/sound_file_check.h"

#include <windows.h>

unsigned long QxCheckSoundFile(const CQxSoundFile& file) {
  const DWORD attributes = GetFileAttributesA(file.GetPath().GetText());
  // GetFileAttributesA succeeds for folders too, hence the second test.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return QXSOUNDFILE_ERROR_OPEN;
  try {
    CQxTheSoundFile opened(file.GetPath(), 0, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
  } catch (const CQxException& e) {
    return e.GetErrorCode();
  }
  return 0;
}
