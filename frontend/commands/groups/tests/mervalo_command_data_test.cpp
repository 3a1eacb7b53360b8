// The front-end's own commands against the engine over the scripted servers: each command index makes
// its engine call (as the engine's trace or what it tells the bar shows), its bar call or its change of
// the what-can-I-say window; an index outside the table does nothing.
#include "frontend/commands/groups/mervalo_command_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "frontend/app/testing/mervalo_engine_fixture.h"
#include "frontend/commands/groups/testing/command_result_maker.h"

namespace {

using namespace qx_engine;

// The engine's playback and winding operations, which the engine traces; its modes tell the bar.
const std::set<std::string> kEngineCalls = {"StartPlaying", "StartBackward", "StartForward", "StopBackward",
                                            "StopForward"};

// Runs a command by its index and collects what came of it from two records: the trace file for
// the engine's operations and bar.calls, kept by the base fixture, for everything the bar is told.
class MervaloCommandTest : public MervaloEngineFixture {
 protected:
  void SetUp() override {
    MervaloEngineFixture::SetUp();
    // A failed ASSERT in the base's SetUp only leaves that function, so the failure has to be
    // asked for before the hook and the engine are started on a half-made fixture.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(InstallHook());
    ASSERT_TRUE(StartEngine());
    CQxMvTracer::Initialization(CQxMvTracer::kScopes);
  }
  void TearDown() override {
    CQxMvTracer::Initialization(0);
    MervaloEngineFixture::TearDown();
  }
  // B carries the command index; A and C have the values of a phrase-list entry, so only B differs
  // between runs.
  unsigned long Run(long index) {
    CQxCommandResult result = QxMakeCommandResult("A=5 B=" + std::to_string(index) + " C=0");
    return executer_.ExecuteAfterSaid(result);
  }
  // The engine operations entered since the last call, in order.
  std::vector<std::string> EngineCalls() {
    // The file is read from its beginning on each call and the lines counted earlier are skipped,
    // so the trace never has to be cut while the engine may still write to it.
    std::ifstream in(CQxMvTracer::GetLogFile().str(), std::ios::binary);
    std::vector<std::string> calls;
    size_t line_number = 0;
    const std::string prefix = "CQxMervaloEngine::";
    for (std::string line; std::getline(in, line); ++line_number) {
      if (line_number < lines_seen_) continue;
      const size_t at = line.find(prefix);
      const size_t end = line.find(": entered");
      if (at == std::string::npos || end == std::string::npos) continue;
      // From "CQxMervaloEngine::StartPlaying: entered" this takes the text between the 18
      // characters of the prefix and ": entered", which is "StartPlaying".
      const std::string name = line.substr(at + prefix.size(), end - at - prefix.size());
      // Other engine scopes also reach the trace; without this filter they would break the exact
      // comparison with the table.
      if (kEngineCalls.count(name)) calls.push_back(name);
    }
    lines_seen_ = line_number;
    return calls;
  }

  CQxMervaloCommandExecuter executer_;
  size_t lines_seen_ = 0;
};

TEST_F(MervaloCommandTest, EachCommandMakesItsCall) {
  const struct {
    long index;
    std::vector<std::string> engine;
    std::vector<std::string> bar;
  } kCases[] = {
      {0, {"StartPlaying"}, {}},
      {1, {"StartBackward"}, {}},
      {2, {"StartForward"}, {}},
      {3, {"StopBackward", "StopForward"}, {}},
      {4, {}, {"OnRecord"}},
      {5, {}, {"OnCommandModeChanged 1", "manager EnterSpellingMode", "OnSpellingChanged 1"}},
      {6, {}, {"OnCorrect"}},
      {7, {}, {"OnAdapt"}},
      {8, {}, {"manager LeaveSpellingMode", "OnSpellingChanged 0", "manager EnterSleepingMode", "OnSleepingChanged 1"}},
      {9, {}, {"manager LeaveSleepingMode", "OnSleepingChanged 0", "OnCommandModeChanged 0"}},
      {10, {}, {"OnWhatCanISay"}},
      {11, {}, {"OnUserSettings"}},
      {12, {}, {"OnSystemSettings"}},
      {13, {}, {"OnHelpTopics"}},
      {14, {}, {"OnOpen"}},
      {15, {}, {"OnSave"}},
      {16, {}, {"OnClear"}},
      {17, {}, {"OnAppbarAboutAppBar"}},
      {18, {}, {"OnCloseApp"}},
      {19, {}, {"AttachToEdge 1"}},
      {20, {}, {"AttachToEdge 3"}},
      {21, {}, {"AttachToEdge 0"}},
      {22, {}, {"AttachToEdge 2"}},
      {23, {}, {"AttachToEdge -2"}},
      {24, {}, {"OnHide"}},
      {25, {}, {"OnRestore"}},
  };
  // The result is dropped on purpose: the call moves lines_seen_ past the trace of the start, so
  // row 0 is compared with its own calls only.
  EngineCalls();
  // One engine serves all rows, so their order matters: 5 enters spelling mode, 8 must find it on
  // to leave it for sleeping mode, and 9 leaves sleeping mode again.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.index);
    Settle();
    bar.calls.clear();
    EXPECT_EQ(Run(c.index), 1u);
    Settle();
    EXPECT_EQ(EngineCalls(), c.engine);
    EXPECT_EQ(bar.calls, c.bar);
  }
  // The nearest indexes outside the table on either side, 0 to 29 being known; 26 to 29 belong to
  // the window test below.
  for (const long index : {-1L, 30L}) {
    bar.calls.clear();
    EXPECT_EQ(Run(index), 0u) << index;
    EXPECT_EQ(EngineCalls(), std::vector<std::string>{}) << index;
    EXPECT_EQ(bar.calls, Calls{}) << index;
  }
}

TEST_F(MervaloCommandTest, WhatCanISayWindowIsDockedAndClosed) {
  CQxMvRecognizerApp& application = *engine->GetRecognizerApp();
  // Closed: nothing to do, and done.
  for (const long index : {26L, 27L, 28L, 29L}) EXPECT_EQ(Run(index), 1u) << index;
  application.OpenWhatCanISay();
  ASSERT_NE(application.GetWhatCanISayWindow(), nullptr);
  const struct {
    long index;
    int state;
  } kCases[] = {{26, CQxWCISDlg::kDockLeft}, {27, CQxWCISDlg::kDockRight}, {28, CQxWCISDlg::kFloating}};
  // The window is open by now, and each row moves it on from the state of the row before.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(Run(c.index), 1u);
    EXPECT_EQ(application.GetWhatCanISayWindow()->GetState(), c.state);
  }
  // The command reports success at once, while the window's handle may go only after messages are
  // pumped.
  EXPECT_EQ(Run(29), 1u);
  EXPECT_TRUE(PumpUntil([&] { return application.GetWhatCanISayHwnd() == nullptr; }));
}

TEST(MervaloCommandDataTest, PhrasesComeFromMervaloIni) {
  QxScratchFolder folder("mvc");
  // Binary mode keeps "\r\n" as written; text mode on Windows would turn it into "\r\r\n".
  std::ofstream(folder.Path("Mervalo.ini").str(), std::ios::binary)
      << "[Playback]\r\n1=play it\r\n2=play back\r\n";
  CQxMervaloCommandData group(folder.Folder());
  EXPECT_STREQ(group.GetName().GetText(), "Quillora Commands");
  // Twenty-nine default phrases and the two of the section.
  EXPECT_EQ(group.GetPhraseList().Length(), 31u);
}

}  // namespace
