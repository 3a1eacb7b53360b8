/*
 * Keeps a toolbar whose set of buttons the user changes through a right-click menu. The
 * constructor turns the stored settings into a list of command ids, and Create makes the window,
 * adds the image strip and builds the buttons from that list. From then on the control itself
 * holds the current buttons: menu commands insert and delete there, and StoreButtons reads them
 * back from it when the window goes. ControlProc ties this together, because the toolbar window
 * owns the menu and so receives its measure, draw and command messages.
 */
#include "frontend/app/tool_bar.h"

#include "frontend/app/mervalo_resources.h"
#include "frontend/app/mv_common.h"
#include "clients/dictalink/mv_tracer.h"

namespace {
// A check button stays down until it is clicked again; a push button springs back.
constexpr BYTE kCheck = TBSTYLE_CHECK;
constexpr BYTE kPush = TBSTYLE_BUTTON;
constexpr int kFrameWidth = 23;
constexpr int kFrameHeight = 21;
constexpr int kImageSize = 16;
}  // namespace

// ImageOf counts on this order: the Microphone entries start at 2 and the Settings entries at 11.
// Entries of one command must stay next to each other, because BuildCustomiseMenu recognises a
// repeat only by the entry just before it.
const CQxToolBar::CatalogueEntry CQxToolBar::kCatalogue[kCatalogueSize] = {
    {ID_BAR_DICTATION, kCheck},    {ID_BAR_PLAY, kCheck},         {ID_BAR_MICROPHONE, kCheck},
    {ID_BAR_MICROPHONE, kCheck},   {ID_BAR_MICROPHONE, kCheck},   {ID_BAR_MICROPHONE, kCheck},
    {ID_BAR_OPEN, kPush},          {ID_BAR_SAVE, kPush},          {ID_BAR_ALTERNATIVES, kPush},
    {ID_BAR_CONTEXT, kPush},       {ID_BAR_ADAPT, kPush},         {ID_BAR_SETTINGS, kPush},
    {ID_BAR_SETTINGS, kPush},      {ID_BAR_FAST_FORWARD, kCheck}, {ID_BAR_FAST_REWIND, kCheck},
    {ID_BAR_ABORT, kPush},         {ID_BAR_HELP, kPush},          {ID_BAR_SLEEPING, kCheck},
    {ID_BAR_SPELLING, kCheck},
};

// An id of 0 stands for a separator, here and in the stored list.
const std::vector<WORD>& CQxToolBar::DefaultLayout() {
  static const std::vector<WORD> layout = {ID_BAR_MICROPHONE, 0, ID_BAR_DICTATION, ID_BAR_PLAY, 0,
                                           ID_BAR_OPEN, ID_BAR_SAVE, 0, ID_BAR_ALTERNATIVES, ID_BAR_ADAPT,
                                           0, ID_BAR_SETTINGS, 0, ID_BAR_HELP};
  return layout;
}

