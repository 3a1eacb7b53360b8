#include "frontend/commands/spoken_command_manager.h"

#include "frontend/app/mv_common.h"
#include "frontend/app/system_speaker.h"
#include "frontend/commands/add_in_directory.h"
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
#include "frontend/commands/message_box_speech.h"
#include "platform/dictalink/mv_tracer.h"

namespace {

bool IsGrammarGroup(const CQxCommandData& data) { return !data.GetGrammarFileName().GetFullName().IsEmpty(); }

constexpr const char* kListViewTitle = "SysListView";
constexpr const char* kTreeViewTitle = "TreeControl";

// A window's class name or text, at most 255 characters.
CQxString ClassNameOf(HWND window) {
  char text[256] = {};
  GetClassNameA(window, text, sizeof text);
  return text;
}

CQxString TextOf(HWND window) {
  char text[256] = {};
  DWORD_PTR copied = 0;
  // Another program's window may hang: its text is not worth waiting for.
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 200,
                      &copied);
  text[sizeof text - 1] = 0;
  return text;
}

}  // namespace

CQxSpokenCommandManager::CQxSpokenCommandManager(CQxMvRecognizerApp* application, CQxCtlBarOperations*,
                                                 CQxWindowManager*, const Options& options)
    : m_application(application), m_options(options) {
  CQxMvTracer trace("CQxSpokenCommandManager::CQxSpokenCommandManager");
  const CQxString& folder = m_options.folder;
  m_explorer_support = MvCommon::GetGrammarSupportForExplorer(0, 1);
  auto add = [&](std::unique_ptr<CQxCommandData> data, const char* topic) {
    CQxCommandData* added = data.get();
    m_groups.push_back({std::move(data), topic});
    return added;
  };
  auto rich_edit = std::make_unique<CQxRichEditCommandData>(application, folder);
  m_rich_edit = rich_edit.get();
  CQxCommandData* rich = add(std::move(rich_edit), "Editing");
  CQxCommandData* system = add(std::make_unique<CQxSystemCommandData>(folder), "Windows");
  CQxCommandData* own = add(std::make_unique<CQxMervaloCommandData>(folder), "Quillora");
  CQxCommandData* navigation = add(std::make_unique<CQxNavigationCommandData>(folder), "Navigation");
  CQxCommandData* keyboard = add(std::make_unique<CQxKeyboardMouseCommandData>(folder), "Keyboard");
  CQxCommandData* correction = add(std::make_unique<CQxCorrectionCommandData>(folder), "Editing");
  auto select_alternative = std::make_unique<CQxSelectAlternativeCommandData>(folder);
  m_select_alternative = select_alternative.get();
  add(std::move(select_alternative), "Editing");
  CQxCommandData* editing = add(std::make_unique<CQxEditCommandData>(folder), "Editing");
  CQxCommandData* cursor = add(std::make_unique<CQxCursorMovementCommandData>(folder), "Editing");
  CQxCommandData* selection = add(std::make_unique<CQxTextSelDelCommandData>(folder), "Editing");
  CQxCommandData* start = add(std::make_unique<CQxStartCommandData>(folder), "Windows");
  CQxCommandData* spelling = add(std::make_unique<CQxSpellingCommandData>(folder), "Spelling Mode");
  CQxCommandData* sleeping = add(std::make_unique<CQxSleepingCommandData>(folder), "Sleeping Mode");
  CQxCommandData* show_hide = add(std::make_unique<CQxShowHideGroupCommandData>(folder), "Quillora");

  if (m_application == nullptr) return;
  const auto topic_of = [&](const CQxCommandData* data) {
    for (const FixedGroup& group : m_groups)
      if (group.data.get() == data) return group.topic;
    return CQxString();
  };
  const auto register_group = [&](CQxCommandData* data) { return Register(data, topic_of(data)); };
  register_group(system);
  if (register_group(rich)) m_rich_edit->OnUserSetFocus(nullptr);
  register_group(own);
  if (register_group(spelling)) m_application->ActivateGrammar(spelling->GetName(), 0);
  register_group(show_hide);
  if (register_group(sleeping)) m_application->ActivateGrammar(sleeping->GetName(), 0);
  for (CQxCommandData* data : {navigation, keyboard, correction, editing, cursor, selection}) register_group(data);
  if (GetFileAttributesA(start->GetGrammarFileName().GetOSString().GetText()) != INVALID_FILE_ATTRIBUTES)
    register_group(start);
  LoadAddIns();
}

