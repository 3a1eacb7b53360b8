// CQxRecordServerImpl: the recorder server "SRV_RECORDER". Clients open a recording device, name its
// input and outputs (sound files, the audio driver, senders that stream to the recognizer), start,
// pause and stop it and read and set its parameters; the shared audio manager carries every command
// out. The protocol's ids are protocols/recorder_protocol.h's.
#ifndef AUDIO_SERVER_RECORD_SERVER_H
#define AUDIO_SERVER_RECORD_SERVER_H

#include "audio/server/audio_server_impl.h"
#include "protocols/recorder_protocol.h"

inline constexpr QxAudioErrorIds kQxRecorderErrorIds{kQxRecorderErrorOffset, QXFROMRECORDER_ERROR};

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
  void OnError(const CQxTelvanAddress* address, unsigned long id, long code, unsigned long function_id) override;
  using CQxAudioServerImpl::OnError;

  void OnLevel(const CQxTelvanAddress* c, unsigned long id, unsigned long v) override;
  void OnPosition(const CQxTelvanAddress* c, unsigned long id, unsigned long v) override {
    Notice(c, QXFROMRECORDER_POSITION, id, v);
  }
  void OnLengthChanged(const CQxTelvanAddress* c, unsigned long id, unsigned long v) override {
    Notice(c, QXFROMRECORDER_LENGTH, id, v);
  }
  void OnEOS(const CQxTelvanAddress* c, unsigned long id, unsigned long v) override { Notice(c, QXFROMRECORDER_EOS, id, v); }
  void OnBOS(const CQxTelvanAddress* c, unsigned long id, unsigned long v) override { Notice(c, QXFROMRECORDER_BOS, id, v); }
  void OnAboveVOR(const CQxTelvanAddress* c, unsigned long id, unsigned long v) override {
    Notice(c, QXFROMRECORDER_ABOVE_VOR, id, v);
  }
  void OnBelowVOR(const CQxTelvanAddress* c, unsigned long id, unsigned long v) override {
    Notice(c, QXFROMRECORDER_BELOW_VOR, id, v);
  }
  void OnStart(const CQxTelvanAddress* c, unsigned long id, unsigned long v) override {
    Notice(c, QXFROMRECORDER_STARTED, id, v);
  }
  void OnStop(const CQxTelvanAddress* c, unsigned long id, unsigned long v) override {
    Notice(c, QXFROMRECORDER_STOPPED, id, v);
  }
  void OnPause(const CQxTelvanAddress* c, unsigned long id, unsigned long v) override {
    Notice(c, QXFROMRECORDER_PAUSED, id, v);
  }

  // The process-wide direct sender through which an in-process consumer receives the stream.
  static CQxDirectSender* GetDirectSender();
  static void SetDirectSender(CQxDirectSender* sender);
  static CQxDirectSender* GetExternalSender();
  static void SetExternalSender(CQxDirectSender* sender);
};

#endif  // AUDIO_SERVER_RECORD_SERVER_H
