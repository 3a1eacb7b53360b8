// The list-view and tree-view groups: item texts cleaned to grammar words, the generated grammar (as
// the recognizer reads it), the view handle in annotation A, and the groups against real views: a list
// peer (scrolled, with items that clean badly, one that vanishes or hangs while read) and regedit's tree.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/commands/groups/system_list_view_commands.h"
#include "frontend/commands/groups/testing/command_result_maker.h"
#include "frontend/commands/groups/testing/installed_hook.h"
#include "frontend/commands/testing/class_windows.h"
#include "frontend/commands/groups/tree_control_commands.h"
#include "frontend/commands/testing/answer_budget.h"
#include "platform/focustap/testing/notepad_program.h"
#include "platform/syntarel.h"
#include "testing/installed_programs.h"
#include "testing/scratch_folder.h"

namespace {

// The text that annotation A must hold for this window.
std::string HandleText(HWND window) { return QxViewHandleText(window).str(); }

std::string FileText(const CQxString& path) {
  std::string bytes;
  // A marker in place of an empty text, so that a file that cannot be read is told apart from an
  // empty one in a failed comparison.
  return QxReadWholeFile(path, &bytes) ? bytes : "<unreadable>";
}

// Anything that is not an ASCII letter or digit ends a word, so "Caf\xe9" becomes "Caf" and
// underscores split a name. A text ending in a letter and ":)" is a drive: its label is dropped,
// and "Local Disk (C:)" becomes "drive" and "C".
TEST(ViewItemTextTest, TextsCleanToQuotedWords) {
  const struct {
    const char* text;
    const char* want;
  } kCases[] = {
      {"Readme.txt", "\"Readme\"\"txt\""},
      {"My Computer", "\"My\"\"Computer\""},
      {"Local Disk (C:)", "\"drive\"\"C\""},
      {"X:)", "\"drive\"\"X\""},
      {":)", ""},  // no letter before the bracket: not a drive
      {"  one -- two  ", "\"one\"\"two\""},
      {"Win32", "\"Win32\""},
      {"Caf\xe9 au lait", "\"Caf\"\"au\"\"lait\""},
      {"HKEY_CLASSES_ROOT", "\"HKEY\"\"CLASSES\"\"ROOT\""},
      {"...", ""},
      {"", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CQxViewCommandData::CleanItemText(c.text).str(), c.want);
  }
}

// The text is a plain decimal number, such as 65568 for 0x10020. The third handle has its top bit
// set and is sign-extended on a 64-bit system, and it must come back with the same upper half.
TEST(ViewHandleTextTest, HandlesPassTheTextBothWays) {
  const HWND kHandles[] = {reinterpret_cast<HWND>(0x10020), reinterpret_cast<HWND>(0x7FFFFFFF),
                           reinterpret_cast<HWND>(static_cast<INT_PTR>(static_cast<LONG>(0x80000010)))};
  for (const HWND handle : kHandles) {
    SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(handle));
    const CQxString text = QxViewHandleText(handle);
    EXPECT_EQ(text.str().find_first_not_of("0123456789"), std::string::npos) << text.str();
    EXPECT_EQ(QxViewHandleFromText(text), handle);
  }
  // A handle needs digits only and a value that fits 32 bits. Item keys may use 64 bits, so
  // 4294967296 is no handle but a valid key. For the other texts the key is 0, which stands for no
  // item.
  for (const char* text : {"", "12a", "-5", "4294967296", " 7"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(QxViewHandleFromText(text), nullptr);
    EXPECT_EQ(QxViewKeyFromText(text), text == std::string("4294967296") ? 4294967296u : 0u);
  }
  // The largest 64-bit number is still a key, not an overflow.
  EXPECT_EQ(QxViewKeyFromText("18446744073709551615"), 18446744073709551615u);
}

// The grammar text built as the command recognizer builds it; null (with the messages) when it fails.
std::unique_ptr<CQxExtendedGrammar> Built(const std::string& text, std::string* messages) {
  CQxTokenList tokens;
  CQxGrammarStringList errors;
  std::unique_ptr<CQxExtendedGrammar> grammar;
  uint32_t code = QxTokenizeGrammar(CQxString(text.c_str()), &tokens, &errors);
  if (code == QXGR_OK) {
    grammar = std::make_unique<CQxExtendedGrammar>(tokens);
    code = CQxGrammarBuilder(grammar.get(), tokens).GetError(&errors);
  }
  for (unsigned long i = 0; i < errors.Length(); ++i) *messages += errors[static_cast<long>(i)].str() + "\n";
  return code == QXGR_OK ? std::move(grammar) : nullptr;
}

// 0x1002A is 65578 in decimal, the value in both A annotations. Two items with the same words both
// stay in the grammar, told apart by C alone.
TEST(ViewGrammarTest, ListGrammarBytes) {
  const HWND view = reinterpret_cast<HWND>(0x1002A);
  const CQxViewItemList items = {{"\"Readme\"\"txt\"", 1}, {"\"Readme\"\"txt\"", 2}, {"\"drive\"\"C\"", 7}};
  EXPECT_EQ(CQxViewCommandData::GrammarText(view, CQxSystemListViewCommandData::kActionRule, items),
            "<root> = <cmd1> [#A=65578] | <cmd2> <target> [#A=65578].\r\n"
            "<cmd1> = \"explore\" [#B=2] | \"edit\" [#B=5].\r\n"
            "<cmd2> = <cmd1> | \"select\" [#B=3].\r\n"
            "inline <target> = \r\n"
            "\"Readme\"\"txt\" [#C=1] | \r\n"
            "\"Readme\"\"txt\" [#C=2] | \r\n"
            "\"drive\"\"C\" [#C=7].\r\n");
  // A rule without alternatives would be no valid grammar, so a view without items yields no text
  // at all.
  EXPECT_EQ(CQxViewCommandData::GrammarText(view, CQxSystemListViewCommandData::kActionRule, {}), "");
}

// The words are checked against the built grammar, so this covers what can be said and not only
// how the text looks. An action alone is a sentence with an empty C, except for "select", which
// needs an item.
TEST(ViewGrammarTest, SentencesCarryViewActionAndItem) {
  const HWND view = reinterpret_cast<HWND>(static_cast<INT_PTR>(static_cast<LONG>(0x80000010)));
  const std::string a = HandleText(view);
  // The third key is the largest 64-bit number, to show that it passes through the grammar's
  // annotations without losing digits.
  const CQxViewItemList items = {{"\"drive\"\"C\"", 1}, {"\"Readme\"\"txt\"", 2}, {"\"Win32\"", 18446744073709551615u}};
  const struct {
    const char* action_rule;
    const char* phrase;
    long b;
    const char* c;  // null: not a sentence of the grammar
  } kCases[] = {
      {CQxSystemListViewCommandData::kActionRule, "select drive C", CQxViewCommandData::kSelect, "1"},
      {CQxSystemListViewCommandData::kActionRule, "explore Readme txt", CQxViewCommandData::kExplore, "2"},
      {CQxSystemListViewCommandData::kActionRule, "edit Win32", CQxViewCommandData::kEdit, "18446744073709551615"},
      {CQxSystemListViewCommandData::kActionRule, "explore", CQxViewCommandData::kExplore, ""},
      {CQxSystemListViewCommandData::kActionRule, "edit", CQxViewCommandData::kEdit, ""},
      {CQxSystemListViewCommandData::kActionRule, "select", 0, nullptr},
      {CQxSystemListViewCommandData::kActionRule, "expand drive C", 0, nullptr},
      {CQxTreeControlCommandData::kActionRule, "expand drive C", CQxViewCommandData::kExpand, "1"},
      {CQxTreeControlCommandData::kActionRule, "collapse Readme txt", CQxViewCommandData::kCollapse, "2"},
      {CQxTreeControlCommandData::kActionRule, "select Win32", CQxViewCommandData::kSelect, "18446744073709551615"},
      {CQxTreeControlCommandData::kActionRule, "expand", CQxViewCommandData::kExpand, ""},
      {CQxTreeControlCommandData::kActionRule, "explore drive C", 0, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.phrase);
    std::string messages;
    const auto grammar = Built(CQxViewCommandData::GrammarText(view, c.action_rule, items), &messages);
    ASSERT_NE(grammar, nullptr) << messages;
    CQxGrammarStringList words;
    std::istringstream in(c.phrase);
    for (std::string word; in >> word;) words.Append(word.c_str());
    CQxAnnotationList annotations;
    // One for a sentence of the grammar and 0 for anything else. The refused phrases leave nothing
    // further to compare.
    ASSERT_EQ(grammar->Check(words, &annotations), c.c != nullptr ? 1u : 0u);
    if (c.c == nullptr) continue;
    const CQxCommandResult result("View", c.phrase, annotations);
    EXPECT_EQ(result.A().String().str(), a);
    // The way back to the window matters as much as the text, since the executer finds its view
    // through annotation A.
    EXPECT_EQ(QxViewHandleFromText(result.A().String()), view);
    EXPECT_EQ(result.B().Integer(), c.b);
    EXPECT_EQ(result.C().String().str(), c.c);
  }
}

std::string Title(HWND window) {
  char text[256] = {};
  // For a window of another process the system returns the stored title without sending it a
  // message, so this does not block while the peer is busy.
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

// A list-view peer started with its arguments after the title; its frame and list, once the hook has
// entered the peer and the peer answers messages (starting, it can outlast a building group's time-out).
struct ListPeer {
  ListPeer(const QxInstalledHook& hook, QxInstalledPrograms* programs, const std::string& title,
           const std::string& arguments) {
    const HANDLE process = programs->Start("list_view_peer.exe", title + " " + arguments);
    frame = process != nullptr ? QxInstalledPrograms::WindowOf(process, title.c_str()) : nullptr;
    // Frame, list and hook record come one after the other while the peer starts. Asking for the
    // record of this very list makes sure that the hook can read items in it.
    QxPumpUntil([&] {
      return frame != nullptr && (list = FindWindowExA(frame, nullptr, WC_LISTVIEWA, nullptr)) != nullptr &&
             hook.Record("GetListViewItem", list) != nullptr;
    });
    DWORD_PTR answer = 0;
    // WM_NULL has no effect but needs an answer from the peer's message loop. A peer that stays
    // silent for 10 seconds gives a null list, and the tests stop on that.
    if (list != nullptr && SendMessageTimeoutA(list, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer) == 0) list = nullptr;
  }
  HWND frame = nullptr;
  HWND list = nullptr;
};

class ListViewCommandsTest : public QxScratchFolderTest {
 protected:
  ListViewCommandsTest() : QxScratchFolderTest("lvc") {}
  void SetUp() override {
    // The base class goes first, as the tests write their grammar into its folder.
    QxScratchFolderTest::SetUp();
    ASSERT_TRUE(m_hook.IsInstalled());
    ASSERT_TRUE(m_programs.IsReady()) << m_programs.Error();
  }
  QxInstalledHook m_hook;
  QxInstalledPrograms m_programs{"listview", {"list_view_peer.exe"}};
};

// C is the item's index plus one, so 0 stays free for no item. Items that are left out still
// count: with "..." at index 1, "Readme.txt" at index 2 keeps C=3.
TEST_F(ListViewCommandsTest, GrammarListsTheVisibleItemsThatCanBeSpoken) {
  const struct {
    const char* name;
    const char* arguments;
    const char* targets;  // the grammar's lines after "inline <target> = "
  } kCases[] = {
      {"scrolled to 40 with 12 a page of 45", "40 12 plain #45",
       "\"Entry\"\"40\" [#C=41] | \r\n\"Entry\"\"41\" [#C=42] | \r\n\"Entry\"\"42\" [#C=43] | \r\n"
       "\"Entry\"\"43\" [#C=44] | \r\n\"Entry\"\"44\" [#C=45].\r\n"},
      {"item 0 named, a punctuation-only item left out, a drive, two alike",
       "-1 -1 plain \"Local Disk (C:)\" ... Readme.txt \"Readme txt\"",
       "\"drive\"\"C\" [#C=1] | \r\n\"Readme\"\"txt\" [#C=3] | \r\n\"Readme\"\"txt\" [#C=4].\r\n"},
      {"one page of a longer list", "0 2 plain #45", "\"Entry\"\"0\" [#C=1] | \r\n\"Entry\"\"1\" [#C=2].\r\n"},
      {"a text left in the view's own memory", "-1 -1 elsewhere:1 Alpha Beta Gamma",
       "\"Alpha\" [#C=1] | \r\n\"Gamma\" [#C=3].\r\n"},
  };
  const QxAnswerBudget budget(kQxAnsweringPeerMs);
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The running number gives each peer its own title, so no case can pick up the window of
    // another.
    const ListPeer peer(m_hook, &m_programs, "QxListGrammar" + std::to_string(n++), c.arguments);
    ASSERT_NE(peer.list, nullptr) << "the peer's list did not come";
    CQxSystemListViewCommandData group(QxGetProgramFolder(), m_folder);
    EXPECT_EQ(group.IsListViewWindow(peer.list), 1);
    ASSERT_EQ(group.BuildListCommands(peer.list), 1);
    EXPECT_EQ(group.GetViewWindow(), peer.list);
    const CQxString file = m_folder + CQxString(CQxSystemListViewCommandData::kGrammarFile);
    // The group reports the file it has written, and that file is what the bytes below are read
    // from.
    EXPECT_EQ(group.GetGrammarFileName().GetOSString().str(), file.str());
    const std::string a = HandleText(peer.list);
    EXPECT_EQ(FileText(file), "<root> = <cmd1> [#A=" + a + "] | <cmd2> <target> [#A=" + a + "].\r\n" +
                                  "<cmd1> = \"explore\" [#B=2] | \"edit\" [#B=5].\r\n" +
                                  "<cmd2> = <cmd1> | \"select\" [#B=3].\r\n" + "inline <target> = \r\n" + c.targets);
  }
}

// A build that fails must leave neither a file name nor a file. Otherwise a grammar for a view
// that cannot be used might be loaded.
TEST_F(ListViewCommandsTest, NoGroupWhenNothingCanBeSpokenOrRead) {
  const struct {
    const char* name;
    const char* arguments;
  } kCases[] = {
      {"no item", "-1 -1 plain"},
      {"only punctuation", "-1 -1 plain ... --"},
      {"vanishes while read", "-1 -1 vanish:2 #5"},
      {"stops answering", "-1 -1 hang:1 #5"},
  };
  int n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const ListPeer peer(m_hook, &m_programs, "QxListUnread" + std::to_string(n++), c.arguments);
    ASSERT_NE(peer.list, nullptr) << "the peer's list did not come";
    CQxSystemListViewCommandData group(QxGetProgramFolder(), m_folder);
    // No answer budget is raised in this test. The peer that hangs has to run into the ordinary
    // time-out, and the build must be over within 2 seconds all the same.
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(group.BuildListCommands(peer.list), 0);
    EXPECT_LT(GetTickCount64() - start, 2000u) << "the build waited for the hung view";
    EXPECT_TRUE(group.GetGrammarFileName().GetOSString().IsEmpty()) << group.GetGrammarFileName().GetOSString().str();
    // All cases use the same folder, so a file left by one of them would show up in the later ones
    // too.
    EXPECT_EQ(GetFileAttributesA((m_folder + CQxString(CQxSystemListViewCommandData::kGrammarFile)).GetText()),
              INVALID_FILE_ATTRIBUTES);
  }
}

