// The show-and-hide group: "showhide.bnf" beside the program; its executer unfolds (A = 1) or folds
// (A = 2) the topic named by B in the open "What can I say" window.
#ifndef FRONTEND_COMMANDS_GROUPS_SHOW_HIDE_GROUP_COMMANDS_H
#define FRONTEND_COMMANDS_GROUPS_SHOW_HIDE_GROUP_COMMANDS_H

#include "frontend/commands/command_data.h"

class CQxShowHideGroupCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  CQxString GetObjectType() const override { return "CQxShowHideGroupCommandExecuter"; }
  CQxShowHideGroupCommandExecuter* Clone() const override { return new CQxShowHideGroupCommandExecuter; }
  // 1 for show and hide (nothing happens without a recognizer application or window), else 0.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;
};

class CQxShowHideGroupCommandData : public CQxCommandData {
 public:
  static constexpr const char* kTitle = "Group Commands";
  static constexpr const char* kGrammarFile = "showhide.bnf";

  explicit CQxShowHideGroupCommandData(const CQxString& folder = QxGetProgramFolder());
  CQxString GetObjectType() const override { return "CQxShowHideGroupCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return &m_executer; }

 private:
  CQxShowHideGroupCommandExecuter m_executer;
};

#endif  // FRONTEND_COMMANDS_GROUPS_SHOW_HIDE_GROUP_COMMANDS_H
