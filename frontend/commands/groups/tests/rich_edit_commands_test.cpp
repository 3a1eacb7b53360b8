// The rich-edit commands: which focused windows switch the grammar on and become targets, the formats
// a rich-edit control of another program gets through the hook's shared block, the word processor's
// messages, and what happens without the hook library, its entries or a record the control can see.
#include "frontend/commands/groups/rich_edit_commands.h"

#include <gtest/gtest.h>
#include <richedit.h>

#include <cstdio>
#include <string>

#include "frontend/app/testing/mv_recognizer_app_fixture.h"
#include "frontend/commands/groups/testing/command_result_maker.h"
#include "frontend/commands/groups/testing/installed_hook.h"
#include "frontend/commands/other_program_message.h"
#include "frontend/commands/testing/class_windows.h"
#include "platform/focustap.h"
#include "platform/focustap/testing/notepad_program.h"
#include "testing/installed_programs.h"

namespace {

// Values of annotation A, which chooses the command; B then holds the style or alignment.
constexpr long kStyle = kQxRichEditStyle, kAlignment = kQxRichEditAlignment;

// No separator is put between the two parts, so they have to fit together as they are.
CQxString HookLibrary() { return QxGetProgramFolder() + CQxString(kQxFocustapLibrary); }

class RichEditFocusTest : public qx_scripted::MvRecognizerAppFixture {};

TEST_F(RichEditFocusTest, FocusedClassSwitchesTheGrammarAndTheTarget) {
  CQxRichEditCommandData group(app.get());
  // The grammar has to be known to the application first, under the group's name, for the focus
  // changes below to switch it.
  ASSERT_EQ(app->AddGrammar(group.GetGrammarFileName().GetOSString(), group.GetName(), group.GetExecuter(), "Editing"),
            1u);
  QxClassWindows windows;
  enum Target { kNone, kRichEdit, kWinWord };
  // "RICHEDIT" and "richedit" both count but "RichEdit20W" does not, so the names are compared
  // whole and not by their beginning. Going from a rich-edit class to a word processor's and back
  // shows that setting one target clears the other.
  const struct {
    const char* class_name;
    Target target;
  } kCases[] = {
      {"RichEdit20A", kRichEdit}, {"Button", kNone},   {"RICHEDIT", kRichEdit}, {"_WwG", kWinWord},
      {"richedit", kRichEdit},    {"opuswwd", kWinWord}, {"RichEdit20W", kNone}, {"Edit", kNone},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.class_name);
    const HWND window = windows.Make(c.class_name);
    ASSERT_NE(window, nullptr);
    // Drops the activations of the row before, so that exactly one is expected for this focus
    // change.
    command.Forget();
    group.OnUserSetFocus(window);
    EXPECT_EQ(CQxRichEditCommandExecuter::GetRichEditHandle(), c.target == kRichEdit ? window : nullptr);
    EXPECT_EQ(CQxRichEditCommandExecuter::GetWinWordHandle(), c.target == kWinWord ? window : nullptr);
    // The title is followed by 1 for on and 0 for off. The last two rows both expect ":0", so the
    // switch is sent even when the state stays the same.
    const std::string want = std::string(CQxRichEditCommandData::kTitle) + (c.target != kNone ? ":1" : ":0");
    EXPECT_TRUE(PumpUntil([&] { return !command.Activations().empty(); }));
    EXPECT_EQ(command.Activations(), std::vector<std::string>{want});
  }
  // Losing the focus to no window at all must clear both targets, or a later command would go to a
  // control no longer in use.
  group.OnUserSetFocus(nullptr);
  EXPECT_EQ(CQxRichEditCommandExecuter::GetRichEditHandle(), nullptr);
  EXPECT_EQ(CQxRichEditCommandExecuter::GetWinWordHandle(), nullptr);
}

