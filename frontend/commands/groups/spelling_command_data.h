// The group "Spelling Commands": spelling mode's letters, commands and keys, from the grammar beside the
// program named as "Spelling.ini" with the extension "bnf". The executer keeps the caps flag (off at the
// start, kept when spelling mode ends) and asks the keyboard layout through a seam.
#ifndef FRONTEND_COMMANDS_GROUPS_SPELLING_COMMAND_DATA_H
#define FRONTEND_COMMANDS_GROUPS_SPELLING_COMMAND_DATA_H

#include "frontend/commands/command_data.h"
#include "frontend/commands/groups/spelled_keys.h"

// What a spelling result is (annotation A).
enum QxSpellingKind : long { kQxSpelledLetter = 1, kQxSpellingCommand = 2, kQxSpelledKey = 3 };

class CQxSpellingCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  // key_scan answers for the keyboard layout (default VkKeyScanA).
  explicit CQxSpellingCommandExecuter(QxKeyScan key_scan = VkKeyScanA);
  CQxString GetObjectType() const override { return "CQxSpellingCommandExecuter"; }
  CQxSpellingCommandExecuter* Clone() const override { return new CQxSpellingCommandExecuter(*this); }
  // A letter, a command or a key as annotations A to D say; 1, but 0 (nothing sent) for an empty
  // letter and for a key whose code is out of range or whose form is unknown.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;
  int GetCaps() const { return m_caps; }

 private:
  void RunCommand(long command);

  int m_caps = 0;
  QxKeyScan m_key_scan;
};

class CQxSpellingCommandData : public CQxCommandData {
 public:
  static constexpr const char* kTitle = "Spelling Commands";
  static constexpr const char* kGrammarFile = "Spelling.bnf";

  // The grammar file lies in folder (trailing backslash).
  explicit CQxSpellingCommandData(const CQxString& folder = QxGetProgramFolder());
  CQxString GetObjectType() const override { return "CQxSpellingCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return &m_executer; }

 private:
  CQxSpellingCommandExecuter m_executer;
};

#endif  // FRONTEND_COMMANDS_GROUPS_SPELLING_COMMAND_DATA_H
