// The alternative-selection group: "Choose First" to "Choose Tenth" from "selalt.ini" beside the
// program, registered only while the alternatives popup is open and then restricted to the entries it
// shows; its executer taps the digit that is the accelerator of the chosen popup item.
#ifndef FRONTEND_COMMANDS_GROUPS_SELECT_ALTERNATIVE_COMMANDS_H
#define FRONTEND_COMMANDS_GROUPS_SELECT_ALTERNATIVE_COMMANDS_H

#include <vector>

#include "frontend/commands/command_data.h"

class CQxSelectAlternativeCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  CQxString GetObjectType() const override { return "CQxSelectAlternativeCommandExecuter"; }
  CQxSelectAlternativeCommandExecuter* Clone() const override { return new CQxSelectAlternativeCommandExecuter; }
  // Taps '1' for B = 0 ... '9' for 8 and '0' for 9: 1. Another B sends nothing: 0.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;
};

class CQxSelectAlternativeCommandData : public CQxCommandData {
 public:
  static constexpr const char* kTitle = "Alternative Selection";
  static constexpr const char* kPhraseFile = "selalt.ini";
  static constexpr unsigned long kMaxAlternatives = 10;
  static const std::vector<const char*> kDefaultPhrases;

  explicit CQxSelectAlternativeCommandData(const CQxString& folder = QxGetProgramFolder());
  CQxString GetObjectType() const override { return "CQxSelectAlternativeCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return &m_executer; }

  // The phrases of the first n commands (n above 10 counts as 10), named like the group; owned by the
  // group and valid until the next call. The group's own list keeps all ten.
  const CQxPhraseList& GetRestrictedPhraseList(unsigned long n);

 private:
  CQxFileName m_phrase_file;
  CQxPhraseList m_restricted{1};
  CQxSelectAlternativeCommandExecuter m_executer;
};

#endif  // FRONTEND_COMMANDS_GROUPS_SELECT_ALTERNATIVE_COMMANDS_H
