/*
 * Keeps a list of topics and shows it as lines in a list box that fills a small tool window. The
 * topics are the only source: AddTopic, RemoveTopic and ShowGroup change them, then FillList
 * rebuilds the whole control from GetLines. Topics may be changed before Create and after the
 * window is gone, when there is no list box and only the stored topics change. The owner is told
 * of the window at the end of Create and again from OnDestroy.
 */
#include "platform/hintara/wcis_dlg.h"

#include <algorithm>

namespace {

// In pixels, the margin counted from the work area's top left corner: a work area starting at 0,0
// gives a first rectangle from 40,40 to 300,400.
constexpr int kFloatingWidth = 260, kFloatingHeight = 360, kFloatingMargin = 40;
constexpr const char* kPhraseIndent = "    ";

RECT WorkArea() {
  RECT area{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

}  // namespace

bool CQxWCISDlg::RegisterWindowClass() {
  // The static runs its initializer once, so a failure is kept too and later calls return false
  // without trying again.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &StaticWindowProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    // Windows takes a system colour index plus one in place of a brush here, so that colour 0
    // differs from no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = CQxWCISDlg::kWindowClass;
    return ::RegisterClassA(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

CQxWCISDlg::CQxWCISDlg(HWND parent) : m_parent(parent) {}

// Done here because virtual calls reach this class's OnDestroy only while its own destructor runs,
// not from the base class's.
CQxWCISDlg::~CQxWCISDlg() { DestroyWindow(); }

BOOL CQxWCISDlg::Create(HWND parent) {
  // m_made is never reset, so an object whose window was closed cannot make another. A failed
  // CreateEx leaves it false, and Create may be called again.
  if (m_made || !RegisterWindowClass()) return FALSE;
  m_owner = parent ? parent : m_parent;
  const RECT area = WorkArea();
  m_floating = RECT{area.left + kFloatingMargin, area.top + kFloatingMargin,
                    area.left + kFloatingMargin + kFloatingWidth, area.top + kFloatingMargin + kFloatingHeight};
  if (!CreateEx(WS_EX_TOOLWINDOW, kWindowClass, kTitle,
                WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN, m_floating, m_owner))
    return FALSE;
  m_made = true;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // Without LBS_NOINTEGRALHEIGHT the box would shrink to a whole number of lines and leave a strip
  // uncovered. LBS_SORT is left out because the order of the lines carries the grouping.
  m_list = ::CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0,
                             client.right, client.bottom, m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), ::GetModuleHandleA(nullptr),
                             nullptr);
  // Shows the topics that were added before there was a list box.
  FillList();
  ShowWindow(SW_SHOWNOACTIVATE);
  Announce(1);
  return TRUE;
}

void CQxWCISDlg::Announce(LPARAM made) {
  static const UINT message = ::RegisterWindowMessageA(kInterfaceOwnerMessage);
  if (m_owner && message) ::SendMessageA(m_owner, message, reinterpret_cast<WPARAM>(m_hWnd), made);
}

void CQxWCISDlg::AddTopic(const CQxString& title, const CQxString& group,
                          const CQxChunkValueList<CQxString>& phrases) {
  // The group alone identifies a topic. One found again keeps its place and its folded state; only
  // title and phrases are replaced.
  auto found = std::find_if(m_topics.begin(), m_topics.end(), [&](const Topic& t) { return t.group == group; });
  Topic& topic = found != m_topics.end() ? *found : m_topics.emplace_back();
  topic.title = title;
  topic.group = group;
  topic.phrases.clear();
  for (unsigned long i = 0; i < phrases.Length(); ++i) topic.phrases.push_back(phrases[static_cast<long>(i)]);
  FillList();
}

void CQxWCISDlg::RemoveTopic(const CQxString& group) {
  std::erase_if(m_topics, [&](const Topic& t) { return t.group == group; });
  FillList();
}

void CQxWCISDlg::ShowGroup(const CQxString& name, unsigned long show) {
  for (Topic& topic : m_topics)
    if (topic.group == name || topic.title == name) topic.shown = show != 0;
  FillList();
}

void CQxWCISDlg::SetState(int state) {
  if (!m_hWnd || (state != kDockLeft && state != kDockRight && state != kFloating)) return;
  RECT now{};
  ::GetWindowRect(m_hWnd, &now);
  // Taken only when leaving the floating state, since a docked window's rectangle would overwrite
  // the place to return to. It also picks up where the user moved the window.
  if (m_state == kFloating) m_floating = now;
  const RECT area = WorkArea();
  const long width = now.right - now.left;
  RECT place = m_floating;
  if (state == kDockLeft) place = RECT{area.left, area.top, area.left + width, area.bottom};
  if (state == kDockRight) place = RECT{area.right - width, area.top, area.right, area.bottom};
  m_state = state;
  ::SetWindowPos(m_hWnd, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<CQxString> CQxWCISDlg::GetLines() const {
  std::vector<CQxString> lines;
  for (const Topic& topic : m_topics) {
    lines.push_back(topic.title);
    if (!topic.shown) continue;
    for (const CQxString& phrase : topic.phrases) lines.push_back(CQxString(kPhraseIndent) + phrase);
  }
  return lines;
}

void CQxWCISDlg::FillList() {
  if (!m_list) return;
  ::SendMessageA(m_list, WM_SETREDRAW, FALSE, 0);
  ::SendMessageA(m_list, LB_RESETCONTENT, 0, 0);
  // The list box copies each string during the call, so the text need only live for one pass of
  // the loop.
  for (const CQxString& line : GetLines())
    ::SendMessageA(m_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetText()));
  ::SendMessageA(m_list, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(m_list, nullptr, TRUE);
}

LRESULT CQxWCISDlg::WindowProc(UINT message, WPARAM w, LPARAM l) {
  // Sizes that arrive while the window is being created find m_list still null and go to the base
  // class.
  if (message == WM_SIZE && m_list) {
    ::MoveWindow(m_list, 0, 0, LOWORD(l), HIWORD(l), TRUE);
    return 0;
  }
  return CWnd::WindowProc(message, w, l);
}

void CQxWCISDlg::OnDestroy() {
  // Comes first, while m_hWnd still names the window the owner is to be told about. Clearing
  // m_list then keeps later topic changes away from a control that is being destroyed.
  Announce(0);
  m_list = nullptr;
  CWnd::OnDestroy();
}
