// CQxCommandData: the base of every voice-command group: its title (the name it is registered under),
// its phrase list or the name of its grammar file, and its executer. A group's files lie beside the
// program: its grammar ("crsrmove.bnf") or its phrase-list ini file ("Sleeping.ini"), whose sections
// are named by the default phrases of the group's commands. The group owns its phrase list and
// executer; the recognizer application borrows the executer while the group is registered.
#ifndef FRONTEND_COMMANDS_COMMAND_DATA_H
#define FRONTEND_COMMANDS_COMMAND_DATA_H

#include <vector>

#include "frontend/commands/command_holder.h"
#include "frontend/commands/talking_command_executer.h"
#include "platform/basalk.h"
#include "clients/clientel/phrase_list.h"
#include "platform/tessary/named_object.h"

// The trace categories of the command groups ("Commands" and "Grammars").
inline constexpr unsigned long kQxCommandTraceCategories = 0x30;

class CQxCommandData : public CQxNamedObject {
 public:
  CQxCommandData();
  ~CQxCommandData() override;
  CQxCommandData(const CQxCommandData&) = delete;
  CQxCommandData& operator=(const CQxCommandData&) = delete;
  CQxString GetObjectType() const override { return "CQxCommandData"; }

  virtual CQxTalkingCommandExecuter* GetExecuter() = 0;

  // Fills the phrase list from holders in list order (cleared first when clear is nonzero) and names it
  // after the group; a holder without words adds no phrase. 1.
  int CreatePhraseList(const CQxCommandHolderList& holders, int clear);
  // 1.
  int SetGrammarFileName(const CQxFileName& file_name);

  const CQxPhraseList& GetPhraseList() const { return m_phrase_list; }
  CQxPhraseList& GetPhraseList() { return m_phrase_list; }
  // Empty unless the group uses a grammar.
  const CQxFileName& GetGrammarFileName() const { return m_grammar_file_name; }

  // The file of that name and extension in folder (trailing backslash), by default the running
  // program's folder.
  static CQxFileName FileBesideProgram(const CQxString& file_name, const CQxString& folder = QxGetProgramFolder());

 protected:
  // The construction of a phrase-list group: for each command in table order (value = its index), the
  // ini file's phrases of the section named by its default phrase, or that phrase when the section is
  // missing or empty; then the phrase list from them.
  void ReadPhraseList(const CQxFileName& ini_file, const std::vector<const char*>& default_phrases);

 private:
  CQxPhraseList m_phrase_list{1};
  CQxFileName m_grammar_file_name;
};

#endif  // FRONTEND_COMMANDS_COMMAND_DATA_H
