/*
 * Builds the popup menus for alternatives, contexts, users and the tray icon, shows them and
 * carries out what was picked. Filling a menu also stores its list in a member, and each entry's
 * id is the range's first id plus its index in that list. The choice comes back as a command after
 * the menu is gone, so the OnSelect methods look it up in the stored list. Owner-drawn entries
 * point to records that the caller must keep until the menu is destroyed. The tray menu's
 * alternatives are filled only when their submenu opens.
 */
#include "frontend/app/ctl_bar_menus.h"

#include <algorithm>
#include <string>

#include "frontend/app/ctl_bar_documents.h"
#include "frontend/app/mv_common.h"
#include "frontend/app/warning_dlg.h"
#include "platform/mfc/borrowed_wnd.h"

namespace {

constexpr UINT kGreyed = MF_GRAYED | MF_DISABLED;

UINT GreyedUnless(bool enabled) { return enabled ? 0 : kGreyed; }

// An index into the pairs of user bitmaps: 0 stays 0, and any other value becomes 1, so it cannot
// run past the second entry.
unsigned long SexIndex(const CQxUser& user) { return user.GetSex() == 0 ? 0 : 1; }

void AppendOwnerDrawn(HMENU menu, UINT id, unsigned long bitmap_id, const CQxString& text,
                      std::vector<std::unique_ptr<QxOwnerDrawnItem>>* records) {
  // The menu keeps only the pointer, and Windows hands it back as itemData in MeasureItem and
  // DrawItem. Each record has its own allocation, so a growing vector does not move those already
  // in the menu.
  records->push_back(std::make_unique<QxOwnerDrawnItem>(QxOwnerDrawnItem{bitmap_id, text}));
  AppendMenuA(menu, MF_OWNERDRAW, id, reinterpret_cast<const char*>(records->back().get()));
}

// Destroys main and every one of others that did not end up as one of its submenus (those go with it).
void DestroyMenus(HMENU main, std::initializer_list<HMENU> others) {
  // DestroyMenu also destroys submenus, so destroying an attached one here would do it twice. This
  // runs before main goes, because GetSubMenu needs it alive. In a tray menu built without an
  // active destination, for example, alternatives and contexts were never attached and are
  // destroyed one by one.
  for (HMENU menu : others) {
    bool attached = false;
    for (int i = 0; i < GetMenuItemCount(main) && !attached; ++i) attached = GetSubMenu(main, i) == menu;
    if (!attached) DestroyMenu(menu);
  }
  DestroyMenu(main);
}

// A bitmap resource and its size; no bitmap: 0 by 0.
class LoadedBitmap {
 public:
  LoadedBitmap(HMODULE module, unsigned long id)
      : m_bitmap(LoadBitmapA(module != nullptr ? module : GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id))) {
    BITMAP info = {};
    // A bitmap that fails to load leaves the size at 0 by 0, so the item is still measured and
    // drawn, with its text alone.
    if (m_bitmap != nullptr && GetObjectA(m_bitmap, sizeof(info), &info) != 0) m_size = {info.bmWidth, info.bmHeight};
  }
  ~LoadedBitmap() {
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
  }
  // The destructor deletes the handle, so a copy would delete it a second time.
  LoadedBitmap(const LoadedBitmap&) = delete;
  LoadedBitmap& operator=(const LoadedBitmap&) = delete;
  HBITMAP Get() const { return m_bitmap; }
  SIZE Size() const { return m_size; }

 private:
  HBITMAP m_bitmap;
  SIZE m_size = {0, 0};
};

}  // namespace

CQxCtlBarMenus::CQxCtlBarMenus(CQxMervaloEngine* engine, CQxCtlBarOperations* bar, CQxCtlBarMenuHost* host,
                               CQxCtlBarDocuments* documents)
    : CQxCtlBarMenus(engine, bar, host, documents, Options()) {}