TEST_F(ListViewCommandsTest, OtherWindowsAndTheDefaultFolder) {
  const ListPeer peer(m_hook, &m_programs, "QxListDefault", "-1 -1 plain Alpha");
  ASSERT_NE(peer.list, nullptr) << "the peer's list did not come";
  const QxAnswerBudget budget(kQxAnsweringPeerMs);
  // Made without folders, so the grammar has to go to the user files folder.
  CQxSystemListViewCommandData group;
  // The frame is a real window of another class and the other one is null. Both are refused
  // without leaving a view window behind in the group.
  for (const HWND other : {peer.frame, static_cast<HWND>(nullptr)}) {
    EXPECT_EQ(group.IsListViewWindow(other), 0);
    EXPECT_EQ(group.BuildListCommands(other), 0);
    EXPECT_EQ(group.GetViewWindow(), nullptr);
  }
  // The reverse check: the tree group must not take a list view.
  EXPECT_EQ(CQxTreeControlCommandData().BuildTreeControlCommands(peer.list), 0);
  // The same group still builds after the refusals, so a failed build does not spoil the next one.
  ASSERT_EQ(group.BuildListCommands(peer.list), 1);
  const CQxString file = QxUserFilesFolder() + CQxString(CQxSystemListViewCommandData::kGrammarFile);
  EXPECT_EQ(group.GetGrammarFileName().GetOSString().str(), file.str());
  EXPECT_NE(FileText(file).find("\"Alpha\" [#C=1].\r\n"), std::string::npos) << FileText(file);
}

