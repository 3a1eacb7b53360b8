// Installs the dictation and command recognizer managers into the engine of the dictation server,
// before the server's Init starts the engine's thread.
#ifndef RECOGNITION_RECOGNIZERS_RECOGNIZER_MANAGERS_H
#define RECOGNITION_RECOGNIZERS_RECOGNIZER_MANAGERS_H

#include <memory>

#include "recognition/recognizers/recognizer_binding.h"

// The managers share a binding over store (lent) and core (taken over); statistics as the engine's.
// The binding, which lives as long as the engine's managers.
CQxRecognizerBinding* QxInstallRecognizerManagers(CQxDictationRcgImpl* dictation_server, CQxCommandRcgImpl* command_server,
                                 CQxPersistentDataManager* store, std::unique_ptr<CQxRecognizerCoreWrapper> core);

#endif  // RECOGNITION_RECOGNIZERS_RECOGNIZER_MANAGERS_H