CQxCtlBarMenus::CQxCtlBarMenus(CQxMervaloEngine* engine, CQxCtlBarOperations* bar, CQxCtlBarMenuHost* host,
                               CQxCtlBarDocuments* documents, const Options& options)
    : CQxCtlBarMenus(static_cast<CQxBarEngine*>(nullptr), bar, host, documents, options) {
  m_own_engine = std::make_unique<CQxEngineForBar>(engine);
  m_engine = m_own_engine.get();
}

CQxCtlBarMenus::CQxCtlBarMenus(CQxBarEngine* engine, CQxCtlBarOperations* bar, CQxCtlBarMenuHost* host,
                               CQxCtlBarDocuments* documents, const Options& options)
    : m_engine(engine), m_bar(bar), m_host(host), m_documents(documents), m_options(options) {}

void CQxCtlBarMenus::Track(HMENU menu) {
  HWND owner = m_bar->GetSafeHwnd();
  // A supplied track_popup replaces the real popup and receives the finished menu and the bar's
  // window.
  if (m_options.track_popup) {
    m_options.track_popup(menu, owner);
    return;
  }
  POINT cursor = {};
  GetCursorPos(&cursor);
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, owner, nullptr);
}

void CQxCtlBarMenus::ShowAlternatives() {
  // While the popup is open its message loop can deliver the command again; a second call would
  // clear and refill the list behind the open menu.
  if (m_showing_alternatives) return;
  m_showing_alternatives = 1;
  m_alternatives.clear();
  HMENU popup = CreatePopupMenu();
  SetForegroundWindow(m_bar->GetSafeHwnd());
  // The wait comes before the fetch, so the menu shows what the engine has after the delay. This
  // thread handles no messages meanwhile.
  Sleep(m_options.alternatives_delay_ms);
  FillAlternativesMenu(popup);
  // The count is limited just as in the menu, so the engine is told of no more entries than are
  // shown. The selection is active only while the popup is up.
  m_engine->ActivateAlternativeSelection(std::min<unsigned long>(m_alternatives.size(), kQxMaxAlternatives));
  Track(popup);
  DestroyMenu(popup);
  m_engine->DeactivateAlternativeSelection();
  // With the bar brought to the foreground before, this empty message is the usual companion of
  // TrackPopupMenu: it makes the menu close properly when the user clicks elsewhere.
  PostMessageA(m_bar->GetSafeHwnd(), WM_NULL, 0, 0);
  m_showing_alternatives = 0;
}

void CQxCtlBarMenus::FillAlternativesMenu(HMENU menu) {
  m_engine->GetAlternatives(&m_alternatives);
  const unsigned long count = std::min<unsigned long>(m_alternatives.size(), kQxMaxAlternatives);
  for (unsigned long i = 0; i < count; ++i) {
    // The digit after the ampersand is the entry's key: index 0 gives 1, index 8 gives 9, and
    // index 9 is shown as 10 with 0 as its key.
    const std::string prefix = i < 9 ? "&" + std::to_string(i + 1) + " " : "1&0 ";
    const CQxString text = CQxString(prefix.c_str()) + m_alternatives[i];
    AppendMenuA(menu, MF_STRING, kQxFirstAlternativeId + i, text.GetText());
  }
}

void CQxCtlBarMenus::FillContextMenu(HMENU menu, std::vector<std::unique_ptr<QxOwnerDrawnItem>>* records) {
  m_contexts.clear();
  m_engine->GetContextNames(&m_contexts);
  const unsigned long count = std::min<unsigned long>(m_contexts.size(), kQxMaxContexts);
  for (unsigned long i = 0; i < count; ++i) {
    // With records the entries are owner-drawn with a bitmap; with null they are plain text, as in
    // the tray menu.
    if (records != nullptr) {
      AppendOwnerDrawn(menu, kQxFirstContextId + i, kQxSystemBitmap, m_contexts[i], records);
    } else {
      AppendMenuA(menu, MF_STRING, kQxFirstContextId + i, m_contexts[i].GetText());
    }
  }
}

