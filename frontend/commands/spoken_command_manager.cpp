/*
 * Decides which groups of spoken commands the recognizer knows at each moment, driven by focus,
 * menu and dialog notifications. Fixed groups are built and registered at construction; menu
 * groups live on a stack that follows the open menus, with at most one more set aside as pending;
 * view and dialog groups follow the focus. A menu that does not answer is remembered as unread and
 * tried again by a timer until it answers or is no longer wanted. Registrations name executers
 * that belong to this manager or its groups, so they are removed before those objects are
 * destroyed.
 */
#include "frontend/commands/spoken_command_manager.h"

#include <map>

#include "frontend/app/mv_common.h"
#include "frontend/app/system_speaker.h"
#include "frontend/commands/add_in_directory.h"
#include "frontend/commands/other_program_message.h"
#include "frontend/commands/groups/correction_commands.h"
#include "frontend/commands/groups/cursor_movement_commands.h"
#include "frontend/commands/groups/edit_commands.h"
#include "frontend/commands/groups/keyboard_mouse_commands.h"
#include "frontend/commands/groups/menu_bar_command_data.h"
#include "frontend/commands/groups/owner_draw_sub_menu_command_data.h"
#include "frontend/commands/groups/sub_menu_command_data.h"
#include "frontend/commands/start_menu_model.h"
#include "frontend/commands/win_word_window.h"
#include "frontend/commands/window_data.h"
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
#include "clients/dictalink/mv_tracer.h"

namespace {

// A group without a grammar file is a phrase list; adding and removing must both go by this same
// test.
bool IsGrammarGroup(const CQxCommandData& data) { return !data.GetGrammarFileName().GetFullName().IsEmpty(); }

constexpr WORD kPopupFlag = 0x10;  // MF_POPUP in a menu-select word's high half

// A window's class name or text, at most 255 characters.
CQxString ClassNameOf(HWND window) {
  char text[256] = {};
  GetClassNameA(window, text, sizeof text);
  return text;
}

CQxString TextOf(HWND window) {
  // The buffer starts zeroed, so a window that does not answer gives an empty text.
  char text[256] = {};
  LRESULT copied = 0;
  // Another program's window may hang: its text is not worth waiting for.
  QxSendToOtherProgram(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), &copied);
  text[sizeof text - 1] = 0;
  return text;
}

}  // namespace

