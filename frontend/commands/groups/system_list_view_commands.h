// The group "SysListView": the visible items of a focused list view ("SysListView32") of any program by
// name: "select" or "edit" an item, "explore" it (a double click), or the same words alone for the first
// selected item. The grammar "listctrl.bnf" in the user's own folder is rewritten at each build; an
// item's key is its index + 1, 0 standing for no item.
#ifndef FRONTEND_COMMANDS_GROUPS_SYSTEM_LIST_VIEW_COMMANDS_H
#define FRONTEND_COMMANDS_GROUPS_SYSTEM_LIST_VIEW_COMMANDS_H

#include <windows.h>

#include "frontend/commands/groups/view_command_data.h"

class CQxSystemListViewCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  // hook_library: the hook library's full path, loaded for each command.
  explicit CQxSystemListViewCommandExecuter(const CQxString& hook_library);
  CQxString GetObjectType() const override { return "CQxSystemListViewCommandExecuter"; }
  CQxSystemListViewCommandExecuter* Clone() const override { return new CQxSystemListViewCommandExecuter(*this); }
  // Carries out B on the item of C in the view of A: explore answers the double click's answer, select 0,
  // edit 1 when an edit window came; 0 when the view is gone or not a list view, there is no such item,
  // or B is none of the list's actions.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;
  // A double click (explore) or a click (select) inside the label of item (an index) of view; the
  // double click's answer, or 0 (also when the label cannot be read).
  unsigned long Explore(HWND view, int item) const;
  unsigned long Select(HWND view, int item) const;

 private:
  // The point inside the label of item, as the mouse messages carry it; false when it cannot be read.
  bool LabelPoint(HWND view, int item, LPARAM* point) const;

  CQxString m_hook_library;
};

class CQxSystemListViewCommandData : public CQxViewCommandData {
 public:
  static constexpr const char* kTitle = "SysListView";
  static constexpr const char* kClassName = "SysListView32";
  static constexpr const char* kGrammarFile = "listctrl.bnf";
  static constexpr const char* kActionRule = "<cmd1> = \"explore\" [#B=2] | \"edit\" [#B=5].";

  // folder holds the hook library; grammar_folder receives the grammar (trailing backslashes).
  explicit CQxSystemListViewCommandData(const CQxString& folder = QxGetProgramFolder(),
                                        const CQxString& grammar_folder = QxUserFilesFolder());
  CQxString GetObjectType() const override { return "CQxSystemListViewCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return &m_executer; }

  // Nonzero when window is a list view.
  int IsListViewWindow(HWND window) const;
  // Reads window's visible items (from the top index, one page) and writes the grammar: 1 when a grammar
  // file was written (register the group only then), 0 for a window that is not a list view, has no
  // item that can be spoken, vanished or stopped answering.
  int BuildListCommands(HWND window);
  // The text of the item at index, uncleaned (kRead); the text is left alone otherwise.
  QxViewRead GetItem(const CQxViewRecords& records, int index, CQxString* text) const;

 protected:
  bool GetAllItems(const CQxViewRecords& records, CQxViewItemList* items) override;
  const char* ActionRule() const override { return kActionRule; }

 private:
  CQxSystemListViewCommandExecuter m_executer;
};

#endif  // FRONTEND_COMMANDS_GROUPS_SYSTEM_LIST_VIEW_COMMANDS_H
