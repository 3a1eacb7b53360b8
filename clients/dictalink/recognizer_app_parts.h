// What the source files of CQxRecognizerApp share: the connect wait, the class's tracer and the Can table.
#ifndef CLIENTS_DICTALINK_RECOGNIZER_APP_PARTS_H
#define CLIENTS_DICTALINK_RECOGNIZER_APP_PARTS_H

#include "clients/dictalink/mv_tracer.h"
#include "platform/basalk.h"

inline constexpr unsigned long kQxRecognizerAppConnectWaitMs = 20000;

inline CQxMvTracer& QxRecognizerAppTracer() {
  static CQxMvTracer tracer("CQxRecognizerApp");
  return tracer;
}

// Whether the activity is possible in the state, before what the servers and the document allow (Can).
bool QxRecognizerAppPossible(unsigned long state, unsigned long activity);

// The error message of an audio server's error (message_name, the error message's name, and its code):
// what the code means in words where it names a cause the user can see to (no sound device), else the
// message's name and the code.
CQxString QxAudioErrorMessage(const char* message_name, unsigned long code);

#endif  // CLIENTS_DICTALINK_RECOGNIZER_APP_PARTS_H
