/*
 * Checks which commands a dialog gives and what happens when one is said. A group reads its dialog
 * while it is constructed, so each test prepares the windows first and then compares the phrases
 * as text. The dialogs are windows of the test itself, some with a replaced window procedure, or
 * belong to a peer program or to notepad. For those of other programs a phrase's annotations are
 * turned back into a command result and given to the group's executer. The keys, the peer's log or
 * the state of the control then show the effect.
 */
#include "frontend/commands/groups/dialog_command_data.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frontend/app/mv_common.h"
#include "frontend/commands/groups/testing/command_result_maker.h"
#include "frontend/commands/groups/testing/installed_hook.h"
#include "frontend/commands/groups/tests/phrase_text.h"
#include "frontend/commands/other_program_message.h"
#include "frontend/commands/testing/answer_budget.h"
#include "frontend/commands/testing/key_stroke_log.h"
#include "platform/focustap.h"
#include "platform/focustap/testing/notepad_program.h"
#include "testing/installed_programs.h"

namespace {

HWND Make(const char* class_name, const char* text, DWORD style, HWND parent, int id = 0) {
  // For a child window the menu argument carries the control's id. For a top-level window the
  // default 0 means no menu.
  return CreateWindowExA(0, class_name, text, style, 0, 0, 200, 100, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}

// Windows of this test, destroyed at its end.
class OwnWindows {
 public:
  ~OwnWindows() {
    // Children were added after their parents, so going backwards destroys them first. IsWindow is
    // asked because a test may have destroyed a dialog, and its children with it, before this
    // runs.
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
      if (IsWindow(*it)) DestroyWindow(*it);
  }
  HWND Add(const char* class_name, const char* text, DWORD style, HWND parent = nullptr, int id = 0) {
    const HWND window = Make(class_name, text, style, parent, id);
    m_windows.push_back(window);
    return window;
  }

 private:
  std::vector<HWND> m_windows;
};

TEST(DialogCommandDataTest, HolderClassesMatchWhenTheEntryBeginsWithTheWindowsClass) {
  // The result is the index of the matching entry, or -1. "Word" begins both "WordA" and "WordB",
  // and the answer 1 shows that the search starts at the end.
  const struct {
    const char* name;
    std::vector<CQxString> entries;
    const char* window_class;
    long want;
  } kCases[] = {
      {"the window's class is a prefix of the entry", {"WordDlgClass"}, "Word", 0},
      {"the entry is a prefix of the window's class", {"Word"}, "WordDlgClass", -1},
      {"equal", {"WordDlgClass"}, "WordDlgClass", 0},
      {"case is significant", {"WordDlgClass"}, "word", -1},
      {"an empty class matches nothing", {"WordDlgClass"}, "", -1},
      {"the last entry is tried first", {"WordA", "WordB"}, "Word", 1},
      {"no entries", {}, "Word", -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CQxDialogCommandData::MatchHolderClass(c.entries, c.window_class), c.want);
  }
}

TEST(DialogCommandDataTest, TheDialogIsTheNearestWindowOfADialogClass) {
  OwnWindows windows;
  const HWND dialog = windows.Add(WC_DIALOG, "Dialog", WS_POPUP);
  const HWND button = windows.Add("button", "&Go", WS_CHILD, dialog, 10);
  // A page is itself a window of the dialog class, so a control on it must give the page and not
  // the dialog around it.
  const HWND page = windows.Add(WC_DIALOG, "Page", WS_CHILD, dialog);
  const HWND page_button = windows.Add("button", "&Stop", WS_CHILD, page, 11);
  const HWND frame = windows.Add("static", "Frame", WS_POPUP);
  const HWND frame_button = windows.Add("button", "&Run", WS_CHILD, frame, 12);
  const struct {
    const char* name;
    HWND focus, want;
  } kCases[] = {
      {"a control of a dialog", button, dialog},
      {"the dialog itself", dialog, dialog},
      {"a control of a page inside a dialog", page_button, page},
      {"a window without a dialog", frame_button, nullptr},
      {"no window", nullptr, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Starts at 7, so that the 0 expected below proves that the call wrote it.
    int is_holder = 7;
    EXPECT_EQ(CQxDialogCommandData::FindDlgHandle(c.focus, &is_holder), c.want);
    if (c.want != nullptr) {
      EXPECT_EQ(is_holder, 0);
    }
    const CQxDialogCommandData group(c.focus);
    EXPECT_EQ(group.GetDialogWindow(), c.want);
    EXPECT_STREQ(group.GetName().GetText(), "Dialog Commands");
    if (c.want == nullptr) {
      EXPECT_FALSE(group.HasPhrases());
    }
  }
}

// A dialog with a tab control of three tabs (two differ only in case) and buttons.
class TabDialog {
 public:
  // The current count serves as the index of the new tab, which appends it. The last check box
  // lacks WS_VISIBLE, which lets a test tell shown controls from hidden ones.
  TabDialog() {
    dialog = windows.Add(WC_DIALOG, "Options", WS_POPUP);
    tabs = windows.Add(WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE, dialog, 40);
    for (const char* text : {"Print", "print", "Layout"}) {
      TCITEMA item = {};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<char*>(text);
      SendMessageA(tabs, TCM_INSERTITEMA, SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&item));
    }
    windows.Add("button", "&Wide", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, dialog, 41);
    hidden = windows.Add("button", "&Narrow", WS_CHILD | BS_AUTOCHECKBOX, dialog, 42);
  }
  OwnWindows windows;
  HWND dialog, tabs, hidden;
};

TEST(DialogCommandDataTest, TabsOnceByTextAndControlsOfAHiddenDialogAll) {
  TabDialog own;
  // The dialog is hidden, so its hidden controls count too.
  const CQxDialogCommandData group(own.hidden);
  EXPECT_EQ(group.GetDialogWindow(), own.dialog);
  // "print" is dropped as a repeat of "Print", but "Layout" keeps B=2: B is the tab's index in the
  // control, not its place among the phrases. The letter after "&" becomes B for the check boxes.
  EXPECT_EQ(QxPhraseTexts(group.GetPhraseList()),
            (std::vector<std::string>{"Print {tab} A=6 B=0 D=Print", "Layout {tab} A=6 B=2 D=Layout",
                                      "{Click} Wide A=0 B=W", "{Click} Narrow A=0 B=N"}));
  const CQxAnnotation* tab_window = group.GetPhraseList()[0].GetAnnotations().Find("C");
  ASSERT_NE(tab_window, nullptr);
  // C carries the tab control's handle as a number, which the phrase texts above don't show.
  EXPECT_EQ(tab_window->Integer(), static_cast<long>(reinterpret_cast<LONG_PTR>(own.tabs)));
  // Shown, the dialog offers only what the user sees.
  ShowWindow(own.dialog, SW_SHOWNOACTIVATE);
  // A new group is needed, because the first one keeps what it read while the dialog was hidden.
  const CQxDialogCommandData shown(own.hidden);
  EXPECT_EQ(QxPhraseTexts(shown.GetPhraseList()),
            (std::vector<std::string>{"Print {tab} A=6 B=0 D=Print", "Layout {tab} A=6 B=2 D=Layout",
                                      "{Click} Wide A=0 B=W"}));
}

// The tab control's own procedure, to which the replacements below pass whatever they don't
// answer. Each test that replaces the procedure sets it anew.
WNDPROC g_tab_procedure = nullptr;
int g_tab_reads = 0;

// Destroys the dialog when its second tab is read.
LRESULT CALLBACK VanishingTabs(HWND window, UINT message, WPARAM w, LPARAM l) {
  // Returns at once after destroying the dialog: the tab control went with it, so its own
  // procedure must not be called for this message.
  if (message == TCM_GETITEMA && ++g_tab_reads == 2) {
    DestroyWindow(GetParent(window));
    return 0;
  }
  return CallWindowProcA(g_tab_procedure, window, message, w, l);
}

TEST(DialogCommandDataTest, ADialogThatVanishesWhileReadGivesNoCommands) {
  TabDialog own;
  g_tab_reads = 0;
  g_tab_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(own.tabs, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(VanishingTabs)));
  const CQxDialogCommandData group(own.hidden);
  // Two reads for three tabs show that reading stopped when the window went. The first tab had
  // been read by then, yet the group must offer nothing, not a part of the dialog.
  EXPECT_EQ(g_tab_reads, 2);
  EXPECT_FALSE(IsWindow(own.dialog));
  EXPECT_EQ(QxPhraseTexts(group.GetPhraseList()), std::vector<std::string>{});
  EXPECT_TRUE(group.GetCommandItems().empty());
}

LRESULT g_claimed_tabs = 0;

// Claims g_claimed_tabs tabs, each with a text of its own.
LRESULT CALLBACK ClaimingTabs(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == TCM_GETITEMCOUNT) return g_claimed_tabs;
  if (message == TCM_GETITEMA) {
    auto* item = reinterpret_cast<TCITEMA*>(l);
    // Every tab gets a different text, since equal ones would be merged and the count in the test
    // would say nothing about the bound. The writing stays within the size that the reader gave.
    std::snprintf(item->pszText, static_cast<size_t>(item->cchTextMax), "Tab %llu",
                  static_cast<unsigned long long>(w));
    return TRUE;
  }
  return CallWindowProcA(g_tab_procedure, window, message, w, l);
}