CQxSpokenCommandManager::CQxSpokenCommandManager(CQxMvRecognizerApp* application, CQxCtlBarOperations*,
                                                 CQxWindowManager*, const Options& options)
    : m_application(application), m_options(options) {
  CQxMvTracer trace("CQxSpokenCommandManager::CQxSpokenCommandManager");
  // The word-processor extension finds the front-end by these blocks while the front-end runs.
  if (!CQxWinWordWindow::CreateSharedObjects())
    trace.Log(CQxMvTracer::kErrors, "the word processor's shared blocks could not be made: its text is typed");
  const CQxString& folder = m_options.folder;
  // The two view groups stay out of m_groups, so Find does not see them; they are registered only
  // while such a view has the focus.
  m_tree = std::make_unique<CQxTreeControlCommandData>();
  m_list = std::make_unique<CQxSystemListViewCommandData>();
  m_explorer_support = MvCommon::GetGrammarSupportForExplorer(0, 1);
  // The executer works on the very stack that the menu notifications fill and empty.
  m_menu_executer = std::make_unique<CQxMenuCommandExecuter>(&m_menu_stack);
  // Takes ownership and hands back a plain pointer. It stays valid while m_groups grows, because
  // only the owning pointers move and not the groups.
  auto add = [&](std::unique_ptr<CQxCommandData> data, const char* topic) {
    CQxCommandData* added = data.get();
    m_groups.push_back({std::move(data), topic});
    return added;
  };
  // The concrete pointer is taken before the move, after which rich_edit is null.
  auto rich_edit = std::make_unique<CQxRichEditCommandData>(application, folder);
  m_rich_edit = rich_edit.get();
  CQxCommandData* rich = add(std::move(rich_edit), "Editing");
  CQxCommandData* system = add(std::make_unique<CQxSystemCommandData>(folder), "Windows");
  CQxCommandData* own = add(std::make_unique<CQxMervaloCommandData>(folder), "Quillora");
  CQxCommandData* navigation = add(std::make_unique<CQxNavigationCommandData>(folder), "Navigation");
  CQxCommandData* keyboard = add(std::make_unique<CQxKeyboardMouseCommandData>(folder), "Keyboard");
  CQxCommandData* correction = add(std::make_unique<CQxCorrectionCommandData>(folder), "Editing");
  // Built here but not registered below: its phrases depend on the number of alternatives, so
  // ActivateAlternativeSelection adds it.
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

  // Without an application the fixed groups exist and Find answers for them, but nothing is
  // registered and no add-in is loaded.
  if (m_application == nullptr) return;
  const auto topic_of = [&](const CQxCommandData* data) {
    for (const FixedGroup& group : m_groups)
      if (group.data.get() == data) return group.topic;
    return CQxString();
  };
  const auto register_group = [&](CQxCommandData* data) { return Register(data, topic_of(data)); };
  // This order, not the order of building above, is what m_registered records and the destructor
  // undoes backwards.
  register_group(system);
  if (register_group(rich)) m_rich_edit->OnUserSetFocus(nullptr);
  register_group(own);
  // The spelling and sleeping grammars are registered but start inactive; SetMode switches them on
  // when their mode is entered.
  if (register_group(spelling)) m_application->ActivateGrammar(spelling->GetName(), 0);
  register_group(show_hide);
  if (register_group(sleeping)) m_application->ActivateGrammar(sleeping->GetName(), 0);
  for (CQxCommandData* data : {navigation, keyboard, correction, editing, cursor, selection}) register_group(data);
  // A missing file for the start commands only leaves that group out, without the error Register
  // would log.
  if (GetFileAttributesA(start->GetGrammarFileName().GetOSString().GetText()) != INVALID_FILE_ATTRIBUTES)
    register_group(start);
  LoadAddIns();
}

// The order matters: the timer stops first so that no callback finds this manager, then the
// registrations go while the executers they name still exist, and only then are the groups freed.
CQxSpokenCommandManager::~CQxSpokenCommandManager() {
  CQxMvTracer trace("CQxSpokenCommandManager::~CQxSpokenCommandManager");
  StopReadingAgain();
  DropDialog();
  if (m_application != nullptr) {
    RemoveNonRegularMenus();
    // A view's grammar registered at the last focus change names an executer that goes with the manager.
    if (m_explorer_support) {
      m_application->RemoveGrammar(CQxSystemListViewCommandData::kTitle);
      m_application->RemoveGrammar(CQxTreeControlCommandData::kTitle);
    }
    DeactivateAlternativeSelection();
    for (auto it = m_registered.rbegin(); it != m_registered.rend(); ++it) Unregister(**it);
  }
  m_registered.clear();
  DropPending();
  // The stack holds pointers released by their owners, so its groups are unregistered and deleted
  // by hand.
  DropMenuGroupsAbove(nullptr);
  m_groups.clear();
  // Each add-in removes what it still holds before it is unloaded.
  m_add_ins.clear();
}

// Adds a group by its kind and answers 1 on success. A refused group is logged with the
// recognizer's messages and stays out of m_registered, so the destructor does not try to remove
// it.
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
  // No folder means no add-ins, which is not an error; a folder that is refused is logged.
  if (folder.IsEmpty()) return;
  std::vector<CQxString> files;
  if (!QxListAddIns(folder, &files)) {
    trace.Log(CQxMvTracer::kErrors, "add-in directory \"%s\" refused: not an absolute local folder of its own",
              folder.GetText());
    return;
  }
  // The last listed file is loaded first, and focus changes reach the add-ins in that same order.
  for (auto it = files.rbegin(); it != files.rend(); ++it)
    m_add_ins.push_back(std::make_unique<CQxGrammarSupport>(*it, m_application));
}

// Searches the fixed groups only and answers null for any other title, including those of menu,
// dialog and view groups.
CQxCommandData* CQxSpokenCommandManager::Find(const CQxString& title) const {
  for (const FixedGroup& group : m_groups)
    if (group.data->GetName() == title) return group.data.get();
  return nullptr;
}