std::string Title(HWND window) {
  char text[256] = {};
  // For a window of another process this reads the stored caption and sends no message, so a busy
  // peer cannot hold the test. Text beyond 255 characters is cut.
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

// A rich-edit peer program started in mode ("", "reserve" or "busy <ms>"), with its control.
struct RichEditPeer {
  // An ASSERT cannot be used in a constructor, so a failed start only leaves the handles null and
  // each test checks control itself. The process belongs to programs, not to this object.
  RichEditPeer(QxInstalledPrograms* programs, const char* title, const char* mode) {
    const HANDLE process = programs->Start("rich_edit_peer.exe", std::string(title) + " " + mode);
    frame = process != nullptr ? QxInstalledPrograms::WindowOf(process, title) : nullptr;
    // The control may come later than its frame, so it is looked for again until found; the
    // condition itself stores the handle.
    QxPumpUntil([&] { return frame != nullptr && (control = FindWindowExA(frame, nullptr, "RichEdit20A", nullptr)); });
  }
  HWND frame = nullptr;
  HWND control = nullptr;
};

// The selection's effects among bold, italic, underline and strike-out, read through the block.
DWORD StylesOf(const QxInstalledHook& hook, HWND control) {
  // EM_GETCHARFORMAT lies above WM_USER, so Windows does not copy the structure between processes:
  // the pointer has to lead to memory that the peer sees at the same address, hence the record of
  // the shared block.
  auto* format = static_cast<CHARFORMATA*>(hook.Record("GetCharFormat", control));
  // No row can expect this value, as a real answer has at most the four masked bits set.
  if (format == nullptr) return 0xFFFFFFFF;
  *format = {};
  // The control tells the versions of the structure apart by this size, so it must be set before
  // the request and after the clearing.
  format->cbSize = sizeof(CHARFORMATA);
  SendMessageA(control, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(format));
  return format->dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT);
}

WORD AlignmentOf(const QxInstalledHook& hook, HWND control) {
  auto* format = static_cast<PARAFORMAT*>(hook.Record("GetParaFormat", control));
  // Stands for a missing record and equals none of the PFA_ values in the table.
  if (format == nullptr) return 0xFFFF;
  *format = {};
  format->cbSize = sizeof(PARAFORMAT);
  SendMessageA(control, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(format));
  return format->wAlignment;
}

TEST(RichEditCommandsTest, StylesAndAlignmentInARichEditPeer) {
  QxInstalledHook hook;
  ASSERT_TRUE(hook.IsInstalled());
  QxInstalledPrograms programs("richedit", {"rich_edit_peer.exe"});
  ASSERT_TRUE(programs.IsReady()) << programs.Error();
  RichEditPeer peer(&programs, "QxRichPeerStyles", "");
  ASSERT_NE(peer.control, nullptr) << "the peer's control did not come";
  CQxRichEditCommandExecuter executer(HookLibrary());
  CQxRichEditCommandExecuter::SetRichEditHandle(peer.control);
  const DWORD kAll = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT;
  // Styles 1 to 4 switch on and 5 to 8 switch the same four off, so 6 = 2 + 4 is italic off. The
  // rows build on each other: each expects the bits left by those before it, which shows that a
  // command changes its own style and keeps the rest.
  const struct {
    const char* name;
    long style;
    DWORD want;
  } kStyles[] = {
      {"bold on", 1, CFE_BOLD},
      {"italic on", 2, CFE_BOLD | CFE_ITALIC},
      {"underline on", 3, CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE},
      {"strike-out on", 4, kAll},
      {"italic off", 6, kAll & ~CFE_ITALIC},
      {"bold off", 5, CFE_UNDERLINE | CFE_STRIKEOUT},
      {"underline off", 7, CFE_STRIKEOUT},
      {"strike-out off", 8, 0},
      {"bold on again", 1, CFE_BOLD},
      {"italic on again", 2, CFE_BOLD | CFE_ITALIC},
      {"all off", kQxRichEditAllStylesOff, 0},
  };
  for (const auto& c : kStyles) {
    SCOPED_TRACE(c.name);
    CQxCommandResult result = QxMakeCommandResult("A=1 B=" + std::to_string(c.style));
    EXPECT_EQ(executer.ExecuteAfterSaid(result), 1u);
    EXPECT_EQ(StylesOf(hook, peer.control), c.want);
  }
  // Centre comes first because a new control starts at the left; with left as the first row, a
  // command that did nothing would pass.
  const struct {
    long value;
    WORD want;
  } kAlignments[] = {{1, PFA_CENTER}, {2, PFA_LEFT}, {3, PFA_RIGHT}};
  for (const auto& c : kAlignments) {
    SCOPED_TRACE(c.value);
    CQxCommandResult result = QxMakeCommandResult("A=3 B=" + std::to_string(c.value));
    EXPECT_EQ(executer.ExecuteAfterSaid(result), 1u);
    EXPECT_EQ(AlignmentOf(hook, peer.control), c.want);
  }
  // 4 + 1 + 4 requests of the style rows with one each, all off four; the alignments one each.
  EXPECT_EQ(Title(peer.frame), "QxRichPeerStyles char 14 para 3");
}

