/*
 * Builds the start group from the ini file and later launches what was spoken. The data
 * constructor collects names and command lines in step, has the grammar text made from the names,
 * stores it on disk and hands the command lines to the executer. A recognised name comes back as a
 * number, which the executer checks against its table before QxStartProgram makes the process.
 * Grammar and table must come from the same pass, because a number means nothing without the table
 * it was counted in.
 */
#include "frontend/commands/groups/start_command_data.h"

#include <shlobj.h>

#include <string>
#include <utility>

#include "frontend/commands/groups/start_grammar.h"
#include "frontend/commands/phrase_list_reader.h"
#include "clients/dictalink/mv_tracer.h"
#include "platform/basalk/file_system.h"
#include "platform/basalk/instance.h"

namespace {

constexpr const char* kStartSection = "Start";
constexpr const char* kApplicationsSection = "Applications";
constexpr DWORD kValueBufferSize = 1024;  // longer values are cut

// An absent key gives an empty text. The system strips quotes that enclose a whole value, so a
// start phrase written as "Open" arrives without them and can still go into the grammar.
CQxString ReadValue(const CQxString& section, const CQxString& key, const CQxString& ini_file) {
  char value[kValueBufferSize] = {};
  GetPrivateProfileStringA(section.GetText(), key.GetText(), "", value, kValueBufferSize, ini_file.GetText());
  return CQxString(value);
}

// Writes text to file unless the file already holds it: the other programs of the user that start
// with the same start.ini may be reading it, and a replace fails while they do.
bool WriteUnlessHeld(const CQxString& file, const std::string& text) {
  std::string present;
  // A file that cannot be read counts as different, so the write is tried.
  if (QxReadWholeFile(file, &present) && present == text) return true;
  return QxWriteFileAtomically(file, text) != 0;
}

}  // namespace

CQxString QxUserFilesFolder() {
  char folder[MAX_PATH] = {};
  if (SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK)
    return CQxString();
  // A system instance of its own (a test's) keeps its grammars apart from every other one.
  const std::string own = std::string(folder) + "\\" + QxInstanceName("Lumetra Brevo").str();
  // A folder left from an earlier run is the normal case and no failure. The empty result for
  // other errors makes the constructor below skip both writing and deleting.
  if (!CreateDirectoryA(own.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return CQxString();
  return CQxString(own + "\\");
}

bool QxStartProgram(const CQxString& command_line) {
  const std::string& text = command_line.str();
  if (text.empty()) return false;
  if (text[0] == '"') {
    // The search starts behind the opening quote, so an empty pair is found at position 1 and
    // refused.
    const std::size_t end = text.find('"', 1);
    if (end == std::string::npos || end == 1) return false;
  }
  // The system splits an unquoted line at its blanks, trying the shortest program name first.
  std::string line = text;
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  // With no separate program name the system takes it from the line, which it wants as a writable
  // buffer; hence the copy.
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  // Closing the handles does not end the program; keeping them would leak two for each start.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

CQxStartCommandExecuter::CQxStartCommandExecuter(std::vector<CQxString> command_lines)
    : m_command_lines(std::move(command_lines)) {}

unsigned long CQxStartCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxStartCommandExecuter::ExecuteAfterSaid");
  const std::string& text = result.A().String().str();
  // Digits alone rule out a sign, so no negative index gets through. With three command lines "2"
  // picks the last, while "3" and "-1" are refused.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
      result.A().Integer() >= static_cast<long>(m_command_lines.size())) {
    trace.Log(kQxCommandTraceCategories, "no application %s", text.c_str());
    return 0;
  }
  const CQxString& command_line = m_command_lines[result.A().Integer()];
  if (!QxStartProgram(command_line)) {
    trace.Log(kQxCommandTraceCategories, "\"%s\" did not start", command_line.GetText());
    return 0;
  }
  return 1;
}

CQxStartCommandData::CQxStartCommandData(const CQxString& folder, const CQxString& grammar_folder) {
  CQxMvTracer trace("CQxStartCommandData::CQxStartCommandData");
  SetName(kTitle);
  const CQxString ini_file = FileBesideProgram(kPhraseFile, folder).GetOSString();
  CQxChunkValueList<CQxString> keys;
  std::vector<CQxString> start_phrases;
  ReadSectionKeys(kStartSection, &keys, ini_file);
  for (unsigned long i = 0; i < keys.Length(); ++i) {
    const CQxString phrase = ReadValue(kStartSection, keys[i], ini_file);
    if (QxStartGrammarCanHold(phrase)) start_phrases.push_back(phrase);
    else trace.Log(kQxCommandTraceCategories, "start phrase %s left out: it holds a double quote", phrase.GetText());
  }
  std::vector<CQxString> names;
  std::vector<CQxString> command_lines;
  ReadSectionKeys(kApplicationsSection, &keys, ini_file);
  for (unsigned long i = 0; i < keys.Length(); ++i) {
    if (!QxStartGrammarCanHold(keys[i])) {
      trace.Log(kQxCommandTraceCategories, "application %s left out: it holds a double quote", keys[i].GetText());
      // Skipping before both appends keeps names and command_lines parallel: when the second of
      // three names is left out, the third gets index 1 in the grammar and in the table.
      continue;
    }
    names.push_back(keys[i]);
    command_lines.push_back(ReadValue(kApplicationsSection, keys[i], ini_file));
  }
  const CQxString grammar_file = FileBesideProgram(kGrammarFile, grammar_folder).GetOSString();
  // The order of the tests matters: without a name or a folder, no write is tried.
  if (names.empty() || grammar_folder.IsEmpty() ||
      !WriteUnlessHeld(grammar_file, QxStartGrammarText(start_phrases, names).str())) {
    if (!names.empty()) trace.Log(kQxCommandTraceCategories, "%s cannot be written", grammar_file.GetText());
    // An old grammar would still offer names whose numbers belong to another table, so it goes,
    // and the emptied table refuses any index.
    if (!grammar_folder.IsEmpty()) DeleteFileA(grammar_file.GetText());
    command_lines.clear();
  }
  m_executer = CQxStartCommandExecuter(std::move(command_lines));
  SetGrammarFileName(grammar_file);
}
