// CQxRecordServerImpl: the recorder server "SRV_RECORDER". Clients open a recording device, name its
// input and outputs (sound files, the audio driver, senders that stream to the recognizer), start,
// pause and stop it and read and set its parameters; the shared audio manager carries every command
// out. The protocol's ids are protocols/recorder_protocol.h's.
#ifndef AUDIO_SERVER_RECORD_SERVER_H
#define AUDIO_SERVER_RECORD_SERVER_H

#include "audio/server/audio_server_impl.h"
#include "protocols/recorder_protocol.h"

inline constexpr QxAudioErrorIds kQxRecorderErrorIds{kQxRecorderErrorOffset, QXFROMRECORDER_ERROR};
// No volume or winding notices.
inline constexpr QxAudioNoticeIds kQxRecorderNoticeIds{.level = QXFROMRECORDER_LEVEL,
                                                       .position = QXFROMRECORDER_POSITION,
                                                       .length_changed = QXFROMRECORDER_LENGTH,
                                                       .eos = QXFROMRECORDER_EOS,
                                                       .bos = QXFROMRECORDER_BOS,
                                                       .above_vor = QXFROMRECORDER_ABOVE_VOR,
                                                       .below_vor = QXFROMRECORDER_BELOW_VOR,
                                                       .start = QXFROMRECORDER_STARTED,
                                                       .stop = QXFROMRECORDER_STOPPED,
                                                       .pause = QXFROMRECORDER_PAUSED};

class CQxRecordServerImpl : public CQxAudioServerImpl {
 public:
  explicit CQxRecordServerImpl(const CQxString& name = kQxRecorderServerName, unsigned long window = 1);
  ~CQxRecordServerImpl() override;
  CQxString GetObjectType() const override { return "CQxRecordServerImpl"; }

  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override;
  unsigned long Send(const CQxTelvanAddress& address, const CQxMessage& message) override;
  using CQxAudioServerImpl::Send;
  void OnShutdown(const CQxTelvanAddress& requester) override;
  using CQxAudioServerImpl::OnShutdown;
  void OnCommandNotSupported(const CQxTelvanAddress& address, CQxMessage& message) override;
  // The process-wide direct sender through which an in-process consumer receives the stream.
  static CQxDirectSender* GetDirectSender();
  static void SetDirectSender(CQxDirectSender* sender);
  static CQxDirectSender* GetExternalSender();
  static void SetExternalSender(CQxDirectSender* sender);
};

#endif  // AUDIO_SERVER_RECORD_SERVER_H
