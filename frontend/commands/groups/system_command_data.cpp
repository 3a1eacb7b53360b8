/*
 * Carries out the desktop commands along two paths. The program switch uses the task list when one
 * is found and counted Alt+Tab strokes otherwise; the other commands become key sequences from
 * QxAddSystemCommandKeys, sent in one go.
 */
#include "frontend/commands/groups/system_command_data.h"

#include "frontend/commands/groups/task_switch.h"
#include "clients/dictalink/mv_tracer.h"
#include "platform/focustap.h"

namespace {

// The Alt+Tab fallback presses one Tab more each time, up to 11, then none again.
constexpr long kProgramCountCycle = 12;

}  // namespace

const std::vector<const char*>& CQxSystemCommandData::DefaultPhrases() {
  // A phrase's position is its command number, so inserting or moving one shifts the meaning of
  // those after it.
  static const std::vector<const char*> phrases = {
      "Minimize {program}", "Maximize {program}", "Restore {program}", "Close {program}", "Next program",
      "Previous program",   "Minimize document",  "Maximize document", "Restore document", "Close document",
      "Next document",      "Previous document",  "Control menu",      "Document control menu", "Start Menu",
      "Context menu",       "Exit menu"};
  return phrases;
}

CQxSystemCommandData::CQxSystemCommandData(const CQxString& folder) : m_executer(folder) {
  SetName(kTitle);
  ReadPhraseList(FileBesideProgram(kPhraseFile, folder), DefaultPhrases());
}

CQxSystemCommandExecuter::CQxSystemCommandExecuter(const CQxString& folder) : m_folder(folder) {}

unsigned long CQxSystemCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxSystemCommandExecuter::ExecuteAfterSaid");
  const long command = result.B().Integer();
  // These two must be caught first, since the key table has no sequence for them and would refuse
  // them.
  if (command == kQxNextProgram || command == kQxPreviousProgram) {
    SwitchProgram(command == kQxPreviousProgram);
    return 1;
  }
  QxKeyStrokes keys;
  if (!QxAddSystemCommandKeys(command, VkKeyScanA, &keys)) return 0;
  keys.Send();
  return 1;
}

void CQxSystemCommandExecuter::SwitchProgram(bool previous) {
  HWND task_switch = nullptr;
  if (const HWND tabs = QxFindTaskTabs(&task_switch)) {
    // When the task list is found, neither counter moves.
    QxSwitchTaskTab(task_switch, tabs, previous, m_folder + CQxString(kQxFocustapLibrary));
    return;
  }
  // The reference ties the step at the end to the counter of this direction, so next and previous
  // advance separately. The old value is used for the keys first; after 11, (11 + 1) % 12 gives 0.
  long& count = previous ? PreviousProgramCount : NextProgramCount;
  QxKeyStrokes keys;
  QxAddProgramSwitchKeys(previous, static_cast<int>(count), &keys);
  keys.Send();
  count = (count + 1) % kProgramCountCycle;
}