TEST_F(ListViewCommandsTest, AGrammarThatCannotBeWrittenIsNamedAllTheSame) {
  const ListPeer peer(m_hook, &m_programs, "QxListUnwritten", "-1 -1 plain Alpha");
  ASSERT_NE(peer.list, nullptr) << "the peer's list did not come";
  const QxAnswerBudget budget(kQxAnsweringPeerMs);
  // A folder stands where the grammar goes.
  const CQxString file = m_folder + CQxString(CQxSystemListViewCommandData::kGrammarFile);
  // A file cannot be created under a name that a folder holds, so the write fails while everything
  // before it succeeds.
  ASSERT_TRUE(CreateDirectoryA(file.GetText(), nullptr));
  CQxSystemListViewCommandData group(QxGetProgramFolder(), m_folder);
  EXPECT_EQ(group.BuildListCommands(peer.list), 0);
  // The name is set even though the build returned 0. The result, not the name, tells whether
  // there is a grammar.
  EXPECT_EQ(group.GetGrammarFileName().GetOSString().str(), file.str());
}

// The search starts before the first item, and -1 comes back when nothing is selected. The message
// carries no pointer, so it can be sent to another process.
LRESULT Selected(HWND list) { return SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); }

// The rows build on each other: a refused command must leave the selection and the title that the
// rows before it have set. Selecting returns 0 even when it works, so its success shows in the
// selection and not in the result.
TEST_F(ListViewCommandsTest, CommandsActOnTheNamedOrSelectedItem) {
  const ListPeer peer(m_hook, &m_programs, "QxListAct", "-1 -1 plain Alpha Beta Gamma");
  ASSERT_NE(peer.list, nullptr) << "the peer's list did not come";
  CQxSystemListViewCommandData group(QxGetProgramFolder(), m_folder);
  const std::string a = "A=" + HandleText(peer.list);
  const struct {
    const char* name;
    std::string annotations;
    unsigned long want;
    LRESULT selected;  // the first selected item afterwards
    const char* title;  // the peer's title afterwards
  } kCases[] = {
      {"select the item at index 0", a + " B=3 C=1", 0, 0, "QxListAct"},
      {"select the third item", a + " B=3 C=3", 0, 2, "QxListAct"},
      {"explore the selected item", a + " B=2", 1, 2, "QxListAct open 2"},
      {"explore the first item", a + " B=2 C=1", 1, 2, "QxListAct open 0"},
      {"an item beyond the list", a + " B=3 C=9", 0, 2, "QxListAct open 0"},
      {"an action of the tree", a + " B=1 C=1", 0, 2, "QxListAct open 0"},
      {"no view", "A=0 B=3 C=1", 0, 2, "QxListAct open 0"},
      {"a window that is no list view", "A=" + HandleText(peer.frame) + " B=3 C=1", 0, 2, "QxListAct open 0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxCommandResult result = QxMakeCommandResult(c.annotations);
    EXPECT_EQ(group.GetExecuter()->ExecuteAfterSaid(result), c.want);
    // Exploring can return before the peer has opened the item, so the title is given up to 2
    // seconds to change.
    EXPECT_TRUE(QxPumpUntil([&] { return Selected(peer.list) == c.selected && Title(peer.frame) == c.title; }, 2000))
        << "selected " << Selected(peer.list) << ", title " << Title(peer.frame);
  }
  // Apart from the table, because editing shows as an open edit field and not as a changed
  // selection or title.
  CQxCommandResult edit = QxMakeCommandResult(a + " B=5 C=2");
  EXPECT_EQ(group.GetExecuter()->ExecuteAfterSaid(edit), 1u);
  EXPECT_NE(SendMessageA(peer.list, LVM_GETEDITCONTROL, 0, 0), 0);
  // Closes the edit field again without changing the item's text.
  SendMessageA(peer.list, LVM_CANCELEDITLABEL, 0, 0);
}

// The peer stays busy for 3 seconds when an item is opened. The command must come back well before
// that, or speech commands would stall for as long as the opened program takes to start.
TEST_F(ListViewCommandsTest, ExploringDoesNotWaitForWhatTheItemOpens) {
  const ListPeer peer(m_hook, &m_programs, "QxListBusy", "-1 -1 busyopen Alpha Beta");
  ASSERT_NE(peer.list, nullptr) << "the peer's list did not come";
  CQxSystemListViewCommandData group(QxGetProgramFolder(), m_folder);
  CQxCommandResult result = QxMakeCommandResult("A=" + HandleText(peer.list) + " B=2 C=2");
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(group.GetExecuter()->ExecuteAfterSaid(result), 1u);
  const ULONGLONG took = GetTickCount64() - start;
  std::printf("explore while the item's program is busy: %llu ms\n", took);
  EXPECT_LT(took, 1500u) << "held while the program was busy for 3 s";
  // The item is opened in the end all the same. C=2 is index 1, and the wait is longer than the
  // peer's busy time.
  EXPECT_TRUE(QxPumpUntil([&] { return Title(peer.frame) == "QxListBusy open 1"; }, 10000)) << Title(peer.frame);
}

// The handles of a tree's visible items in order (TVM_GETNEXTITEM carries no pointer, so it works
// across processes).
std::vector<std::string> VisibleItems(HWND tree) {
  std::vector<std::string> handles;
  for (LRESULT item = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0); item != 0;
       item = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, item)) {
    // Written as an unsigned number, in the form the grammar uses for C, so the texts can be
    // compared directly.
    handles.push_back(std::to_string(static_cast<std::uint64_t>(item)));
  }
  return handles;
}

