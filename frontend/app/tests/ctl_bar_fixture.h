// The control bar over the real engine and the scripted servers, started modeless, with the help calls
// and message boxes written down.
#ifndef FRONTEND_APP_TESTS_CTL_BAR_FIXTURE_H
#define FRONTEND_APP_TESTS_CTL_BAR_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include "frontend/app/ctl_bar.h"
#include "frontend/app/mv_common.h"
#include "frontend/app/testing/mervalo_engine_fixture.h"
#include "frontend/app/win_help.h"
#include "platform/focustap.h"

namespace qx_engine {

class CtlBarTest : public MervaloEngineFixture {
 protected:
  void SetUp() override {
    MervaloEngineFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(InstallHook());
    MvCommon::SetTipOfTheDayEnabled(0);
    // The program ran before: no new-user wizard.
    if (!first_start) MvCommon::GetExecutionNumber(1);
    QxSetWinHelpHook([this](HWND, UINT command, ULONG_PTR data) {
      help.push_back({command, data});
      return TRUE;
    });
    if (start_in_set_up) StartBar();
  }
  void TearDown() override {
    ctl_bar.reset();
    QxSetWinHelpHook({});
    MervaloEngineFixture::TearDown();
  }
  // The bar's options, with ids of its own.
  CQxCtlBar::Options BarOptions() {
    const std::string id = std::to_string(GetCurrentProcessId()) + "." + std::to_string(++m_bars);
    CQxCtlBar::Options bar_options;
    bar_options.engine = options;
    bar_options.engine.recognizer_id = CQxString(("MVBAR" + id).c_str());
    bar_options.engine.button_control_id = CQxString(("MVBARBUTTONS" + id).c_str());
    return bar_options;
  }
  void StartBar() {
    ctl_bar.reset();
    ctl_bar = std::make_unique<CQxCtlBar>(BarOptions());
    ASSERT_TRUE(ctl_bar->Create());
    const CQxMvRecognizerApp* application = ctl_bar->Engine().GetRecognizerApp();
    ASSERT_NE(application, nullptr);
    ASSERT_TRUE(PumpUntil([&] {
      return application->GetState() == QXRA_READY || application->GetState() == QXRA_NO_DOCUMENT;
    })) << "state " << application->GetState() << ": " << application->GetErrorMessage().str();
    Settle();
  }
  HWND Bar() const { return ctl_bar->GetSafeHwnd(); }
  // The middle of the bar's face (where its title is painted), in screen coordinates: where a hand holds it.
  POINT FaceCenter() const {
    RECT face{};
    ctl_bar->GetInfoRect(&face);
    POINT center{(face.left + face.right) / 2, (face.top + face.bottom) / 2};
    ClientToScreen(Bar(), &center);
    return center;
  }
  std::string Title() const {
    char title[512] = {};
    GetWindowTextA(Bar(), title, sizeof(title));
    return title;
  }
  HWND Focus(const char* window_class) {
    const HWND window = CreateWindowExA(0, window_class, "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 50, nullptr, nullptr,
                                        nullptr, nullptr);
    windows.push_back(window);
    PostMessageA(Bar(), kQxTapSetFocus, reinterpret_cast<WPARAM>(window), 0);
    Settle();
    return window;
  }
  std::string LedTip() const { return Tip(CQxCtlBar::kLedTool); }
  // The tip of the level meter's window, which the bar gives when asked.
  std::string MeterTip() const {
    return Tip(reinterpret_cast<UINT_PTR>(GetDlgItem(Bar(), IDC_BAR_LEVEL_METER)));
  }
  std::string Tip(UINT_PTR tool_id) const {
    char text[256] = {};
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = Bar();
    tool.uId = tool_id;
    tool.lpszText = text;
    SendMessageA(ctl_bar->GetToolTipWindow(), TTM_GETTEXTA, sizeof(text), reinterpret_cast<LPARAM>(&tool));
    return text;
  }
  bool Enabled(UINT id) const {
    return SendMessageA(ctl_bar->GetToolBar()->GetSafeHwnd(), TB_ISBUTTONENABLED, id, 0) != 0;
  }
  bool Pressed(UINT id) const {
    return SendMessageA(ctl_bar->GetToolBar()->GetSafeHwnd(), TB_ISBUTTONCHECKED, id, 0) != 0;
  }
  RECT ChildRect(UINT id) const {
    RECT rect{};
    GetWindowRect(GetDlgItem(Bar(), static_cast<int>(id)), &rect);
    MapWindowPoints(nullptr, Bar(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  CQxDockBlock StoredBlock() const {
    unsigned char bytes[CQxDockBlock::kSize] = {};
    unsigned long length = sizeof(bytes);
    CQxDockBlock block;
    block.state = 99;
    if (MvCommon::GetToolbarState(bytes, &length, 0) == 0) return block;
    QxReadDockBlock(bytes, length, [](const RECT&) { return true; }, &block);
    return block;
  }

  struct HelpCall {
    UINT command;
    ULONG_PTR data;
    bool operator==(const HelpCall&) const = default;
  };
  // The scripted servers serve one engine per test.
  bool start_in_set_up = true;
  // A fresh installation: "Execution Number" is left 0, so the bar runs the new-user wizard.
  bool first_start = false;
  std::vector<HelpCall> help;
  std::vector<HWND> windows;
  std::unique_ptr<CQxCtlBar> ctl_bar;

 private:
  int m_bars = 0;
};

}  // namespace qx_engine

#endif  // FRONTEND_APP_TESTS_CTL_BAR_FIXTURE_H
