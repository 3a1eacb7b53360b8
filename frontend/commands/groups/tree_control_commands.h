// The group "TreeControl": the visible items of a focused tree view ("SysTreeView32") of any program by
// name: "expand", "collapse", "select" or "edit" an item, or the same words alone for the caret item.
// The grammar "treectrl.bnf" in the user's own folder is rewritten at each build; an item's key is its
// item handle in the view's program, 0 standing for no item.
#ifndef FRONTEND_COMMANDS_GROUPS_TREE_CONTROL_COMMANDS_H
#define FRONTEND_COMMANDS_GROUPS_TREE_CONTROL_COMMANDS_H

#include <windows.h>
#include <commctrl.h>

#include "frontend/commands/groups/view_command_data.h"

class CQxTreeControlCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  CQxString GetObjectType() const override { return "CQxTreeControlCommandExecuter"; }
  CQxTreeControlCommandExecuter* Clone() const override { return new CQxTreeControlCommandExecuter(*this); }
  // Carries out B on the item of C in the view of A: expand and collapse answer TVM_EXPAND's answer,
  // select 1 when the item became the caret, edit 1 when an edit window came; 0 when the view is gone
  // or not a tree view, there is no item, or B is none of the tree's actions.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;
};

class CQxTreeControlCommandData : public CQxViewCommandData {
 public:
  static constexpr const char* kTitle = "TreeControl";
  static constexpr const char* kClassName = "SysTreeView32";
  static constexpr const char* kGrammarFile = "treectrl.bnf";
  static constexpr const char* kActionRule = "<cmd1> = \"expand\" [#B=1] | \"collapse\" [#B=4] | \"edit\" [#B=5].";

  // folder holds the hook library; grammar_folder receives the grammar (trailing backslashes).
  explicit CQxTreeControlCommandData(const CQxString& folder = QxGetProgramFolder(),
                                     const CQxString& grammar_folder = QxUserFilesFolder());
  CQxString GetObjectType() const override { return "CQxTreeControlCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return &m_executer; }

  // Nonzero when window is a tree view.
  int IsTreeControlWindow(HWND window) const;
  // Reads window's visible items (first visible, then each next visible one) and writes the grammar: 1
  // when a grammar file was written (register the group only then), 0 for a window that is not a tree
  // view, has no item that can be spoken, vanished or stopped answering.
  int BuildTreeControlCommands(HWND window);
  // The text of item, uncleaned (kRead); the text is left alone otherwise.
  QxViewRead GetItem(const CQxViewRecords& records, HTREEITEM item, CQxString* text) const;

 protected:
  bool GetAllItems(const CQxViewRecords& records, CQxViewItemList* items) override;
  const char* ActionRule() const override { return kActionRule; }

 private:
  CQxTreeControlCommandExecuter m_executer;
};

#endif  // FRONTEND_COMMANDS_GROUPS_TREE_CONTROL_COMMANDS_H
