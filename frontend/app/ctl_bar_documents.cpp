/*
 * Runs the bar's file, adaptation, About and settings dialogs and tells the engine before and
 * after those that touch the dictated window. A Pre call that returns 0 ends the command before a
 * dialog appears; after a successful one the matching Post call follows even when the user
 * cancels. The settings dialog works differently: it is made once, kept, and reports through a
 * callback to UserDialogNotification. Those reports stop and restart the engine around training
 * and keep the flags that say whether the dialog is open and whether the bar may close.
 */
#include "frontend/app/ctl_bar_documents.h"

#include "frontend/app/about_dlg.h"
#include "frontend/app/mv_common.h"
#include "frontend/app/warning_dlg.h"
#include "platform/mfc/borrowed_wnd.h"
#include "platform/mfc/file_dialog.h"
#include "clients/tunewise.h"

namespace {

constexpr DWORD kOpenFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST | OFN_LONGNAMES;
// Without OFN_FILEMUSTEXIST, since saving may create a new file.
constexpr DWORD kSaveFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_LONGNAMES;

}  // namespace

CQxCtlBarDocuments::CQxCtlBarDocuments(CQxMervaloEngine* engine, CQxCtlBarOperations* bar, CQxCtlBarMenuHost* host)
    : CQxCtlBarDocuments(static_cast<CQxBarEngine*>(nullptr), bar, host) {
  // The delegated constructor got a null engine; the adapter made here fills it in. With the other
  // constructor m_own_engine stays empty and the engine is only borrowed.
  m_own_engine = std::make_unique<CQxEngineForBar>(engine);
  m_engine = m_own_engine.get();
}

CQxCtlBarDocuments::CQxCtlBarDocuments(CQxBarEngine* engine, CQxCtlBarOperations* bar, CQxCtlBarMenuHost* host)
    : m_engine(engine), m_bar(bar), m_host(host) {}

CQxCtlBarDocuments::~CQxCtlBarDocuments() = default;

void CQxCtlBarDocuments::OnOpen() {
  if (!m_engine->PreOpen()) return;
  SetForegroundWindow(m_bar->GetSafeHwnd());
  CBorrowedWnd bar(m_bar->GetSafeHwnd());
  CFileDialog dialog(TRUE, kQxDocumentDefaultExtension, nullptr, kOpenFlags, kQxDocumentFilter, &bar);
  int opened = 0;
  CQxString path;
  bool confirmed = true;
  if (MvCommon::GetWarningBeforeOpeningDocument(1, 1)) {
    CQxWarningDlg warning("Open", MvCommon::SetWarningBeforeOpeningDocument, &bar);
    confirmed = warning.DoModal() == 1;
  }
  // A refused warning skips the file dialog and leaves opened at 0 and the path empty. PostOpen
  // still runs, to close what PreOpen began.
  if (confirmed) {
    opened = dialog.DoModal() == IDOK ? 1 : 0;
    path = dialog.GetPathName();
  }
  m_engine->PostOpen(opened, 1, CQxFileName(path));
}

void CQxCtlBarDocuments::OnSave() {
  if (!m_engine->PreSave()) return;
  SetForegroundWindow(m_bar->GetSafeHwnd());
  CBorrowedWnd bar(m_bar->GetSafeHwnd());
  CFileDialog dialog(FALSE, kQxDocumentDefaultExtension, nullptr, kSaveFlags, kQxDocumentFilter, &bar);
  const int saved = dialog.DoModal() == IDOK ? 1 : 0;
  m_engine->PostSave(saved, 1, CQxFileName(dialog.GetPathName()));
}

void CQxCtlBarDocuments::OnAdapt() {
  if (!m_engine->PreAdaptation()) return;
  if (CQxMvRecognizerApp* application = m_engine->GetRecognizerApp()) {
    CQxAdaptationWizard wizard(application, application->UsedDocument(), application->GetWindow(),
                               "Adaptation Wizard", m_engine->GetAdaptationHandle());
    wizard.DoModal();
  }
  // Outside the if, so that it answers PreAdaptation even when there was no recognizer application
  // and no wizard was shown.
  m_engine->PostAdaptation();
}

