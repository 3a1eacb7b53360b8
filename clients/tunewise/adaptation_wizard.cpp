/*
 * Runs a one-page modal dialog and, behind its OK button, a three-step exchange with the
 * adaptation server. The constructor turns the document's corrected words into text, DoModal
 * builds the page in memory and blocks, and DialogProc routes messages to OnCommand and OnClose
 * through the object pointer kept in the window. OK calls Adapt, which leaves one sentence in
 * m_answer for the page to show. m_result carries the outcome from OnCommand through EndDialog to
 * DoModal's caller.
 */
#include "clients/tunewise/adaptation_wizard.h"

#include <string>
#include <vector>

#include "clients/clientel.h"
#include "platform/glyphora/word_list_text.h"
#include "platform/mfc/dialog_template.h"
#include "protocols/acoustic_adaptation_protocol.h"

namespace {

constexpr unsigned long kServerWaitMs = 20000;

// The reply among ids, skipping the server's other messages; false when none came in time.
bool Await(CQxApplication& client, const std::vector<unsigned long>& ids, CQxMessage* reply) {
  for (;;) {
    // Each skipped message starts the full wait again, so the limit is on the silence between
    // messages, not on the total time.
    if (!client.Next(reply, kServerWaitMs)) return false;
    for (unsigned long id : ids) {
      if (reply->GetFunctionID() == id) return true;
    }
  }
}

// "<reply name> (<code name>)" of a refusal that carries a code; a body too short for one names none.
CQxString Refusal(CQxMessage& reply) {
  const CQxString name(QxAcAdReplyName(reply.GetFunctionID()));
  unsigned long code = 0;
  // Reading past the end of the body throws; catching it here still gives a readable answer, such
  // as "QXACAD_INIT_FAILED (no code)".
  try {
    reply >> code;
  } catch (const CQxException&) {
    return name + " (no code)";
  }
  return name + " (" + QxAcAdCodeName(code) + ")";
}

}  // namespace

CQxAdaptationWizard::CQxAdaptationWizard(CQxRecognizerApp* application, CQxDocument* document, CQxWindow* window,
                                         const CQxString& title, HWND parent)
    : m_application(application), m_document(document), m_window(window), m_title(title), m_parent(parent) {
  // This text is a snapshot for display; Adapt reads the words from the document again when OK is
  // pressed.
  if (m_document != nullptr) m_text = QxWordListToText(m_document->GetResult().GetCorrectedResult());
}

CQxAdaptationWizard::~CQxAdaptationWizard() {
  // DialogProc clears m_hWnd on WM_NCDESTROY, so a handle left here means the window was not yet
  // destroyed.
  if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
}

INT_PTR CQxAdaptationWizard::DoModal() {
  CDialogTemplate page(m_title.GetText(), WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 240, 150);
  page.AddItem(0xFFFF, CDialogTemplate::kStatic,
               "OK adapts your voice to this dictation: its recording with the corrected text below.", SS_LEFT, 7, 7,
               226, 18);
  page.AddItem(kTextId, CDialogTemplate::kEdit, m_text.GetText(),
               ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER, 7, 28, 226, 60);
  page.AddItem(kAnswerId, CDialogTemplate::kStatic, "", SS_LEFT, 7, 94, 226, 28);
  page.AddItem(IDOK, CDialogTemplate::kButton, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 129, 129, 50, 14);
  page.AddItem(IDCANCEL, CDialogTemplate::kButton, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 183, 129, 50, 14);
  // Reset on each run, so that an earlier run's IDOK is not returned after a Cancel.
  m_result = IDCANCEL;
  const INT_PTR ended = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), page.Get(), m_parent, &DialogProc,
                                                reinterpret_cast<LPARAM>(this));
  return ended == -1 ? -1 : m_result;
}