// The stack gets the pointer while group still owns it, and group lets go only after the
// application has taken the phrases. If the application refuses, the pop takes the pointer off
// again and group frees the object, so it is deleted once. A group on the stack is therefore a
// registered one.
void CQxSpokenCommandManager::PushAndRegister(std::unique_ptr<CQxMenuCommandData> group) {
  CQxMvTracer trace("CQxSpokenCommandManager::PushAndRegister");
  // A menu without phrases gets no entry on the stack, so OnUserMenuSelect will not find that menu
  // there.
  if (group->GetPhraseList().Length() == 0) return;
  if (!m_menu_stack.Push(group.get())) {
    trace.Log(CQxMvTracer::kErrors, "menu stack full: group \"%s\" not registered", group->GetName().GetText());
    return;
  }
  if (m_application == nullptr ||
      !m_application->AddPhraseList(group->GetPhraseList(), group->GetName(), group->GetExecuter(), "Menu")) {
    m_menu_stack.Pop();
    return;
  }
  trace.Log(CQxMvTracer::kGrammars, "group \"%s\" registered", group->GetName().GetText());
  group.release();  // the stack's now
}

// The title is read from the group, so the phrases have to be removed before the delete.
void CQxSpokenCommandManager::DropMenuGroup(CQxMenuCommandData* group) {
  if (m_application != nullptr) m_application->RemovePhraseList(group->GetName());
  delete group;
}

// Pops until the group of menu is on top. With bar, A and B on the stack, giving A drops only B;
// null, or a menu that is not on the stack, empties it.
void CQxSpokenCommandManager::DropMenuGroupsAbove(HMENU menu) {
  while (CQxMenuCommandData* top = m_menu_stack.Top()) {
    if (menu != nullptr && top->GetMenu() == menu) break;
    DropMenuGroup(m_menu_stack.Pop());
  }
}

void CQxSpokenCommandManager::DropPending() {
  // release() clears m_pending first, so DropMenuGroup is the sole owner of what it deletes.
  if (m_pending) DropMenuGroup(m_pending.release());
}

// The flag is kept apart from m_dialog because a dialog without phrases, or one the application
// refused, is still held: it marks the window as already handled.
void CQxSpokenCommandManager::DropDialog() {
  if (!m_dialog) return;
  if (m_dialog_registered && m_application != nullptr) m_application->RemovePhraseList(m_dialog->GetName());
  m_dialog_registered = false;
  m_dialog.reset();
}

void CQxSpokenCommandManager::RemoveNonRegularMenus() {
  if (m_application == nullptr) return;
  // The two shared titles are removed whether or not they are registered, as no flag records it.
  m_application->RemovePhraseList(CQxNonRegularMenuCommandData::kBarTitle);
  m_application->RemovePhraseList(CQxNonRegularMenuCommandData::kPopupTitle);
  // Each popup registered under its own title, sharing the executer: none may outlive it.
  for (const CQxString& title : m_popup_titles) m_application->RemovePhraseList(title);
  m_popup_titles.clear();
}

