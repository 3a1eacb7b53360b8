// CQxDestinationCommunicator: remembers, while a dictation runs into the bound window, which record it
// runs into, so that a focus change can stop it (the window manager's InterruptCurrentAction). Any
// state but the three recognition states forgets it.
#ifndef FRONTEND_COMMANDS_DESTINATION_COMMUNICATOR_H
#define FRONTEND_COMMANDS_DESTINATION_COMMUNICATOR_H

#include "clients/dictalink.h"

class CQxDestinationCommunicator : public CQxCommunicator {
 public:
  CQxString GetObjectType() const override { return "CQxDestinationCommunicator"; }
  void OnStateSet(unsigned long, unsigned long state) override {
    if (state != QXRA_LISTENING && state != QXRA_RECOGNISING && state != QXRA_RECOGNISING_FILE) m_last_dest = -1;
  }
  // The record index of the running recognition, -1 for none.
  long GetLastDest() const { return m_last_dest; }
  void SetLastDest(long index) { m_last_dest = index; }

 private:
  long m_last_dest = -1;
};

#endif  // FRONTEND_COMMANDS_DESTINATION_COMMUNICATOR_H