TEST(DialogCommandDataTest, ATabControlClaimingManyTabsIsReadUpToABound) {
  // The second claim is the largest 32-bit signed number, where arithmetic on the count could
  // overflow. Both must end at the same bound.
  for (const LRESULT claimed : {LRESULT{100000}, LRESULT{0x7FFFFFFF}}) {
    SCOPED_TRACE(claimed);
    TabDialog own;
    g_claimed_tabs = claimed;
    g_tab_procedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(own.tabs, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ClaimingTabs)));
    const CQxDialogCommandData group(own.hidden);
    const std::vector<std::string> phrases = QxPhraseTexts(group.GetPhraseList());
    const auto tabs = std::count_if(phrases.begin(), phrases.end(),
                                    [](const std::string& p) { return p.find("{tab}") != std::string::npos; });
    EXPECT_EQ(tabs, kQxMaxOtherProgramItems);
    EXPECT_EQ(phrases.back(), "{Click} Narrow A=0 B=N") << "the controls follow the tabs";
  }
}

WNDPROC g_dialog_procedure = nullptr;

// Answers PSM_GETTABCONTROL with a value that names no window.
LRESULT CALLBACK JunkSheet(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == PSM_GETTABCONTROL) return 0x5A5A;
  return CallWindowProcA(g_dialog_procedure, window, message, w, l);
}