class RegeditTreeTest : public QxScratchFolderTest {
 protected:
  RegeditTreeTest() : QxScratchFolderTest("tvc") {}
  void SetUp() override {
    QxScratchFolderTest::SetUp();
    ASSERT_TRUE(m_hook.IsInstalled());
    ASSERT_NE(m_regedit.Control(), nullptr) << "regedit did not start";
    // Regedit was not started by the hook, so the tests wait until the library has a record for
    // this very tree.
    ASSERT_TRUE(QxPumpUntil([&] { return m_hook.Record("GetTreeViewItem", m_regedit.Control()) != nullptr; }))
        << "the hook did not enter regedit";
    // An idle regedit has finished filling its tree. Reading before that could give fewer items
    // than the tests expect.
    ASSERT_TRUE(QxInstalledPrograms::WaitUntilIdle(m_regedit.Process(), Tree(), 10000)) << "regedit is busy";
  }
  HWND Tree() const { return m_regedit.Control(); }

  QxInstalledHook m_hook;
  QxRegedit m_regedit;
};

TEST_F(RegeditTreeTest, GrammarBytesOfRegeditsTree) {
  const QxAnswerBudget budget(kQxAnsweringPeerMs);
  CQxTreeControlCommandData group(QxGetProgramFolder(), m_folder);
  EXPECT_EQ(group.IsTreeControlWindow(Tree()), 1);
  // The list group must refuse a tree, so that only one of the two kinds takes a given view.
  EXPECT_EQ(CQxSystemListViewCommandData().IsListViewWindow(Tree()), 0);
  ASSERT_EQ(group.BuildTreeControlCommands(Tree()), 1);
  const std::vector<std::string> c = VisibleItems(Tree());
  // The root and its six keys, which means the root is expanded and the keys below it are not.
  ASSERT_EQ(c.size(), 7u);
  const std::string a = HandleText(Tree());
  const CQxString file = m_folder + CQxString(CQxTreeControlCommandData::kGrammarFile);
  EXPECT_EQ(group.GetGrammarFileName().GetOSString().str(), file.str());
  // Tree items carry their handle in C where list items carry a number from 1. The actions differ
  // as well: expand and collapse take the place of explore, and "select" again needs an item.
  EXPECT_EQ(FileText(file), "<root> = <cmd1> [#A=" + a + "] | <cmd2> <target> [#A=" + a + "].\r\n" +
                                "<cmd1> = \"expand\" [#B=1] | \"collapse\" [#B=4] | \"edit\" [#B=5].\r\n" +
                                "<cmd2> = <cmd1> | \"select\" [#B=3].\r\n" + "inline <target> = \r\n" +
                                "\"My\"\"Computer\" [#C=" + c[0] + "] | \r\n" +
                                "\"HKEY\"\"CLASSES\"\"ROOT\" [#C=" + c[1] + "] | \r\n" +
                                "\"HKEY\"\"CURRENT\"\"USER\" [#C=" + c[2] + "] | \r\n" +
                                "\"HKEY\"\"LOCAL\"\"MACHINE\" [#C=" + c[3] + "] | \r\n" +
                                "\"HKEY\"\"USERS\" [#C=" + c[4] + "] | \r\n" +
                                "\"HKEY\"\"CURRENT\"\"CONFIG\" [#C=" + c[5] + "] | \r\n" +
                                "\"HKEY\"\"DYN\"\"DATA\" [#C=" + c[6] + "].\r\n");
}

