// CQxAudioManager: carries out every command of the player and the recorder. It owns the open devices
// of all clients of both servers (element 0 is a placeholder with id 0), finds the device a command
// names, lets only the client that opened a device command it, calls the device and sends the reply
// (device id first) through the replies of the server that asked (CQxAudioReplies, given with each
// command, as both servers share the manager); it never sees the server class. It starts and ends the
// use of the audio core. The device list is guarded by a named mutex, held only while the list is
// searched or changed.
#ifndef AUDIO_SERVER_AUDIO_MANAGER_H
#define AUDIO_SERVER_AUDIO_MANAGER_H

#include <memory>
#include <vector>

#include "audio/server/audio_device.h"
#include "audio/server/audio_replies.h"

class CQxAudioManager : public CQxObject {
 public:
  using Address = const CQxTelvanAddress&;
  CQxAudioManager();
  ~CQxAudioManager() override;
  CQxString GetObjectType() const override { return "CQxAudioManager"; }

  void OpenPlayer(Address a, CQxMessage& m, CQxAudioReplies& s);
  void OpenRecorder(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoClose(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoStart(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoStop(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoPause(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoSetInputDevice(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoGetInputDevice(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoAddOutputDevice(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoGetOutputDevices(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoRemoveOutputDevice(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoRemoveAllOutputDevices(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoSetSoundfileSections(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoAddSoundfileSections(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoGetDataFormat(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoDeleteFromFile(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoFastForward(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoFastRewind(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoIsFileFormatSupported(Address a, CQxMessage& m, CQxAudioReplies& s);
  void DoGetLastError(Address a, CQxMessage& m, CQxAudioReplies& s);
  void SetSimpleParameter(Address a, CQxMessage& m, CQxAudioReplies& s, QXAUDIO_PARAMETER n);
  void GetSimpleParameter(Address a, CQxMessage& m, CQxAudioReplies& s, QXAUDIO_PARAMETER n);

  void CloseAll();
  void CloseAllPlayers() { CloseKind(QXAUDIO_KIND_PLAYER); }
  void CloseAllRecorders() { CloseKind(QXAUDIO_KIND_RECORDER); }
  // Closes the devices opened through a server's replies: they report through them, so they must not
  // outlive them.
  void CloseDevicesOf(const CQxAudioReplies* replies);
  // Open devices (the placeholder not counted).
  size_t GetDeviceCount() const;
  // The device with id, or null.
  CQxAudioDeviceEx* FindDevice(unsigned long id) const;

 private:
  CQxAudioDeviceEx* Find(Address sender, CQxMessage& m, const char* operation, bool busy_check = false);
  // Throws the busy error (73) when device is not stopped, unless the MCI machine is used.
  static void RefuseWhileRunning(const CQxAudioDeviceEx* device, const char* operation);
  void Open(Address a, const CQxMessage& request, CQxAudioReplies& s, QXAUDIO_DEVICEKIND kind);
  void Remove(CQxAudioDeviceEx* device);
  void CloseKind(QXAUDIO_DEVICEKIND kind);
  template <typename Which>
  void CloseWhere(Which which);

  // Named "AudioDeviceList" and the process's application id; the same thread may take it again.
  std::unique_ptr<CQxMutex> m_lock;
  std::vector<std::unique_ptr<CQxAudioDeviceEx>> m_devices;
};

#endif  // AUDIO_SERVER_AUDIO_MANAGER_H
