/*
 * Carries out spoken menu commands by dispatching on the kind in A. Items and toolbar buttons
 * become posted messages, while submenus and owner-drawn items are reached by simulated keys. The
 * lent stack tells which window an item belongs to and how many levels to back out of. The three
 * globals describe the current menu loop and decide when Alt is pressed, so they must be up to
 * date before a command is executed.
 */
#include "frontend/commands/groups/menu_command_executer.h"

#include <cctype>

#include "frontend/commands/groups/menu_command_data.h"
#include "frontend/commands/key_strokes.h"
#include "frontend/commands/menu_reader.h"
#include "clients/dictalink/mv_tracer.h"

namespace {

// The trace category "Commands".
constexpr unsigned long kCommandsTrace = 0x10;
// The state bit of the highlighted item.
constexpr UINT kHighlighted = 0x80;

HWND g_menu_window = nullptr;
int g_in_menu = 0;
int g_popup_menu = 0;

// The key that types the lower-case letter c (VkKeyScan's low byte); 0 when no key does.
WORD MenuLetterKey(char c) {
  // Lower case avoids letters that need Shift: the shift state sits in the high byte, which is
  // dropped below.
  const SHORT scan = VkKeyScanA(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return scan == -1 ? 0 : static_cast<WORD>(scan & 0xFF);
}

}  // namespace

CQxMenuCommandExecuter::CQxMenuCommandExecuter(CQxMenuStack* stack) : m_stack(stack) {}

void CQxMenuCommandExecuter::SetMenuWindow(HWND window) { g_menu_window = window; }
void CQxMenuCommandExecuter::SetInMenu(int in_menu) { g_in_menu = in_menu; }
void CQxMenuCommandExecuter::SetPopupMenu(int popup_menu) { g_popup_menu = popup_menu; }
HWND CQxMenuCommandExecuter::GetMenuWindow() { return g_menu_window; }
int CQxMenuCommandExecuter::GetInMenu() { return g_in_menu; }
int CQxMenuCommandExecuter::GetPopupMenu() { return g_popup_menu; }

unsigned long CQxMenuCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxMenuCommandExecuter::ExecuteAfterSaid");
  trace.Log(kCommandsTrace, "Depth %lu", m_stack->GetCount());
  switch (result.A().Integer()) {
    case CT_MenuItem:
      trace.Log(kCommandsTrace, "CT_MenuItem");
      return ExecuteMenuItem(result);
    case CT_Menu:
      trace.Log(kCommandsTrace, "CT_Menu %s", m_stack->GetCount() != 0 ? "In menu" : "Not In Menu");
      return ExecuteMenu(result);
    case CT_ToolbarButton:
      trace.Log(kCommandsTrace, "CT_ToolbarButton");
      PostMessageA(static_cast<HWND>(LongToHandle(result.C().Integer())), WM_COMMAND,
                   LOWORD(static_cast<DWORD>(result.B().Integer())), 0);
      return 1;
    case kQxOwnerDrawSubMenuKind:
    case kQxOwnerDrawItemKind:
      return ExecuteOwnerDrawItem(result);
    default:
      return 0;
  }
}

HWND CQxMenuCommandExecuter::TargetWindow(HMENU menu, const CQxString& title) const {
  // The menu handle is tried first because it is the more exact key; the title serves when no
  // group on the stack holds that handle.
  const CQxMenuCommandData* group = m_stack->Find(menu);
  if (group == nullptr) group = m_stack->FindByTitle(title);
  // The group's window may have been destroyed since the build, so it is used only while it still
  // exists. The fallback can be null, which ExecuteMenuItem checks.
  if (group != nullptr && IsWindow(group->GetWindow())) return group->GetWindow();
  return g_menu_window;
}

