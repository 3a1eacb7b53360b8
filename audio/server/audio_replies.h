// CQxAudioReplies: how the audio manager and the devices answer the player or recorder that opened a
// device: a command's reply, and the device events. The server implements it; the manager and the
// devices know only this face. Events come from the core's thread, replies from the user-interface
// thread. An event a server does not report is dropped (the defaults do nothing).
#ifndef AUDIO_SERVER_AUDIO_REPLIES_H
#define AUDIO_SERVER_AUDIO_REPLIES_H

#include "platform/telvancore.h"

class CQxAudioReplies {
 public:
  virtual ~CQxAudioReplies() = default;

  // The way every command reply leaves.
  virtual void OnDone(const CQxTelvanAddress& address, const CQxMessage& reply) = 0;
  // A device's error: (client address or null, device id, code, function id; 0 for a later error).
  virtual void OnError(const CQxTelvanAddress* address, unsigned long id, long code, unsigned long function_id) {}

  // Device events: (client address or null, device id, value).
  virtual void OnLevel(const CQxTelvanAddress*, unsigned long, unsigned long) {}
  virtual void OnPosition(const CQxTelvanAddress*, unsigned long, unsigned long) {}
  virtual void OnLengthChanged(const CQxTelvanAddress*, unsigned long, unsigned long) {}
  virtual void OnEOS(const CQxTelvanAddress*, unsigned long, unsigned long) {}
  virtual void OnBOS(const CQxTelvanAddress*, unsigned long, unsigned long) {}
  virtual void OnAboveVOR(const CQxTelvanAddress*, unsigned long, unsigned long) {}
  virtual void OnBelowVOR(const CQxTelvanAddress*, unsigned long, unsigned long) {}
  virtual void OnStart(const CQxTelvanAddress*, unsigned long, unsigned long) {}
  virtual void OnStop(const CQxTelvanAddress*, unsigned long, unsigned long) {}
  virtual void OnPause(const CQxTelvanAddress*, unsigned long, unsigned long) {}
  virtual void OnVolumeChanged(const CQxTelvanAddress*, unsigned long, unsigned long) {}
  virtual void OnFastForward(const CQxTelvanAddress*, unsigned long, unsigned long) {}
  virtual void OnFastRewind(const CQxTelvanAddress*, unsigned long, unsigned long) {}
  virtual void OnFastForwardStop(const CQxTelvanAddress*, unsigned long, unsigned long) {}
  virtual void OnFastRewindStop(const CQxTelvanAddress*, unsigned long, unsigned long) {}

  // The program's trace.
  virtual void OnDebugOutput(const char*) {}
};

#endif  // AUDIO_SERVER_AUDIO_REPLIES_H
