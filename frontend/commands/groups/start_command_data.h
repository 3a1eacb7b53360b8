// The group "Start Commands": a start phrase and an application's spoken name start that application.
// "start.ini" beside the program names them: the values of section "Start" are the start phrases, the
// keys of section "Applications" the spoken names and their values the command lines. Construction
// writes the grammar "start.bnf" into the user's own folder (replacing the old one atomically; a file
// that already holds it, which the user's other programs may be reading, is left as it is), or deletes it
// when there is no application; annotation A of the grammar is the application's index in the executer's
// table of command lines. Names that the grammar cannot hold are left out with a log line.
#ifndef FRONTEND_COMMANDS_GROUPS_START_COMMAND_DATA_H
#define FRONTEND_COMMANDS_GROUPS_START_COMMAND_DATA_H

#include <vector>

#include "frontend/commands/command_data.h"

// The folder of the user's own files of the front-end (trailing backslash): "Lumetra Brevo" in the
// user's local application data ("<instance>@Lumetra Brevo" under a system instance), made when missing;
// empty when there is none.
CQxString QxUserFilesFolder();

// Starts the program of command_line without a shell, split as the system splits a command line: a line
// that begins with a double quote names the program up to the next one (an unclosed or empty quote starts
// nothing); in any other the program ends at the first blank after which a program file is found, the
// rest being its arguments. True when the process was made.
bool QxStartProgram(const CQxString& command_line);

class CQxStartCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  explicit CQxStartCommandExecuter(std::vector<CQxString> command_lines = {});
  CQxString GetObjectType() const override { return "CQxStartCommandExecuter"; }
  CQxStartCommandExecuter* Clone() const override { return new CQxStartCommandExecuter(*this); }
  // Starts the application whose index is A: 1 when it started, 0 when A names none or the program did
  // not start.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;
  const std::vector<CQxString>& GetCommandLines() const { return m_command_lines; }

 private:
  std::vector<CQxString> m_command_lines;
};

class CQxStartCommandData : public CQxCommandData {
 public:
  static constexpr const char* kTitle = "Start Commands";
  static constexpr const char* kPhraseFile = "start.ini";
  static constexpr const char* kGrammarFile = "start.bnf";

  // Reads start.ini from folder and writes start.bnf into grammar_folder (both with a trailing backslash).
  explicit CQxStartCommandData(const CQxString& folder = QxGetProgramFolder(),
                               const CQxString& grammar_folder = QxUserFilesFolder());
  CQxString GetObjectType() const override { return "CQxStartCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return &m_executer; }

 private:
  CQxStartCommandExecuter m_executer;
};

#endif  // FRONTEND_COMMANDS_GROUPS_START_COMMAND_DATA_H
