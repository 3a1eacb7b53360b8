// CQxUserSettingsDlg: the modeless user-settings dialog, mode 0 for the user's own settings and 1 for
// the system's. A stand-in: it trains nothing and says so; its buttons send each notification its
// owner expects, and its new-user page creates a user in the store. The owner hears of everything
// through the notification callback.
#ifndef CLIENTS_PROFILON_USER_SETTINGS_DLG_H
#define CLIENTS_PROFILON_USER_SETTINGS_DLG_H

#include <windows.h>

#include <functional>

#include "platform/mfc.h"
#include "platform/tessary/user.h"

// The codes of the notification callback.
enum QxUserSettingsNotification : int {
  kQxTrainingBegins = 0,
  kQxTrainingEnds = 1,
  kQxDialogClosed = 4,         // closed after the user's changes were kept
  kQxDialogCancelled = 5,      // closed, changes dropped
  kQxSettingsChanged = 6,
  kQxClosingForbidden = 7,     // the owner must not close while training runs
  kQxClosingAllowed = 8,
};

class CQxUserSettingsDlg : public CWnd {
 public:
  using Notification = std::function<void(int code)>;

  // How long the new-user page waits for the store's server to start and answer, unless told: beyond the
  // broker's own 10 s for starting a server on demand, so that a busy machine's first start still makes
  // its user.
  static constexpr unsigned long kStoreWaitMs = 30000;

  // parent: the owner window (null or the desktop for none); notification may be empty; store_wait_ms:
  // the new-user page's wait for the store (a test on a loaded machine gives more).
  CQxUserSettingsDlg(HWND parent, Notification notification, unsigned long store_wait_ms = kStoreWaitMs);
  ~CQxUserSettingsDlg() override;
  CQxString GetObjectType() const override { return "CQxUserSettingsDlg"; }

  void SetMode(int mode) { m_mode = mode; }
  int GetMode() const { return m_mode; }
  // Opens the dialog for user; FALSE when it cannot be made or is open already.
  BOOL Create(const CQxUser& user);
  // 1 while the dialog's window exists.
  int IsOpen() const { return GetSafeHwnd() != nullptr; }
  const CQxUser& GetUser() const { return m_user; }

  // The new-user wizard, modal: creates the named user in the store and makes it current. The new user
  // dictates in the current user's default context with that context's own lexicon and language model,
  // never with the current user's copies. 1 when a user was created, 0 when the user gave up or the
  // store refused.
  int StartNewUserDlg(int first_start);

  // The button ids of the dialog's face (its buttons send the notification of the same number).
  static constexpr int kFirstNotifyButton = 1100;
  // The new-user page: its captions (first start, later) and its name field and sex box.
  static constexpr const char* kFirstStartPageCaption = "Welcome: New User";
  static constexpr const char* kNewUserPageCaption = "New User";
  static constexpr int kNameEdit = 1300;
  static constexpr int kFemaleBox = 1301;

 protected:
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnClose() override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM w, LPARAM l);
  void Notify(int code);

  HWND m_parent;
  Notification m_notification;
  unsigned long m_store_wait_ms;
  int m_mode = 0;
  CQxUser m_user;
};

#endif  // CLIENTS_PROFILON_USER_SETTINGS_DLG_H
