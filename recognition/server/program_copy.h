// One copy of the recognition server program per system instance. A copy that closes leaves the
// broker first and holds the program's semaphore until its servers and store are gone, so a copy
// the broker starts meanwhile for a new client finds the semaphore taken: it waits for a copy that
// has marked itself closing, and gives way at once to one that runs.
#ifndef RECOGNITION_SERVER_PROGRAM_COPY_H
#define RECOGNITION_SERVER_PROGRAM_COPY_H

#include <memory>

#include "platform/basalk.h"

inline constexpr const char* kQxRecognizerInstanceSemaphore = "The Recognizer Server Executable";
inline constexpr const char* kQxRecognizerClosingEvent = "The Recognizer Server Executable Closing";
// How long a new copy waits for a closing one to end before it ends itself.
inline constexpr unsigned long kQxClosingCopyWaitMs = 60000;

// The program's semaphore for this copy, or null when another copy runs, or when a closing one has
// not ended within wait_ms.
std::unique_ptr<CQxSemaphore> QxTakeProgramCopy(unsigned long wait_ms = kQxClosingCopyWaitMs);

// Marks this copy as closing for as long as the result lives; taken before the copy leaves the broker
// and given up after its semaphore.
std::unique_ptr<CQxEvent> QxMarkProgramCopyClosing();

#endif  // RECOGNITION_SERVER_PROGRAM_COPY_H
