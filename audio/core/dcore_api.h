// The dictation audio core's flat API: every QXDCore function works on the audio machine that an open
// handle stands for (QXDCoreOpen makes it, QXDCoreClose deletes it; no function checks a handle), plus
// the process-wide functions: initialisation, the installation check, the MCI setting and its override,
// the file-format probe and the relative VOR level. Machine exceptions pass to the caller unchanged.
// With the MCI setting on, QXDCoreOpen makes the MCI audio machine, QXDCoreInit holds a device-wide
// device of the MCI driver open until QXDCoreUnInit, and volume, speed and tone go to its global audio.
#ifndef AUDIO_CORE_DCORE_API_H
#define AUDIO_CORE_DCORE_API_H

#include "audio/core/audio_machine_base.h"

// Codes of the fatal exceptions of the installation check.
enum QXDCORE_FATAL_ERROR : unsigned long {
  QXDCORE_FATAL_NO_DEVICES = 104,
  QXDCORE_FATAL_MCI_UNUSABLE = 105,
  QXDCORE_FATAL_NO_VOLUME = 107,
};

unsigned long QXDCoreInit();
unsigned long QXDCoreUnInit();
unsigned long QXDCoreOpen(void*& handle, const QXDCORE_IOMODE& mode, QXDCORE_CALLBACK callback, void* user,
                          const QXAUDIO_DATAFORMAT& format);
// Deletes the machine (stopping what runs) and sets the handle to 0; 1 also for a handle that is 0.
unsigned long QXDCoreClose(void*& handle);

unsigned long QXDCoreSetIOFile(void* handle, const CQxFileName& file, const QXDCORE_IOMODE& mode);
unsigned long QXDCoreGetIOFile(void* handle, CQxFileName& file);
unsigned long QXDCoreSetIOMode(void* handle, const QXDCORE_IOMODE& mode);
unsigned long QXDCoreGetIOMode(void* handle, QXDCORE_IOMODE& mode);
unsigned long QXDCoreAddOutputFile(void* handle, const CQxFileName& file);
unsigned long QXDCoreGetOutputFiles(void* handle, CQxChunkValueList<CQxString>& names);
unsigned long QXDCoreRemoveOutputFile(void* handle, const CQxFileName& file);
unsigned long QXDCoreRemoveAllOutputFiles(void* handle);
unsigned long QXDCoreStartInput(void* handle);
unsigned long QXDCorePauseInput(void* handle);
unsigned long QXDCoreStopInput(void* handle);
unsigned long QXDCoreStartOutput(void* handle);
unsigned long QXDCoreStopOutput(void* handle);
unsigned long QXDCoreSetVORLevel(void* handle, const unsigned long& level);
unsigned long QXDCoreGetVORLevel(void* handle, unsigned long& level);
unsigned long QXDCoreSetPosition(void* handle, const unsigned long& position);
unsigned long QXDCoreGetPosition(void* handle, unsigned long& position);
unsigned long QXDCoreTruncate(void* handle, const unsigned long& position);
unsigned long QXDCoreGetIOFileLength(void* handle, unsigned long& length);
unsigned long QXDCoreSetSoundfileSections(void* handle, const CQxSoundfileSectionList& sections);
unsigned long QXDCoreAddSoundfileSections(void* handle, const CQxSoundfileSectionList& sections);
unsigned long QXDCoreGetLevel(void* handle, unsigned long& level);
unsigned long QXDCoreSetDataOut(void* handle, const unsigned long& on);
unsigned long QXDCoreGetDataFormat(void* handle, QXAUDIO_DATAFORMAT& format);
unsigned long QXDCoreSetEOSTimeout(void* handle, const unsigned long& timeout_ms);
unsigned long QXDCoreGetEOSTimeout(void* handle, unsigned long& timeout_ms);
unsigned long QXDCoreSetWindFactor(void* handle, const unsigned long& factor);
unsigned long QXDCoreGetWindFactor(void* handle, unsigned long& factor);
unsigned long QXDCoreFastRewind(void* handle);
unsigned long QXDCoreFastForward(void* handle);
unsigned long QXDCoreStop(void* handle);
unsigned long QXDCoreSetMonkeyChatter(void* handle, const QXAUDIO_MONKEYCHATTER& chatter);
unsigned long QXDCoreGetMonkeyChatter(void* handle, QXAUDIO_MONKEYCHATTER& chatter);
unsigned long QXDCoreSetWriteMode(void* handle, const QXAUDIO_WRITEMODE& mode);
unsigned long QXDCoreGetWriteMode(void* handle, QXAUDIO_WRITEMODE& mode);
unsigned long QXDCoreDeleteFromFile(void* handle, const unsigned long& from, const unsigned long& to,
                                    const CQxFileName& file);
unsigned long QXDCoreSetLevelInterval(void* handle, const unsigned long& interval);
unsigned long QXDCoreGetLevelInterval(void* handle, unsigned long& interval);
unsigned long QXDCoreSetPositionInterval(void* handle, const unsigned long& interval);
unsigned long QXDCoreGetPositionInterval(void* handle, unsigned long& interval);
// With the MCI setting on, these go to the MCI device's global audio whatever the handle.
unsigned long QXDCoreSetVolume(void* handle, const unsigned long& volume);
unsigned long QXDCoreGetVolume(void* handle, unsigned long& volume);
unsigned long QXDCoreSetPlaybackSpeed(void* handle, const unsigned long& speed);
unsigned long QXDCoreGetPlaybackSpeed(void* handle, unsigned long& speed);
unsigned long QXDCoreSetPlaybackTone(void* handle, const unsigned long& tone);
unsigned long QXDCoreGetPlaybackTone(void* handle, unsigned long& tone);
// Answer 1 and do nothing.
unsigned long QXDCoreSetVORTimeout(void* handle, const unsigned long& timeout_ms);
unsigned long QXDCoreGetVORTimeout(void* handle, unsigned long& timeout_ms);
unsigned long QXDCorePutData(void* handle, const CQxAudioData& data);

// The override once set; else, for a null handle, the setting "UseMCI"; else whether the machine is
// the MCI machine.
unsigned long QXDCoreUseMCI(void* const& handle);
unsigned long QXDCoreOverrideMCISetting(const unsigned long& value);
// 1 when wave input and output devices exist and the output can control its volume; otherwise raises
// the devices' serious errors or fatal 104, 105 or 107.
unsigned long QXDCoreCheckInstallation();
// Raises 48 for a missing file; 1 when a playing machine takes the file, else 0.
unsigned long QXDCoreIsFileFormatSupported(const CQxFileName& file);
// percent = level x 100 / "MaxVORLevelValue"; a level above 32767 answers 0 and leaves percent alone.
unsigned long QXDCoreGetRelativeVORLevel(const unsigned long& level, unsigned long& percent);

#endif  // AUDIO_CORE_DCORE_API_H