// Rebuilds what depends on the focused window in turn: top-level window, view grammar, menu bar,
// dialog. The add-ins are told last, when the groups are in place. Whatever was still unread for
// the former window is given up at the start.
void CQxSpokenCommandManager::OnUserSetFocus(HWND window, LPARAM) {
  CQxMvTracer trace("CQxSpokenCommandManager::OnUserSetFocus");
  StopReadingAgain();
  // Only the add-ins take the text: asking the window's program for it waits on that program.
  const CQxString class_name = ClassNameOf(window), text = m_add_ins.empty() ? CQxString() : TextOf(window);
  HWND top = window;
  // Climbs only from child windows. An owned dialog lacks WS_CHILD and so is its own top level,
  // although GetParent would name its owner.
  while (top != nullptr && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD)) {
    HWND parent = GetParent(top);
    if (parent == nullptr) break;
    top = parent;
  }
  m_top_level = top;
  if (m_rich_edit != nullptr) m_rich_edit->OnUserSetFocus(window);
  if (m_application != nullptr) {
    // Both titles go at each focus change, so at most one view grammar is registered, and it is
    // built for the window focused now.
    m_application->RemoveGrammar(CQxSystemListViewCommandData::kTitle);
    m_application->RemoveGrammar(CQxTreeControlCommandData::kTitle);
    if (m_explorer_support) {
      CQxViewCommandData* view = nullptr;
      // A list view whose commands cannot be built is not tried as a tree; it simply gets no
      // grammar.
      if (m_list->IsListViewWindow(window)) {
        if (m_list->BuildListCommands(window)) view = m_list.get();
      } else if (m_tree->IsTreeControlWindow(window)) {
        if (m_tree->BuildTreeControlCommands(window)) view = m_tree.get();
      }
      if (view != nullptr &&
          m_application->AddGrammar(view->GetGrammarFileName().GetOSString(), view->GetName(), view->GetExecuter(),
                                    CQxString()))
        trace.Log(CQxMvTracer::kGrammars, "group \"%s\" registered", view->GetName().GetText());
    }
  }

  // The pending group joins the stack so that the sweep below deletes it with the rest. If the
  // push fails, DropPending has deleted it already and release() finds nothing to let go.
  if (m_pending && !m_menu_stack.Push(m_pending.get())) DropPending();
  m_pending.release();
  DropMenuGroupsAbove(nullptr);
  RemoveNonRegularMenus();
  // A disabled top-level window, such as one behind a modal dialog, gets no menu bar group.
  if (m_top_level != nullptr && IsWindowEnabled(m_top_level)) {
    CQxFileName program, menu_file;
    // A program with a menu file of its own takes its bar's phrases from that file; for the others
    // the real menu is read.
    if (CQxWindowData::GetWindowProgramFile(m_top_level, &program) &&
        MvCommon::GetUnknownMenuClassFile(program, "MenuBar", &menu_file)) {
      // The group is a local that supplies the phrases; the executer it registers is a member and
      // outlives it.
      CQxNonRegularMenuCommandData bar(m_top_level, &m_non_regular_executer, menu_file, 1);
      if (bar.HasPhrases() && m_application != nullptr)
        m_application->AddPhraseList(bar.GetPhraseList(), bar.GetName(), &m_non_regular_executer, "Menu");
    } else if (!JoinBar()) {
      // The bar's group is not given up: its items are on the screen and will be said.
      trace.Log(CQxMvTracer::kErrors, "menu bar of %p not read: read again every %u ms",
                static_cast<void*>(m_top_level), kQxMenuReadAgainMs);
      // Set before the timer starts, since this flag is what tells ReadUnread to try the bar.
      m_bar_unread = true;
      ReadAgainLater();
    }
  }

  HWND dialog = CQxDialogCommandData::FindDlgHandle(window);
  // The group is kept while the focus moves between controls of one dialog, so a message box is
  // not spoken again at each move. Another dialog, or one that had not answered, is built and
  // spoken anew.
  if (dialog == nullptr) {
    DropDialog();
  } else if (!m_dialog || m_dialog->GetDialogWindow() != dialog || m_dialog->WasUnanswered()) {
    // A dialog that was busy when its group was built is read again at the next focus inside it.
    DropDialog();
    m_dialog = std::make_unique<CQxDialogCommandData>(window);
    if (m_dialog->HasPhrases() && m_application != nullptr)
      m_dialog_registered =
          m_application->AddPhraseList(m_dialog->GetPhraseList(), m_dialog->GetName(), m_dialog->GetExecuter(),
                                       "Dialog") != 0;
    if (m_dialog_registered)
      trace.Log(CQxMvTracer::kGrammars, "group \"%s\" registered", m_dialog->GetName().GetText());
    SayIfMessageBox(dialog);
  }
  for (const auto& add_in : m_add_ins) add_in->GetClient().OnFocusChange(m_top_level, window, class_name, text);
}

void CQxSpokenCommandManager::OnUserDestroy(HWND window) {
  CQxMvTracer trace("CQxSpokenCommandManager::OnUserDestroy");
  // Only the end of the dialog window itself drops the group, not that of a control inside it.
  if (m_dialog && m_dialog->GetDialogWindow() == window) DropDialog();
}

