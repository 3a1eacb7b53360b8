// What the recognizer engine asks of the dictation and command managers. The managers are built
// elsewhere; the engine only sees this interface, which keeps it testable and lets the program run
// with no managers installed (the engine then refuses every request with "manager does not exist").
// Every operation is called on the thread named beside it; IsRunning from any thread.
#ifndef RECOGNITION_ENGINE_ENGINE_MANAGER_SEAM_H
#define RECOGNITION_ENGINE_ENGINE_MANAGER_SEAM_H

#include "platform/telvancore.h"

class CQxEngineManagerSeam : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxEngineManagerSeam"; }

  // A recognition runs (the manager's own lock guards the answer).
  virtual bool IsRunning() const = 0;
  // Recognizer thread: the queue ran empty (1) or not.
  virtual void SetIdle(unsigned long idle) = 0;
  // Engine teardown: stop what runs and release what the manager holds.
  virtual void Shutdown() = 0;
  // User-interface thread: a request while the manager is idle. Also on the recognizer thread for a
  // stop left queued after the recognition it was asked for has ended (answered as if idle).
  virtual void OnMessage(CQxMessage& message) = 0;
  // Recognizer thread: one queue entry while running; nonzero to go on. In sound-file mode the
  // dictation manager gets kind QX_RCG_AUDIO and a null message.
  virtual unsigned long OnFifoEntry(unsigned long kind, CQxMessage* message) = 0;
  // User-interface thread: a focus change waits until the recognition has stopped.
  virtual void SetFocusPending(unsigned long pending) = 0;
  // The sender of the last successful start (empty object id before any).
  virtual CQxTelvanAddress GetStarterAddress() const = 0;

  // Sound-file recognition; only the dictation manager has it.
  virtual bool IsReadingSoundFile() const { return false; }
  virtual void RequestSoundFileStop() {}
  // Recognizer thread: one step; nonzero while more remains.
  virtual unsigned long ProcessSoundFileStep() { return 0; }
  virtual unsigned long GetSoundFileBacklog() const { return 0; }
};

#endif  // RECOGNITION_ENGINE_ENGINE_MANAGER_SEAM_H