TEST(DialogCommandDataTest, AJunkTabControlAnswerLeavesTheControls) {
  TabDialog own;
  g_dialog_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(own.dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(JunkSheet)));
  const CQxDialogCommandData group(own.hidden);
  // The dialog does have a tab control with three tabs, but after a false answer none of them is
  // offered. The check boxes still are.
  EXPECT_EQ(QxPhraseTexts(group.GetPhraseList()),
            (std::vector<std::string>{"{Click} Wide A=0 B=W", "{Click} Narrow A=0 B=N"}));
}

// The dialog peer in one of its modes, with its log.
// One installation for the suite. The peer's holder class is listed before any of its windows is read,
// as the group reads a program's holder classes once.
class DialogPeerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    programs_ = new QxInstalledPrograms("dialogs", {"dialog_peer.exe"});
    if (!programs_->IsReady()) return;
    // The section bears the caption of the peer's window. Entry 1 has a mnemonic and becomes a
    // command by letter (A=0 B=S), entry 2 has none and becomes A=4 B=-1, and the empty entry 3
    // gives no command.
    std::ofstream(HolderFile().str(), std::ios::binary) << "[QxHolderPeer]\r\n1=&Send\r\n2=Discard\r\n3=\r\n";
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), holders, program;
    // Below the holders' key stands a key for the program, and in it a value named after the
    // window class whose data is the path of the text file. One failed step leaves the flag false,
    // and SetUp then fails each test.
    holder_listed_ =
        root.OpenSubKey("Unknown-Control Holders", holders, 1) &&
        holders.OpenSubKey(MvCommon::ProgramSubKeyName(CQxFileName(programs_->Path("dialog_peer.exe"))), program, 1) &&
        program.SetValue("QxNoteDlg", HolderFile());
  }
  static void TearDownTestSuite() {
    delete programs_;
    programs_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(programs_->IsReady()) << programs_->Error();
    ASSERT_TRUE(holder_listed_);
  }
  // Ends the peer after each test, so that the next one doesn't find an old window.
  void TearDown() override { programs_->EndPrograms(0, false); }
  static CQxString HolderFile() { return programs_->Path("notes.ini"); }
  // The peer's top-level window titled title (the peer sets the title once the window is whole), once
  // the peer answers messages; null when it did not come or does not answer. (The peer is a console
  // program: it has no input-idle state to wait for.)
  HWND Start(const char* mode, const char* title) {
    // The title goes unquoted into the command line, so it must not hold blanks. The log's path is
    // quoted because it may.
    const HANDLE process =
        programs_->Start("dialog_peer.exe", std::string(mode) + " " + title + " \"" + Log().str() + "\"");
    const HWND window = process != nullptr ? QxInstalledPrograms::WindowOf(process, title) : nullptr;
    DWORD_PTR answer = 0;
    return window != nullptr && SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer) != 0
               ? window
               : nullptr;
  }
  CQxString Log() const { return programs_->Path("peer.log"); }
  std::vector<std::string> TakeLog() const {
    std::vector<std::string> lines;
    {
      // The inner block closes the stream before the file is deleted, since Windows may refuse to
      // delete a file that is still open.
      std::ifstream in(Log().str());
      for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    DeleteFileA(Log().GetText());
    return lines;
  }
  // Waits for count lines in the log.
  std::vector<std::string> WaitForLog(size_t count) const {
    std::vector<std::string> lines;
    // Each round reads the file from its start into an emptied list, so lines are not counted
    // twice. When the time runs out, the lines found so far are returned and the caller's
    // comparison shows what is absent.
    QxPumpUntil([&] {
      std::ifstream in(Log().str());
      lines.clear();
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      return lines.size() >= count;
    }, 30000);
    DeleteFileA(Log().GetText());
    return lines;
  }

  static inline QxInstalledPrograms* programs_ = nullptr;
  static inline bool holder_listed_ = false;
};

