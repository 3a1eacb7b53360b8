// What the source files of CQxRecognizerApp share: the connect wait, the class's tracer and the Can table.
#ifndef CLIENTS_DICTALINK_RECOGNIZER_APP_PARTS_H
#define CLIENTS_DICTALINK_RECOGNIZER_APP_PARTS_H

#include "clients/dictalink/mv_tracer.h"

inline constexpr unsigned long kQxRecognizerAppConnectWaitMs = 20000;

inline CQxMvTracer& QxRecognizerAppTracer() {
  static CQxMvTracer tracer("CQxRecognizerApp");
  return tracer;
}

// Whether the activity is possible in the state, before what the servers and the document allow (Can).
bool QxRecognizerAppPossible(unsigned long state, unsigned long activity);

#endif  // CLIENTS_DICTALINK_RECOGNIZER_APP_PARTS_H