CQxSpokenCommandManager::~CQxSpokenCommandManager() {
  CQxMvTracer trace("CQxSpokenCommandManager::~CQxSpokenCommandManager");
  if (m_application != nullptr) {
    DeactivateAlternativeSelection();
    for (auto it = m_registered.rbegin(); it != m_registered.rend(); ++it) Unregister(**it);
  }
  m_registered.clear();
  m_groups.clear();
  // Each add-in removes what it still holds before it is unloaded.
  m_add_ins.clear();
}

unsigned long CQxSpokenCommandManager::Register(CQxCommandData* data, const CQxString& topic) {
  CQxMvTracer trace("CQxSpokenCommandManager::Register");
  const bool grammar = IsGrammarGroup(*data);
  const CQxString path = data->GetGrammarFileName().GetOSString();
  const unsigned long added =
      grammar ? m_application->AddGrammar(path, data->GetName(), data->GetExecuter(), topic)
              : m_application->AddPhraseList(data->GetPhraseList(), data->GetName(), data->GetExecuter(), topic);
  if (!added) {
    trace.Log(CQxMvTracer::kErrors, "group \"%s\" not registered", data->GetName().GetText());
    const CQxGrammarStringList& messages = m_application->GetGrammarMessages();
    for (unsigned long i = 0; i < messages.Length(); ++i)
      trace.Log(CQxMvTracer::kErrors, "%s: %s", path.GetText(), messages[static_cast<long>(i)].GetText());
    return 0;
  }
  m_registered.push_back(data);
  return 1;
}

void CQxSpokenCommandManager::Unregister(const CQxCommandData& data) {
  if (IsGrammarGroup(data))
    m_application->RemoveGrammar(data.GetName());
  else
    m_application->RemovePhraseList(data.GetName());
}

void CQxSpokenCommandManager::LoadAddIns() {
  CQxMvTracer trace("CQxSpokenCommandManager::LoadAddIns");
  CQxString folder;
  MvCommon::GetAddInDirectory(&folder, CQxString(), 1);
  if (folder.IsEmpty()) return;
  std::vector<CQxString> files;
  if (!QxListAddIns(folder, &files)) {
    trace.Log(CQxMvTracer::kErrors, "add-in directory \"%s\" refused: not an absolute local folder of its own",
              folder.GetText());
    return;
  }
  for (auto it = files.rbegin(); it != files.rend(); ++it)
    m_add_ins.push_back(std::make_unique<CQxGrammarSupport>(*it, m_application));
}

CQxCommandData* CQxSpokenCommandManager::Find(const CQxString& title) const {
  for (const FixedGroup& group : m_groups)
    if (group.data->GetName() == title) return group.data.get();
  return nullptr;
}

void CQxSpokenCommandManager::OnUserSetFocus(HWND window, LPARAM) {
  CQxMvTracer trace("CQxSpokenCommandManager::OnUserSetFocus");
  const CQxString class_name = ClassNameOf(window), text = TextOf(window);
  HWND top = window;
  while (top != nullptr && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD)) {
    HWND parent = GetParent(top);
    if (parent == nullptr) break;
    top = parent;
  }
  m_top_level = top;
  if (m_rich_edit != nullptr) m_rich_edit->OnUserSetFocus(window);
  if (m_application != nullptr) {
    m_application->RemoveGrammar(kListViewTitle);
    m_application->RemoveGrammar(kTreeViewTitle);
  }
  for (const auto& add_in : m_add_ins) add_in->GetClient().OnFocusChange(m_top_level, window, class_name, text);
}

void CQxSpokenCommandManager::OnUserDestroy(HWND) { CQxMvTracer trace("CQxSpokenCommandManager::OnUserDestroy"); }

void CQxSpokenCommandManager::OnInitMenuPopup(WPARAM, LPARAM) {
  CQxMvTracer trace("CQxSpokenCommandManager::OnInitMenuPopup");
}

void CQxSpokenCommandManager::OnUserMSOMenuPopup(WPARAM, LPARAM) {
  CQxMvTracer trace("CQxSpokenCommandManager::OnUserMSOMenuPopup");
}