// The group for focus, built with the budget of a peer that must answer: a program slow under load
// would otherwise miss the group's time-out and give no commands.
std::unique_ptr<CQxDialogCommandData> AnsweredGroup(HWND focus) {
  // The longer budget holds just while the group is constructed, which is when it reads the
  // dialog. A test that also needs it for carrying out a command sets its own.
  const QxAnswerBudget budget(kQxAnsweringPeerMs);
  return std::make_unique<CQxDialogCommandData>(focus);
}

// Copies the phrase's annotations into a result, as if the phrase had been recognised. The spoken
// text stays empty.
CQxCommandResult ResultOf(const CQxPhrase& phrase) {
  CQxAnnotationList annotations;
  for (unsigned long i = 0; i < phrase.GetAnnotations().Length(); ++i)
    annotations.Set(phrase.GetAnnotations()[i].GetName(), phrase.GetAnnotations()[i].String());
  return CQxCommandResult("Dialog Commands", "", annotations);
}

// The phrase whose words are words, or null.
const CQxPhrase* PhraseOf(const CQxDialogCommandData& group, const std::string& words) {
  for (unsigned long i = 0; i < group.GetPhraseList().Length(); ++i) {
    const std::string text = QxPhraseText(group.GetPhraseList()[i]);
    // The blank is compared too, so "{Click} No" doesn't find a phrase that starts with "{Click}
    // Note". The pointer leads into the group's list and is valid no longer than the group.
    if (text.compare(0, words.size() + 1, words + " ") == 0) return &group.GetPhraseList()[i];
  }
  return nullptr;
}

