// CQxAdaptationWizard: shows the corrected text of the dictated document and, on OK, hands the
// document's recording with those words to the acoustic adaptation server ("SRV_ACAD") as the user's
// training data and starts the adaptation there; the server's answer, a refusal included, is shown in
// the wizard. A stand-in for the adaptation library's wizard: one page, no progress of its own.
#ifndef CLIENTS_TUNEWISE_ADAPTATION_WIZARD_H
#define CLIENTS_TUNEWISE_ADAPTATION_WIZARD_H

#include <windows.h>

#include "clients/dictalink.h"
#include "platform/mfc.h"

class CQxAdaptationWizard : public CWnd {
 public:
  // application, document and window borrowed (document and window may be null: nothing to adapt);
  // parent owns the wizard's window (may be null).
  CQxAdaptationWizard(CQxRecognizerApp* application, CQxDocument* document, CQxWindow* window,
                      const CQxString& title, HWND parent);
  ~CQxAdaptationWizard() override;
  CQxString GetObjectType() const override { return "CQxAdaptationWizard"; }

  // Runs the wizard until it is closed: IDOK after OK (whatever the server answered), IDCANCEL after
  // Cancel, -1 when it cannot be made.
  INT_PTR DoModal();
  // The corrected text shown, and the server's answer after OK (empty before).
  const CQxString& GetText() const { return m_text; }
  const CQxString& GetAnswer() const { return m_answer; }

  static constexpr int kTextId = 1200;
  static constexpr int kAnswerId = 1201;

 protected:
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnClose() override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM w, LPARAM l);
  // Registers the recording with the text and starts the adaptation; the answer into m_answer.
  void Adapt();

  CQxRecognizerApp* m_application;
  CQxDocument* m_document;
  CQxWindow* m_window;
  CQxString m_title;
  HWND m_parent;
  CQxString m_text;
  CQxString m_answer;
  INT_PTR m_result = IDCANCEL;
};

#endif  // CLIENTS_TUNEWISE_ADAPTATION_WIZARD_H