void CQxSpokenCommandManager::OnUserEnterMenu(WPARAM flag, LPARAM owner) {
  CQxMvTracer trace("CQxSpokenCommandManager::OnUserEnterMenu");
  // The menu state is held by the executer's class and not by this manager; JoinPopup, BarMayJoin
  // and OnReadTimer read it back from there.
  CQxMenuCommandExecuter::SetMenuWindow(reinterpret_cast<HWND>(owner));
  CQxMenuCommandExecuter::SetInMenu(1);
  CQxMenuCommandExecuter::SetPopupMenu(flag ? 1 : 0);
  // Each menu loop begins with an empty path of owner-drawn popups.
  m_popup_path.Clear();
}

// Notes the popup as unread and tries it at once through the same ReadUnread the timer uses;
// m_unread_popup being null afterwards means it is done.
void CQxSpokenCommandManager::OnInitMenuPopup(WPARAM menu, LPARAM value) {
  CQxMvTracer trace("CQxSpokenCommandManager::OnInitMenuPopup");
  // While an alternative is being chosen, popups get no groups.
  if (m_selecting_alternative) return;
  // A keyboard accelerator sends the popup notification of its item without showing the menu: only a popup
  // inside a menu loop gets a group.
  if (!CQxMenuCommandExecuter::GetInMenu()) {
    trace.Log(kQxCommandTraceCategories, "popup outside a menu loop: no group");
    return;
  }
  // A new popup takes the place of an older unread one, while an unread bar keeps its flag and its
  // timer.
  StopReadingPopup();
  m_unread_popup = reinterpret_cast<HMENU>(menu);
  m_unread_value = value;
  ReadUnread();
  if (m_unread_popup == nullptr) return;
  // The popup's group is not given up: the popup is shown and its items will be said.
  trace.Log(CQxMvTracer::kErrors, "popup %p not read: read again every %u ms", static_cast<void*>(m_unread_popup),
            kQxMenuReadAgainMs);
  DropPending();
  ReadAgainLater();
}

// False means only that the menu's program did not answer. A bar without phrases, or one the stack
// or the application refused, still gives true and is not tried again. The old groups are dropped
// after the answer, so a failed read leaves the stack as it was.
bool CQxSpokenCommandManager::JoinBar() {
  auto group = std::make_unique<CQxMenuBarCommandData>(m_menu_executer.get(), m_top_level);
  if (group->WasUnanswered()) return false;
  DropPending();
  DropMenuGroupsAbove(nullptr);
  PushAndRegister(std::move(group));
  return true;
}

