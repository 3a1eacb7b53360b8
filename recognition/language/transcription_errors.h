// Error codes of the phonetic transcription service, carried as last errors and in error replies
// (from the protocol header).
#ifndef RECOGNITION_LANGUAGE_TRANSCRIPTION_ERRORS_H
#define RECOGNITION_LANGUAGE_TRANSCRIPTION_ERRORS_H

#include "protocols/phonetic_transcription_protocol.h"

inline constexpr const char* kQxTranscriptionCoreClass = "CQxPhoneticTranscriptionServerCore";

#endif  // RECOGNITION_LANGUAGE_TRANSCRIPTION_ERRORS_H