void CQxCtlBarDocuments::OnAppbarAboutAppBar() {
  // DoModal runs its own message loop, so the command can arrive again while the box is open; the
  // flag turns that second call away.
  if (m_about_showing) return;
  m_about_showing = 1;
  CBorrowedWnd bar(m_bar->GetSafeHwnd());
  CQxAboutDlg about(&bar);
  about.DoModal();
  m_about_showing = 0;
}

void CQxCtlBarDocuments::OnUserSettings() {
  m_stopped_for_training = 0;
  if (!m_user_settings) {
    // The callback keeps this; the dialog is owned here, so it does not outlive the object through
    // its member.
    m_user_settings = std::make_unique<CQxUserSettingsDlg>(GetDesktopWindow(),
                                                           [this](int code) { UserDialogNotification(code); });
  }
  if (CQxMvRecognizerApp* application = m_engine->GetRecognizerApp()) application->SetDummyRecording(0);
  OpenUserSettings(0);
}

void CQxCtlBarDocuments::OnSystemSettings() {
  if (!m_user_settings) {
    m_user_settings = std::make_unique<CQxUserSettingsDlg>(GetDesktopWindow(),
                                                           [this](int code) { UserDialogNotification(code); });
  }
  OpenUserSettings(1);
}

void CQxCtlBarDocuments::OpenUserSettings(int mode) {
  // A dialog open in the other mode is left alone and the request is dropped: with mode 0 open,
  // asking for mode 1 does nothing.
  if (m_dialog_open && m_user_settings->IsOpen()) {
    if (m_user_settings->GetMode() == mode) SetForegroundWindow(m_user_settings->GetSafeHwnd());
    return;
  }
  m_user_settings->SetMode(mode);
  // The flag is set only when Create succeeds; while it is 0, UserDialogNotification ignores every
  // code.
  if (m_user_settings->Create(CQxSystem().GetCurrentUser())) m_dialog_open = 1;
}

void CQxCtlBarDocuments::SetTopMost(int top_most) {
  if (!m_host->IsFloating()) return;
  SetWindowPos(m_bar->GetSafeHwnd(), top_most ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CQxCtlBarDocuments::UserDialogNotification(int code) {
  if (!m_dialog_open) return;
  switch (code) {
    case kQxTrainingBegins:
      m_engine->StopBecauseTraining();
      m_stopped_for_training = 1;
      SetTopMost(0);
      break;
    case kQxTrainingEnds:
      // Restarts only what training stopped: an end without a recorded begin leaves the engine as
      // it is and just restores the top-most band.
      if (m_stopped_for_training) {
        m_engine->OldRestart();
        m_stopped_for_training = 0;
      }
      SetTopMost(1);
      break;
    case kQxDialogClosed:
      // A dialog closed while training had stopped the engine leaves it stopped no more.
      m_close_allowed = 1;
      if (m_stopped_for_training) m_engine->OldRestart();
      m_dialog_open = 0;
      break;
    case kQxDialogCancelled:
      m_close_allowed = 1;
      if (m_stopped_for_training) m_engine->OldRestart();
      m_dialog_open = 0;
      break;
    case kQxSettingsChanged:
      // When training had stopped the engine, the restart takes the place of ChangeUser; clearing
      // the flag keeps a later end of training from restarting it again.
      if (m_stopped_for_training) {
        m_engine->OldRestart();
        m_stopped_for_training = 0;
      } else {
        m_engine->ChangeUser();
      }
      break;
    case kQxClosingForbidden:
      m_close_allowed = 0;
      break;
    case kQxClosingAllowed:
      m_close_allowed = 1;
      break;
    default:
      break;
  }
}