unsigned long CQxMenuCommandExecuter::ExecuteMenuItem(const CQxCommandResult& result) {
  const UINT id = static_cast<UINT>(result.B().Integer());
  const HMENU menu = static_cast<HMENU>(LongToHandle(result.D().Integer()));
  const HWND window = TargetWindow(menu, result.GetGrammarId());
  if (window == nullptr) {
    // A null window would post the command to the front-end's own queue.
    CQxMvTracer("CQxMenuCommandExecuter::ExecuteAfterSaid")
        .Log(CQxMvTracer::kErrors, "item %u: no window to post it to", id);
    return 1;
  }
  // The menu is read again because an item may have been disabled since the group was built. If
  // the read fails or the identifier is not found, the command is posted all the same.
  std::vector<QxMenuItem> items;
  if (QxReadMenuItems(window, menu, &items)) {
    for (const QxMenuItem& item : items) {
      if (item.id != id) continue;
      if (item.IsDisabled()) {
        MessageBeep(static_cast<UINT>(-1));
        return 1;
      }
      break;
    }
  }
  // A nonzero C selects WM_SYSCOMMAND, whose lParam carries the cursor position in screen
  // coordinates; otherwise the item goes out as WM_COMMAND.
  if (result.C().Integer() != 0) {
    POINT cursor = {};
    GetCursorPos(&cursor);
    QxKeyStrokes().Press(VK_MENU).Wait().Release(VK_MENU).Send();
    Sleep(kPostPauseMs);
    PostMessageA(window, WM_SYSCOMMAND, id, MAKELPARAM(cursor.x, cursor.y));
    return 1;
  }
  QxKeyStrokes before;
  // In a menu bar's loop the full Alt tap comes before the post, in a popup's loop after it. With
  // no loop running, both sequences only release Alt.
  if (g_in_menu && !g_popup_menu) before.Press(VK_MENU);
  before.Wait().Release(VK_MENU).Send();
  // Injected keys are handled asynchronously, so the pause gives the Alt keystroke time to take
  // effect before the command arrives.
  Sleep(kPostPauseMs);
  PostMessageA(window, WM_COMMAND, LOWORD(id), 0);
  QxKeyStrokes after;
  if (g_in_menu && g_popup_menu) after.Press(VK_MENU);
  after.Wait().Release(VK_MENU).Send();
  return 1;
}

unsigned long CQxMenuCommandExecuter::ExecuteMenu(const CQxCommandResult& result) {
  QxKeyStrokes keys;
  if (g_in_menu) {
    // One Escape for each level above the group that was spoken from: with three groups open and a
    // command of the bottom one, the distance is 2 and two Escapes are sent.
    keys.Repeat(VK_ESCAPE, m_stack->GetDistanceFromTop(result.GetGrammarId()));
  } else {
    // Outside a menu, Alt stays down while the letters are typed and is released after the last
    // one. Inside a menu the letters work without it.
    keys.Press(VK_MENU).Wait();
  }
  const CQxString& letters = result.B().String();
  for (unsigned long i = 0; i < letters.Length(); ++i) {
    if (const WORD key = MenuLetterKey(letters[i])) keys.Tap(key);
  }
  if (!g_in_menu) keys.Wait().Release(VK_MENU);
  keys.Send();
  return 1;
}

unsigned long CQxMenuCommandExecuter::ExecuteOwnerDrawItem(const CQxCommandResult& result) {
  const long index = result.B().Integer();
  const HWND window = static_cast<HWND>(LongToHandle(result.C().Integer()));
  const HMENU menu = static_cast<HMENU>(LongToHandle(result.D().Integer()));
  const ArrowStops stops = GetArrowStops(window, menu, index);
  // From stop 1 to stop 4 this gives three Downs. With nothing highlighted (-1), target 0 takes
  // one Down; when both stops are equal, no arrow is pressed and only Enter takes effect.
  const WORD key = stops.highlighted < stops.target ? VK_DOWN : VK_UP;
  const long steps =
      stops.highlighted < stops.target ? stops.target - stops.highlighted : stops.highlighted - stops.target;
  QxKeyStrokes keys;
  for (long i = 0; i < steps; ++i) keys.Press(key).Wait();
  keys.Wait().Release(key).Tap(VK_RETURN).Send();
  return 1;
}

CQxMenuCommandExecuter::ArrowStops CQxMenuCommandExecuter::GetArrowStops(HWND owner, HMENU menu, long index) {
  std::vector<QxMenuItem> items;
  if (!QxReadMenuItems(owner, menu, &items)) return {0, index};
  ArrowStops stops = {-1, index};
  long separators = 0, speakable = 0;
  bool found_target = false;
  for (const QxMenuItem& item : items) {
    if (item.IsSeparator()) {
      ++separators;
      continue;
    }
    // Example with index 1: item, separator, disabled item, item at positions 0 to 3 have stops 0,
    // none, 1 and 2. The disabled item takes a stop but no index, so the target is 2.
    const long stop = item.position - separators;
    // Tested before the disabled check, because the highlight can rest on a disabled item.
    if ((item.state & kHighlighted) && stops.highlighted < 0) stops.highlighted = stop;
    if (item.IsDisabled()) continue;
    if (speakable++ == index && !found_target) {
      stops.target = stop;
      found_target = true;
    }
  }
  return stops;
}
