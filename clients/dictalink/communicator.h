// CQxCommunicator: a listener on a CQxRecognizerApp. OnStateSet is called at every state change; the
// other notices do nothing unless a listener wants them.
#ifndef CLIENTS_DICTALINK_COMMUNICATOR_H
#define CLIENTS_DICTALINK_COMMUNICATOR_H

#include "platform/basalk.h"

class CQxCommunicator : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxCommunicator"; }
  virtual void OnStateSet(unsigned long old_state, unsigned long new_state) = 0;
  // The recorder's level in percent.
  virtual void OnAudioLevel(unsigned long level) {}
  virtual void OnScaledLevel(unsigned long level) {}
  virtual void OnStateLevel(unsigned long level) {}
  // Nonzero when the voice rose above the recorder's threshold, 0 when it fell below.
  virtual void OnAboveVOR(unsigned long flag) {}
  virtual void OnMicrophoneOn() {}
  virtual void OnMicrophoneOff() {}
  // An utterance that matched no command; text is what was heard.
  virtual void OnNotRecognized(const CQxString& text) {}
};

#endif  // CLIENTS_DICTALINK_COMMUNICATOR_H