CQxToolBar::CQxToolBar() {
  CQxMvTracer trace("CQxToolBar::CQxToolBar");
  const long length = MvCommon::GetToolbarLength(0, 0);
  if (length == 0) {
    m_button_ids = DefaultLayout();
    MvCommon::SetToolbarLength(static_cast<long>(m_button_ids.size()));
    MvCommon::SetToolbarButtons(m_button_ids.data(), static_cast<unsigned long>(m_button_ids.size() * sizeof(WORD)));
  } else {
    // The count comes from what is stored, never from the length alone: the value may be shorter.
    WORD stored[kMaxStoredButtons];
    // Goes in as the buffer's size in bytes and comes back as the size of what was read.
    unsigned long bytes = sizeof(stored);
    const bool read = MvCommon::GetToolbarButtons(stored, &bytes, 0) != 0;
    const unsigned long held = read ? bytes / sizeof(WORD) : 0;
    // The smaller of the two counts wins: a length of 14 with 20 bytes stored means 10 ids held,
    // so 10 are used. A negative length is turned away below.
    const unsigned long count = length > 0 && static_cast<unsigned long>(length) < held ? length : held;
    if (length < 0 || count == 0) {
      trace.Log(CQxMvTracer::kErrors, "stored toolbar (length %ld, %lu entries) unusable; default layout", length,
                held);
      m_button_ids = DefaultLayout();
    } else {
      if (static_cast<unsigned long>(length) != count)
        trace.Log(CQxMvTracer::kErrors, "stored toolbar length %ld, but %lu entries stored", length, held);
      m_button_ids.assign(stored, stored + count);
    }
  }
  m_highlight_text_colour = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  m_highlight_colour = ::GetSysColor(COLOR_HIGHLIGHT);
  // Pen and brush of each pair share one colour, so the rectangle OnDrawItem paints behind a menu
  // item shows no border.
  m_highlight_pen.CreatePen(PS_SOLID, 1, m_highlight_colour);
  m_highlight_brush.CreateSolidBrush(m_highlight_colour);
  m_menu_colour = ::GetSysColor(COLOR_MENU);
  m_menu_text_colour = ::GetSysColor(COLOR_WINDOWTEXT);
  m_menu_pen.CreatePen(PS_SOLID, 1, m_menu_colour);
  m_menu_brush.CreateSolidBrush(m_menu_colour);
}

CQxToolBar::~CQxToolBar() {
  CQxMvTracer trace("CQxToolBar::~CQxToolBar");
  // The buttons are asked from the control by message, so this must come before the window is
  // destroyed.
  if (m_hWnd) StoreButtons();
  Unsubclass();
  DestroyWindow();
}

// Reads the control and not m_button_ids, which inserting and deleting leave unchanged. Separators
// carry command 0 and are stored as such. A toolbar without buttons stores length 0, which the
// constructor takes for a first run.
void CQxToolBar::StoreButtons() {
  const int count = ButtonCount();
  std::vector<WORD> ids;
  for (int i = 0; i < count; ++i) {
    TBBUTTON button{};
    if (SendMessage(TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button)))
      ids.push_back(static_cast<WORD>(button.idCommand));
  }
  MvCommon::SetToolbarLength(static_cast<long>(ids.size()));
  MvCommon::SetToolbarButtons(ids.data(), static_cast<unsigned long>(ids.size() * sizeof(WORD)));
}

int CQxToolBar::Create(CWnd* parent, UINT id, int settings_image_flag) {
  CQxMvTracer trace("CQxToolBar::Create");
  const DWORD style = WS_CHILD | TBSTYLE_TOOLTIPS | TBSTYLE_WRAPABLE | CCS_NODIVIDER | CCS_ADJUSTABLE |
                      CCS_NORESIZE | CCS_TOP;
  if (!CToolBarCtrl::Create(style, RECT{0, 0, 200, 22}, parent ? parent->GetSafeHwnd() : nullptr, id)) return 0;
  // Must be set before AddButtons, which reaches ImageOf and so chooses the Settings image by this
  // flag.
  m_settings_image_flag = settings_image_flag;
  const HDC screen = ::GetDC(nullptr);
  const int colours = ::GetDeviceCaps(screen, NUMCOLORS);
  ::ReleaseDC(nullptr, screen);
  // NUMCOLORS is -1 on a screen with more than 8 bits per pixel; such a screen gets the 256-colour
  // strip, others the 16-colour one.
  m_strip_bitmap = colours < 0 ? IDB_BUTTONS_256 : IDB_BUTTONS_16;
  TBADDBITMAP strip{::GetModuleHandleA(nullptr), m_strip_bitmap};
  // The strip is the first bitmap added, so its images count from 0 and match the catalogue
  // positions used as button images.
  if (SendMessage(TB_ADDBITMAP, kCatalogueSize, reinterpret_cast<LPARAM>(&strip)) == -1) {
    trace.Log(CQxMvTracer::kErrors, "button strip %u cannot be added", m_strip_bitmap);
    return 0;
  }
  AddButtons();
  return 1;
}