void CQxCtlBarMenus::FillUserMenu(HMENU menu, std::vector<std::unique_ptr<QxOwnerDrawnItem>>* records,
                                  int skip_current) {
  m_users = CQxUserList();
  m_engine->GetAvailableUsers(&m_users);
  const CQxString current = CQxSystem().GetCurrentUser().GetName();
  const unsigned long count = std::min<unsigned long>(m_users.Length(), kQxMaxUsers);
  for (unsigned long i = 0; i < count; ++i) {
    const CQxUser& user = m_users.Get(i);
    // A skipped user still uses up its index, so the ids keep matching m_users: with three users
    // and the second one current, the menu holds the first id plus 0 and plus 2.
    if (skip_current && user.GetName() == current) continue;
    if (records != nullptr) {
      AppendOwnerDrawn(menu, kQxFirstUserId + i, kQxOtherUserBitmaps[SexIndex(user)], user.GetName(), records);
    } else {
      AppendMenuA(menu, MF_STRING, kQxFirstUserId + i, user.GetName().GetText());
    }
  }
}

void CQxCtlBarMenus::OnContext() {
  // Declared before the menu is made and freed after DestroyMenu, because the items are measured
  // and drawn from these records while Track runs.
  std::vector<std::unique_ptr<QxOwnerDrawnItem>> records;
  HMENU popup = CreatePopupMenu();
  FillContextMenu(popup, &records);
  Track(popup);
  DestroyMenu(popup);
}

void CQxCtlBarMenus::OnUser() {
  // With the settings dialog open, the button brings it to the front and shows no menu, so no
  // other user can be picked from here meanwhile.
  if (CQxUserSettingsDlg* dialog = m_documents != nullptr ? m_documents->GetOpenUserSettingsDlg() : nullptr) {
    SetForegroundWindow(dialog->GetSafeHwnd());
    return;
  }
  SetForegroundWindow(m_bar->GetSafeHwnd());
  const CQxUser user = CQxSystem().GetCurrentUser();
  std::vector<std::unique_ptr<QxOwnerDrawnItem>> records;
  HMENU popup = CreatePopupMenu();
  HMENU users = CreatePopupMenu();
  AppendOwnerDrawn(popup, kQxUserSettingsId, kQxOwnUserBitmaps[SexIndex(user)], user.GetName() + "'s Settings...",
                   &records);
  AppendOwnerDrawn(popup, kQxSystemSettingsId, kQxSystemBitmap, "System Properties...", &records);
  AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
  FillUserMenu(users, &records, 1);
  // An empty submenu is not attached, which happens when the current user is the only one;
  // DestroyMenus then destroys it separately.
  if (GetMenuItemCount(users) > 0) {
    AppendMenuA(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(users), "&Activate");
  }
  Track(popup);
  PostMessageA(m_bar->GetSafeHwnd(), WM_NULL, 0, 0);
  DestroyMenus(popup, {users});
}

LRESULT CQxCtlBarMenus::OnTaskbarNotify(LPARAM mouse_message) {
  HWND bar = m_bar->GetSafeHwnd();
  switch (mouse_message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      // The bar is disabled while a modal dialog has it as its owner; a beep then takes the place
      // of the menu.
      if (!IsWindowEnabled(bar)) {
        MessageBeep(0xFFFFFFFF);
        break;
      }
      HMENU main = CreatePopupMenu();
      HMENU alternatives = CreatePopupMenu();
      HMENU settings = CreatePopupMenu();
      HMENU users = CreatePopupMenu();
      HMENU contexts = CreatePopupMenu();
      // Set before Track, so that OnInitMenuPopup can recognise this submenu when it opens, and
      // cleared once the menus are destroyed, since Windows may give the same handle value to a
      // later menu.
      m_tray_alternatives = alternatives;
      BuildTrayMenu(main, alternatives, users, settings, contexts);
      SetForegroundWindow(bar);
      Track(main);
      DestroyMenus(main, {alternatives, settings, users, contexts});
      m_tray_alternatives = nullptr;
      break;
    }
    case WM_LBUTTONDBLCLK:
      if (!IsWindowEnabled(bar)) {
        MessageBeep(0xFFFFFFFF);
      } else if (m_bar->IsHidden()) {
        m_host->OnRestore();
      } else {
        SetForegroundWindow(bar);
      }
      break;
    default:
      break;
  }
  return 0;
}

