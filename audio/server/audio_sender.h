// The edge of a recorder device towards the world outside the audio server: CQxExternalData, the base
// of every external output and input; CQxAudioSender, which turns the device's audio data, end of
// stream, time stamps and stop into messages on a channel (function ids in
// protocols/audio_stream_protocol.h, bodies in audiary's audio_stream_objects.h); and
// CQxAudioReceiver, which takes audio a client sends to the server.
// Channel choice of a sender: the socket flag gives a TCP link to the named host's audio port (only
// hosts of the "RecognizerHosts" setting); otherwise the process-wide direct sender when its
// connection has the name (an in-process consumer), else a pipe channel of that name.
#ifndef AUDIO_SERVER_AUDIO_SENDER_H
#define AUDIO_SERVER_AUDIO_SENDER_H

#include <memory>

#include "platform/audiary/audio_stream_objects.h"
#include "platform/telvancore.h"
#include "protocols/audio_stream_protocol.h"

// Error codes of the senders.
inline constexpr unsigned long kQxSenderRefused = 16;
inline constexpr unsigned long kQxSenderSendFailed = 17;
inline constexpr unsigned long kQxSenderNotConnected = 88;
inline constexpr unsigned long kQxSenderAttempts = 10;
inline constexpr unsigned long kQxSenderRetryMs = 100;
inline constexpr unsigned long kQxSenderOpenMs = 10000;
inline constexpr unsigned long kQxSenderSocketOpenMs = 30000;
inline constexpr unsigned long kQxSenderSendMs = 10000;
inline constexpr unsigned long kQxSenderPipeCapacity = 1000000;

using QxExternalDataCallback = void (*)(const CQxAudioData& data, void* context);

class CQxExternalData : public CQxObject {
 public:
  CQxExternalData(const CQxString& name, QxExternalDataCallback callback, void* context)
      : m_name(name), m_callback(callback), m_context(context) {}
  CQxString GetObjectType() const override { return "CQxExternalData"; }

  virtual void Start() {}
  virtual unsigned long PutData(const CQxAudioData& data) {
    if (m_callback) m_callback(data, m_context);
    return 1;
  }
  virtual unsigned long PutStop(unsigned long) { return 1; }
  virtual unsigned long PutEOS(unsigned long) { return 1; }
  virtual unsigned long PutTimestamp(unsigned long) { return 1; }
  virtual unsigned long GetErrorCode() const { return m_error; }
  virtual unsigned long IsRemote() const { return 0; }
  const CQxString& GetName() const { return m_name; }

 protected:
  unsigned long m_error = 0;
  CQxString m_name;

 private:
  QxExternalDataCallback m_callback;
  void* m_context;
};

// Once the connection is lost, every put answers 0 (error 17): the channel's next reader never gets the
// rest of this stream.
class CQxAudioSender : public CQxExternalData {
 public:
  // Chooses and connects the channel; throws CQxSeriousException 16 (refused, or a host that is not
  // a recognizer host) or 88 (not connected after 10 attempts), function and class "CQxAudioSender".
  CQxAudioSender(const CQxString& name, unsigned long first_timestamp_only, unsigned long over_socket);
  // Connects the given channel (tests hand in their own).
  CQxAudioSender(const CQxString& name, unsigned long first_timestamp_only, std::unique_ptr<CQxSenderBase> channel,
                 unsigned long open_timeout_ms);
  ~CQxAudioSender() override;
  CQxString GetObjectType() const override { return "CQxAudioSender"; }

  unsigned long PutData(const CQxAudioData& data) override;
  unsigned long PutStop(unsigned long) override;
  unsigned long PutEOS(unsigned long) override;
  unsigned long PutTimestamp(unsigned long time) override;
  unsigned long IsRemote() const override;

  // "" -> the default audio channel name; else the name trimmed.
  static CQxString MakeChannelName(const CQxString& name);

 private:
  void Connect(const CQxString& name, unsigned long open_timeout_ms);
  template <typename Body>
  unsigned long SendBody(unsigned long id, const Body& body);
  void Close();

  CQxSenderBase* m_channel = nullptr;
  bool m_owns_channel = true;
  unsigned long m_first_only;
  unsigned long m_pending = 1;
};

class CQxAudioReceiver : public CQxExternalData {
 public:
  CQxAudioReceiver(const CQxString& name, QxExternalDataCallback callback, void* context);
  CQxString GetObjectType() const override { return "CQxAudioReceiver"; }
  void Start() override { m_receiver->Start(); }
  // Every message is audio: its whole body is one audio data block.
  virtual void OnMessage(CQxMessage& message);

 private:
  static unsigned long Receive(void* context, CQxMessage* message);
  std::unique_ptr<CQxNonBlockingReceiver> m_receiver;
};

// The process-wide direct sender of the recorder (an in-process consumer binds it) and the external
// one that may be handed to it.
CQxDirectSender& QxRecorderDirectSender();
CQxDirectSender*& QxRecorderExternalSender();
// Whether host is one of the configured recognizer hosts (compared by resolved address).
bool QxIsRecognizerHost(const CQxString& host);

#endif  // AUDIO_SERVER_AUDIO_SENDER_H
