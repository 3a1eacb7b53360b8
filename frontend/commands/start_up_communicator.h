// CQxStartUpCommunicator: watches the dummy document bound at start-up. Once the recognizer application
// has been activated (state 15) and comes to rest (0 or 1), the dummy pair is unbound if it is still
// bound, and the communicator takes itself off the application. Its owner deletes it.
#ifndef FRONTEND_COMMANDS_START_UP_COMMUNICATOR_H
#define FRONTEND_COMMANDS_START_UP_COMMUNICATOR_H

#include "frontend/commands/window_manager_recognizer.h"
#include "clients/dictalink.h"

class CQxStartUpCommunicator : public CQxCommunicator {
 public:
  CQxString GetObjectType() const override { return "CQxStartUpCommunicator"; }
  // Watches document (borrowed) and registers with application (borrowed).
  void Start(CQxDocument* document, CQxWindowManagerRecognizer* application) {
    m_document = document;
    m_application = application;
    m_application->AddCommunicator(this);
  }
  void OnStateSet(unsigned long, unsigned long state) override {
    if (state == QXRA_ACTIVATED) m_armed = true;
    if (!m_armed || (state != QXRA_READY && state != QXRA_NO_DOCUMENT) || m_application == nullptr) return;
    if (m_application->UsedDocument() == m_document) m_application->SetDocument(nullptr, nullptr, 0, 0);
    m_application->RemoveCommunicator(this);
  }

 private:
  CQxDocument* m_document = nullptr;
  CQxWindowManagerRecognizer* m_application = nullptr;
  bool m_armed = false;
};

#endif  // FRONTEND_COMMANDS_START_UP_COMMUNICATOR_H
