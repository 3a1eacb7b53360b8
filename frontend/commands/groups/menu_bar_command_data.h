// CQxMenuBarCommandData: the group "MenuBarCommands" of a program's top-level window: the plain text
// items of its menu bar, then the buttons with texts of its toolbar (the window's first direct child of
// the class "ToolbarWindow32"; a toolbar inside a rebar is not looked for). The menu bar is read like any
// menu (QxReadMenuItems); a program that does not answer that read in time leaves the group without
// commands, its toolbar not asked, and the group says so (WasUnanswered). The toolbar lies in another
// program, so its button records and texts are written into the hook library's shared block; every
// message to it waits at most kQxOtherProgramAnswerMs, and a program that does not answer gives no
// toolbar commands.
#ifndef FRONTEND_COMMANDS_GROUPS_MENU_BAR_COMMAND_DATA_H
#define FRONTEND_COMMANDS_GROUPS_MENU_BAR_COMMAND_DATA_H

#include "frontend/commands/groups/menu_command_data.h"
#include "frontend/commands/other_program_message.h"
#include "platform/focustap.h"

// A button's text as the toolbar left it in the text area (area_size bytes) after answering written:
// false when written is not a length that fits (0 or less, area_size or more); else the bytes up to the
// first NUL within written.
bool QxTakeToolbarText(const char* area, std::size_t area_size, long long written, CQxString* text);

class CQxMenuBarCommandData : public CQxMenuCommandData {
 public:
  static constexpr const char* kTitle = "MenuBarCommands";

  // Reads window's menu bar and toolbar; hook_library is the hook library's absolute path.
  CQxMenuBarCommandData(CQxMenuCommandExecuter* executer, HWND window,
                        const CQxString& hook_library = QxGetProgramFolder() + CQxString(kQxFocustapLibrary));
  CQxString GetObjectType() const override { return "CQxMenuBarCommandData"; }

  // Appends a command for each button of toolbar with a text that fits the shared block; the menu
  // commands stay.
  void BuildToolBarCommands(HWND window, HWND toolbar);

  // True when the window has a menu bar that could not be read: its program did not answer in time (or
  // the menu went away meanwhile). A window without a menu bar was answered.
  bool WasUnanswered() const { return m_unanswered; }

 private:
  CQxString m_hook_library;
  bool m_unanswered = false;
};

#endif  // FRONTEND_COMMANDS_GROUPS_MENU_BAR_COMMAND_DATA_H