// Finds the first entry of the command and steps on from there for the two commands with several
// images. Microphone state 3 gives 2 + 3 = 5; Settings gives 11, or 12 when the flag is 0.
int CQxToolBar::ImageOf(UINT id) const {
  for (int i = 0; i < kCatalogueSize; ++i) {
    if (kCatalogue[i].command != id) continue;
    if (id == ID_BAR_SETTINGS && m_settings_image_flag == 0) return i + 1;
    if (id == ID_BAR_MICROPHONE) return i + m_microphone_state;
    return i;
  }
  return -1;
}

// Id 0 and any id outside the catalogue become a separator with command 0, so an unknown stored id
// is written back as 0 the next time the buttons are stored.
TBBUTTON CQxToolBar::ButtonFor(UINT id) const {
  TBBUTTON button{};
  const int image = id == 0 ? -1 : ImageOf(id);
  if (image < 0) {
    button.fsStyle = TBSTYLE_SEP;
    return button;
  }
  button.iBitmap = image;
  button.idCommand = static_cast<int>(id);
  button.fsState = TBSTATE_ENABLED;
  // Repeated entries of a command have the same style, so it does not matter that the last match
  // wins.
  for (const CatalogueEntry& entry : kCatalogue)
    if (entry.command == id) button.fsStyle = entry.style;
  return button;
}