INT_PTR CALLBACK CQxAdaptationWizard::DialogProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CQxAdaptationWizard*>(l);
    SetWindowLongPtrA(dialog, DWLP_USER, l);
    self->m_hWnd = dialog;
    // Adapt uses m_document without a null check and relies on OK being disabled here when there
    // is no document.
    const bool something = self->m_document != nullptr && !self->m_text.str().empty();
    if (!something) {
      SetDlgItemTextA(dialog, kAnswerId, "Nothing was dictated here: there is nothing to adapt to.");
      EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    }
    return TRUE;
  }
  auto* self = reinterpret_cast<CQxAdaptationWizard*>(GetWindowLongPtrA(dialog, DWLP_USER));
  // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no pointer yet and get the
  // default handling.
  if (self == nullptr) return FALSE;
  if (message == WM_COMMAND) return self->OnCommand(w, l);
  if (message == WM_CLOSE) {
    self->OnClose();
    return TRUE;
  }
  if (message == WM_NCDESTROY) self->m_hWnd = nullptr;
  return FALSE;
}

BOOL CQxAdaptationWizard::OnCommand(WPARAM w, LPARAM) {
  switch (LOWORD(w)) {
    case IDOK:
      Adapt();
      m_result = IDOK;
      SetDlgItemTextA(m_hWnd, kAnswerId, m_answer.GetText());
      EnableWindow(GetDlgItem(m_hWnd, IDOK), FALSE);
      // Only the caption changes: the button keeps the id IDCANCEL, and pressing it ends the
      // dialog with the m_result set above, IDOK.
      SetDlgItemTextA(m_hWnd, IDCANCEL, "Close");
      return TRUE;
    case IDCANCEL:
      OnClose();
      return TRUE;
    default:
      return FALSE;
  }
}

void CQxAdaptationWizard::OnClose() { ::EndDialog(m_hWnd, m_result); }

// The conditions run in order, so each step is sent only after the one before it succeeded, and
// the first failure fixes the answer: one sentence for silence, another with the reply's name and
// code for a refusal. Every branch then reaches the disconnect and unregister at the end.
void CQxAdaptationWizard::Adapt() {
  const CQxUser& user = m_document->GetUser();
  const CQxContextSelection& selection = m_document->GetContextSelection();
  const CQxSoundFile& file = m_document->GetSoundFile();
  const CQxWordList& words = m_document->GetResult().GetCorrectedResult();
  CQxApplication client(QxOwnApplicationId("QXTUNEWISE"), 0, kServerWaitMs);
  CQxMessage reply;
  if (!client.RegisterWithBroker() || !client.Open(kQxAcAdServerName)) {
    m_answer = "The acoustic adaptation server cannot be reached.";
  } else if (!client.Send(kQxAcAdServerName, QXACAD_INIT, [&](CQxMessage& m) { m << user.GetName(); }) ||
             !Await(client, {QXACAD_INIT_SUCCESSFUL, QXACAD_INIT_FAILED}, &reply)) {
    m_answer = "The acoustic adaptation server did not answer.";
  } else if (reply.GetFunctionID() != QXACAD_INIT_SUCCESSFUL) {
    m_answer = CQxString("The server refused the user: ") + Refusal(reply);
  } else if (!client.Send(kQxAcAdServerName, QXACAD_REGISTER_DATA_WITH_WORDS,
                          [&](CQxMessage& m) { m << file << user << selection << words; }) ||
             !Await(client, {QXACAD_DATA_REGISTERED, QXACAD_DATA_NOT_REGISTERED}, &reply)) {
    m_answer = "The acoustic adaptation server did not answer the recording.";
  } else if (reply.GetFunctionID() != QXACAD_DATA_REGISTERED) {
    m_answer = CQxString("The server refused the recording: ") + Refusal(reply);
  } else if (!client.Send(kQxAcAdServerName, QXACAD_START_TRAINING,
                          [&](CQxMessage& m) { m << user << CQxLanguage(selection.GetLanguageName()); }) ||
             !Await(client, {QXACAD_TRAINING_STARTED, QXACAD_TRAINING_NOT_STARTED}, &reply)) {
    m_answer = "The acoustic adaptation server did not answer the start.";
  } else if (reply.GetFunctionID() != QXACAD_TRAINING_STARTED) {
    m_answer = CQxString("The server refused to adapt: ") + Refusal(reply);
  } else {
    // Only the start is confirmed; the client leaves without waiting for the training to end.
    m_answer = "The adaptation runs on the server.";
  }
  client.DisconnectServer(kQxAcAdServerName);
  client.Unregister();
}