// Reads popup and puts its group on the stack. False asks for another try later; true means the
// popup is settled, even when no group came of it.
bool CQxSpokenCommandManager::JoinPopup(HMENU popup, LPARAM value) {
  // Menus are read through the top-level window, while the commands built from them go to the
  // window of the menu loop, found below.
  const CQxMenuPopupPath::ReadItems read = [this](HMENU m, std::vector<QxMenuItem>* items) {
    return QxReadMenuItems(m_top_level, m, items);
  };
  std::vector<QxMenuItem> items;
  if (!read(popup, &items)) return false;
  // An item that could not be read is missing from items, so items[0] need not be the first entry
  // of the menu. The loop looks for position 0, and without it the flag stays false.
  bool first_has_text = false;
  for (const QxMenuItem& item : items)
    if (item.position == 0) first_has_text = item.has_text && !item.text.IsEmpty();
  // The system-menu flag is the high half of the popup notification's second value.
  const int system_menu = HIWORD(value) != 0;
  // A popup's items are posted to the window that runs the menu loop, which may be a child window.
  HWND owner = CQxMenuCommandExecuter::GetMenuWindow();
  if (!IsWindow(owner)) owner = m_top_level;
  std::unique_ptr<CQxMenuCommandData> group;
  // Only a popup of the task bar whose first item has no text takes the owner-drawn way; elsewhere
  // a first item without text still gives an ordinary submenu group.
  if (first_has_text || ClassNameOf(m_top_level) != "Shell_TrayWnd") {
    // An ordinary popup ends any path that owner-drawn popups had begun.
    m_popup_path.Clear();
    CQxMenuCommandData* top = m_menu_stack.Top();
    group = std::make_unique<CQxSubMenuCommandData>(m_menu_executer.get(), owner, popup, system_menu,
                                                    top != nullptr ? top->GetMenu() : nullptr);
    // Built only from a read that was answered (the group's window is set by it).
    if (group->GetWindow() == nullptr) return false;
  } else {
    std::vector<long> positions;
    CQxChunkValueList<CQxString> names(0, 16);
    // The texts cannot be read from the menu, so they are looked up by the positions leading to
    // it. That works only if the path now ends at popup and each step has a position.
    if (!m_popup_path.Add(popup, read) || m_popup_path.GetAt(m_popup_path.GetLength() - 1) != popup ||
        !m_popup_path.GetPositions(read, &positions) ||
        !GetStartMenuItemNames(positions.data(), static_cast<unsigned long>(positions.size()), &names)) {
      CQxMvTracer("CQxSpokenCommandManager::JoinPopup")
          .Log(CQxMvTracer::kErrors, "owner-drawn popup not on the path: no group");
      // This failure is final: answering true keeps the timer from asking for the same popup
      // again.
      DropPending();
      return true;
    }
    group = std::make_unique<CQxOwnerDrawSubMenuCommandData>(m_menu_executer.get(), owner, popup, names,
                                                             m_menu_stack.Top());
  }
  // Dropped only now that the new group exists, so both false returns above leave the pending
  // group and the stack untouched.
  DropPending();
  PushAndRegister(std::move(group));
  return true;
}

// JoinBar empties the stack. Inside a menu loop it may therefore run only while no group is
// stacked or pending, or the groups of the open popups would be lost.
bool CQxSpokenCommandManager::BarMayJoin() const {
  return !CQxMenuCommandExecuter::GetInMenu() || (m_menu_stack.GetCount() == 0 && !m_pending);
}

// The bar comes first, because JoinBar would sweep away a popup's group joined before it. If the
// bar does not answer, the popup is not asked in this round; if the bar may not join yet, it stays
// unread and the popup is still tried.
void CQxSpokenCommandManager::ReadUnread() {
  if (m_bar_unread && BarMayJoin()) {
    if (!JoinBar()) return;
    m_bar_unread = false;
  }
  if (m_unread_popup != nullptr && JoinPopup(m_unread_popup, m_unread_value)) m_unread_popup = nullptr;
}

namespace {

// The managers that read a menu again, by timer (the timers run on their thread).
std::map<UINT_PTR, CQxSpokenCommandManager*>& MenuReaders() {
  // A timer callback is given only the timer's id, and this map leads from it back to the manager.
  static std::map<UINT_PTR, CQxSpokenCommandManager*> readers;
  return readers;
}

}  // namespace

// One timer serves both the bar and the popup, so a second request while it runs changes nothing.
// With no window given, SetTimer makes a new id, and the callback runs from this thread's message
// loop.
void CQxSpokenCommandManager::ReadAgainLater() {
  if (m_read_timer != 0) return;
  m_read_timer = SetTimer(nullptr, 0, kQxMenuReadAgainMs, &CQxSpokenCommandManager::OnReadTimer);
  if (m_read_timer != 0) MenuReaders()[m_read_timer] = this;
}

void CQxSpokenCommandManager::StopReadingPopup() {
  m_unread_popup = nullptr;
  // The timer is shared, so it has to go on while the bar is still waiting.
  if (!m_bar_unread) StopTimer();
}

void CQxSpokenCommandManager::StopReadingAgain() {
  // Cleared first, because StopReadingPopup leaves the timer running while this flag is set.
  m_bar_unread = false;
  StopReadingPopup();
}

void CQxSpokenCommandManager::StopTimer() {
  if (m_read_timer == 0) return;
  KillTimer(nullptr, m_read_timer);
  // A timer message queued before KillTimer may still arrive; with the entry gone, OnReadTimer
  // finds no manager and returns.
  MenuReaders().erase(m_read_timer);
  m_read_timer = 0;
}

