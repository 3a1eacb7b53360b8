// CQxPlayServerImpl: the player server "SRV_PLAYER". Clients open a playback device (the audio driver
// is its output at once), name the sound file and its sections, start, stop, wind, and read and set
// position, volume, speed, tone and wind factor. Error replies: request id + 31, or 65.
#ifndef AUDIO_SERVER_PLAY_SERVER_H
#define AUDIO_SERVER_PLAY_SERVER_H

#include "audio/server/audio_server_impl.h"

enum QXPLAYER_NOTICE : unsigned long {
  QXFROMPLAYER_STARTED = 3,
  QXFROMPLAYER_STOPPED = 4,
  QXFROMPLAYER_REWIND = 26,
  QXFROMPLAYER_FORWARD = 27,
  QXFROMPLAYER_POSITION = 63,
  QXFROMPLAYER_LEVEL = 64,
  QXFROMPLAYER_ERROR = 65,
  QXFROMPLAYER_VOLUME = 66,
  QXFROMPLAYER_REWIND_STOP = 67,
  QXFROMPLAYER_FORWARD_STOP = 68,
  QXFROMPLAYER_SHUTDOWN = 69,
};

enum QXTOPLAYER_COMMAND : unsigned long {
  QXTOPLAYER_OPEN = 1, QXTOPLAYER_CLOSE = 2, QXTOPLAYER_START = 3, QXTOPLAYER_STOP = 4,
  QXTOPLAYER_SET_INPUT = 10, QXTOPLAYER_SHUTDOWN = 32,
};

inline constexpr QxAudioErrorIds kQxPlayerErrorIds{31, QXFROMPLAYER_ERROR};

class CQxPlayServerImpl : public CQxAudioServerImpl {
 public:
  explicit CQxPlayServerImpl(const CQxString& name = "SRV_PLAYER", unsigned long window = 1);
  ~CQxPlayServerImpl() override;
  CQxString GetObjectType() const override { return "CQxPlayServerImpl"; }

  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override;
  unsigned long Send(const CQxTelvanAddress& address, const CQxMessage& message) override;
  using CQxAudioServerImpl::Send;
  void OnShutdown(const CQxTelvanAddress& requester) override;
  using CQxAudioServerImpl::OnShutdown;
  void OnCommandNotSupported(const CQxTelvanAddress& address, CQxMessage& message) override;
  void OnError(const CQxTelvanAddress* address, unsigned long id, long code, unsigned long function_id) override;
  using CQxAudioServerImpl::OnError;

  void OnLevel(const CQxTelvanAddress* c, unsigned long id, unsigned long v) override;
  void OnPosition(const CQxTelvanAddress* c, unsigned long id, unsigned long v) override {
    Notice(c, QXFROMPLAYER_POSITION, id, v);
  }
  void OnStart(const CQxTelvanAddress* c, unsigned long id, unsigned long v) override { Notice(c, QXFROMPLAYER_STARTED, id, v); }
  void OnStop(const CQxTelvanAddress* c, unsigned long id, unsigned long v) override { Notice(c, QXFROMPLAYER_STOPPED, id, v); }
  void OnVolumeChanged(const CQxTelvanAddress* c, unsigned long id, unsigned long v) override {
    Notice(c, QXFROMPLAYER_VOLUME, id, v);
  }
  void OnFastForward(const CQxTelvanAddress* c, unsigned long id, unsigned long) override {
    Notice(c, QXFROMPLAYER_FORWARD, id, 0);
  }
  void OnFastRewind(const CQxTelvanAddress* c, unsigned long id, unsigned long) override {
    Notice(c, QXFROMPLAYER_REWIND, id, 0);
  }
  void OnFastForwardStop(const CQxTelvanAddress* c, unsigned long id, unsigned long) override {
    Notice(c, QXFROMPLAYER_FORWARD_STOP, id, 0);
  }
  void OnFastRewindStop(const CQxTelvanAddress* c, unsigned long id, unsigned long) override {
    Notice(c, QXFROMPLAYER_REWIND_STOP, id, 0);
  }
};

#endif  // AUDIO_SERVER_PLAY_SERVER_H
