// CQxAudioReplies: how the audio manager and the devices answer the player or recorder that opened a
// device: a command's reply, the error replies and the device events, each built here and handed to
// the server's send function with the client it goes to (null: the focus holder). Each server owns
// one, with its notice and error ids; the shared manager is given the asking server's with every
// command, and a device keeps its opener's. The code of the last error reply is kept. Events come
// from the core's thread, replies from the user-interface thread.
#ifndef AUDIO_SERVER_AUDIO_REPLIES_H
#define AUDIO_SERVER_AUDIO_REPLIES_H

#include <atomic>
#include <functional>

#include "platform/telvancore.h"

// Which notice reports each device event to a server's clients (device id, value); 0: the server does
// not report it. The winding notices carry 0 as their value.
struct QxAudioNoticeIds {
  unsigned long level = 0, position = 0, length_changed = 0, eos = 0, bos = 0, above_vor = 0, below_vor = 0,
                start = 0, stop = 0, pause = 0, volume = 0, fast_forward = 0, fast_rewind = 0, fast_forward_stop = 0,
                fast_rewind_stop = 0;
};

// How a server names its error replies: request id + offset, or notice for unsupported commands and
// errors a device reports later.
struct QxAudioErrorIds {
  unsigned long offset;
  unsigned long notice;
};

class CQxAudioReplies {
 public:
  using Send = std::function<void(const CQxTelvanAddress* address, const CQxMessage& message)>;
  // The level notices go also to every object that asked the broker for them.
  using Broadcast = std::function<void(const CQxMessage& message)>;
  using Trace = std::function<void(const char* text)>;

  CQxAudioReplies(const QxAudioNoticeIds& notices, const QxAudioErrorIds& errors, Send send, Broadcast broadcast,
                  Trace trace)
      : m_notices(notices),
        m_errors(errors),
        m_send(std::move(send)),
        m_broadcast(std::move(broadcast)),
        m_trace(std::move(trace)) {}
  CQxAudioReplies(const CQxAudioReplies&) = delete;
  CQxAudioReplies& operator=(const CQxAudioReplies&) = delete;

  // The way every command reply leaves.
  void OnDone(const CQxTelvanAddress& address, const CQxMessage& reply) const { m_send(&address, reply); }
  // An error: (client address or null, device id, code, function id; 0 for a later error). Sent as
  // (id, code, function id) under function id + offset, or under the notice id for an unsupported
  // command and a later error.
  void OnError(const CQxTelvanAddress* address, unsigned long id, long code, unsigned long function_id);
  long GetLastErrorCode() const { return m_last_error; }

  // Device events: (client address or null, device id, value).
  void OnLevel(const CQxTelvanAddress* client, unsigned long id, unsigned long value) const;
  void OnPosition(const CQxTelvanAddress* c, unsigned long id, unsigned long v) const {
    Notice(c, m_notices.position, id, v);
  }
  void OnLengthChanged(const CQxTelvanAddress* c, unsigned long id, unsigned long v) const {
    Notice(c, m_notices.length_changed, id, v);
  }
  void OnEOS(const CQxTelvanAddress* c, unsigned long id, unsigned long v) const { Notice(c, m_notices.eos, id, v); }
  void OnBOS(const CQxTelvanAddress* c, unsigned long id, unsigned long v) const { Notice(c, m_notices.bos, id, v); }
  void OnAboveVOR(const CQxTelvanAddress* c, unsigned long id, unsigned long v) const {
    Notice(c, m_notices.above_vor, id, v);
  }
  void OnBelowVOR(const CQxTelvanAddress* c, unsigned long id, unsigned long v) const {
    Notice(c, m_notices.below_vor, id, v);
  }
  void OnStart(const CQxTelvanAddress* c, unsigned long id, unsigned long v) const {
    Notice(c, m_notices.start, id, v);
  }
  void OnStop(const CQxTelvanAddress* c, unsigned long id, unsigned long v) const { Notice(c, m_notices.stop, id, v); }
  void OnPause(const CQxTelvanAddress* c, unsigned long id, unsigned long v) const {
    Notice(c, m_notices.pause, id, v);
  }
  void OnVolumeChanged(const CQxTelvanAddress* c, unsigned long id, unsigned long v) const {
    Notice(c, m_notices.volume, id, v);
  }
  void OnFastForward(const CQxTelvanAddress* c, unsigned long id, unsigned long) const {
    Notice(c, m_notices.fast_forward, id, 0);
  }
  void OnFastRewind(const CQxTelvanAddress* c, unsigned long id, unsigned long) const {
    Notice(c, m_notices.fast_rewind, id, 0);
  }
  void OnFastForwardStop(const CQxTelvanAddress* c, unsigned long id, unsigned long) const {
    Notice(c, m_notices.fast_forward_stop, id, 0);
  }
  void OnFastRewindStop(const CQxTelvanAddress* c, unsigned long id, unsigned long) const {
    Notice(c, m_notices.fast_rewind_stop, id, 0);
  }

  // The server's trace.
  void OnDebugOutput(const char* text) const { m_trace(text); }

 private:
  // The notice (device id, value) to the client, or to the focus when there is none; nothing for id 0.
  void Notice(const CQxTelvanAddress* client, unsigned long notice, unsigned long id, unsigned long value) const;

  const QxAudioNoticeIds m_notices;
  const QxAudioErrorIds m_errors;
  Send m_send;
  Broadcast m_broadcast;
  Trace m_trace;
  std::atomic<long> m_last_error{0};
};

#endif  // AUDIO_SERVER_AUDIO_REPLIES_H
