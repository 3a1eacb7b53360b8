// The non-regular menu group: for programs whose menu bar and popups are not system menus, the menu
// texts come from the program's menu ini file (one section per menu, each value one entry with '&'
// before its mnemonic letter) and each entry presses its mnemonic keys. The bar variant reads the
// section "Menu Bar" (Alt and the letters), the popup variant the section named by the popup window's
// caption (the first letter) and is titled by the popup window's handle, so every popup has its own
// phrase list. The manager builds a group per event, registers it, and deletes it; the executer is
// shared and outlives the groups. Registration and removal under the titles are the manager's.
#ifndef FRONTEND_COMMANDS_GROUPS_NON_REGULAR_MENU_COMMAND_DATA_H
#define FRONTEND_COMMANDS_GROUPS_NON_REGULAR_MENU_COMMAND_DATA_H

#include <windows.h>

#include "frontend/commands/command_data.h"

class CQxNonRegularMenuCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  CQxString GetObjectType() const override { return "CQxNonRegularMenuCommandExecuter"; }
  CQxNonRegularMenuCommandExecuter* Clone() const override { return new CQxNonRegularMenuCommandExecuter(*this); }
  // CT_Control: taps the key of B's first letter; CT_Menu: taps Alt, then that key; other kinds, or a
  // B without a letter: nothing. Always 1.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;
};

class CQxNonRegularMenuCommandData : public CQxCommandData {
 public:
  static constexpr const char* kBarTitle = "Menu Non Regular Bar Commands";
  static constexpr const char* kPopupTitle = "Menu Non Regular Commands";
  static constexpr const char* kBarSection = "Menu Bar";
  // The longest entry text read from the file.
  static constexpr unsigned long kEntrySize = 512;

  // The title of the popup variant for popup_window: its handle as an unsigned decimal number; the
  // manager removes a popup's phrase list under it.
  static CQxString PopupTitle(HWND popup_window);

  // Reads window's caption, takes the title of the variant (bar nonzero: the bar) and loads the phrases
  // from menu_file (a path). executer is lent and must outlive the group's registration.
  CQxNonRegularMenuCommandData(HWND window, CQxNonRegularMenuCommandExecuter* executer, const CQxFileName& menu_file,
                               int bar);
  CQxString GetObjectType() const override { return "CQxNonRegularMenuCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return m_executer; }

  // Replaces the phrases with the entries of section (popup nonzero: kind CT_Control, else CT_Menu, whose
  // entries without '&' are left out); the result of CreatePhraseList, or 0 (phrases untouched) when the
  // section has no keys.
  int LoadMenuPhrases(const CQxString& section, HWND window, int popup);

  HWND GetWindow() const { return m_window; }
  const CQxFileName& GetMenuFile() const { return m_menu_file; }
  // Whether the group has any phrase, i.e. is worth registering.
  bool HasPhrases() const { return GetPhraseList().Length() != 0; }

 private:
  CQxNonRegularMenuCommandExecuter* m_executer;
  CQxFileName m_menu_file;
  HWND m_window;
};

#endif  // FRONTEND_COMMANDS_GROUPS_NON_REGULAR_MENU_COMMAND_DATA_H
