// The control bar of Mervalo.exe through the real programs: a second start ends at once, the bar docks
// at the stored edge, focusing notepad makes it the destination (the title names the user and the mode,
// Open is offered), the bar's Record command dictates a sentence spoken into the microphone into notepad
// with the buttons following the states, and closing stores the edge that the next start docks at.
// Runs beside a sound server (tools/sound-server.sh); locks "desktop" and "mediast".
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "frontend/app/dock_block.h"
#include "frontend/app/mv_common.h"
#include "tools/dictate/tests/mervalo_fixture.h"

namespace {

constexpr QxSpokenSentence kSentence{"setup_english_speech.wav",
                                     "the president said that the new plan would help the city"};
constexpr UINT kRecordCommand = 32773;

class MervaloBarTest : public QxMervaloTest {
 protected:
  MervaloBarTest() : QxMervaloTest("mervalo-bar") {}

  // The docking block the bar finds at its start: docked at edge.
  static bool StoreEdge(int edge) {
    CQxDockBlock block;
    block.state = edge;
    block.always_on_top = 1;
    for (int32_t& size : block.docked_size) size = 34;
    block.floating = RECT{100, 100, 400, 140};
    unsigned char bytes[CQxDockBlock::kSize];
    QxWriteDockBlock(block, bytes);
    return MvCommon::SetToolbarState(bytes, sizeof(bytes)) == 1;
  }
  static int StoredEdge() {
    unsigned char bytes[CQxDockBlock::kSize] = {};
    unsigned long length = sizeof(bytes);
    CQxDockBlock block;
    block.state = 99;
    if (MvCommon::GetToolbarState(bytes, &length, 0) == 0) return 99;
    QxReadDockBlock(bytes, length, [](const RECT&) { return true; }, &block);
    return block.state;
  }
  // Whether the bar's window lies along edge of the 1024 by 768 screen.
  bool DockedAt(int edge) const {
    RECT rect{};
    GetWindowRect(m_window, &rect);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    switch (edge) {
      case CQxDockBlock::kLeft: return rect.left == 0 && rect.top == 0 && rect.bottom == height;
      case CQxDockBlock::kTop: return rect.left == 0 && rect.top == 0 && rect.right == width;
      default: return false;
    }
  }
  std::string Title() const {
    char title[512] = {};
    GetWindowTextA(m_window, title, sizeof(title));
    return title;
  }
  ::testing::AssertionResult Close() {
    PostMessageA(m_window, WM_CLOSE, 0, 0);
    const long code = QxInstalledPrograms::ExitCode(m_mervalo, kWaitMs);
    CloseHandle(m_mervalo);
    m_mervalo = nullptr;
    if (code != 0) return ::testing::AssertionFailure() << "Mervalo.exe ended with " << code;
    return ::testing::AssertionSuccess();
  }
};

TEST_F(MervaloBarTest, TheBarDictatesIntoNotepadAndDocksWhereItWasClosed) {
  ASSERT_TRUE(StoreEdge(CQxDockBlock::kLeft));
  const ULONGLONG start = GetTickCount64();
  ASSERT_TRUE(StartMervalo());
  std::printf("start to the bar docked with the engine started: %llu ms\n", GetTickCount64() - start);
  EXPECT_TRUE(DockedAt(CQxDockBlock::kLeft)) << "the stored edge";

  // A second start ends at once; the first bar stays.
  const HANDLE second = m_install->Start("Mervalo.exe");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(QxInstalledPrograms::ExitCode(second, kWaitMs), 0);
  CloseHandle(second);
  EXPECT_TRUE(IsWindow(m_window));
  // It brought the bar forward: notepad takes the focus back.
  ASSERT_TRUE(Focus(m_notepad->Window()));

  // Notepad has the focus: the bar names the user and the mode, and offers what a destination allows.
  EXPECT_EQ(Title().rfind("Quillora [Speaker::", 0), 0u) << Title();
  EXPECT_EQ(State(), "Ready");

  const auto record = [&] { PostMessageA(m_window, WM_COMMAND, kRecordCommand, 0); };
  // Record enters command mode before it starts, so command mode stays after the stop.
  EXPECT_TRUE(Dictate(m_notepad->Edit(), kSentence, record, "Command mode"));

  ASSERT_TRUE(Close());
  EXPECT_EQ(StoredEdge(), CQxDockBlock::kLeft);
  ASSERT_TRUE(StartMervalo());
  EXPECT_TRUE(DockedAt(CQxDockBlock::kLeft));
}

}  // namespace
