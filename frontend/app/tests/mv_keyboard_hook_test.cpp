// The keyboard hook client against the system-hook library: what a client adds reaches the library's
// key matching, and deleting a client withdraws exactly its own short-cuts.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frontend/app/mv_keyboard_hook.h"
#include "frontend/app/testing/command_sink.h"
#include "platform/focustap.h"

namespace {

// Registers short-cuts through several hook clients, types the chords and compares the commands
// that reach a sink window. The library has to be loaded before its entries are looked up and its
// hook set before keys are typed. Clients are then removed one at a time to show that the others'
// keys go on working, and the hook is cleared last. The second test gives a client a library that
// lacks these entries.
TEST(MvKeyboardHookTest, DeletingAClientWithdrawsItsShortCuts) {
  CQxWindowsDLL& library = CQxMvKeyboardHook::HookLibrary();
  ASSERT_TRUE(library.Load()) << "no focustap.dll beside the test";
  const auto set_hook = reinterpret_cast<decltype(&SetHHook)>(library.GetFuncAddress("SetHHook"));
  const auto clear_hook = reinterpret_cast<decltype(&ClearHHook)>(library.GetFuncAddress("ClearHHook"));
  ASSERT_NE(set_hook, nullptr);
  ASSERT_EQ(set_hook("\0"), 1);
  CommandSink sink;
  auto first = std::make_unique<CQxMvKeyboardHook>();
  auto end_mark = std::make_unique<CQxMvKeyboardHook>();
  auto second = std::make_unique<CQxMvKeyboardHook>();
  EXPECT_EQ(first->AddKeyStroke(CQxKeyboardShortCut("Ctrl+Shift+R", sink.Window(), 33006, 33007, 32792)), 1);
  EXPECT_EQ(end_mark->AddKeyStroke(CQxKeyboardShortCut("Z", sink.Window(), 99, -1, 0)), 1);
  EXPECT_EQ(second->AddKeyStroke(CQxKeyboardShortCut("Ctrl+Shift+P", sink.Window(), 33004, 33005, 32793)), 1);
  // Too short for its key: not handed on.
  EXPECT_EQ(second->AddKeyStroke(CQxKeyboardShortCut("Hold", sink.Window(), 1, 2, 3)), 0);
  // What arrives is the last number of each short-cut, 32792 for R and 32793 for P.
  EXPECT_EQ(TypeChords(&sink, {'R', 'P'}), (std::vector<unsigned>{32792, 32793}));
  first.reset();
  EXPECT_EQ(TypeChords(&sink, {'R', 'P'}), std::vector<unsigned>{32793}) << "the deleted client's key still works";
  // Empties the client without deleting it, so P stops working while the object still exists.
  EXPECT_EQ(second->RemoveAllKeyStrokes(), 1);
  EXPECT_EQ(TypeChords(&sink, {'R', 'P'}), std::vector<unsigned>{});
  second.reset();
  end_mark.reset();
  clear_hook();
}

TEST(MvKeyboardHookTest, LibraryWithoutTheEntriesRegistersNothing) {
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, sizeof(system));
  // A system library that loads but has none of the hook's entries. Declared before the client, it
  // also outlives it.
  CQxWindowsDLL other(CQxString(system) + CQxString("\\version.dll"), 0);
  CQxMvKeyboardHook client(&other);
  // Shows that the zeros below come from the absent entries and not from a failed load.
  ASSERT_TRUE(other.IsLoaded());
  EXPECT_EQ(client.AddKeyStroke(CQxKeyboardShortCut("Ctrl+Shift+R", nullptr, 1, 2, 3)), 0);
  EXPECT_EQ(client.RemoveAllKeyStrokes(), 0);
}

}  // namespace
