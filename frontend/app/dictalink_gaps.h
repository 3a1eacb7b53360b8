// Calls of the engine that the recognizer-application library does not offer yet: sound output of the
// document's recording, on-line adaptation and forced previews. Each logs that it is missing and does
// nothing else; the engine calls the library directly once it has them.
#ifndef FRONTEND_APP_DICTALINK_GAPS_H
#define FRONTEND_APP_DICTALINK_GAPS_H

#include "platform/dictalink.h"

inline unsigned long QxGapGenerateSoundOutput(CQxRecognizerApp*, unsigned long flag) {
  CQxMvTracer("CQxMervaloEngine::GenerateSoundOutput")
      .Log(CQxMvTracer::kErrors, "not in the recognizer-application library yet (%lu)", flag);
  return 0;
}
inline unsigned long QxGapSetOnLineAdaptation(CQxRecognizerApp*, unsigned long flag) {
  CQxMvTracer("CQxMervaloEngine::SetOnLineAdaptation")
      .Log(CQxMvTracer::kErrors, "not in the recognizer-application library yet (%lu)", flag);
  return 0;
}
// Called every 500 ms while recognition runs: no log line.
inline unsigned long QxGapForcePreview(CQxRecognizerApp*) { return 0; }

#endif  // FRONTEND_APP_DICTALINK_GAPS_H