void CQxToolBar::AddButtons() {
  std::vector<TBBUTTON> buttons;
  for (WORD id : m_button_ids) buttons.push_back(ButtonFor(id));
  SendMessage(TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
  SendMessage(TB_AUTOSIZE);
}

int CQxToolBar::ButtonCount() { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }

void CQxToolBar::EnableButton(UINT id, BOOL enable) { SendMessage(TB_ENABLEBUTTON, id, MAKELONG(enable, 0)); }

void CQxToolBar::CheckButton(UINT id, BOOL check) { SendMessage(TB_CHECKBUTTON, id, MAKELONG(check, 0)); }

void CQxToolBar::SetButtonState(UINT id, int pressed, BOOL enabled) {
  // Straight to the control's procedure: a sent message passes every hook of the system first, which
  // costs more than the toolbar's own work, and no other program has a use for these.
  const LRESULT current = Default(TB_GETSTATE, id, 0);
  // The toolbar has no button with this id.
  if (current == -1) return;
  BYTE state = static_cast<BYTE>(current);
  // A negative pressed leaves the check as it is: a checked, enabled button (1 + 4 = 5) that is
  // only disabled ends as 1, still checked.
  if (pressed >= 0) state = static_cast<BYTE>(pressed ? state | TBSTATE_CHECKED : state & ~TBSTATE_CHECKED);
  // Disabling releases a button held down, as TB_ENABLEBUTTON does.
  state = static_cast<BYTE>(enabled ? state | TBSTATE_ENABLED : state & ~(TBSTATE_ENABLED | TBSTATE_PRESSED));
  if (state != static_cast<BYTE>(current)) Default(TB_SETSTATE, id, MAKELONG(state, 0));
}

// Commands with several entries get the message several times, to the same effect.
void CQxToolBar::EnableAllButtons(BOOL enable) {
  for (const CatalogueEntry& entry : kCatalogue) EnableButton(entry.command, enable);
}

void CQxToolBar::SetSettingsImage(int flag) {
  m_settings_image_flag = flag;
  SendMessage(TB_CHANGEBITMAP, ID_BAR_SETTINGS, MAKELPARAM(ImageOf(ID_BAR_SETTINGS), 0));
}

// The state is not checked against its range here: 4 would give image 6, which belongs to Open.
void CQxToolBar::SetMicrophoneState(int state) {
  if (state == m_microphone_state) return;
  m_microphone_state = state;
  SendMessage(TB_CHANGEBITMAP, ID_BAR_MICROPHONE, MAKELPARAM(ImageOf(ID_BAR_MICROPHONE), 0));
}

// TB_GETITEMRECT takes a button's position, so the command is translated first. The rectangle is
// in the toolbar's client coordinates and stays untouched when 0 is returned.
int CQxToolBar::GetButtonRect(UINT id, RECT* rect) {
  const LRESULT index = SendMessage(TB_COMMANDTOINDEX, id);
  if (index == -1) return 0;
  SendMessage(TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(rect));
  return 1;
}

// Tidies the separators first and measures afterwards, so the extent fits the buttons that remain.
// Calling it can therefore change the toolbar and, later, the stored list.
void CQxToolBar::CalcSize(SIZE* size, BOOL horizontal) {
  *size = SIZE{0, 0};
  const auto is_separator = [this](int index) {
    TBBUTTON button{};
    return SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button)) && (button.fsStyle & TBSTYLE_SEP);
  };
  if (ButtonCount() == 0) {
    TBBUTTON separator = ButtonFor(0);
    SendMessage(TB_INSERTBUTTONA, 0, reinterpret_cast<LPARAM>(&separator));
  }
  bool deleted = false;
  // The last remaining button is kept even if it is a separator, so the toolbar never becomes
  // empty here.
  while (ButtonCount() > 1 && is_separator(0)) {
    SendMessage(TB_DELETEBUTTON, 0);
    deleted = true;
  }
  // Going backwards keeps the positions still to be looked at valid after a deletion. With A, 0,
  // 0, 0, B the separators at 3 and then 2 go, leaving A, 0, B. A single separator at the end
  // stays.
  for (int i = ButtonCount() - 1; i >= 1; --i) {
    if (is_separator(i) && is_separator(i - 1)) {
      SendMessage(TB_DELETEBUTTON, i);
      deleted = true;
    }
  }
  if (deleted) {
    SendMessage(TB_AUTOSIZE);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  bool first = true;
  const int count = ButtonCount();
  for (int i = 0; i < count; ++i) {
    RECT rect{};
    if (!SendMessage(TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rect))) continue;
    const long width = rect.right - rect.left, height = rect.bottom - rect.top;
    const bool separator = is_separator(i);
    // Lengths add up along the bar, and the first measured button gives the other dimension. With
    // buttons of 23 by 22 around a separator 8 wide, a row is 23 + 8 + 23 = 54 by 22; in a column
    // the separator counts 5, giving 23 by 22 + 5 + 22 = 49.
    if (horizontal) {
      size->cx += width;
      if (first) size->cy += height;
    } else {
      size->cy += separator ? 5 : height;
      if (first) size->cx += separator ? height : width;
    }
    first = false;
  }
}

