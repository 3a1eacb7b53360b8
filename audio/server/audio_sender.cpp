/*
 * Streams a recorder's audio to a consumer outside the server, and takes audio in from a channel.
 * A sender connects in its constructor or throws, so the put methods can rely on having a channel;
 * each wraps its body in one message and reports a lost link by returning 0. PutStop and
 * PutTimestamp share a flag that decides which time stamps go out. The receiver works the other
 * way round: its channel calls Receive, and OnMessage passes the audio on to the callback.
 */
#include "audio/server/audio_sender.h"

#include <windows.h>

#include <sstream>

#include "audio/server/audio_registry.h"
#include "platform/basalk/instance.h"

namespace {

CQxSeriousException SenderError(unsigned long code, const CQxString& name, const char* info = "") {
  return CQxSeriousException(code, "CQxAudioSender", "CQxAudioSender", name, info);
}

}  // namespace

CQxDirectSender& QxRecorderDirectSender() {
  static CQxDirectSender sender;
  return sender;
}

// Returns a reference to the pointer itself, so that a consumer can set it.
CQxDirectSender*& QxRecorderExternalSender() {
  static CQxDirectSender* sender = nullptr;
  return sender;
}

bool QxIsRecognizerHost(const CQxString& host) {
  const CQxString address = QxResolveHostAddress(host);
  // Without this test, a host that does not resolve would match a listed name that does not
  // resolve either, as both addresses are empty.
  if (address.IsEmpty()) return false;
  std::istringstream hosts(TheAudioRegistry().GetRecognizerHosts().str());
  std::string allowed;
  while (hosts >> allowed) {
    if (QxResolveHostAddress(allowed.c_str()) == address) return true;
  }
  return false;
}

CQxString CQxAudioSender::MakeChannelName(const CQxString& name) {
  if (name.IsEmpty()) return QXCreateCommChannelName("AUDIOSERVER", "RECOGNIZER");
  CQxString trimmed = name;
  trimmed.Trim(1, 0);
  return trimmed;
}

CQxAudioSender::CQxAudioSender(const CQxString& name, unsigned long first_timestamp_only, unsigned long over_socket)
    : CQxExternalData(MakeChannelName(name), nullptr, nullptr), m_first_only(first_timestamp_only) {
  unsigned long timeout = kQxSenderOpenMs;
  if (over_socket) {
    // Checked before the channel is made, so a refused host is never contacted and nothing has to
    // be released.
    if (!QxIsRecognizerHost(name)) throw SenderError(kQxSenderRefused, name, "not a recognizer host");
    m_channel = new CQxRemoteSender(name, QxInstancePort(kQxAudioPort));
    timeout = kQxSenderSocketOpenMs;
  } else {
    // The handover comes first, so that the name compared next is that of the direct sender after
    // it.
    if (CQxDirectSender* external = QxRecorderExternalSender()) QxRecorderDirectSender().Move(*external);
    if (QxRecorderDirectSender().GetConnectionName() == name) {
      m_channel = &QxRecorderDirectSender();
      // The direct sender belongs to the process, so Close must neither disconnect nor delete it.
      m_owns_channel = false;
    } else {
      m_channel = new CQxBlockingSender(m_name, kQxSenderPipeCapacity);
    }
  }
  Connect(name, timeout);
}

CQxAudioSender::CQxAudioSender(const CQxString& name, unsigned long first_timestamp_only,
                               std::unique_ptr<CQxSenderBase> channel, unsigned long open_timeout_ms)
    : CQxExternalData(MakeChannelName(name), nullptr, nullptr), m_channel(channel.release()),
      m_first_only(first_timestamp_only) {
  Connect(name, open_timeout_ms);
}

