// CQxWindowManagerRecognizer: the operations of the recognizer application that the window manager uses,
// with CQxRecognizerApp's names and meanings (clients/dictalink/recognizer_app.h). The window manager
// drives the real application through QxWindowManagerRecognizerOf; tests put a recording one in its place.
#ifndef FRONTEND_COMMANDS_WINDOW_MANAGER_RECOGNIZER_H
#define FRONTEND_COMMANDS_WINDOW_MANAGER_RECOGNIZER_H

#include <memory>

#include "clients/dictalink.h"

class CQxWindowManagerRecognizer {
 public:
  virtual ~CQxWindowManagerRecognizer() = default;

  virtual unsigned long SetDocument(CQxDocument* document, CQxWindow* window, unsigned long, unsigned long) = 0;
  virtual CQxDocument* UsedDocument() const = 0;
  virtual unsigned long IsDocumentUsed(const CQxDocument* document) const = 0;
  virtual CQxWindow* GetWindow() const = 0;
  virtual unsigned long GetState() const = 0;
  virtual CQxString GetStateString() const = 0;
  virtual unsigned long AddCommunicator(CQxCommunicator* communicator) = 0;
  virtual unsigned long RemoveCommunicator(CQxCommunicator* communicator) = 0;
  virtual unsigned long SetCommandDictation(const CQxUser& user, const CQxString& language) = 0;
  virtual unsigned long StartRecognition(const CQxString& sound_file) = 0;
  virtual unsigned long StopRecognition(unsigned long) = 0;
  virtual unsigned long AbortRecognition(unsigned long) = 0;
  virtual unsigned long StopPlaying() = 0;
  virtual unsigned long StopForward() = 0;
  virtual unsigned long StopBackward() = 0;
  virtual unsigned long Synchronization(CQxObject* object) = 0;
};

// The operations above on application (borrowed; it outlives the result).
std::unique_ptr<CQxWindowManagerRecognizer> QxWindowManagerRecognizerOf(CQxRecognizerApp* application);

#endif  // FRONTEND_COMMANDS_WINDOW_MANAGER_RECOGNIZER_H