bool IsExpanded(HWND tree, LRESULT item) {
  // The state comes back as the message result and no structure is passed, so this works across
  // processes. The mask drops any other state bits.
  return (SendMessageA(tree, TVM_GETITEMSTATE, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// The rows depend on their order. The selection in the third row sets the caret, on which the rows
// without C then act. The refused rows at the end must leave both the caret and the collapsed key
// as they are.
TEST_F(RegeditTreeTest, ExpandCollapseAndSelectInRegedit) {
  CQxTreeControlCommandData group(QxGetProgramFolder(), m_folder);
  const std::vector<std::string> c = VisibleItems(Tree());
  ASSERT_GE(c.size(), 4u);
  // The visible items come in the order of the tree, so index 2 is HKEY_CURRENT_USER and index 3
  // is HKEY_LOCAL_MACHINE.
  const LRESULT user = std::stoll(c[2]), machine = std::stoll(c[3]);
  const std::string a = "A=" + HandleText(Tree());
  // The list is a sibling of the tree in the same frame, a real view of the wrong kind for this
  // group.
  const HWND list = FindWindowExA(GetParent(Tree()), nullptr, WC_LISTVIEWA, nullptr);
  ASSERT_NE(list, nullptr);
  const struct {
    const char* name;
    std::string annotations;
    unsigned long want;
    LRESULT item;  // whose state is checked afterwards
    bool expanded;
    LRESULT caret;  // 0: not checked
  } kCases[] = {
      {"expand HKEY_CURRENT_USER", a + " B=1 C=" + c[2], 1, user, true, 0},
      {"collapse it", a + " B=4 C=" + c[2], 1, user, false, 0},
      {"select HKEY_LOCAL_MACHINE", a + " B=3 C=" + c[3], 1, machine, false, machine},
      {"expand the caret item", a + " B=1", 1, machine, true, machine},
      {"collapse the caret item", a + " B=4", 1, machine, false, machine},
      {"an action of the list", a + " B=2 C=" + c[2], 0, user, false, machine},
      {"regedit's list view is no tree", "A=" + HandleText(list) + " B=1 C=" + c[2], 0, user, false, machine},
      {"no view", "A=0 B=1 C=" + c[2], 0, user, false, machine},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.name);
    CQxCommandResult result = QxMakeCommandResult(k.annotations);
    EXPECT_EQ(group.GetExecuter()->ExecuteAfterSaid(result), k.want);
    EXPECT_EQ(IsExpanded(Tree(), k.item), k.expanded);
    if (k.caret != 0) EXPECT_EQ(SendMessageA(Tree(), TVM_GETNEXTITEM, TVGN_CARET, 0), k.caret);
  }
}

// A tree view of the test's own, with two items, labels editable or not.
class OwnTree {
 public:
  explicit OwnTree(DWORD style) {
    // Registers the tree-view class, without which the window below could not be created.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    m_frame = m_windows.Make("QxTreeFrame");
    m_tree = CreateWindowA(WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 100, m_frame, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    for (const char* text : {"Alpha", "Beta"}) {
      TVINSERTSTRUCTA insert = {};
      // Adds each item at the end, so the indexes of m_items match the order in the tree.
      insert.hInsertAfter = TVI_LAST;
      insert.item.mask = TVIF_TEXT;
      // The structure wants a writable pointer, but inserting only reads the text, so the cast is
      // harmless.
      insert.item.pszText = const_cast<char*>(text);
      m_items.push_back(SendMessageA(m_tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }
  }
  // Destroys the tree while its frame still exists, as the members go only after this body has
  // run.
  ~OwnTree() { DestroyWindow(m_tree); }
  HWND Tree() const { return m_tree; }
  std::string Item(int index) const { return std::to_string(static_cast<std::uint64_t>(m_items[index])); }

 private:
  QxClassWindows m_windows;
  HWND m_frame = nullptr;
  HWND m_tree = nullptr;
  std::vector<LRESULT> m_items;
};

TEST(TreeViewCommandsTest, EditOpensTheLabelField) {
  const OwnTree editable(TVS_EDITLABELS), fixed(0);
  ASSERT_NE(editable.Tree(), nullptr);
  ASSERT_NE(fixed.Tree(), nullptr);
  // Puts the caret on the second item, which gives the row without C something to edit. The first
  // row names the other item.
  SendMessageA(editable.Tree(), TVM_SELECTITEM, TVGN_CARET, std::stoll(editable.Item(1)));
  const struct {
    const char* name;
    std::string annotations;
    unsigned long want;
  } kCases[] = {
      {"the named item", "A=" + HandleText(editable.Tree()) + " B=5 C=" + editable.Item(0), 1},
      {"the caret item", "A=" + HandleText(editable.Tree()) + " B=5", 1},
      {"a tree without editable labels", "A=" + HandleText(fixed.Tree()) + " B=5 C=" + fixed.Item(0), 0},
  };
  CQxTreeControlCommandData group;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxCommandResult result = QxMakeCommandResult(c.annotations);
    // The rows address two different trees, so the one to check is taken from the annotation
    // itself.
    const HWND tree = QxViewHandleFromText(result.A().String());
    EXPECT_EQ(group.GetExecuter()->ExecuteAfterSaid(result), c.want);
    // The result must agree with what happened: an edit field is open exactly when the command
    // returned 1.
    EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0) != 0, c.want == 1);
    // Cancels the edit, so that a field left open cannot make the next row pass.
    SendMessageA(tree, TVM_ENDEDITLABELNOW, TRUE, 0);
  }
}

}  // namespace
