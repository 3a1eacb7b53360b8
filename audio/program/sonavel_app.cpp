/*
 * Runs the whole program inside InitInstance: StartUp builds the dialog and both servers, then
 * stays in DoModal until the dialog ends. A failed installation check, codec watcher or
 * registration does not stop the start; other exceptions reach InitInstance, which shows them. The
 * servers keep a plain pointer to the dialog, so they must be deleted before it.
 */
#include "audio/program/sonavel_app.h"

#include "audio/errors/error_handler.h"
#include "audio/program/sonavel_resources.h"
#include "audio/server/audio_registry.h"

// Releases the semaphore before the codec watcher; the members' own destruction order would be the
// reverse.
CSonavelApp::~CSonavelApp() {
  m_instance.reset();
  m_codec_warder.reset();
}

void CSonavelApp::ShowStartError(CQxException* e, const char* caption, const char* intro, bool plain_107) {
  QxMessageBox(nullptr, (CQxString(intro) + QxStartErrorText(e, plain_107)).GetText(), caption, MB_OK);
}

BOOL CSonavelApp::InitInstance() {
  try {
    return StartUp();
  } catch (CQxException& e) {
    ShowStartError(&e, "Absolutely fatal error",
                   "The audio server (SONAVEL.EXE) cannot be started, because of the following error:\n\n", false);
  } catch (...) {
    ShowStartError(nullptr, "Absolutely fatal error",
                   "The audio server (SONAVEL.EXE) cannot be started, because of the following error:\n\n", false);
  }
  return FALSE;
}

BOOL CSonavelApp::StartUp() {
  m_instance = std::make_unique<CQxSemaphore>(kQxAudioServerSemaphore, 1, 1);
  // Reads the last error left by creating the named semaphore, so no other call may come between.
  // A second instance ends without a message.
  if (GetLastError() == ERROR_ALREADY_EXISTS) return FALSE;
  try {
    AudioCheckInstallation();
  } catch (CQxException& e) {
    // Kept for the text on "Info"; it stays 0 when the check passes.
    m_installation_code = e.GetErrorCode();
    if (TheAudioRegistry().GetShowMessageBoxIfCheckInstallationFailed())
      ShowStartError(&e, "Nearly fatal error",
                     "The audio server (SONAVEL.EXE) will not be able to use (all) audio features because of the "
                     "following error:\n\n",
                     true);
  }
  if (TheAudioRegistry().GetCodecWarderUseIt()) {
    try {
      m_codec_warder = std::make_unique<CQxCodecWarder>();
    } catch (...) {
      // The program runs on without the watcher, and HasCodecWarder then returns false.
      m_codec_warder.reset();
    }
  }
  m_dialog = std::make_unique<CQxAudioServerDlg>(this);
  m_player = std::make_unique<CQxMyPlayServer>();
  m_player->SetDialog(m_dialog.get());
  m_recorder = std::make_unique<CQxMyRecordServer>();
  m_recorder->SetDialog(m_dialog.get());
  m_pMainWnd = m_dialog.get();
  if (!IsNoBroker()) {
    try {
      // Registration comes after SetDialog, so the first commands can already be traced. Each
      // server has its own try block: if the player fails, the recorder is still registered.
      m_player->RegisterServer();
    } catch (CQxException& e) {
      e.Handle();
    }
    try {
      m_recorder->RegisterServer();
    } catch (CQxException& e) {
      e.Handle();
    }
  }
  m_dialog->DoModal();
  // The dialog has ended: the program ends without a message loop of its own.
  m_exit_code = 0;
  return FALSE;
}

void CSonavelApp::OnAppExit() {
  if (m_dialog) m_dialog->ReportShutdown(kQxShutdownInAnyCase);
}

CQxString CSonavelApp::GetInstallationErrorText() const {
  CQxString text;
  TheErrorHandler().GetText(static_cast<long>(m_installation_code), text);
  return text;
}

int CSonavelApp::ExitInstance() {
  DeletePlayServer();
  DeleteRecordServer();
  m_pMainWnd = nullptr;
  m_dialog.reset();
  return CWinApp::ExitInstance();
}