void CQxSpokenCommandManager::OnInitMenu(WPARAM, LPARAM) { CQxMvTracer trace("CQxSpokenCommandManager::OnInitMenu"); }

void CQxSpokenCommandManager::OnUserEnterMenu(WPARAM, LPARAM) {
  CQxMvTracer trace("CQxSpokenCommandManager::OnUserEnterMenu");
}

void CQxSpokenCommandManager::OnExitMenu(WPARAM, LPARAM) { CQxMvTracer trace("CQxSpokenCommandManager::OnExitMenu"); }

void CQxSpokenCommandManager::OnUserMenuSelect(WPARAM, LPARAM) {
  CQxMvTracer trace("CQxSpokenCommandManager::OnUserMenuSelect");
}

void CQxSpokenCommandManager::OnStateChange(unsigned long, unsigned long) {
  CQxMvTracer trace("CQxSpokenCommandManager::OnStateChange");
}

void CQxSpokenCommandManager::SetMode(const char* title, int on, int* flag) {
  if (*flag == on) return;
  if (m_application != nullptr) {
    m_application->ActivateGrammar(title, on);
    m_application->SetGrammarExclusive(title, on);
  }
  *flag = on;
}

void CQxSpokenCommandManager::EnterSpellingMode() { SetMode(CQxSpellingCommandData::kTitle, 1, &m_spelling); }
void CQxSpokenCommandManager::LeaveSpellingMode() { SetMode(CQxSpellingCommandData::kTitle, 0, &m_spelling); }
void CQxSpokenCommandManager::EnterSleepingMode() { SetMode(CQxSleepingCommandData::kTitle, 1, &m_sleeping); }
void CQxSpokenCommandManager::LeaveSleepingMode() { SetMode(CQxSleepingCommandData::kTitle, 0, &m_sleeping); }

void CQxSpokenCommandManager::ActivateAlternativeSelection(unsigned long count) {
  if (m_application == nullptr) return;
  // Opened again with another count: the phrases are replaced.
  if (m_selecting_alternative) m_application->RemovePhraseList(m_select_alternative->GetName());
  m_selecting_alternative = 1;
  m_application->AddPhraseList(m_select_alternative->GetRestrictedPhraseList(count),
                               m_select_alternative->GetName(), m_select_alternative->GetExecuter(), "Editing");
}

void CQxSpokenCommandManager::DeactivateAlternativeSelection() {
  if (!m_selecting_alternative) return;
  m_selecting_alternative = 0;
  if (m_application != nullptr) m_application->RemovePhraseList(m_select_alternative->GetName());
}

void CQxSpokenCommandManager::ActivateEditingCommands(int on) {
  on = on ? 1 : 0;
  if (on == m_editing_commands) return;
  if (m_application != nullptr) {
    m_application->ActivateGrammar(CQxCorrectionCommandData::kTitle, on);
    m_application->ActivatePhraseList(CQxEditCommandData::kTitle, on);
    m_application->ActivateGrammar(CQxCursorMovementCommandData::kTitle, on);
    m_application->ActivateGrammar(CQxTextSelDelCommandData::kTitle, on);
  }
  m_editing_commands = on;
}

void CQxSpokenCommandManager::Speak(const CQxString& text) {
  if (m_options.speak)
    m_options.speak(text);
  else
    CQxSystemSpeaker::GetInstance()->Speak(text);
}

void CQxSpokenCommandManager::SayIfMessageBox(HWND dialog) {
  if (m_saying_message_box) return;
  m_saying_message_box = true;
  QxMessageBoxSpeech speech;
  if (QxReadMessageBox(dialog, &speech)) {
    Speak(speech.text);
    const unsigned long stopped = m_options.speaking_stopped ? m_options.speaking_stopped()
                                                             : CQxSystemSpeaker::GetInstance()->WasStopped();
    if (!stopped && !speech.buttons.IsEmpty()) Speak(speech.buttons);
  }
  m_saying_message_box = false;
}

CQxVoiceCommandEvents* QxCreateSpokenCommandManager(CQxMvRecognizerApp* application, CQxCtlBarOperations* bar,
                                                    CQxWindowManager* window_manager) {
  return new CQxSpokenCommandManager(application, bar, window_manager);
}