TEST_F(DialogPeerTest, APlainDialogsControlsByLabelAndByClick) {
  const HWND dialog = Start("plain", "QxPlainPeerDialog");
  ASSERT_NE(dialog, nullptr);
  const HWND edit = GetDlgItem(dialog, 101);
  ASSERT_NE(edit, nullptr);
  const std::unique_ptr<CQxDialogCommandData> built = AnsweredGroup(edit);
  CQxDialogCommandData& group = *built;
  ASSERT_EQ(group.GetDialogWindow(), dialog);
  EXPECT_EQ(group.IsHolder(), 0);
  // A static without '&' and the hidden check box make no command.
  EXPECT_EQ(QxPhraseTexts(group.GetPhraseList()),
            (std::vector<std::string>{"{Click} Name A=0 B=N", "{Click} Bold A=4 B=103", "{Click} Italic A=0 B=I",
                                      "{Click} Locked A=4 B=105", "{Click} OK A=4 B=1"}));
  CQxTalkingCommandExecuter* executer = group.GetExecuter();
  // The order of the cases counts: the first checks "Bold", the second clears it, and the later
  // ones expect it to be still clear.
  const struct {
    const char* name;
    const char* words;
    unsigned long can_execute;
    const char* keys;
    std::vector<std::string> log;
    int bold_checked;
  } kCases[] = {
      {"an unlabelled check box is toggled and announced", "{Click} Bold", 1, "", {"command id=103 code=0 checked=1"}, 1},
      {"and toggled back", "{Click} Bold", 1, "", {"command id=103 code=0 checked=0"}, 0},
      {"a labelled check box by Alt and its letter", "{Click} Italic", 1, "+Alt wait +I wait -I wait -Alt", {}, 0},
      {"a label by Alt and its letter", "{Click} Name", 1, "+Alt wait +N wait -N wait -Alt", {}, 0},
      {"a disabled button is refused and left alone", "{Click} Locked", 0, "", {}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const CQxPhrase* phrase = PhraseOf(group, c.words);
    ASSERT_NE(phrase, nullptr);
    CQxCommandResult result = ResultOf(*phrase);
    QxKeyStrokeLog keys;
    EXPECT_EQ(executer->CanExecute(result), c.can_execute);
    // The disabled button answers 1 here as well. The refusal shows in CanExecute, and in the
    // empty key text and log below.
    EXPECT_EQ(executer->ExecuteAfterSaid(result), 1u);
    EXPECT_EQ(keys.Take(), c.keys);
    // Notifications arrive in the peer's own time, so expected lines are waited for. Where none
    // are expected, the log is read as it stands.
    EXPECT_EQ(c.log.empty() ? TakeLog() : WaitForLog(c.log.size()), c.log);
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 103), BM_GETCHECK, 0, 0), c.bold_checked);
  }
  // 7 is none of the actions that the group gives out, and the executer answers 0.
  CQxCommandResult other = QxMakeCommandResult("A=7 B=1 C=1");
  EXPECT_EQ(executer->ExecuteAfterSaid(other), 0u);
}