CQxString CQxToolBar::TextOf(UINT id) const {
  char text[128] = {};
  const int length = ::LoadStringA(::GetModuleHandleA(nullptr), id ? id : IDS_SEPARATOR, text, sizeof(text));
  return CQxString(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// The insert submenu offers the commands that have no button yet, plus a separator, which may be
// added any number of times. Each item's id carries the catalogue position and its item data the
// command, which the measure and draw handlers use to find text and image.
HMENU CQxToolBar::BuildCustomiseMenu(POINT point) {
  CQxMvTracer trace("CQxToolBar::BuildCustomiseMenu");
  const HMENU menu = ::CreatePopupMenu();
  const HMENU insert = ::CreatePopupMenu();
  for (int i = 0; i < kCatalogueSize; ++i) {
    const UINT command = kCatalogue[i].command;
    if (i > 0 && kCatalogue[i - 1].command == command) continue;
    if (SendMessage(TB_COMMANDTOINDEX, command) != -1) continue;
    ::AppendMenuA(insert, MF_OWNERDRAW, kInsertFirst + i,
                  reinterpret_cast<const char*>(static_cast<UINT_PTR>(command)));
  }
  ::AppendMenuA(insert, MF_OWNERDRAW, kInsertSeparator, nullptr);
  ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(insert), "&Insert Button");

  const int count = ButtonCount();
  if (count > 1) {
    int found = -1;
    RECT rect{};
    for (int i = 0; i < count && found < 0; ++i) {
      if (SendMessage(TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rect)) && ::PtInRect(&rect, point)) found = i;
    }
    if (found >= 0) {
      ::AppendMenuA(menu, MF_STRING, kDeleteFirst + found, "&Delete Button");
      // A click in the right half inserts after the button, one in the left half before it. For
      // button 2 from x 50 to 73, a click at 65 gives 15 > 8 and so position 3. The position stays
      // in the member until OnCommand uses it.
      m_insert_position = found + (point.x - rect.left > rect.right - point.x ? 1 : 0);
    } else {
      // A click beside the buttons appends at the end.
      m_insert_position = count;
    }
  }
  ::AppendMenuA(menu, MF_STRING, kReset, "&Reset Toolbar");
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  // The items of the bar's own menu are copied one by one, since the loaded menu is destroyed
  // again below.
  if (const HMENU bar_menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_BAR_MENU))) {
    const HMENU first = ::GetSubMenu(bar_menu, 0);
    const int items = first ? ::GetMenuItemCount(first) : 0;
    for (int i = 0; i < items; ++i) {
      char text[128] = {};
      MENUITEMINFOA info{};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STRING;
      info.dwTypeData = text;
      // Set afresh for each item, because the call overwrites it with the length of the text.
      info.cch = sizeof(text);
      if (!::GetMenuItemInfoA(first, i, TRUE, &info)) continue;
      if (info.fType & MFT_SEPARATOR)
        ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      else
        ::AppendMenuA(menu, MF_STRING, info.wID, text);
    }
    ::DestroyMenu(bar_menu);
  }
  return menu;
}

void CQxToolBar::OnCommand(UINT id) {
  CQxMvTracer trace("CQxToolBar::OnCommand");
  if (id >= kInsertFirst && id <= kInsertLast) {
    const UINT position = id - kInsertFirst;
    // The catalogue ends at 18 and 19 stands for the separator; anything further names nothing.
    if (position > kInsertSeparator - kInsertFirst) {
      trace.Log(CQxMvTracer::kErrors, "insert command %u names no catalogue entry", id);
    } else {
      // The separator's position, 19, lies one past the catalogue, so it is sorted out before the
      // array is read.
      TBBUTTON button = ButtonFor(id == kInsertSeparator ? 0 : kCatalogue[position].command);
      SendMessage(TB_INSERTBUTTONA, m_insert_position, reinterpret_cast<LPARAM>(&button));
    }
  } else if (id >= kDeleteFirst && id <= kDeleteLast) {
    SendMessage(TB_DELETEBUTTON, id - kDeleteFirst);
  } else if (id == kReset) {
    while (ButtonCount() > 0) SendMessage(TB_DELETEBUTTON, 0);
    // AddButtons builds from m_button_ids, so the list is replaced first. The settings are not
    // written here; that happens when the window goes.
    m_button_ids = DefaultLayout();
    AddButtons();
  }
  // Runs for every command that arrives here, including ids outside the ranges above. An empty
  // handler must not be called, as std::function would throw.
  if (m_customised) m_customised();
}

void CQxToolBar::OnMeasureItem(MEASUREITEMSTRUCT* item) {
  const CQxString text = TextOf(static_cast<UINT>(item->itemData));
  const HDC dc = ::GetDC(m_hWnd);
  const HGDIOBJ previous = ::SelectObject(dc, ::GetStockObject(SYSTEM_FONT));
  SIZE extent{};
  ::GetTextExtentPoint32A(dc, text.GetText(), static_cast<int>(text.Length()), &extent);
  ::SelectObject(dc, previous);
  ::ReleaseDC(m_hWnd, dc);
  // Room for the button frame, the gaps and the text: a text 60 pixels wide asks for 60 + 23 + 9 =
  // 92.
  item->itemWidth = extent.cx + kFrameWidth + 9;
  item->itemHeight = kFrameHeight + 2;
}