void CQxCtlBarMenus::OnInitMenuPopup(HMENU menu) {
  // The null test matters, because m_tray_alternatives is null while no tray menu is up. For the
  // right submenu the old entries are deleted from position 0 until none is left, so opening it
  // again does not list them twice.
  if (menu == nullptr || menu != m_tray_alternatives) return;
  while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
  FillAlternativesMenu(menu);
  // Greyed and with id 0, the placeholder cannot be chosen, but the submenu still has something to
  // show.
  if (GetMenuItemCount(menu) == 0) AppendMenuA(menu, MF_STRING | kGreyed, 0, "(No Alternatives)");
}

// The four submenus have the same type, so the compiler would not notice a swapped pair: the order
// is alternatives, users, settings, contexts. Those that are not attached remain the caller's to
// destroy.
int CQxCtlBarMenus::BuildTrayMenu(HMENU main, HMENU alternatives, HMENU users, HMENU settings, HMENU contexts) {
  const unsigned long mode = m_host->GetMode();
  const bool dest = m_engine->IsDestinationActive() != 0;
  const auto can = [this](unsigned long activity) { return m_engine->Can(activity) != 0; };
  if (mode != 5) {
    AppendMenuA(main, MF_STRING, ID_BAR_MICROPHONE, mode == 1 ? "&Microphone On" : "&Microphone Off");
    AppendMenuA(main, MF_SEPARATOR, 0, nullptr);
  }
  if (dest) {
    // The mode decides both wording and greying. In mode 6 dictation can be stopped or aborted and
    // playing is greyed; in mode 5 starting dictation is greyed and the last item stops playing.
    if (mode == 6) {
      AppendMenuA(main, MF_STRING, ID_BAR_DICTATION, "Stop &Dictation");
      AppendMenuA(main, MF_STRING, ID_BAR_ABORT, "Abo&rt Recognition");
      AppendMenuA(main, MF_STRING | kGreyed, ID_BAR_PLAY, "Start Playi&ng");
    } else {
      AppendMenuA(main, MF_STRING | GreyedUnless(mode != 5), ID_BAR_DICTATION, "Start &Dictating");
      AppendMenuA(main, MF_STRING | kGreyed, ID_BAR_ABORT, "Abo&rt Recognition");
      AppendMenuA(main, MF_STRING, ID_BAR_PLAY, mode == 5 ? "Stop Playi&ng" : "Start Playi&ng");
    }
    AppendMenuA(main, MF_SEPARATOR, 0, nullptr);
  }
  AppendMenuA(main, MF_STRING, ID_BAR_SLEEPING, mode == 3 ? "Wake U&p" : "Go To Slee&p");
  AppendMenuA(main, MF_STRING, ID_BAR_SPELLING, mode == 4 ? "Stop &Spelling" : "Start &Spelling");
  AppendMenuA(main, MF_SEPARATOR, 0, nullptr);
  if (dest) {
    // Two separate questions: can(1) enables the item and can(5) picks its wording. With can(1)
    // true and can(5) false it is an enabled "Start Forwarding".
    AppendMenuA(main, MF_STRING | GreyedUnless(can(1)), ID_BAR_FAST_FORWARD, can(5) ? "Stop &Forwarding" : "Start &Forwarding");
    AppendMenuA(main, MF_STRING | GreyedUnless(can(2)), ID_BAR_FAST_REWIND, can(6) ? "Stop Re&winding" : "Start Re&winding");
    AppendMenuA(main, MF_SEPARATOR, 0, nullptr);
    const unsigned long state = m_engine->GetState();
    const UINT files = GreyedUnless(state == 0 || state == 1);
    AppendMenuA(main, MF_STRING | files, ID_BAR_OPEN, "Op&en");
    AppendMenuA(main, MF_STRING | files, ID_BAR_SAVE, "Sa&ve");
    AppendMenuA(main, MF_SEPARATOR, 0, nullptr);
    // Attached while still empty; OnInitMenuPopup fills it on opening. The contexts below are
    // filled at once.
    AppendMenuA(main, MF_POPUP | GreyedUnless(can(15)), reinterpret_cast<UINT_PTR>(alternatives), "&Alternatives");
    AppendMenuA(main, MF_STRING | GreyedUnless(can(13)), ID_BAR_ADAPT, "Adap&t");
    FillContextMenu(contexts, nullptr);
    AppendMenuA(main, MF_POPUP | GreyedUnless(can(13)), reinterpret_cast<UINT_PTR>(contexts), "Conte&xts");
    AppendMenuA(main, MF_SEPARATOR, 0, nullptr);
  }
  const CQxString user_settings = CQxSystem().GetCurrentUser().GetName() + "'s &Settings...";
  const CQxUserSettingsDlg* dialog = m_documents != nullptr ? m_documents->GetOpenUserSettingsDlg() : nullptr;
  if (dialog != nullptr) {
    // With the dialog open, only the item for its own mode is offered, as the other would do
    // nothing. The users submenu then stays empty and is not attached.
    if (dialog->GetMode() == 0) AppendMenuA(settings, MF_STRING, kQxUserSettingsId, user_settings.GetText());
    if (dialog->GetMode() == 1) AppendMenuA(settings, MF_STRING, kQxSystemSettingsId, "System Settings...");
  } else {
    AppendMenuA(settings, MF_STRING, kQxUserSettingsId, user_settings.GetText());
    AppendMenuA(settings, MF_STRING, kQxSystemSettingsId, "System Settings...");
    FillUserMenu(users, nullptr, 1);
  }
  AppendMenuA(main, MF_POPUP, reinterpret_cast<UINT_PTR>(settings), "Sett&ings");
  if (dialog == nullptr && GetMenuItemCount(users) > 0) {
    AppendMenuA(main, MF_POPUP, reinterpret_cast<UINT_PTR>(users), "&Activate");
  }
  AppendMenuA(main, MF_STRING, ID_BAR_WHAT_CAN_I_SAY, "What Can I Sa&y");
  AppendMenuA(main, MF_STRING, ID_BAR_HELP_TOPICS, "He&lp");
  AppendMenuA(main, MF_STRING, ID_BAR_ABOUT, "Abo&ut Quillora");
  AppendMenuA(main, MF_SEPARATOR, 0, nullptr);
  // A visible docked bar gets neither item: hiding is offered only while it floats.
  if (m_bar->IsHidden()) {
    AppendMenuA(main, MF_STRING, ID_BAR_RESTORE, "Rest&ore");
  } else if (m_host->IsFloating()) {
    AppendMenuA(main, MF_STRING, ID_BAR_HIDE, "&Hide");
  }
  AppendMenuA(main, MF_STRING, ID_BAR_CLOSE, "&Close");
  return 1;
}