TEST_F(DialogPeerTest, APropertySheetsTabsFromAPage) {
  const QxInstalledHook hook;
  ASSERT_TRUE(hook.IsInstalled());
  const HWND sheet = Start("sheet", "QxSheetPeer");
  ASSERT_NE(sheet, nullptr);
  const HWND tabs = FindWindowExA(sheet, nullptr, WC_TABCONTROLA, nullptr);
  ASSERT_NE(tabs, nullptr);
  // The page: the sheet's child dialog.
  const HWND page = FindWindowExA(sheet, nullptr, WC_DIALOG, nullptr);
  ASSERT_NE(page, nullptr);
  const std::unique_ptr<CQxDialogCommandData> built = AnsweredGroup(page);
  CQxDialogCommandData& group = *built;
  // The page is the dialog found, although the tabs belong to the sheet around it.
  ASSERT_EQ(group.GetDialogWindow(), page);
  std::vector<std::string> tab_phrases;
  for (const std::string& text : QxPhraseTexts(group.GetPhraseList()))
    if (text.find("{tab}") != std::string::npos) tab_phrases.push_back(text);
  EXPECT_EQ(tab_phrases, (std::vector<std::string>{"Print {tab} A=6 B=0 D=Print", "Layout {tab} A=6 B=2 D=Layout"}));
  const CQxPhrase* layout = PhraseOf(group, "Layout");
  ASSERT_NE(layout, nullptr);
  CQxCommandResult result = ResultOf(*layout);
  EXPECT_EQ(group.GetExecuter()->CanExecute(result), 1u);
  {
    // Each notification must reach the sheet, slow under load as it may be.
    const QxAnswerBudget budget(kQxAnsweringPeerMs);
    EXPECT_EQ(group.GetExecuter()->ExecuteAfterSaid(result), 1u);
  }
  const std::string id = std::to_string(GetDlgCtrlID(tabs));
  // The codes are TCN_SELCHANGING (-552) and TCN_SELCHANGE (-551). The first must arrive while tab
  // 0 is still selected and the second once tab 2 is, so the selection has to move between the two
  // notifications.
  EXPECT_EQ(WaitForLog(2), (std::vector<std::string>{"notify id=" + id + " code=-552 selected=0",
                                                     "notify id=" + id + " code=-551 selected=2"}));
  EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 2);
}

TEST_F(DialogPeerTest, ADialogThatDoesNotAnswerGivesNoCommandsAndHoldsUpNothing) {
  const HWND dialog = Start("hung", "QxHungPeerDialog");
  ASSERT_NE(dialog, nullptr);
  const ULONGLONG start = GetTickCount64();
  // Built without the longer budget of AnsweredGroup, which would make it wait for a program that
  // is meant not to answer.
  CQxDialogCommandData group(GetDlgItem(dialog, 101));
  const ULONGLONG took_ms = GetTickCount64() - start;
  EXPECT_LT(took_ms, 1500u) << "waited for the hung program";
  // The dialog is still found. Only its contents need the program's answer.
  EXPECT_EQ(group.GetDialogWindow(), dialog);
  EXPECT_EQ(QxPhraseTexts(group.GetPhraseList()), std::vector<std::string>{});
}

