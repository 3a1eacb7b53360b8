// What the source files of CQxRecognizerApp share: the connect wait and the class's tracer.
#ifndef CLIENTS_DICTALINK_RECOGNIZER_APP_PARTS_H
#define CLIENTS_DICTALINK_RECOGNIZER_APP_PARTS_H

#include "clients/dictalink/mv_tracer.h"

inline constexpr unsigned long kQxRecognizerAppConnectWaitMs = 20000;

inline CQxMvTracer& QxRecognizerAppTracer() {
  static CQxMvTracer tracer("CQxRecognizerApp");
  return tracer;
}

#endif  // CLIENTS_DICTALINK_RECOGNIZER_APP_PARTS_H
