// The main dialog, modeless in this process: lines only while visible, the line limit, "Info" and its
// lines, the debug switch, the shutdown reports that end it, and the program's icon.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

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
  // Every line of the list without its time.
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (LRESULT i = 0; i < Lines(); ++i) {
      char text[512] = {};
      SendDlgItemMessageA(m_dialog->GetSafeHwnd(), IDC_DEBUG_LIST, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      const std::string line = text;
      const std::size_t at = line.find("  ");
      texts.push_back(at == std::string::npos ? "<no time> " + line : line.substr(at + 2));
    }
    return texts;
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

// The lines after their time: each setting as read, switches as ON or OFF, numbers unsigned.
TEST_F(AudioServerDlgTest, InfoListsEverySettingAlsoWithDebugOutputOff) {
  CQxRegistryKey root(CQxRegistryKey::GetRootPath(), 0), server, recorder, warder;
  ASSERT_TRUE(root.OpenSubKey("AudioServer", server, 1));
  ASSERT_TRUE(server.OpenSubKey("Recorder", recorder, 1) && server.OpenSubKey("CodecWarder", warder, 1));
  server.SetValue("MaxLogfileSize", -1L);
  server.SetValue("Logfile", "ON");
  recorder.SetValue("SenderRealtimeFactor", "0.5");
  recorder.SetValue("VORLevel", 12L);
  warder.SetValue("Visible", "OFF");
  Open(0, "OFF");
  Show();
  m_dialog->AddLine("not while off", 0);
  SendMessageA(m_dialog->GetSafeHwnd(), WM_COMMAND, ID_INFO, 0);
  Pump();
  const std::vector<std::string> kLines = {
      "REGISTRY settings",
      "-----------------",
      "log file ON",
      "delete log file ON",
      "log file name: sonavel.log",
      "max log file size: 4294967295",
      "debug output OFF",
      "max debug lines: 0",
      "play volume: 100",
      "play position interval: 100",
      "play level interval: 500",
      "VOR level: 12",
      "record length interval: 100",
      "record level interval: 500",
      "player tester OFF",
      "recorder tester OFF",
      "player handle ex OFF",
      "recorder handle ex OFF",
      "data format: QXAUDIO_DATAFORMAT_PCM16_16KHZ",
      "file format: QXAUDIO_FILEFORMAT_WAVE",
      "sender realtime factor: 0.5",
      "MCI OFF",
      "NOT using MCI",
      "CodecWarder OFF",
      "CodecWarder exe: codecward.exe",
      "CodecWarder visible OFF",
      "CodecWarder check interval 60",
      "",
      "CodecWarder NOT started",
      "diskspace limit 0",
      "",
      "installation fine",
      "",
  };
  EXPECT_EQ(Texts(), kLines);
  SendMessageA(m_dialog->GetSafeHwnd(), WM_COMMAND, IDC_DEBUG_SWITCH, 0);
  Pump();
  EXPECT_NE(LastLine().find("Debug output enabled"), std::string::npos);
  EXPECT_EQ(m_dialog->GetDlgItemText(IDC_DEBUG_SWITCH), CQxString("Disable"));
}

// The real-time factor in six significant digits without trailing zeros.
TEST_F(AudioServerDlgTest, TheRealtimeFactorIsListedWithoutTrailingZeros) {
  CQxRegistryKey root(CQxRegistryKey::GetRootPath(), 0), server, recorder;
  ASSERT_TRUE(root.OpenSubKey("AudioServer", server, 1) && server.OpenSubKey("Recorder", recorder, 1));
  Open(0, "OFF");
  Show();
  const struct {
    const char* stored;  // null: no value
    const char* shown;
  } kCases[] = {{nullptr, "0"}, {"1.0", "1"}, {"0.25", "0.25"}, {"0.1", "0.1"}, {"1e-7", "1e-07"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    if (c.stored) recorder.SetValue("SenderRealtimeFactor", c.stored);
    SendDlgItemMessageA(m_dialog->GetSafeHwnd(), IDC_DEBUG_LIST, LB_RESETCONTENT, 0, 0);
    SendMessageA(m_dialog->GetSafeHwnd(), WM_COMMAND, ID_INFO, 0);
    Pump();
    const std::vector<std::string> lines = Texts();
    ASSERT_EQ(lines.size(), 33u);
    EXPECT_EQ(lines[20], std::string("sender realtime factor: ") + c.shown);
  }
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

// The program's icon is the dialog's, the one dragged while minimised, and the About box's. System
// command 16 runs the About box modally; it ends with its OK button.
TEST_F(AudioServerDlgTest, TheAboutBoxRunsModallyAndTheProgramIconIsShownThroughout) {
  Open(0, "OFF");
  const HWND dialog = m_dialog->GetSafeHwnd();
  const HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(dialog, WM_GETICON, ICON_BIG, 0)), icon);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(dialog, WM_QUERYDRAGICON, 0, 0)), icon);
  std::string version;
  HICON about_icon = nullptr;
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
    about_icon = reinterpret_cast<HICON>(SendDlgItemMessageA(about, IDC_ABOUT_ICON, STM_GETICON, 0, 0));
    PostMessageA(about, WM_COMMAND, IDOK, 0);
  });
  SendMessageA(dialog, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
  returned = true;
  closer.join();
  EXPECT_EQ(version, "Sonavel Version 1.0");
  EXPECT_NE(about_icon, nullptr);
  EXPECT_EQ(FindWindowA(nullptr, "About Sonavel"), nullptr);
}

}  // namespace
