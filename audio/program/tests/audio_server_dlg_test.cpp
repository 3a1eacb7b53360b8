// The main dialog, modeless in this process: lines only while visible, the line limit, "Info", the
// debug switch, and the shutdown reports that end it.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "audio/program/audio_server_dlg.h"
#include "audio/program/sonavel_resources.h"
#include "protocols/player_protocol.h"
#include "protocols/recorder_protocol.h"
#include "testing/registry_root.h"

namespace {

class Host : public CQxAudioServerHost {
 public:
  void DeleteServers() override { ++deleted; }
  bool HasCodecWarder() const override { return false; }
  CQxString GetInstallationErrorText() const override { return "installation fine"; }
  int deleted = 0;
};

class AudioServerDlgTest : public QxRegistryRootTest {
 protected:
  void Open(long max_lines, const char* debug) {
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), 0), server;
    ASSERT_TRUE(root.OpenSubKey("AudioServer", server, 1));
    server.SetValue("MaxDebugLines", max_lines);
    server.SetValue("DebugOutput", debug);
    m_dialog = std::make_unique<CQxAudioServerDlg>(&m_host);
    ASSERT_TRUE(m_dialog->Create());
    Pump();
    ASSERT_FALSE(IsWindowVisible(m_dialog->GetSafeHwnd())) << "it hides itself";
  }
  void Show() {
    m_dialog->ShowWindow(SW_SHOWNORMAL);
    Pump();
  }
  static void Pump() {
    MSG message;
    for (int i = 0; i < 5; ++i, Sleep(10))
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
  }
  LRESULT Lines() { return SendDlgItemMessageA(m_dialog->GetSafeHwnd(), IDC_DEBUG_LIST, LB_GETCOUNT, 0, 0); }
  std::string LastLine() {
    char text[512] = {};
    SendDlgItemMessageA(m_dialog->GetSafeHwnd(), IDC_DEBUG_LIST, LB_GETTEXT, Lines() - 1, reinterpret_cast<LPARAM>(text));
    return text;
  }
  void TearDown() override {
    m_dialog.reset();
    QxRegistryRootTest::TearDown();
  }

  Host m_host;
  std::unique_ptr<CQxAudioServerDlg> m_dialog;
};

TEST_F(AudioServerDlgTest, LinesOnlyWhileVisibleAndAtMostTheLimit) {
  Open(3, "ON");
  m_dialog->AddLine("lost", 0);
  Pump();
  EXPECT_EQ(Lines(), 0);
  Show();
  for (const char* line : {"a", "b", "c", "d"}) m_dialog->AddLine(line, 0);
  Pump();
  EXPECT_EQ(Lines(), 3);
  EXPECT_EQ(LastLine().substr(LastLine().size() - 3), "  d");
}

TEST_F(AudioServerDlgTest, InfoListsEverySettingAlsoWithDebugOutputOff) {
  Open(0, "OFF");
  Show();
  m_dialog->AddLine("not while off", 0);
  SendMessageA(m_dialog->GetSafeHwnd(), WM_COMMAND, ID_INFO, 0);
  Pump();
  EXPECT_EQ(Lines(), 33);
  SendMessageA(m_dialog->GetSafeHwnd(), WM_COMMAND, IDC_DEBUG_SWITCH, 0);
  Pump();
  EXPECT_NE(LastLine().find("Debug output enabled"), std::string::npos);
  EXPECT_EQ(m_dialog->GetDlgItemText(IDC_DEBUG_SWITCH), CQxString("Disable"));
}

TEST_F(AudioServerDlgTest, BothShutdownsOrTheExitCommandEndIt) {
  Open(0, "OFF");
  m_dialog->ReportShutdown(kQxPlayerServerName);
  m_dialog->ReportShutdown(kQxPlayerServerName);
  EXPECT_NE(m_dialog->GetSafeHwnd(), nullptr);
  m_dialog->ReportShutdown(kQxRecorderServerName);
  EXPECT_EQ(m_dialog->GetSafeHwnd(), nullptr) << "both servers are down";
  Open(0, "OFF");
  SendMessageA(m_dialog->GetSafeHwnd(), WM_COMMAND, ID_APP_EXIT, 0);
  EXPECT_EQ(m_host.deleted, 1);
  EXPECT_EQ(m_dialog->GetSafeHwnd(), nullptr);
}

// System command 16 runs the About box modally; it ends with its OK button.
TEST_F(AudioServerDlgTest, TheAboutBoxRunsModally) {
  Open(0, "OFF");
  std::string version;
  std::atomic<bool> returned{false};
  std::thread closer([&] {
    HWND about = nullptr;
    // The box is found by its title as soon as its window exists, before its items are filled in; it is
    // shown after that. Waits until it shows, or until the command returned without one: a box that
    // came after a deadline would hold the modal loop for good.
    while (!returned && !(about && IsWindowVisible(about))) {
      Sleep(10);
      about = FindWindowA(nullptr, "About Sonavel");
    }
    if (!about || !IsWindowVisible(about)) return;
    char text[64] = {};
    GetDlgItemTextA(about, IDC_ABOUT_VERSION, text, sizeof text);
    version = text;
    PostMessageA(about, WM_COMMAND, IDOK, 0);
  });
  SendMessageA(m_dialog->GetSafeHwnd(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
  returned = true;
  closer.join();
  EXPECT_EQ(version, "Sonavel Version 1.0");
  EXPECT_EQ(FindWindowA(nullptr, "About Sonavel"), nullptr);
}

}  // namespace