void CALLBACK CQxSpokenCommandManager::OnReadTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  const auto found = MenuReaders().find(timer);
  if (found == MenuReaders().end()) return;
  CQxSpokenCommandManager* manager = found->second;
  CQxMvTracer trace("CQxSpokenCommandManager::OnReadTimer");
  // One read at a time: set again below while a menu stays unread.
  manager->StopTimer();
  // Before asking again, drops what is no longer wanted: the bar needs its window to exist, and
  // the popup needs an open menu loop as well.
  if (!IsWindow(manager->m_top_level)) manager->m_bar_unread = false;
  if (!CQxMenuCommandExecuter::GetInMenu() || !IsWindow(manager->m_top_level)) manager->m_unread_popup = nullptr;
  // Both values are copied before the read, since success clears them and the log lines below have
  // to tell what changed.
  const bool bar = manager->m_bar_unread;
  const HMENU popup = manager->m_unread_popup;
  manager->ReadUnread();
  if (bar && !manager->m_bar_unread)
    trace.Log(CQxMvTracer::kGrammars, "menu bar of %p read late", static_cast<void*>(manager->m_top_level));
  if (popup != nullptr && manager->m_unread_popup == nullptr)
    trace.Log(CQxMvTracer::kGrammars, "popup %p read late", static_cast<void*>(popup));
  // The next interval starts only after this read has ended, so a slow program gets a pause
  // between two tries.
  if (manager->m_bar_unread || manager->m_unread_popup != nullptr) manager->ReadAgainLater();
}

void CQxSpokenCommandManager::OnUserMSOMenuPopup(WPARAM window, LPARAM flag) {
  CQxMvTracer trace("CQxSpokenCommandManager::OnUserMSOMenuPopup");
  HWND popup = reinterpret_cast<HWND>(window);
  // A program without a menu file for its popups is left alone.
  CQxFileName program, menu_file;
  if (!CQxWindowData::GetWindowProgramFile(popup, &program) ||
      !MvCommon::GetUnknownMenuClassFile(program, "Menus", &menu_file))
    return;
  CQxNonRegularMenuCommandData group(popup, &m_non_regular_executer, menu_file, 0);
  if (m_application == nullptr) return;
  // Removed before flag is looked at: a flag of 1 replaces the phrases of this title, and another
  // value only takes them away.
  m_application->RemovePhraseList(group.GetName());
  if (flag == 1 && group.HasPhrases() &&
      m_application->AddPhraseList(group.GetPhraseList(), group.GetName(), &m_non_regular_executer, "Menu"))
    m_popup_titles.push_back(group.GetName());
}

void CQxSpokenCommandManager::OnInitMenu(WPARAM, LPARAM) { CQxMvTracer trace("CQxSpokenCommandManager::OnInitMenu"); }

void CQxSpokenCommandManager::OnExitMenu(WPARAM, LPARAM) {
  CQxMvTracer trace("CQxSpokenCommandManager::OnExitMenu");
  // Only the popup is given up; an unread bar is still tried after the menu has closed.
  StopReadingPopup();
  CQxMenuCommandExecuter::SetInMenu(0);
  // The pending group is pushed so that the loop below deletes it with the others. With bar and A
  // on the stack and B pending, B and then A go, and the bar's group stays registered for the next
  // command.
  if (m_pending && !m_menu_stack.Push(m_pending.get())) DropPending();
  m_pending.release();
  while (m_menu_stack.GetCount() > 1) DropMenuGroup(m_menu_stack.Pop());
}