TEST(RichEditCommandsTest, ABusyControlHoldsTheCommandAtMostItsTimeOut) {
  QxInstalledHook hook;
  ASSERT_TRUE(hook.IsInstalled());
  QxInstalledPrograms programs("richedit", {"rich_edit_peer.exe"});
  ASSERT_TRUE(programs.IsReady()) << programs.Error();
  // Each format request takes the control longer than a command waits.
  RichEditPeer peer(&programs, "QxRichPeerBusy", ("busy " + std::to_string(3 * kQxOtherProgramCommandMs)).c_str());
  ASSERT_NE(peer.control, nullptr) << "the peer's control did not come";
  CQxRichEditCommandExecuter executer(HookLibrary());
  CQxRichEditCommandExecuter::SetRichEditHandle(peer.control);
  const ULONGLONG start = GetTickCount64();
  // Switching all styles off takes four requests, so it shows whether the command gives up after
  // the first one that times out.
  CQxCommandResult all_off = QxMakeCommandResult("A=1 B=" + std::to_string(kQxRichEditAllStylesOff));
  EXPECT_EQ(executer.ExecuteAfterSaid(all_off), 0u);
  const ULONGLONG took = GetTickCount64() - start;
  std::printf("all styles off in a busy control: %llu ms\n", took);
  // Waiting out each of the four would take four time-outs; stopping at the first takes about one,
  // and the limit of two lies between them.
  EXPECT_LT(took, 2 * kQxOtherProgramCommandMs) << "the command waited for every request";
}

