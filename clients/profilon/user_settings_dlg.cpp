/*
 * Shows a modeless settings window whose buttons report fixed codes to the owner's notification,
 * and a modal page that creates a user. The window finds its object through DWLP_USER, set at
 * WM_INITDIALOG, and m_hWnd tells whether it is open. The page does not need that window: it
 * carries only the store wait, and on OK it registers with the broker, derives a starting context,
 * saves the user and then makes it current. The page's result travels back through EndDialog to
 * StartNewUserDlg.
 */
#include "clients/profilon/user_settings_dlg.h"

#include <string>

#include "platform/basalk/message_box.h"
#include "clients/clientel.h"
#include "platform/mfc/dialog_template.h"
#include "platform/tessary/context_selection_generator.h"

namespace {

constexpr int kNewUserButton = 1120;

struct NotifyButton {
  int code;
  const char* text;
};
// Create makes one button per row of this table and OnCommand searches it again, both using
// kFirstNotifyButton + code as the control id, so the codes must stay distinct.
constexpr NotifyButton kNotifyButtons[] = {
    {kQxTrainingBegins, "Training &Begins"}, {kQxTrainingEnds, "Training &Ends"},
    {kQxSettingsChanged, "Settings &Changed"}, {kQxClosingForbidden, "&Forbid Closing"},
    {kQxClosingAllowed, "&Allow Closing"},    {kQxDialogClosed, "OK"},
    {kQxDialogCancelled, "Cancel"},
};

// The context a new user starts in: the current user's; on a person's first start there is none, and
// the context of a user the store holds (its installation's) is taken. Empty when the store holds none.
CQxContextSelection BaseSelection(CQxDataStorage* storage) {
  const CQxContextSelection current = CQxSystem().GetCurrentUser().GetDefaultContextSelection();
  if (!current.GetContextName().IsEmpty()) return current;
  CQxUserList users;
  // A failed listing is treated like an empty store. Otherwise the first listed user with a
  // context wins.
  if (storage->GetAvailableUsers(&users) != 0) {
    for (unsigned long i = 0; i < users.Length(); ++i) {
      const CQxContextSelection stored = users.Get(i).GetDefaultContextSelection();
      if (!stored.GetContextName().IsEmpty()) return stored;
    }
  }
  // The context name is empty here, which NewUser takes as "no selection".
  return current;
}

// A new user starts from the defaults: the own lexicon and language model of the context of base,
// which every user shares. base may name another user's own copies, which the new user's dictation
// must not adapt. No selection without a context.
CQxUser NewUser(const CQxString& name, unsigned long sex, const CQxContextSelection& base) {
  CQxUser user(name, sex);
  if (base.GetContextName().IsEmpty()) return user;
  // Only context, language and topic are taken from base; its lexicon and model names are dropped.
  // A base with AnnaLex and AnnaLm in the context Letters gives the new user the lexicon and model
  // Letters.
  const CQxContextSelection selection = CQxContextSelectionGenerator::GetDefaultContextSelection(
      base.GetContextName(), CQxLanguage(base.GetLanguageName()), CQxTopic(base.GetTopicName()));
  user.SetDefaultContextSelection(selection);
  // The default is also put in the list, so it is the new user's one selectable entry.
  user.GetContextSelectionList().Insert(selection);
  return user;
}

// Makes name a new user of the store and the current user, waiting up to wait_ms for each step of the
// store. 1, or 0 with the user told why.
int CreateUser(HWND owner, const CQxString& name, unsigned long sex, unsigned long wait_ms) {
  // Declared before storage, which holds its address, so that it is destroyed after it.
  CQxApplication application(QxOwnApplicationId("QXPROFILON"), 0, wait_ms);
  CQxDataStorage storage("DataStorage", &application);
  const bool registered = application.RegisterWithBroker() != 0;
  // The store is asked for a base only once registration has succeeded; without it the save below
  // is not tried either.
  const CQxUser user = NewUser(name, sex, registered ? BaseSelection(&storage) : CQxContextSelection());
  if (!registered || !storage.SaveUser(user)) {
    const std::string text = "The user \"" + name.str() + "\" could not be created (store error " +
                             std::to_string(storage.GetLastError()) + ").";
    QxMessageBox(owner, text.c_str(), "New User", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  return CQxSystem().SetCurrentUser(user) ? 1 : 0;
}

// The page's parameter (and DWLP_USER): the store wait.
INT_PTR CALLBACK NewUserProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, l);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(w) == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  if (LOWORD(w) != IDOK) return FALSE;
  char name[256] = {};
  GetDlgItemTextA(dialog, CQxUserSettingsDlg::kNameEdit, name, sizeof(name));
  // An empty name keeps the page open for another try, and the store is not touched.
  if (name[0] == '\0') {
    MessageBeep(MB_ICONEXCLAMATION);
    return TRUE;
  }
  const unsigned long sex = IsDlgButtonChecked(dialog, CQxUserSettingsDlg::kFemaleBox) == BST_CHECKED ? 1 : 0;
  const auto wait_ms = static_cast<unsigned long>(GetWindowLongPtrA(dialog, DWLP_USER));
  // CreateUser runs before the page ends, so the page can still own its message box. A refused
  // name closes the page too, with result 0.
  EndDialog(dialog, CreateUser(dialog, name, sex, wait_ms));
  return TRUE;
}

}  // namespace