// Keeps the stack ending at the menu that holds the highlight. With bar, A and B stacked,
// highlighting a submenu's item in the bar deletes B and sets A aside as pending; highlighting a
// plain item in the bar deletes both.
void CQxSpokenCommandManager::OnUserMenuSelect(WPARAM word, LPARAM menu_handle) {
  CQxMvTracer trace("CQxSpokenCommandManager::OnUserMenuSelect");
  HMENU menu = reinterpret_cast<HMENU>(menu_handle);
  // A plain item highlighted in another menu closed the unread popup; a popup opened instead is notified.
  if (menu != m_unread_popup && !(HIWORD(word) & kPopupFlag)) StopReadingPopup();
  if (!m_menu_stack.ContainsMenu(menu)) {
    // The highlight has entered the pending group's menu, so that group returns to the stack,
    // still registered. Ownership moves only if the push succeeds; otherwise it stays pending.
    if (m_pending && m_pending->GetMenu() == menu && m_menu_stack.Push(m_pending.get())) m_pending.release();
    return;
  }
  if (HIWORD(word) & kPopupFlag) {
    // Moving onto a submenu's item: the group above stays registered as the pending one, so that coming
    // back needs no rebuild.
    CQxMenuCommandData* popped = nullptr;
    // Each group popped before the last one is deleted, so popped ends as the group directly above
    // menu.
    while (m_menu_stack.Top() != nullptr && m_menu_stack.Top()->GetMenu() != menu) {
      if (popped != nullptr) DropMenuGroup(popped);
      popped = m_menu_stack.Pop();
    }
    // When menu is already on top nothing was popped, and the group set aside earlier stays
    // pending.
    if (popped != nullptr) {
      DropPending();
      m_pending.reset(popped);
    }
    return;
  }
  DropPending();
  DropMenuGroupsAbove(menu);
}

void CQxSpokenCommandManager::OnStateChange(unsigned long, unsigned long) {
  CQxMvTracer trace("CQxSpokenCommandManager::OnStateChange");
}

void CQxSpokenCommandManager::SetMode(const char* title, int on, int* flag) {
  // Entering a mode twice switches it once, and a single leave ends it.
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
  // Without an application the flag stays 0, so popups are not held back by a selection that has
  // no phrases.
  if (m_application == nullptr) return;
  // Opened again with another count: the phrases are replaced.
  if (m_selecting_alternative) m_application->RemovePhraseList(m_select_alternative->GetName());
  // Set whatever AddPhraseList answers: from here on popups are ignored until
  // DeactivateAlternativeSelection.
  m_selecting_alternative = 1;
  m_application->AddPhraseList(m_select_alternative->GetRestrictedPhraseList(count),
                               m_select_alternative->GetName(), m_select_alternative->GetExecuter(), "Editing");
}

void CQxSpokenCommandManager::DeactivateAlternativeSelection() {
  // The destructor calls this too; the test keeps it from removing phrases that were not
  // activated.
  if (!m_selecting_alternative) return;
  m_selecting_alternative = 0;
  if (m_application != nullptr) m_application->RemovePhraseList(m_select_alternative->GetName());
}

void CQxSpokenCommandManager::ActivateEditingCommands(int on) {
  // Brought to 0 or 1 so that the comparison holds: a 5 while the state is 1 is no change.
  on = on ? 1 : 0;
  if (on == m_editing_commands) return;
  if (m_application != nullptr) {
    m_application->ActivateGrammar(CQxCorrectionCommandData::kTitle, on);
    // The edit commands are switched as a phrase list and the other three as grammars; each call
    // has to match the kind the group was registered as.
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
  // If a focus change arrives while Speak is still running, the nested call returns here and does
  // not talk over the first box.
  if (m_saying_message_box) return;
  m_saying_message_box = true;
  QxMessageBoxSpeech speech;
  // A dialog whose text control is missing or silent is not spoken at all.
  if (QxReadMessageBox(dialog, &speech)) {
    Speak(speech.text);
    // Stopping the speech during the text also skips the button prompt. The two hooks are tested
    // apart, so with only speak set the system speaker is asked.
    const unsigned long stopped = m_options.speaking_stopped ? m_options.speaking_stopped()
                                                             : CQxSystemSpeaker::GetInstance()->WasStopped();
    if (!stopped && !speech.buttons.IsEmpty()) Speak(speech.buttons);
  }
  m_saying_message_box = false;
}

CQxVoiceCommandEvents* QxCreateSpokenCommandManager(CQxMvRecognizerApp* application, CQxCtlBarOperations* bar,
                                                    CQxWindowManager* window_manager) {
  // Made with the default options; the caller owns the new object.
  return new CQxSpokenCommandManager(application, bar, window_manager);
}
