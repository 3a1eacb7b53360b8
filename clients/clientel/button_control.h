// CQxButtonControl: the meaning of the dictation microphone's and the foot switch's buttons. The
// control server's button codes (protocols/control_protocol.h, where the table of meanings and its
// reason stand) become calls of the handlers below, which do nothing here: a client overrides those it
// serves. Codes without a meaning are ignored.
#ifndef CLIENTS_CLIENTEL_BUTTON_CONTROL_H
#define CLIENTS_CLIENTEL_BUTTON_CONTROL_H

#include "clients/clientel/capi_server.h"

class CQxButtonControl : public CQxCapiServer {
 public:
  // name: the client's application id.
  explicit CQxButtonControl(const CQxString& name) : CQxCapiServer(name) {}
  CQxString GetObjectType() const override { return "CQxButtonControl"; }

  // Microphone buttons pressed.
  virtual void OnStateRecord() {}
  virtual void OnStatePlay() {}
  virtual void OnStateStop() {}
  virtual void OnStateForward() {}
  virtual void OnStateRewind() {}
  virtual void OnStateRecordStandby() {}
  virtual void OnStateCommand() {}
  virtual void OnStatePlay2() {}
  // Microphone buttons released.
  virtual void OnStateForwardReleased() {}
  virtual void OnStateRewindReleased() {}
  virtual void OnStateCommandOff() {}
  // Foot switch.
  virtual void OnFSWPlay() {}
  virtual void OnFSWStop() {}
  virtual void OnFSWForward() {}
  virtual void OnFSWRewind() {}
  virtual void OnFSWPlayReleased() {}
  virtual void OnFSWStopReleased() {}
  virtual void OnFSWForwardReleased() {}
  virtual void OnFSWRewindReleased() {}

 protected:
  void OnNewState(unsigned long button) override;
  void OnStateReleased(unsigned long button) override;
  void OnFSWButtonPressed(unsigned long button) override;
  void OnFSWButtonReleased(unsigned long button) override;
};

#endif  // CLIENTS_CLIENTEL_BUTTON_CONTROL_H
