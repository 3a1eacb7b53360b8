// Whether recognition can take a sound file: it must open as 16-bit mono PCM at 16 kHz, so that a
// client refuses a wrong file before any server sees it. CQxSoundFile is the record the servers' messages
// carry (path, format type, times, sections).
#ifndef CLIENTS_CLIENTEL_SOUND_FILE_CHECK_H
#define CLIENTS_CLIENTEL_SOUND_FILE_CHECK_H

#include "platform/audiary/sound_file.h"  // the error codes
#include "recognition/acoustic-server/ac_ad_messages.h"

// 0 when the file at file's path opens as a sound file recognition takes; otherwise the sound file's
// error code: QXSOUNDFILE_ERROR_OPEN (missing, a folder, unreadable) or QXSOUNDFILE_ERROR_FORMAT.
unsigned long QxCheckSoundFile(const CQxSoundFile& file);

#endif  // CLIENTS_CLIENTEL_SOUND_FILE_CHECK_H
