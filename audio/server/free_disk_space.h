// The free space a recording may fill: the recorder's start checks its file outputs against the
// "DiskspaceLimit" setting here. The drive's real free space unless a test installs a stand-in, so
// the check can be tried on any disk.
#ifndef AUDIO_SERVER_FREE_DISK_SPACE_H
#define AUDIO_SERVER_FREE_DISK_SPACE_H

#include "platform/basalk/qx_string.h"

// Answers the free bytes on the drive of path, 0 when the drive cannot be asked.
using QxFreeBytesQuery = unsigned long long (*)(const CQxString& path);

unsigned long long QxGetFreeBytes(const CQxString& path);
// Installs a stand-in; null brings the drive's own answer back. Only while no recording starts.
void QxSetFreeBytesQuery(QxFreeBytesQuery query);

#endif  // AUDIO_SERVER_FREE_DISK_SPACE_H
