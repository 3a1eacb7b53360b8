// CQxPlayServerImpl: the player server "SRV_PLAYER". Clients open a playback device (the audio driver
// is its output at once), name the sound file and its sections, start, stop, wind, and read and set
// position, volume, speed, tone and wind factor. The protocol's ids are protocols/player_protocol.h's.
#ifndef AUDIO_SERVER_PLAY_SERVER_H
#define AUDIO_SERVER_PLAY_SERVER_H

#include "audio/server/audio_server_impl.h"
#include "protocols/player_protocol.h"

inline constexpr QxAudioErrorIds kQxPlayerErrorIds{kQxPlayerErrorOffset, QXFROMPLAYER_ERROR};

class CQxPlayServerImpl : public CQxAudioServerImpl {
 public:
  explicit CQxPlayServerImpl(const CQxString& name = kQxPlayerServerName, unsigned long window = 1);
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