// Only a pending result is retried. The tenth one throws before the sleep, so there are at most
// nine pauses: if each attempt uses up its 10000 ms, a pipe fails after about 100.9 seconds.
void CQxAudioSender::Connect(const CQxString& name, unsigned long open_timeout_ms) {
  for (unsigned long attempt = 1;; ++attempt) {
    const QXCOMMRETVAL result = m_channel->OpenConnection(open_timeout_ms);
    if (result == QXCOMM_FAILED || result == QXCOMM_CLOSED) {
      // Both constructors end here, and no destructor runs for an object whose constructor throws,
      // so the channel is released before throwing.
      Close();
      throw SenderError(kQxSenderRefused, name);
    }
    if (result != QXCOMM_PENDING) return;
    if (attempt == kQxSenderAttempts) {
      Close();
      throw SenderError(kQxSenderNotConnected, name);
    }
    Sleep(kQxSenderRetryMs);
  }
}

CQxAudioSender::~CQxAudioSender() { Close(); }

void CQxAudioSender::Close() {
  if (m_channel && m_owns_channel) {
    m_channel->CloseConnection();
    delete m_channel;
  }
  // Cleared so that a second Close does nothing; a borrowed channel is merely forgotten.
  m_channel = nullptr;
}

template <typename Body>
unsigned long CQxAudioSender::SendBody(unsigned long id, const Body& body) {
  // A stream belongs to the connection it began on: once that is lost (its reader went), its rest must
  // not open a connection to whoever reads the channel next.
  if (!m_channel->IsConnected()) {
    m_error = kQxSenderSendFailed;
    return 0;
  }
  CQxMessage message(4000);
  message.SetFunctionID(id);
  message << body;
  if (m_channel->Send(message, kQxSenderSendMs) == QXCOMM_OK) return 1;
  m_error = kQxSenderSendFailed;
  return 0;
}

unsigned long CQxAudioSender::PutData(const CQxAudioData& data) { return SendBody(QXAUDIO_STREAM_DATA, data); }

unsigned long CQxAudioSender::PutEOS(unsigned long) { return SendBody(QXAUDIO_STREAM_EOS, CQxAudioEOS()); }

unsigned long CQxAudioSender::PutStop(unsigned long) {
  // Set before sending, so the next time stamp is due even if the stop message fails.
  m_pending = 1;
  return SendBody(QXAUDIO_STREAM_STOP, CQxAudioStop());
}

// With m_first_only set, one stamp goes out at the beginning and one after each stop: for stamps
// 100 and 200, a stop, then 300, only 100 and 300 are sent. A suppressed stamp still answers 1, as
// it is no failure.
unsigned long CQxAudioSender::PutTimestamp(unsigned long time) {
  if (!m_pending) return 1;
  if (m_first_only) m_pending = 0;
  return SendBody(QXAUDIO_STREAM_TIMESTAMP, CQxAudioTimestamp(time));
}

unsigned long CQxAudioSender::IsRemote() const {
  return m_channel && m_channel->GetKind() == QXCHANNEL_SOCKET ? 1 : 0;
}

CQxAudioReceiver::CQxAudioReceiver(const CQxString& name, QxExternalDataCallback callback, void* context)
    : CQxExternalData(name, callback, context),
      m_receiver(std::make_unique<CQxNonBlockingReceiver>(name, &Receive, this, 0, 20000)) {}

unsigned long CQxAudioReceiver::Receive(void* context, CQxMessage* message) {
  // Receive owns the message, and this frees it on the exception path as well.
  std::unique_ptr<CQxMessage> owned(message);
  try {
    static_cast<CQxAudioReceiver*>(context)->OnMessage(*message);
  } catch (const CQxException&) {
    // A malformed block is dropped; the channel stays open.
  }
  return 0;
}

void CQxAudioReceiver::OnMessage(CQxMessage& message) {
  // The format is not read from the message: the block is set up as 16 kHz PCM16 and then filled
  // with the body.
  CQxAudioData data(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
  data.SetData(message.Body().data(), message.Length());
  PutData(data);
}