TEST(RichEditCommandsTest, NothingIsSentWithoutTheHooksRecord) {
  QxInstalledHook hook;
  ASSERT_TRUE(hook.IsInstalled());
  QxInstalledPrograms programs("richedit", {"rich_edit_peer.exe"});
  ASSERT_TRUE(programs.IsReady()) << programs.Error();
  // Two peers run side by side: one that can see the shared block and one started in "reserve"
  // mode, which cannot.
  RichEditPeer open(&programs, "QxRichPeerOpen", "");
  RichEditPeer reserved(&programs, "QxRichPeerReserved", "reserve");
  ASSERT_NE(open.control, nullptr);
  ASSERT_NE(reserved.control, nullptr);
  char system_folder[MAX_PATH] = {};
  GetSystemDirectoryA(system_folder, sizeof(system_folder));
  const struct {
    const char* name;
    CQxString library;
    const RichEditPeer& peer;
    long command, value;
  } kCases[] = {
      {"no hook library", programs.Path("missing.dll"), open, kStyle, 1},
      {"a library without the entries", CQxString(system_folder) + CQxString("\\version.dll"), open, kStyle, 1},
      {"a library without the entries: alignment", CQxString(system_folder) + CQxString("\\version.dll"), open,
       kAlignment, 1},
      {"a style out of range", HookLibrary(), open, kStyle, kQxRichEditAllStylesOff + 1},
      {"an alignment out of range", HookLibrary(), open, kAlignment, 4},
      {"a program that does not see the block", HookLibrary(), reserved, kStyle, 1},
      {"a program that does not see the block: alignment", HookLibrary(), reserved, kAlignment, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The peer writes its count of format requests into its title, so an unchanged title means
    // that none arrived.
    const std::string title = Title(c.peer.frame);
    CQxRichEditCommandExecuter executer(c.library);
    // The target is kept by the class and not by the object, so it outlives each executer and is
    // set again in every row.
    CQxRichEditCommandExecuter::SetRichEditHandle(c.peer.control);
    CQxCommandResult result = QxMakeCommandResult("A=" + std::to_string(c.command) + " B=" + std::to_string(c.value));
    EXPECT_EQ(executer.ExecuteAfterSaid(result), 0u);
    EXPECT_EQ(Title(c.peer.frame), title) << "a format request was sent";
  }
  CQxRichEditCommandExecuter executer(HookLibrary());
  CQxCommandResult result = QxMakeCommandResult("A=1 B=1");
  CQxRichEditCommandExecuter::SetRichEditHandle(nullptr);
  EXPECT_EQ(executer.ExecuteAfterSaid(result), 0u) << "no target";
  // The handle is copied so that it can be set as target after its window has gone; this has to
  // follow the rows above, which still need the open peer.
  const HWND gone = open.control;
  PostMessageA(open.frame, WM_CLOSE, 0, 0);
  ASSERT_TRUE(QxPumpUntil([&] { return !IsWindow(gone); }));
  CQxRichEditCommandExecuter::SetRichEditHandle(gone);
  EXPECT_EQ(executer.ExecuteAfterSaid(result), 0u) << "a control that is gone";
  // A=2 is neither style nor alignment, so it counts as done even though the target no longer
  // exists.
  CQxCommandResult other = QxMakeCommandResult("A=2 B=1");
  EXPECT_EQ(executer.ExecuteAfterSaid(other), 1u) << "another command";
}

// The messages are posted: a busy word processor, which takes its time over each, holds no command.
TEST(RichEditCommandsTest, WordProcessorGetsItsMessagesWithoutHoldingTheCommand) {
  // Both the time the busy peer is told to take and the limit for a command, so a command that
  // waited for even one message would exceed it.
  constexpr unsigned long kBusyMs = 500;
  QxInstalledPrograms programs("richeditww", {"win_word_peer.exe"});
  ASSERT_TRUE(programs.IsReady()) << programs.Error();
  for (const std::string& mode : {std::string("answer"), "busy " + std::to_string(kBusyMs)}) {
    SCOPED_TRACE(mode);
    const HANDLE process = programs.Start("win_word_peer.exe", mode);
    ASSERT_NE(process, nullptr);
    const HWND requests = QxInstalledPrograms::WindowOf(process, "QxWordPeerRequests");
    const HWND frame = QxInstalledPrograms::WindowOf(process, "QxWordPeer");
    ASSERT_NE(requests, nullptr);
    ASSERT_NE(frame, nullptr);
    HWND document = nullptr;
    // The document window is not a direct child of the frame: it is looked for inside the frame's
    // first child, again and again until the peer has made it.
    ASSERT_TRUE(
        QxPumpUntil([&] { return (document = FindWindowExA(GetWindow(frame, GW_CHILD), nullptr, "_WwG", nullptr)); }));
    CQxRichEditCommandExecuter executer(HookLibrary());
    CQxRichEditCommandExecuter::SetWinWordHandle(document);
    // For the word processor a style is sent as its number and a switch: 2 becomes "2 1", and 7 =
    // 3 + 4 becomes "3 0". An alignment goes on unchanged. Values out of range add nothing.
    const struct {
      const char* name;
      long command, value;
      const char* want;
    } kCases[] = {
        {"all off: the four styles cleared", kStyle, kQxRichEditAllStylesOff,
         " style 1 0 style 2 0 style 3 0 style 4 0"},
        {"italic on", kStyle, 2, " style 2 1"},
        {"underline off", kStyle, 7, " style 3 0"},
        {"left", kAlignment, 2, " paragraph 2"},
        {"a style out of range", kStyle, kQxRichEditAllStylesOff + 1, ""},
        {"an alignment out of range", kAlignment, 0, ""},
    };
    // The title gathers all messages since the start of the peer, so the expected text grows with
    // it: after two rows it ends in "style 4 0 style 2 1".
    std::string sent = "QxWordPeerRequests";
    for (const auto& c : kCases) {
      SCOPED_TRACE(c.name);
      CQxCommandResult result =
          QxMakeCommandResult("A=" + std::to_string(c.command) + " B=" + std::to_string(c.value));
      const ULONGLONG start = GetTickCount64();
      // The result is 0 even for rows whose messages are posted, so the title, not the result,
      // tells what was sent.
      EXPECT_EQ(executer.ExecuteAfterSaid(result), 0u) << "the rich-edit part has no control";
      EXPECT_LT(GetTickCount64() - start, kBusyMs) << "the command waited for the word processor";
      sent += c.want;
      // Posted messages are handled after the command has returned; at 500 ms each, the four of
      // "all off" keep the busy peer for about 2 s. The outcome is not tested here, because the
      // comparison below shows the actual title on failure.
      QxPumpUntil([&] { return Title(requests) == sent; }, 10000);
      EXPECT_EQ(Title(requests), sent);
    }
    // Each mode has a peer of its own, which is asked to close before the next one starts.
    PostMessageA(frame, WM_CLOSE, 0, 0);
  }
}

}  // namespace
