// CQxCtlBarDocuments: the control bar's dialogs that work on the dictated window or the user: open and
// save (file dialogs, the warning before opening), adaptation (the wizard), the About box, and the
// user-settings dialog with the notifications it sends back. The bar owns it and forwards the commands;
// the engine brackets each dialog so that the dictated window keeps its binding. User-interface thread.
#ifndef FRONTEND_APP_CTL_BAR_DOCUMENTS_H
#define FRONTEND_APP_CTL_BAR_DOCUMENTS_H

#include <windows.h>

#include <memory>

#include "frontend/app/bar_engine.h"
#include "frontend/app/ctl_bar_menus.h"
#include "frontend/app/ctl_bar_operations.h"
#include "frontend/app/mervalo_engine.h"
#include "clients/profilon.h"

// The file dialogs' filter ('|' separated pairs) and default extension.
inline constexpr const char* kQxDocumentFilter =
    "Sound Files (*.wav)|*.wav|Document Files (*.qxd)|*.qxd|All Files (*.*)|*.*|";
inline constexpr const char* kQxDocumentDefaultExtension = "wav";

class CQxCtlBarDocuments {
 public:
  // All borrowed and outliving this object.
  CQxCtlBarDocuments(CQxMervaloEngine* engine, CQxCtlBarOperations* bar, CQxCtlBarMenuHost* host);
  CQxCtlBarDocuments(CQxBarEngine* engine, CQxCtlBarOperations* bar, CQxCtlBarMenuHost* host);
  ~CQxCtlBarDocuments();
  CQxCtlBarDocuments(const CQxCtlBarDocuments&) = delete;
  CQxCtlBarDocuments& operator=(const CQxCtlBarDocuments&) = delete;

  // Commands 32776 (open), 32777 (save), 32781 (adaptation) and 32771 (About; ignored while the box
  // is open).
  void OnOpen();
  void OnSave();
  void OnAdapt();
  void OnAppbarAboutAppBar();
  // Commands 32805 and 32806: the user-settings dialog in mode 0 (the user's settings) or 1 (the
  // system's); an open dialog of that mode comes to the front.
  void OnUserSettings();
  void OnSystemSettings();
  // What the open user-settings dialog reports (QxUserSettingsNotification codes 0-8); nothing while
  // none is open.
  void UserDialogNotification(int code);

  // The open user-settings dialog, null while none is open.
  CQxUserSettingsDlg* GetOpenUserSettingsDlg() const { return m_dialog_open ? m_user_settings.get() : nullptr; }
  // 0 while the user-settings dialog forbids closing the bar.
  int IsCloseAllowed() const { return m_close_allowed; }
  int IsStoppedForTraining() const { return m_stopped_for_training; }
  int IsAboutShowing() const { return m_about_showing; }

 private:
  // The user-settings dialog in mode, made on first use.
  void OpenUserSettings(int mode);
  // Takes the bar out of (0) or back into (1) the top-most band while it floats.
  void SetTopMost(int top_most);

  std::unique_ptr<CQxBarEngine> m_own_engine;
  CQxBarEngine* m_engine;
  CQxCtlBarOperations* m_bar;
  CQxCtlBarMenuHost* m_host;
  std::unique_ptr<CQxUserSettingsDlg> m_user_settings;
  int m_dialog_open = 0;
  int m_stopped_for_training = 0;
  int m_close_allowed = 1;
  int m_about_showing = 0;
};

#endif  // FRONTEND_APP_CTL_BAR_DOCUMENTS_H