// The system's message boxes: the text in a static without a mnemonic (id 0xFFFF), buttons that close
// the box with their ids.
TEST_F(DialogPeerTest, MessageBoxButtons) {
  // "Yes" and "No" have a mnemonic and go by letter, while "OK" and "Cancel" go by their ids, 1
  // and 2. Those ids are also what the box returns, so saying "Cancel" logs "answer=2".
  const struct {
    const char* mode;
    const char* title;
    std::vector<std::string> want;
    const char* said;
    std::vector<std::string> log;
  } kCases[] = {
      {"yesnocancel", "QxYesNoCancelPeer", {"{Click} Yes A=0 B=Y", "{Click} No A=0 B=N", "{Click} Cancel A=4 B=2"},
       "{Click} Cancel", {"answer=2"}},
      {"okcancel", "QxOkCancelPeer", {"{Click} OK A=4 B=1", "{Click} Cancel A=4 B=2"}, "{Click} OK", {"answer=1"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mode);
    const HWND box = Start(c.mode, c.title);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(GetDlgItem(box, 0xFFFF), nullptr) << "the box's text";
    const std::unique_ptr<CQxDialogCommandData> built = AnsweredGroup(box);
    CQxDialogCommandData& group = *built;
    ASSERT_EQ(group.GetDialogWindow(), box);
    EXPECT_EQ(QxPhraseTexts(group.GetPhraseList()), c.want);
    const CQxPhrase* said = PhraseOf(group, c.said);
    ASSERT_NE(said, nullptr);
    CQxCommandResult result = ResultOf(*said);
    // The button closes the box, so each case needs a peer of its own.
    EXPECT_EQ(group.GetExecuter()->ExecuteAfterSaid(result), 1u);
    EXPECT_EQ(WaitForLog(1), c.log);
  }
}

TEST_F(DialogPeerTest, AHoldersTextsComeFromItsFileBySection) {
  const QxInstalledHook hook;
  ASSERT_TRUE(hook.IsInstalled());
  // Both windows are found as holders with the same file. The caption alone decides whether the
  // file's texts and the tabs are offered. For a holder the tabs come after the texts.
  const struct {
    const char* name;
    const char* title;
    std::vector<std::string> want;
  } kCases[] = {
      {"a section for the caption", "QxHolderPeer",
       {"{Click} Send A=0 B=S", "{Click} Discard A=4 B=-1", "Extra {tab} A=6 B=0 D=Extra"}},
      // Not even the tabs.
      {"no section for the caption", "QxOtherHolderPeer", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const HWND window = Start("holder", c.title);
    ASSERT_NE(window, nullptr);
    CQxFileName file;
    int is_holder = 0;
    EXPECT_EQ(CQxDialogCommandData::FindDlgHandle(GetDlgItem(window, 101), &is_holder, &file), window);
    EXPECT_EQ(is_holder, 1);
    // The path is the one that the suite's set-up stored under the window's class.
    EXPECT_EQ(file.GetOSString(), HolderFile());
    const HWND edit = GetDlgItem(window, 101);
    const std::unique_ptr<CQxDialogCommandData> built =
        c.want.empty() ? std::make_unique<CQxDialogCommandData>(edit) : AnsweredGroup(edit);
    const CQxDialogCommandData& group = *built;
    EXPECT_EQ(group.GetDialogWindow(), window);
    EXPECT_EQ(QxPhraseTexts(group.GetPhraseList()), c.want);
    EXPECT_EQ(group.HasPhrases(), !c.want.empty());
  }
}

// Notepad's Find dialog (observed under Wine: "#32770" titled "Find", "Match &Case" (1041) shown,
// "Match &Whole Word Only" hidden).
TEST(DialogCommandDataTest, NotepadsFindDialog) {
  constexpr WPARAM kNotepadSearch = 288;  // "&Search...", as its menu lists it
  const QxNotepad notepad;
  ASSERT_NE(notepad.Window(), nullptr);
  // Posted, so that the test goes on and can wait for the dialog itself.
  PostMessageA(notepad.Window(), WM_COMMAND, kNotepadSearch, 0);
  HWND find = nullptr;
  QxPumpUntil([&] {
    // The window can exist before its controls do, so the wait includes the check box that the
    // test uses.
    find = FindWindowA(WC_DIALOG, "Find");
    return find != nullptr && GetDlgItem(find, 1041) != nullptr;
  });
  ASSERT_NE(find, nullptr) << "notepad showed no Find dialog";
  // While the dialog is hidden its hidden controls count too, and "Match Whole Word Only" would be
  // offered. The group may be built only once the dialog is shown.
  QxPumpUntil([&] { return IsWindowVisible(find) != 0; });
  const std::unique_ptr<CQxDialogCommandData> built = AnsweredGroup(GetDlgItem(find, 1041));
  CQxDialogCommandData& group = *built;
  ASSERT_EQ(group.GetDialogWindow(), find);
  const std::vector<std::string> texts = QxPhraseTexts(group.GetPhraseList());
  const auto has = [&](const std::string& words) {
    for (const std::string& text : texts)
      if (text.compare(0, words.size(), words) == 0) return true;
    return false;
  };
  EXPECT_TRUE(has("{Click} Match Case A=0 B=C")) << ::testing::PrintToString(texts);
  EXPECT_FALSE(has("{Click} Match Whole")) << ::testing::PrintToString(texts);
  const CQxPhrase* match_case = PhraseOf(group, "{Click} Match Case");
  ASSERT_NE(match_case, nullptr);
  CQxCommandResult result = ResultOf(*match_case);
  // The log has to exist before the command is carried out, to catch its keys.
  QxKeyStrokeLog keys;
  EXPECT_EQ(group.GetExecuter()->ExecuteAfterSaid(result), 1u);
  EXPECT_EQ(keys.Take(), "+Alt wait +C wait -C wait -Alt");
  // Closes the Find dialog the way its Cancel button does.
  PostMessageA(find, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace
