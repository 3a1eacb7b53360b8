// CQxCtlBarMenus: the control bar's popup menus: the alternatives, contexts and settings popups, the
// tray icon's menu, the owner-drawn items of those popups, and the commands that pick an entry of the
// lists the popups were filled from. The bar owns it and forwards the commands and messages; the
// engine does the work. User-interface thread only.
#ifndef FRONTEND_APP_CTL_BAR_MENUS_H
#define FRONTEND_APP_CTL_BAR_MENUS_H

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "frontend/app/bar_engine.h"
#include "frontend/app/ctl_bar_operations.h"
#include "frontend/app/mervalo_engine.h"
#include "frontend/app/mervalo_resources.h"

class CQxCtlBarDocuments;

// What the menus need of the bar beyond the engine's seam.
class CQxCtlBarMenuHost {
 public:
  virtual ~CQxCtlBarMenuHost() = default;
  // The bar's mode: 0 not initialised, 1 microphone off, 2 command mode, 3 sleeping, 4 spelling,
  // 5 playing, 6 dictation.
  virtual unsigned long GetMode() const = 0;
  // Nonzero while the bar floats (docking state -2).
  virtual int IsFloating() const = 0;
  // Shows the hidden bar again.
  virtual void OnRestore() = 0;
};

// The data of one owner-drawn menu item: its address is the item's data while the menu is shown.
struct QxOwnerDrawnItem {
  unsigned long bitmap_id = 0;
  CQxString text;
};

// Command ids of the list entries and of the popups' fixed items.
inline constexpr UINT kQxFirstAlternativeId = 32809;
inline constexpr unsigned long kQxMaxAlternatives = 10;
inline constexpr UINT kQxFirstContextId = 32819;
inline constexpr unsigned long kQxMaxContexts = 30;
inline constexpr UINT kQxFirstUserId = 32849;
inline constexpr unsigned long kQxMaxUsers = 30;
inline constexpr UINT kQxUserSettingsId = 32805;
inline constexpr UINT kQxSystemSettingsId = 32806;
// The tray icon's messages to the bar (lParam the mouse message).
inline constexpr UINT kQxTaskbarNotifyMessage = WM_USER + 100;
// Bitmaps of the owner-drawn items.
inline constexpr unsigned long kQxSystemBitmap = IDB_MENU_SYSTEM;
// By sex value 0, else.
inline constexpr unsigned long kQxOwnUserBitmaps[2] = {IDB_MENU_OWN_USER_MALE, IDB_MENU_OWN_USER_FEMALE};
inline constexpr unsigned long kQxOtherUserBitmaps[2] = {IDB_MENU_OTHER_USER_MALE, IDB_MENU_OTHER_USER_FEMALE};

class CQxCtlBarMenus {
 public:
  struct Options {
    // Shows a popup and lets the user choose; the choice arrives at the bar as WM_COMMAND. The
    // default tracks it at the cursor with the right button, owned by the bar. Tests look at the
    // menu instead.
    std::function<void(HMENU menu, HWND owner)> track_popup;
    // The pause before the alternatives popup, so that the bar is in front when it opens.
    DWORD alternatives_delay_ms = 200;
  };

  // All borrowed: engine, bar and host outlive the menus; documents (the user-settings dialog's
  // holder) may be null.
  CQxCtlBarMenus(CQxMervaloEngine* engine, CQxCtlBarOperations* bar, CQxCtlBarMenuHost* host,
                 CQxCtlBarDocuments* documents);
  CQxCtlBarMenus(CQxMervaloEngine* engine, CQxCtlBarOperations* bar, CQxCtlBarMenuHost* host,
                 CQxCtlBarDocuments* documents, const Options& options);
  // The same over any engine (borrowed).
  CQxCtlBarMenus(CQxBarEngine* engine, CQxCtlBarOperations* bar, CQxCtlBarMenuHost* host,
                 CQxCtlBarDocuments* documents, const Options& options);
  CQxCtlBarMenus(const CQxCtlBarMenus&) = delete;
  CQxCtlBarMenus& operator=(const CQxCtlBarMenus&) = delete;

  // The alternatives popup (commands 32778, 33010); nothing while one is running.
  void ShowAlternatives();
  int IsShowingAlternatives() const { return m_showing_alternatives; }
  // The contexts popup (32780) and the settings popup (32782).
  void OnContext();
  void OnUser();
  // The tray icon's mouse message (WM_USER+100); 0.
  LRESULT OnTaskbarNotify(LPARAM mouse_message);
  // WM_INITMENUPOPUP: fills the tray menu's alternatives submenu when it opens.
  void OnInitMenuPopup(HMENU menu);

  // Fill menu from the engine, keeping the lists the selection handlers read. FillUserMenu: records
  // null gives plain string items, else owner-drawn ones whose data it appends; skip_current leaves
  // the current user out (its id stays unused).
  void FillAlternativesMenu(HMENU menu);
  void FillContextMenu(HMENU menu, std::vector<std::unique_ptr<QxOwnerDrawnItem>>* records);
  void FillUserMenu(HMENU menu, std::vector<std::unique_ptr<QxOwnerDrawnItem>>* records, int skip_current);
  // The tray menu into main and its submenus. 1.
  int BuildTrayMenu(HMENU main, HMENU alternatives, HMENU users, HMENU settings, HMENU contexts);

  // Commands 32809-32818, 32819-32848 and 32849-32878: the entry of the last filled list; an id that
  // list does not hold does nothing.
  void OnSelectAlternative(UINT id);
  void OnSelectContext(UINT id);
  void OnSelectUser(UINT id);

  // WM_MEASUREITEM and WM_DRAWITEM of an owner-drawn item (data a QxOwnerDrawnItem). module holds the
  // bitmaps (null: the program's).
  static void MeasureItem(MEASUREITEMSTRUCT* measure, HMODULE module = nullptr);
  static void DrawItem(const DRAWITEMSTRUCT& draw, HMODULE module = nullptr);

  const std::vector<CQxString>& GetAlternativesList() const { return m_alternatives; }
  const std::vector<CQxString>& GetContextList() const { return m_contexts; }
  const CQxUserList& GetUserList() const { return m_users; }

 private:
  void Track(HMENU menu);

  std::unique_ptr<CQxBarEngine> m_own_engine;
  CQxBarEngine* m_engine;
  CQxCtlBarOperations* m_bar;
  CQxCtlBarMenuHost* m_host;
  CQxCtlBarDocuments* m_documents;
  Options m_options;
  int m_showing_alternatives = 0;
  HMENU m_tray_alternatives = nullptr;
  std::vector<CQxString> m_alternatives;
  std::vector<CQxString> m_contexts;
  CQxUserList m_users;
};

#endif  // FRONTEND_APP_CTL_BAR_MENUS_H
