/*
 * Builds the fixed command groups, registers them with the recognizer application and takes them
 * out again on destruction. The constructor creates the groups in one order and registers them in
 * another, given by their rank; m_registered remembers those the application accepted. Later calls
 * address a group by its title: the spelling and sleeping modes switch an already registered
 * grammar on and make it exclusive, while the list for choosing an alternative is added and
 * removed as needed. The groups own the executers handed to the application, so they must outlive
 * their registration.
 */
#include "frontend/commands/groups/fixed_command_groups.h"

#include <algorithm>

#include "frontend/commands/groups/correction_commands.h"
#include "frontend/commands/groups/cursor_movement_commands.h"
#include "frontend/commands/groups/edit_commands.h"
#include "frontend/commands/groups/keyboard_mouse_commands.h"
#include "frontend/commands/groups/mervalo_command_data.h"
#include "frontend/commands/groups/navigation_commands.h"
#include "frontend/commands/groups/rich_edit_commands.h"
#include "frontend/commands/groups/select_alternative_commands.h"
#include "frontend/commands/groups/show_hide_group_commands.h"
#include "frontend/commands/groups/sleeping_commands.h"
#include "frontend/commands/groups/spelling_command_data.h"
#include "frontend/commands/groups/start_command_data.h"
#include "frontend/commands/groups/system_command_data.h"
#include "frontend/commands/groups/text_sel_del_commands.h"

namespace {

// A group has either a grammar file or a phrase list, and the application has separate calls for
// the two. Registration and removal both use this test, so a group is removed by the counterpart
// of the call that added it.
bool IsGrammarGroup(const CQxCommandData& data) { return !data.GetGrammarFileName().GetFullName().IsEmpty(); }

}  // namespace

CQxFixedCommandGroups::CQxFixedCommandGroups(CQxMvRecognizerApp* application, CQxCtlBarOperations*,
                                             CQxWindowManager*, const CQxString& folder)
    : m_application(application) {
  CQxMvTracer trace("CQxFixedCommandGroups::CQxFixedCommandGroups");
  // One line a group, in construction order. The first number is the group's place in the registration
  // order: 1 system, 2 rich edit, 3 own commands, 4 spelling, 5 show and hide, 6 sleeping, 7 navigation,
  // 8 keyboard and mouse, 9 correction, 10 editing, 11 cursor movement, 12 text selection and deletion,
  // 13 start (0: not registered here).
  Add(2, "Editing", kRegisterInactive, std::make_unique<CQxRichEditCommandData>(application, folder));
  Add(1, "Windows", kRegister, std::make_unique<CQxSystemCommandData>(folder));
  Add(3, "Quillora", kRegister, std::make_unique<CQxMervaloCommandData>(folder));
  Add(7, "Navigation", kRegister, std::make_unique<CQxNavigationCommandData>(folder));
  Add(8, "Keyboard", kRegister, std::make_unique<CQxKeyboardMouseCommandData>(folder));
  Add(9, "Editing", kRegister, std::make_unique<CQxCorrectionCommandData>(folder));
  // Built here so that Find can return it, but registered only by ActivateAlternativeSelection,
  // when the number of alternatives is known.
  Add(0, "", kNotRegistered, std::make_unique<CQxSelectAlternativeCommandData>(folder));
  Add(10, "Editing", kRegister, std::make_unique<CQxEditCommandData>(folder));
  Add(11, "Editing", kRegister, std::make_unique<CQxCursorMovementCommandData>(folder));
  Add(12, "Editing", kRegister, std::make_unique<CQxTextSelDelCommandData>(folder));
  Add(13, "Windows", kRegisterIfFileExists, std::make_unique<CQxStartCommandData>(folder));
  Add(4, "Spelling Mode", kRegisterInactive, std::make_unique<CQxSpellingCommandData>(folder));
  Add(6, "Sleeping Mode", kRegisterInactive, std::make_unique<CQxSleepingCommandData>(folder));
  Add(5, "Quillora", kRegister, std::make_unique<CQxShowHideGroupCommandData>(folder));

  std::vector<Group*> order;
  // Pointers into m_groups are taken only after the last Add, because a growing vector moves its
  // elements.
  for (Group& group : m_groups) order.push_back(&group);
  // Rich edit (2) is built before system (1), yet system is registered first. Rank 0 sorts to the
  // front and is then skipped.
  std::stable_sort(order.begin(), order.end(), [](const Group* a, const Group* b) { return a->rank < b->rank; });
  for (const Group* group : order) {
    CQxCommandData& data = *group->data;
    // Without an application the groups still exist and can be found, but none is registered.
    if (group->registration == kNotRegistered || m_application == nullptr) continue;
    const bool grammar = IsGrammarGroup(data);
    const CQxString path = data.GetGrammarFileName().GetOSString();
    if (group->registration == kRegisterIfFileExists && GetFileAttributesA(path.GetText()) == INVALID_FILE_ATTRIBUTES)
      continue;
    const unsigned long added =
        grammar ? m_application->AddGrammar(path, data.GetName(), data.GetExecuter(), group->topic)
                : m_application->AddPhraseList(data.GetPhraseList(), data.GetName(), data.GetExecuter(), group->topic);
    if (!added) {
      trace.Log(CQxMvTracer::kErrors, "group \"%s\" not registered", data.GetName().GetText());
      // The messages are read right after the failed call, before the next group's registration
      // can replace them. A failure costs only this group; the loop goes on.
      const CQxGrammarStringList& messages = m_application->GetGrammarMessages();
      for (unsigned long i = 0; i < messages.Length(); ++i)
        trace.Log(CQxMvTracer::kErrors, "%s: %s", path.GetText(), messages[static_cast<long>(i)].GetText());
      continue;
    }
    // Noted only after success, so the destructor does not remove a group that was never added.
    m_registered.push_back(&data);
    // Loaded now but switched off, so that entering the mode later only has to activate the
    // grammar by its title.
    if (group->registration == kRegisterInactive) {
      if (grammar)
        m_application->ActivateGrammar(data.GetName(), 0);
      else
        m_application->ActivatePhraseList(data.GetName(), 0);
    }
  }
}