void CQxCtlBarMenus::OnSelectAlternative(UINT id) {
  const unsigned long index = id - kQxFirstAlternativeId;
  // The subtraction is unsigned, so an id below the first would wrap to a huge index; the first
  // test catches it. The list may be shorter than the id range: the first id plus 3 needs at least
  // four alternatives.
  if (id < kQxFirstAlternativeId || index >= kQxMaxAlternatives || index >= m_alternatives.size()) return;
  m_engine->SelectAlternative(m_alternatives[index]);
}

void CQxCtlBarMenus::OnSelectContext(UINT id) {
  const unsigned long index = id - kQxFirstContextId;
  if (id < kQxFirstContextId || index >= kQxMaxContexts || index >= m_contexts.size()) return;
  // A copy, because the warning runs a message loop in which another menu could refill m_contexts
  // before the name is used.
  const CQxString name = m_contexts[index];
  if (MvCommon::GetWarningBeforeChangingContext(1, 1)) {
    CBorrowedWnd bar(m_bar->GetSafeHwnd());
    CQxWarningDlg warning("Change Context", MvCommon::SetWarningBeforeChangingContext, &bar);
    // Any answer but 1 keeps the current context.
    if (warning.DoModal() != 1) return;
  }
  m_engine->SetContext(name);
}

