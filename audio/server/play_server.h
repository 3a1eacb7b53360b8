// CQxPlayServerImpl: the player server "SRV_PLAYER". Clients open a playback device (the audio driver
// is its output at once), name the sound file and its sections, start, stop, wind, and read and set
// position, volume, speed, tone and wind factor. The protocol's ids are protocols/player_protocol.h's.
#ifndef AUDIO_SERVER_PLAY_SERVER_H
#define AUDIO_SERVER_PLAY_SERVER_H

#include "audio/server/audio_server_impl.h"
#include "protocols/player_protocol.h"

inline constexpr QxAudioErrorIds kQxPlayerErrorIds{kQxPlayerErrorOffset, QXFROMPLAYER_ERROR};
// No length, stream ends, voice or pause notices.
inline constexpr QxAudioNoticeIds kQxPlayerNoticeIds{.level = QXFROMPLAYER_LEVEL,
                                                     .position = QXFROMPLAYER_POSITION,
                                                     .start = QXFROMPLAYER_STARTED,
                                                     .stop = QXFROMPLAYER_STOPPED,
                                                     .volume = QXFROMPLAYER_VOLUME,
                                                     .fast_forward = QXFROMPLAYER_FORWARD,
                                                     .fast_rewind = QXFROMPLAYER_REWIND,
                                                     .fast_forward_stop = QXFROMPLAYER_FORWARD_STOP,
                                                     .fast_rewind_stop = QXFROMPLAYER_REWIND_STOP};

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
};

#endif  // AUDIO_SERVER_PLAY_SERVER_H
