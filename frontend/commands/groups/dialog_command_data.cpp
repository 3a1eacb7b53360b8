/*
 * Turns the controls and tabs of a dialog, which may belong to another program, into spoken
 * commands and carries out the one that was said. The constructor climbs from a window to its
 * dialog; BuildDialogCommands then gathers entries from a holder's ini file or from the child
 * windows, adds the tabs, and makes the phrase list from m_command_items. The executer gets the
 * kind in A, the letter, control identifier or tab index in B, and a window handle in C, whose
 * meaning depends on the kind. Messages of the build go through Ask, whose m_unanswered mark makes
 * the build drop what it gathered.
 */
#include "frontend/commands/groups/dialog_command_data.h"

#include <commctrl.h>
#include <prsht.h>

#include <cstring>

#include "frontend/app/mv_common.h"
#include "frontend/commands/key_strokes.h"
#include "frontend/commands/other_program_message.h"
#include "frontend/commands/window_data.h"
#include "clients/dictalink/mv_tracer.h"
#include "platform/focustap.h"

namespace {

constexpr int kClassNameSize = 256;
constexpr int kTextSize = 256;
constexpr DWORD kDialogKeyNamesSize = 4096;
constexpr int kTabTextLimit = 255;
constexpr const char* kTabControlClass = "SysTabControl32";

// The programs whose holder classes were read, and the classes of all of them, for the program's life.
std::vector<CQxString>& ProgramsRead() {
  static std::vector<CQxString> programs;
  return programs;
}
std::vector<CQxString>& HolderClasses() {
  static std::vector<CQxString> classes;
  return classes;
}

CQxString ClassName(HWND window) {
  char name[kClassNameSize + 1] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

// For a window of another process GetWindowText reads the stored caption without sending a
// message, so this cannot wait on a program that does not answer. Longer texts are cut to
// kTextSize characters.
CQxString WindowText(HWND window) {
  char text[kTextSize + 1] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

bool IsClass(const CQxString& name, const char* wanted) { return lstrcmpiA(name.GetText(), wanted) == 0; }

// Window handles have 32 significant bits even in 64-bit programs, so a long can carry one through
// a command; HandleOf widens it back.
long HandleValue(HWND window) { return static_cast<long>(reinterpret_cast<LONG_PTR>(window)); }
HWND HandleOf(const CQxAnnotation& value) { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(value.Integer())); }

// A message to a window that may belong to another program: its answer, or 0 when none came in time.
LRESULT SendWithTimeout(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool* answered = nullptr) {
  LRESULT answer = 0;
  const bool ok = QxSendToOtherProgram(window, message, wparam, lparam, &answer);
  if (answered != nullptr) *answered = ok;
  return answer;
}

bool HasStyle(HWND window, LONG_PTR bits) { return (GetWindowLongPtrA(window, GWL_STYLE) & bits) != 0; }

// The virtual key of a mnemonic letter (its lower case), 0 when the layout has none.
WORD DialogLetterKey(char letter) {
  // VkKeyScan returns the key in the low byte and the shift state in the high byte, or -1 for no
  // key. Only the low byte is wanted, since Alt is added by the caller.
  const SHORT scan = VkKeyScanA(static_cast<char>(QxToLower1252(static_cast<unsigned char>(letter))));
  return scan == -1 ? 0 : LOBYTE(scan);
}

}  // namespace

CQxDialogCommandData::CQxDialogCommandData(HWND window, const CQxString& folder)
    : m_executer(folder), m_folder(folder) {
  CQxMvTracer trace("CQxDialogCommandData::CQxDialogCommandData");
  // The name must be set before the build, because each entry stores GetName().
  SetName(kTitle);
  m_dialog_window = FindDlgHandle(window, &m_is_holder, &m_holder_file);
  if (m_dialog_window != nullptr) BuildDialogCommands();
}

CQxDialogCommandData::~CQxDialogCommandData() = default;

long CQxDialogCommandData::MatchHolderClass(const std::vector<CQxString>& holder_classes,
                                            const CQxString& window_class) {
  if (window_class.IsEmpty()) return -1;
  // The comparison runs over the length of the window's class, so the list entry may be longer but
  // not shorter: class "Abc" matches the entry "AbcDef", while class "AbcDef" does not match the
  // entry "Abc".
  for (long i = static_cast<long>(holder_classes.size()) - 1; i >= 0; --i)
    if (std::strncmp(holder_classes[i].GetText(), window_class.GetText(), window_class.Length()) == 0) return i;
  return -1;
}

HWND CQxDialogCommandData::FindDlgHandle(HWND window, int* is_holder, CQxFileName* holder_file) {
  CQxMvTracer trace("CQxDialogCommandData::FindDlgHandle");
  CQxFileName program;
  const bool known = CQxWindowData::GetWindowProgramFile(window, &program) != 0;
  if (known) {
    const CQxString key = MvCommon::ProgramSubKeyName(program);
    std::vector<CQxString>& programs = ProgramsRead();
    bool read = false;
    for (const CQxString& p : programs) read = read || p == key;
    if (!read) {
      // The program is noted before its holders are read, so one that has none is not looked up
      // again either.
      programs.push_back(key);
      std::vector<CQxString> names;
      MvCommon::GetUnknownControlHolders(program, &names);
      // The names go in reversed because MatchHolderClass searches from the end: the first name of
      // a program is tried before its second, and programs read later come before those read
      // earlier.
      HolderClasses().insert(HolderClasses().end(), names.rbegin(), names.rend());
    }
  }
  // For a top-level popup GetParent gives the owner, so the climb can pass from a popup to the
  // window that owns it.
  for (HWND w = window; w != nullptr; w = GetParent(w)) {
    const CQxString name = ClassName(w);
    if (IsClass(name, "#32770") || IsClass(name, "PFDlgPropPage80") || IsClass(name, "PFDlgModal80")) {
      if (is_holder != nullptr) *is_holder = 0;
      return w;
    }
    if (MatchHolderClass(HolderClasses(), name) >= 0) {
      CQxFileName file;
      // The classes of every program read so far are compared, but the file is looked up for the
      // program of this window. It stays empty when that program could not be determined.
      if (known) MvCommon::GetUnknownControlHolderFile(program, name, &file);
      if (is_holder != nullptr) *is_holder = 1;
      if (holder_file != nullptr) *holder_file = file;
      return w;
    }
  }
  return nullptr;
}

// One unanswered message is enough to spoil the whole build; the mark is not reset, so
// BuildDialogCommands can test it once at the end.
LRESULT CQxDialogCommandData::Ask(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  bool answered = false;
  const LRESULT answer = SendWithTimeout(window, message, wparam, lparam, &answered);
  if (!answered) m_unanswered = true;
  return answer;
}

HWND CQxDialogCommandData::FindTabControl(HWND window) {
  const HWND sheet_tabs = reinterpret_cast<HWND>(Ask(window, PSM_GETTABCONTROL, 0, 0));
  if (sheet_tabs != nullptr) return sheet_tabs;
  return FindWindowExA(window, nullptr, kTabControlClass, nullptr);
}

int CQxDialogCommandData::BuildDialogCommands() {
  CQxMvTracer trace("CQxDialogCommandData::BuildDialogCommands");
  int result = 1;
  if (m_is_holder) result = LoadWWPhraseList(WindowText(m_dialog_window), m_dialog_window, m_holder_file);
  // A property page is a child of its sheet, and the sheet owns the tabs, so the search goes
  // upwards from the dialog. It ends at the first tab control found or at the first window that is
  // not a child, which keeps it from crossing to an owner window.
  for (HWND w = m_dialog_window; w != nullptr; w = GetParent(w)) {
    if (const HWND tabs = FindTabControl(w)) {
      // An answer to PSM_GETTABCONTROL that names no window is a tab control without tabs.
      LRESULT count = IsWindow(tabs) ? Ask(tabs, TCM_GETITEMCOUNT, 0, 0) : 0;
      // The count comes from another program and sets how many messages the tab loop sends, so it
      // is limited before use.
      if (count > kQxMaxOtherProgramItems) {
        trace.Log(CQxMvTracer::kErrors, "tab control %p claims %lld tabs: only the first %ld read",
                  static_cast<void*>(tabs), static_cast<long long>(count), kQxMaxOtherProgramItems);
        count = kQxMaxOtherProgramItems;
      }
      if (count > 0) BuildTabControlCommands(static_cast<long>(count), w);
      break;
    }
    if (!HasStyle(w, WS_CHILD)) break;
  }
  if (!m_is_holder) BuildDialogItemCommands();
  // Texts read from a window that went away mid-way belong to nothing the user sees; a program that
  // does not answer gets no commands this time rather than half of them.
  if (!IsWindow(m_dialog_window) || m_unanswered) {
    trace.Log(CQxMvTracer::kErrors, "the dialog %p %s while it was read: no commands",
              static_cast<void*>(m_dialog_window), m_unanswered ? "did not answer" : "vanished");
    m_command_items.clear();
    return 0;
  }
  // A holder without its section gets no phrase list, even if tab entries were gathered above.
  if (result == 0) return 0;
  return CreatePhraseList(m_command_items, 1);
}

void CQxDialogCommandData::BuildTabControlCommands(long count, HWND window) {
  CQxMvTracer trace("CQxDialogCommandData::BuildTabControlCommands");
  const CQxWindowsDLL library(m_folder + CQxString(kQxFocustapLibrary));
  const auto get_text = reinterpret_cast<decltype(&GetTabBuffer)>(library.GetFuncAddress("GetTabBuffer"));
  const auto get_item = reinterpret_cast<decltype(&GetTabBufferItem)>(library.GetFuncAddress("GetTabBufferItem"));
  if (get_text == nullptr || get_item == nullptr) {
    trace.Log(CQxMvTracer::kErrors, "no tab buffers in %s", library.GetFileName().GetText());
    return;
  }
  const HWND tabs = FindTabControl(window);
  if (tabs == nullptr) return;
  const bool tab_class = IsClass(ClassName(tabs), kTabControlClass);
  std::vector<CQxString> taken;
  for (long index = 0; index < count; ++index) {
    // TCM_GETITEM passes a pointer that the control's own process must be able to follow, so both
    // the item and its text buffer have to lie in memory shared with that process and not on this
    // stack.
    auto* item = static_cast<TCITEMA*>(get_item(tabs));
    auto* text = static_cast<char*>(get_text(tabs));
    if (item == nullptr || text == nullptr) {
      trace.Log(CQxMvTracer::kErrors, "the tab control's program does not see the shared block");
      return;
    }
    *item = TCITEMA{};
    item->mask = TCIF_TEXT;
    item->pszText = text;
    item->cchTextMax = kTabTextLimit;
    // Emptied for each tab, so that a control which leaves the buffer alone does not give the text
    // of the previous tab again.
    text[0] = '\0';
    // The first tab that cannot be read ends the loop, and the entries made so far stay. If the
    // cause was a timeout, Ask has marked the build and they are dropped later.
    if (!tab_class || Ask(tabs, TCM_GETITEMA, index, reinterpret_cast<LPARAM>(item)) == 0) return;
    // The other program writes this buffer, so the length is bounded instead of relying on a
    // closing NUL.
    const CQxString tab(text, strnlen(text, kTabTextLimit));
    bool repeated = false;
    for (const CQxString& t : taken) repeated = repeated || lstrcmpiA(t.GetText(), tab.GetText()) == 0;
    if (repeated) continue;
    taken.push_back(tab);
    // The index remains the position in the control even after a repeated text was skipped:
    // "General", "View", "general", "Tools" give the entries 0, 1 and 3, as TCM_SETCURSEL needs
    // them.
    m_command_items.emplace_back(tab, index, CT_Tab, HandleValue(tabs), GetName(), 0, 0);
  }
}

// Starts from the outermost window of the child chain instead of the dialog itself, so for a
// property page the buttons of the surrounding sheet are found too.
void CQxDialogCommandData::BuildDialogItemCommands() {
  CQxMvTracer trace("CQxDialogCommandData::BuildDialogItemCommands");
  HWND top = m_dialog_window;
  while (HasStyle(top, WS_CHILD)) {
    const HWND parent = GetParent(top);
    if (parent == nullptr) break;
    top = parent;
  }
  // IsWindowVisible is false for each child of a hidden window. Without this note a dialog read
  // before it is shown would lose all its controls to the test in DlgItemEnumProc.
  m_top_visible = IsWindowVisible(top) != 0;
  EnumChildWindows(top, DlgItemEnumProc, reinterpret_cast<LPARAM>(this));
}

BOOL CALLBACK CQxDialogCommandData::DlgItemEnumProc(HWND child, LPARAM group) {
  auto* self = reinterpret_cast<CQxDialogCommandData*>(group);
  // Leaves out hidden controls, such as those on the pages of a sheet that are not in front. TRUE
  // is returned here too, because FALSE would end the enumeration.
  if (self->m_top_visible && !IsWindowVisible(child)) return TRUE;
  const CQxString name = ClassName(child);
  for (const char* wanted : {"static", "button", "WPbtn80", "WPPDownK80", "PFPpreselButton80"}) {
    if (IsClass(name, wanted)) {
      self->AddDlgItem(child, name);
      break;
    }
  }
  return TRUE;
}

void CQxDialogCommandData::AddDlgItem(HWND child, const CQxString& class_name) {
  const CQxString text = WindowText(child);
  // A label without '&' has no letter that could reach the control behind it.
  if (IsClass(class_name, "static") && std::strchr(text.GetText(), '&') == nullptr) return;
  const int kind = IsClass(class_name, "WPPDownK80") ? CT_DialogItem : CT_Control;
  // The direct parent is stored, not the dialog, because a control identifier is looked up among
  // the children of one window.
  m_command_items.emplace_back(text, GetDlgCtrlID(child), kind, HandleValue(GetParent(child)), GetName(), 0, 0);
}

int CQxDialogCommandData::LoadWWPhraseList(const CQxString& caption, HWND dialog_window,
                                           const CQxFileName& holder_file) {
  CQxMvTracer trace("CQxDialogCommandData::LoadWWPhraseList");
  const CQxString file = holder_file.GetOSString();
  std::vector<char> names(kDialogKeyNamesSize, '\0');
  // A null key name asks for the names of all keys in the section, each ended by a NUL and the
  // list by one more.
  const DWORD length =
      GetPrivateProfileStringA(caption.GetText(), nullptr, "", names.data(), kDialogKeyNamesSize, file.GetText());
  if (length == 0 || names[0] == '\0') return 0;
  // Steps from name to name: for "a", "bc" the offsets are 0 and 2, and the walk ends at 5, on the
  // closing NUL. The names only serve to fetch the values, which become the phrases; a key with an
  // empty value is skipped.
  for (const char* name = names.data(); name < names.data() + length && *name != '\0'; name += std::strlen(name) + 1) {
    char value[kEntrySize + 1] = "";
    GetPrivateProfileStringA(caption.GetText(), name, "", value, sizeof value, file.GetText());
    if (value[0] != '\0')
      m_command_items.emplace_back(value, -1, CT_Control, HandleValue(dialog_window), GetName(), 0, 0);
  }
  return 1;
}

CQxDialogCommandExecuter::CQxDialogCommandExecuter(const CQxString& folder) : m_folder(folder) {}

unsigned long CQxDialogCommandExecuter::CanExecute(CQxCommandResult& result) {
  if (result.A().Integer() != CT_DialogItem) return 1;
  const HWND control = GetDlgItem(HandleOf(result.C()), static_cast<int>(result.B().Integer()));
  return control != nullptr && IsWindowEnabled(control) ? 1 : 0;
}

unsigned long CQxDialogCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxDialogCommandExecuter::ExecuteAfterSaid");
  const HWND window = HandleOf(result.C());
  switch (result.A().Integer()) {
    case CT_Control: {
      trace.Log(kQxCommandTraceCategories, "CT_Control");
      // Key strokes go to the foreground window, so the dialog has to be in front before Alt and
      // the letter are sent.
      SetForegroundWindow(window);
      trace.Log(kQxCommandTraceCategories, "FGW set");
      const CQxString& letters = result.B().String();
      const WORD key = letters.IsEmpty() ? 0 : DialogLetterKey(letters[0]);
      if (key != 0) QxKeyStrokes().Chord(VK_MENU, key).Send();
      return 1;
    }
    case CT_DialogItem: {
      trace.Log(kQxCommandTraceCategories, "CT_DialogItem");
      const long identifier = result.B().Integer();
      const HWND control = GetDlgItem(window, static_cast<int>(identifier));
      // Tested again although CanExecute did so, since the control may have been disabled or
      // destroyed in between.
      if (control == nullptr || !IsWindowEnabled(control)) return 1;
      if (IsClass(ClassName(control), "WPPDownK80")) {
        if (const HWND button = FindWindowExA(control, nullptr, "button", nullptr)) {
          // This kind of control is worked through the button inside it. The messages are posted,
          // so a menu or dialog the click opens does not hold up this program.
          PostMessageA(button, WM_LBUTTONDOWN, 0, 0);
          PostMessageA(button, WM_LBUTTONUP, 0, 0);
        }
      } else {
        if (HasStyle(control, 0x2)) {
          const LRESULT state = SendWithTimeout(control, BM_GETCHECK, 0, 0);
          // Checked (1) becomes 0, unchecked (0) becomes 1, and the indeterminate state (2) also
          // becomes 1, as (2 + 1) % 2 is 1.
          SendWithTimeout(control, BM_SETCHECK, (state + 1) % 2, 0);
        }
        // BM_SETCHECK does not tell the parent anything, so the click notification (code 0,
        // BN_CLICKED) is posted to it as the button would have sent it.
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(LOWORD(identifier), 0), reinterpret_cast<LPARAM>(control));
      }
      trace.Log(kQxCommandTraceCategories, "Message sent");
      return 1;
    }
    case CT_Tab: {
      trace.Log(kQxCommandTraceCategories, "CT_Tab");
      const CQxWindowsDLL library(m_folder + CQxString(kQxFocustapLibrary));
      const auto send_notify =
          reinterpret_cast<decltype(&SendTargetNotify)>(library.GetFuncAddress("SendTargetNotify"));
      // For a tab command C holds the tab control itself, so the window to be notified is its
      // parent.
      const HWND parent = GetParent(window);
      const UINT_PTR identifier = static_cast<UINT_PTR>(GetDlgCtrlID(window));
      const unsigned wait_ms = QxOtherProgramWaitMs(kQxDialogTimeoutMs);
      LRESULT answer = 0;
      if (send_notify == nullptr || !send_notify(parent, window, identifier, TCN_SELCHANGING, wait_ms, &answer))
        trace.Log(CQxMvTracer::kErrors, "TCN_SELCHANGING not delivered");
      else
        trace.Log(kQxCommandTraceCategories, "Message sent 1");
      // TCM_SETCURSEL moves the selection without notifying the parent, which usually swaps the
      // visible page on TCN_SELCHANGE; hence the notifications before and after it.
      SendWithTimeout(window, TCM_SETCURSEL, static_cast<WPARAM>(result.B().Integer()), 0);
      trace.Log(kQxCommandTraceCategories, "Current selection set");
      if (send_notify == nullptr || !send_notify(parent, window, identifier, TCN_SELCHANGE, wait_ms, &answer))
        trace.Log(CQxMvTracer::kErrors, "TCN_SELCHANGE not delivered");
      else
        trace.Log(kQxCommandTraceCategories, "Message sent 2");
      return 1;
    }
    default:
      return 0;
  }
}