void CQxCtlBarMenus::OnSelectUser(UINT id) {
  const unsigned long index = id - kQxFirstUserId;
  if (id < kQxFirstUserId || index >= kQxMaxUsers || index >= m_users.Length()) return;
  const CQxUser user = m_users.Get(index);
  m_engine->SetCurrentUser(user);
}

void CQxCtlBarMenus::MeasureItem(MEASUREITEMSTRUCT* measure, HMODULE module) {
  const auto* item = reinterpret_cast<const QxOwnerDrawnItem*>(measure->itemData);
  if (item == nullptr) return;
  HDC screen = GetDC(nullptr);
  // Measuring comes with no device context, so the text is sized in a memory one with the default
  // GUI font.
  HDC memory = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old_font = SelectObject(memory, GetStockObject(DEFAULT_GUI_FONT));
  SIZE text = {0, 0};
  GetTextExtentPoint32A(memory, item->text.GetText(), static_cast<int>(item->text.Length()), &text);
  SelectObject(memory, old_font);
  DeleteDC(memory);
  const LoadedBitmap bitmap(module, item->bitmap_id);
  // The 8 pixels are the text's offset in DrawItem, and the 2 leave one above and one below the
  // picture. A 16 by 16 bitmap with text 80 wide gives 104 by 18.
  measure->itemWidth = static_cast<UINT>(bitmap.Size().cx + text.cx + 8);
  measure->itemHeight = static_cast<UINT>(bitmap.Size().cy + 2);
}

void CQxCtlBarMenus::DrawItem(const DRAWITEMSTRUCT& draw, HMODULE module) {
  const auto* item = reinterpret_cast<const QxOwnerDrawnItem*>(draw.itemData);
  if (item == nullptr) return;
  const bool selected = (draw.itemState & ODS_SELECTED) != 0;
  HDC dc = draw.hDC;
  // The device context belongs to the menu, so its colours, brush and pen are kept and put back at
  // the end.
  const COLORREF old_background = SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  const COLORREF old_text = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  HGDIOBJ old_brush = SelectObject(dc, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  const RECT& place = draw.rcItem;
  // Pen and brush have the same colour, so this clears the whole item without a visible border.
  Rectangle(dc, place.left, place.top, place.right, place.bottom);
  const LoadedBitmap bitmap(module, item->bitmap_id);
  if (bitmap.Get() != nullptr) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old_bitmap = SelectObject(source, bitmap.Get());
    BitBlt(dc, place.left + 3, place.top + 1, bitmap.Size().cx, bitmap.Size().cy, source, 0, 0, SRCCOPY);
    SelectObject(source, old_bitmap);
    DeleteDC(source);
  }
  // For a bitmap 16 wide the text starts 24 from the left edge; without a bitmap, 8.
  RECT text = {place.left + bitmap.Size().cx + 8, place.top + 4, place.right, place.bottom};
  DrawTextA(dc, item->text.GetText(), -1, &text, DT_SINGLELINE);
  // The pen must be out of the device context before it is deleted. The brush is only put back,
  // not deleted, as GetSysColorBrush returns one that the system owns.
  SelectObject(dc, old_pen);
  DeleteObject(pen);
  SelectObject(dc, old_brush);
  SetTextColor(dc, old_text);
  SetBkColor(dc, old_background);
}