// The body runs before m_groups is destroyed, so the application lets go of the executers while
// they still exist. No null test is needed: without an application m_registered stays empty and no
// alternative selection can be active.
CQxFixedCommandGroups::~CQxFixedCommandGroups() {
  CQxMvTracer trace("CQxFixedCommandGroups::~CQxFixedCommandGroups");
  DeactivateAlternativeSelection();
  for (const CQxCommandData* data : m_registered) {
    if (IsGrammarGroup(*data))
      m_application->RemoveGrammar(data->GetName());
    else
      m_application->RemovePhraseList(data->GetName());
  }
}

void CQxFixedCommandGroups::Add(int rank, const CQxString& topic, Registration registration,
                                std::unique_ptr<CQxCommandData> data) {
  m_groups.push_back({rank, topic, registration, std::move(data)});
}

// The result still belongs to this object and must not be deleted by the caller.
CQxCommandData* CQxFixedCommandGroups::Find(const CQxString& title) const {
  for (const Group& group : m_groups)
    if (group.data->GetName() == title) return group.data.get();
  return nullptr;
}

void CQxFixedCommandGroups::OnUserSetFocus(HWND window, LPARAM) {
  if (auto* rich_edit = dynamic_cast<CQxRichEditCommandData*>(Find(CQxRichEditCommandData::kTitle)))
    rich_edit->OnUserSetFocus(window);
}

// Does nothing when the mode is already in the wanted state, so repeated calls reach the
// application once. Without an application only the flag changes, and the mode queries still
// answer correctly.
void CQxFixedCommandGroups::SetMode(const char* title, int on, int* flag) {
  if (*flag == on) return;
  if (m_application != nullptr) {
    m_application->ActivateGrammar(title, on);
    m_application->SetGrammarExclusive(title, on);
  }
  *flag = on;
}

// Each mode has its own flag, so entering or leaving one does not change the other's.
void CQxFixedCommandGroups::EnterSpellingMode() { SetMode(CQxSpellingCommandData::kTitle, 1, &m_spelling); }
void CQxFixedCommandGroups::LeaveSpellingMode() { SetMode(CQxSpellingCommandData::kTitle, 0, &m_spelling); }
void CQxFixedCommandGroups::EnterSleepingMode() { SetMode(CQxSleepingCommandData::kTitle, 1, &m_sleeping); }
void CQxFixedCommandGroups::LeaveSleepingMode() { SetMode(CQxSleepingCommandData::kTitle, 0, &m_sleeping); }

void CQxFixedCommandGroups::ActivateAlternativeSelection(unsigned long count) {
  auto* group = dynamic_cast<CQxSelectAlternativeCommandData*>(Find(CQxSelectAlternativeCommandData::kTitle));
  if (group == nullptr || m_application == nullptr) return;
  // A list still registered from an earlier call is taken out first, since the new one goes in
  // under the same name with a different number of phrases.
  if (m_selecting_alternative) m_application->RemovePhraseList(group->GetName());
  m_application->AddPhraseList(group->GetRestrictedPhraseList(count), group->GetName(), group->GetExecuter(),
                               "Editing");
  m_selecting_alternative = 1;
}

// May be called when nothing is active; the flag also implies that there is an application, as it
// is set only after the null test in ActivateAlternativeSelection.
void CQxFixedCommandGroups::DeactivateAlternativeSelection() {
  if (!m_selecting_alternative) return;
  m_application->RemovePhraseList(CQxSelectAlternativeCommandData::kTitle);
  m_selecting_alternative = 0;
}

// The caller takes over the new object, and the application must stay alive until it is deleted,
// because the destructor still calls it.
CQxSpokenCommandManager* QxCreateFixedCommandGroups(CQxMvRecognizerApp* application, CQxCtlBarOperations* bar,
                                                    CQxWindowManager* window_manager) {
  return new CQxFixedCommandGroups(application, bar, window_manager);
}