CQxUserSettingsDlg::CQxUserSettingsDlg(HWND parent, Notification notification, unsigned long store_wait_ms)
    : m_parent(parent), m_notification(std::move(notification)), m_store_wait_ms(store_wait_ms) {}

CQxUserSettingsDlg::~CQxUserSettingsDlg() {
  // DestroyWindow delivers WM_NCDESTROY to DialogProc before it returns, so this must happen while
  // the object is still whole.
  if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
}

BOOL CQxUserSettingsDlg::Create(const CQxUser& user) {
  if (IsOpen()) return FALSE;
  m_user = user;
  const CQxString caption = m_mode == 0 ? user.GetName() + "'s Settings" : CQxString("System Properties");
  CDialogTemplate face(caption.GetText(), WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 230, 118);
  face.AddItem(0xFFFF, CDialogTemplate::kStatic,
               "This settings dialog trains nothing. Its buttons send the control bar what a real one reports.",
               SS_LEFT, 7, 7, 216, 20);
  // Three buttons fit in a row: x runs 7, 81, 155, and the next value, 229, exceeds 160 and wraps.
  // The seven buttons take the rows y = 32, 50 and 68, above the New User button at 97.
  short x = 7, y = 32;
  for (const NotifyButton& button : kNotifyButtons) {
    face.AddItem(static_cast<WORD>(kFirstNotifyButton + button.code), CDialogTemplate::kButton, button.text,
                 BS_PUSHBUTTON | WS_TABSTOP, x, y, 70, 14);
    x = static_cast<short>(x + 74);
    if (x > 160) x = 7, y = static_cast<short>(y + 18);
  }
  face.AddItem(kNewUserButton, CDialogTemplate::kButton, "&New User...", BS_PUSHBUTTON | WS_TABSTOP, 7, 97, 70, 14);
  HWND parent = m_parent == GetDesktopWindow() ? nullptr : m_parent;
  // Returns without waiting for the window to close. The window keeps a pointer to this object,
  // which must therefore outlive it.
  HWND window = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), face.Get(), parent, &DialogProc,
                                           reinterpret_cast<LPARAM>(this));
  return window != nullptr;
}

INT_PTR CALLBACK CQxUserSettingsDlg::DialogProc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CQxUserSettingsDlg*>(l);
    SetWindowLongPtrA(dialog, DWLP_USER, l);
    self->m_hWnd = dialog;
    return TRUE;
  }
  auto* self = reinterpret_cast<CQxUserSettingsDlg*>(GetWindowLongPtrA(dialog, DWLP_USER));
  // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no object yet.
  if (self == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      return self->OnCommand(w, l);
    case WM_CLOSE:
      self->OnClose();
      return TRUE;
    // The last message the window gets. Clearing the handle keeps the destructor from destroying
    // the window a second time.
    case WM_NCDESTROY:
      self->m_hWnd = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

BOOL CQxUserSettingsDlg::OnCommand(WPARAM w, LPARAM) {
  const int id = LOWORD(w);
  if (id == kNewUserButton) {
    StartNewUserDlg(0);
    return TRUE;
  }
  // The dialog manager sends IDCANCEL for the Esc key, which thus ends like the close box.
  if (id == IDCANCEL) {
    OnClose();
    return TRUE;
  }
  for (const NotifyButton& button : kNotifyButtons) {
    if (id != kFirstNotifyButton + button.code) continue;
    // Notifies while the window still exists. The handler must not delete this object, since
    // m_hWnd is read afterwards.
    Notify(button.code);
    if (button.code == kQxDialogClosed || button.code == kQxDialogCancelled) ::DestroyWindow(m_hWnd);
    return TRUE;
  }
  return FALSE;
}

void CQxUserSettingsDlg::OnClose() {
  Notify(kQxDialogCancelled);
  ::DestroyWindow(m_hWnd);
}

void CQxUserSettingsDlg::Notify(int code) {
  // An empty notification is allowed; calling an empty function object would throw.
  if (m_notification) m_notification(code);
}

int CQxUserSettingsDlg::StartNewUserDlg(int first_start) {
  CDialogTemplate page(first_start ? kFirstStartPageCaption : kNewUserPageCaption,
                       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 180, 70);
  page.AddItem(0xFFFF, CDialogTemplate::kStatic, "&Name:", SS_LEFT, 7, 9, 30, 10);
  page.AddItem(kNameEdit, CDialogTemplate::kEdit, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 40, 7, 133, 13);
  page.AddItem(kFemaleBox, CDialogTemplate::kButton, "&Female", BS_AUTOCHECKBOX | WS_TABSTOP, 40, 26, 60, 10);
  page.AddItem(IDOK, CDialogTemplate::kButton, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 69, 48, 50, 14);
  page.AddItem(IDCANCEL, CDialogTemplate::kButton, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 123, 48, 50, 14);
  // The open settings window owns the page and is disabled while it runs. The desktop is replaced
  // by no owner, because a modal dialog disables its owner.
  HWND owner = m_hWnd != nullptr ? m_hWnd : (m_parent == GetDesktopWindow() ? nullptr : m_parent);
  const INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), page.Get(), owner, &NewUserProc,
                                                    static_cast<LPARAM>(m_store_wait_ms));
  // DialogBoxIndirectParamA gives -1 when the page cannot be shown, so only 1 counts as a user
  // made.
  return result == 1 ? 1 : 0;
}
