/*
 * Builds one command group from a window's menu bar and then its toolbar. The menu part comes from
 * the base class; the toolbar part sends messages whose buffers lie in a block obtained from the
 * hook library, because a pointer into this process would mean nothing to the toolbar's program.
 * Each button is read in three steps: its record, the length of its text, then the text itself.
 * One unanswered message ends the loop, and the buttons gathered until then still become commands.
 */
#include "frontend/commands/groups/menu_bar_command_data.h"

#include <commctrl.h>

#include <cstring>

#include "clients/dictalink/mv_tracer.h"

namespace {

// SendMessageTimeout's answer, or -1 when the toolbar did not answer in time (*silent is then set).
LRESULT AskToolbar(HWND toolbar, UINT message, WPARAM wparam, LPARAM lparam, bool* silent) {
  LRESULT answer = 0;
  if (QxSendToOtherProgram(toolbar, message, wparam, lparam, &answer)) return answer;
  *silent = true;
  return -1;
}

}  // namespace

bool QxTakeToolbarText(const char* area, std::size_t area_size, long long written, CQxString* text) {
  // The sign is tested first, since a negative answer cast to size_t would become a huge number.
  // An answer equal to area_size is refused too, as it leaves no room for the NUL.
  if (written <= 0 || static_cast<std::size_t>(written) >= area_size) return false;
  const void* end = std::memchr(area, 0, static_cast<std::size_t>(written));
  *text = CQxString(area, end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - area)
                                         : static_cast<std::size_t>(written));
  return true;
}

CQxMenuBarCommandData::CQxMenuBarCommandData(CQxMenuCommandExecuter* executer, HWND window,
                                             const CQxString& hook_library)
    : CQxMenuCommandData(::GetMenu(window), 0, executer), m_hook_library(hook_library) {
  // The title must be set before building: both builders copy GetName() into their holders, and
  // the executer can look the group up by it.
  SetName(kTitle);
  // BuildMenuCommands sets the window only when it succeeds, so it is set here for a window with a
  // toolbar but no menu bar.
  SetWindow(window);
  m_unanswered = GetMenu() != nullptr && !BuildMenuCommands(GetMenu(), window);
  // A program that did not answer for its menu would cost the toolbar's time-out too.
  if (m_unanswered) return;
  if (const HWND toolbar = FindWindowExA(window, nullptr, TOOLBARCLASSNAMEA, nullptr))
    BuildToolBarCommands(window, toolbar);
}

void CQxMenuBarCommandData::BuildToolBarCommands(HWND window, HWND toolbar) {
  CQxMvTracer trace("CQxMenuBarCommandData::BuildToolBarCommands");
  // Must outlive the calls through the two addresses taken from it, so it stays in scope for the
  // whole method.
  const CQxWindowsDLL library(m_hook_library);
  const auto button_data =
      reinterpret_cast<decltype(&::GetToolbarButtonData)>(library.GetFuncAddress("GetToolbarButtonData"));
  const auto button_text =
      reinterpret_cast<decltype(&::GetToolbarButtonText)>(library.GetFuncAddress("GetToolbarButtonText"));
  if (button_data == nullptr || button_text == nullptr) {
    trace.Log(CQxMvTracer::kErrors, "no toolbar records in %s", m_hook_library.GetText());
    return;
  }
  auto* const button = static_cast<TBBUTTON*>(button_data(toolbar));
  auto* const text = static_cast<char*>(button_text(toolbar));
  if (button == nullptr || text == nullptr) {
    trace.Log(CQxMvTracer::kErrors, "toolbar %p does not see the shared block", static_cast<void*>(toolbar));
    return;
  }
  // A toolbar that stops answering is read no further: each of its buttons would cost a time-out.
  bool silent = false;
  // A silent toolbar gives -1 here, so the loop below does not run.
  LRESULT count = AskToolbar(toolbar, TB_BUTTONCOUNT, 0, 0, &silent);
  if (count > kQxMaxOtherProgramItems) {
    trace.Log(CQxMvTracer::kErrors, "toolbar %p claims %lld buttons: only the first %ld read",
              static_cast<void*>(toolbar), static_cast<long long>(count), kQxMaxOtherProgramItems);
    count = kQxMaxOtherProgramItems;
  }
  CQxCommandHolderList holders;
  for (LRESULT index = 0; index < count && !silent; ++index) {
    // The block is reused for each button; clearing it keeps the previous button's record from
    // being taken for this one.
    std::memset(button, 0, sizeof(TBBUTTON));
    // Covers both a refusal (0) and a time-out (-1); after a time-out the loop condition ends the
    // reading.
    if (AskToolbar(toolbar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button), &silent) <= 0)
      continue;
    const int command = button->idCommand;
    // TB_GETBUTTONTEXT writes without a size: ask the length first and leave out what would overrun the
    // text area.
    const LRESULT length = AskToolbar(toolbar, TB_GETBUTTONTEXTA, static_cast<WPARAM>(command), 0, &silent);
    if (length <= 0) continue;
    if (static_cast<std::size_t>(length) >= kQxToolbarTextSize) {
      trace.Log(CQxMvTracer::kErrors, "button %d: a text of %ld characters left out", command,
                static_cast<long>(length));
      continue;
    }
    // Empties the text left by the previous button. The answer is checked again below, because the
    // text can change between the length query and this one.
    text[0] = 0;
    const LRESULT written =
        AskToolbar(toolbar, TB_GETBUTTONTEXTA, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(text), &silent);
    CQxString button_text;
    if (!QxTakeToolbarText(text, kQxToolbarTextSize, static_cast<long long>(written), &button_text)) continue;
    holders.emplace_back(button_text, static_cast<long>(command), CT_ToolbarButton, HandleToLong(window), GetName(),
                         0, 0);
  }
  // With 0 the commands are added to those of the menu bar; BuildMenuCommands passes 1 to replace
  // the list.
  CreatePhraseList(holders, 0);
}