void CQxToolBar::OnDrawItem(const DRAWITEMSTRUCT* item) {
  const HDC dc = item->hDC;
  const bool selected = item->itemState & ODS_SELECTED;
  const HGDIOBJ old_pen = ::SelectObject(dc, selected ? static_cast<HPEN>(m_highlight_pen) : m_menu_pen);
  const HGDIOBJ old_brush = ::SelectObject(dc, selected ? static_cast<HBRUSH>(m_highlight_brush) : m_menu_brush);
  const RECT& r = item->rcItem;
  ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
  ::SetTextColor(dc, selected ? m_highlight_text_colour : m_menu_text_colour);
  ::SetBkColor(dc, selected ? m_highlight_colour : m_menu_colour);
  // A separator has command 0 and gets only its text, without a picture.
  const UINT command = static_cast<UINT>(item->itemData);
  if (command) {
    const HDC memory = ::CreateCompatibleDC(dc);
    CBitmap frame, strip;
    frame.LoadBitmap(IDB_BUTTON_FRAME);
    strip.LoadBitmap(m_strip_bitmap ? m_strip_bitmap : IDB_BUTTONS_16);
    // The context's original bitmap is kept and selected back at the end, since a bitmap cannot be
    // deleted while it is selected. The button image is drawn 3 pixels inside the frame; image 7
    // starts at x 7 * 16 = 112 of the strip.
    const HGDIOBJ old_bitmap = ::SelectObject(memory, frame);
    ::BitBlt(dc, r.left + 3, r.top + 1, kFrameWidth, kFrameHeight, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, strip);
    ::BitBlt(dc, r.left + 6, r.top + 4, kImageSize, kImageSize, memory, ImageOf(command) * kImageSize, 0, SRCCOPY);
    ::SelectObject(memory, old_bitmap);
    ::DeleteDC(memory);
  }
  const CQxString text = TextOf(command);
  ::SetBkMode(dc, TRANSPARENT);
  ::TextOutA(dc, r.left + kFrameWidth + 12, r.top + 4, text.GetText(), static_cast<int>(text.Length()));
  ::SelectObject(dc, old_pen);
  ::SelectObject(dc, old_brush);
}

LRESULT CQxToolBar::ControlProc(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_RBUTTONDOWN: {
      // The casts to short keep the sign of the coordinates. The menu is built with client
      // coordinates, and only then is the point converted for showing it.
      POINT point{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
      const HMENU menu = BuildCustomiseMenu(point);
      ::ClientToScreen(m_hWnd, &point);
      ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
      ::DestroyMenu(menu);
      return Default(message, w, l);
    }
    case WM_MEASUREITEM:
      // Only menu items are handled here; other owner-drawn controls go to the default.
      if (reinterpret_cast<MEASUREITEMSTRUCT*>(l)->CtlType == ODT_MENU) {
        OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(l));
        return TRUE;
      }
      return Default(message, w, l);
    case WM_DRAWITEM:
      if (reinterpret_cast<const DRAWITEMSTRUCT*>(l)->CtlType == ODT_MENU) {
        OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(l));
        return TRUE;
      }
      return Default(message, w, l);
    // Swallowed because a toolbar with CCS_ADJUSTABLE opens its own customise dialog on a double
    // click.
    case WM_LBUTTONDBLCLK: return 0;
    case WM_DESTROY:
      // Comes before the default handling, while the control still has its buttons to read.
      StoreButtons();
      return Default(message, w, l);
    case WM_COMMAND:
      OnCommand(LOWORD(w));
      return Default(message, w, l);
    default: return Default(message, w, l);
  }
}
