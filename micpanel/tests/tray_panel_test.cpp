// The tray program's hidden window: the system check at creation, the tray icon and the driver opened
// by the settings, message 1324, and the double click that opens the audio-control dialog. The
// window's class and title are the program's own, under the fixture's system instance.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "micpanel/tests/panel_fixture.h"
#include "micpanel/tray_panel.h"

namespace {

// The answers the tests give in the system's stead.
DWORD g_platform = VER_PLATFORM_WIN32_NT;
bool g_version_readable = true;
UINT g_wave_outputs = 1;
struct NotifyCall {
  DWORD message;
  NOTIFYICONDATAA data;
};
// Each call keeps a copy of the record, since the panel builds it as a local that is gone after
// the call.
std::vector<NotifyCall> g_notify_calls;

// Fills in only dwPlatformId, the one field the system check reads.
BOOL FakeVersion(OSVERSIONINFOA* version) {
  if (!g_version_readable) return FALSE;
  version->dwPlatformId = g_platform;
  return TRUE;
}
UINT FakeWaveOutputs() { return g_wave_outputs; }
// Answers TRUE, which is what makes the panel count its icon as shown; the real taskbar is not
// touched.
BOOL RecordNotify(DWORD message, NOTIFYICONDATAA* data) {
  g_notify_calls.push_back({message, *data});
  return TRUE;
}

class TrayPanelTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // A window class can be registered only once in a process, so the static runs this for the
    // first test and keeps the answer for the rest.
    static const bool registered = CQxTrayPanel::RegisterWindowClass();
    ASSERT_TRUE(registered);
    g_platform = VER_PLATFORM_WIN32_NT;
    g_version_readable = true;
    g_wave_outputs = 1;
    g_notify_calls.clear();
    // Replaced after PanelTest::SetUp, which resets the whole system record.
    ThePanelSystem().get_version = &FakeVersion;
    ThePanelSystem().wave_output_count = &FakeWaveOutputs;
    ThePanelSystem().notify_icon = &RecordNotify;
  }
  static void SetTaskbar(long value) { SetUserValue(QxVolKeyPath(), kQxTaskbarValue, value); }
  // With a null value_name only the key is made, for rows where the key's presence alone counts or
  // its value must be absent.
  static void MakeMachineKey(const char* path, const char* value_name) {
    CQxRegistryKey key;
    ASSERT_TRUE(OpenKey(CQxRegistryKey::KEY_TYPE_MACHINE, path, &key, true));
    if (value_name != nullptr) {
      ASSERT_NE(key.SetValue(value_name, "C:\\Micadra.exe"), 0u);
    }
  }
  // False when the key is missing as well as when only the value is, and the key is not created by
  // looking.
  static bool RunValueExists() {
    CQxRegistryKey key;
    CQxString value;
    return OpenKey(CQxRegistryKey::KEY_TYPE_MACHINE, kQxRunPath, &key, false) && key.GetValue(kQxRunValue, value);
  }
  static int Calls(DWORD message) {
    int count = 0;
    for (const auto& call : g_notify_calls) count += call.message == message ? 1 : 0;
    return count;
  }
};

TEST_F(TrayPanelTest, TheSystemCheckClosesOnlyWithoutVersionOrWhenItRemovedTheStartEntry) {
  // run_value is whether the start entry exists beforehand and value_after whether it is left. An
  // unreadable version closes before the registry is consulted, so the entry stays. On Windows 95
  // without the device the entry is deleted, and the close follows only if there was one to
  // delete.
  const struct { const char* name; bool readable; DWORD platform; bool mci_key, run_key, run_value, close, value_after; }
      kChecks[] = {
          {"version unreadable", false, VER_PLATFORM_WIN32_WINDOWS, false, true, true, true, true},
          {"Windows NT", true, VER_PLATFORM_WIN32_NT, false, true, true, false, true},
          {"Windows 3.1", true, VER_PLATFORM_WIN32s, false, true, true, false, true},
          {"Windows 95 with the MCI device", true, VER_PLATFORM_WIN32_WINDOWS, true, true, true, false, true},
          {"Windows 95 without device, with start entry", true, VER_PLATFORM_WIN32_WINDOWS, false, true, true, true, false},
          {"Windows 95 without device or start entry", true, VER_PLATFORM_WIN32_WINDOWS, false, true, false, false, false},
          {"Windows 95 without device or Run key", true, VER_PLATFORM_WIN32_WINDOWS, false, false, false, false, false},
      };
  for (const auto& row : kChecks) {
    SCOPED_TRACE(row.name);
    m_registry->Clear();
    if (row.mci_key) MakeMachineKey(kQxMciDevicePath, nullptr);
    if (row.run_key) MakeMachineKey(kQxRunPath, row.run_value ? kQxRunValue : nullptr);
    g_version_readable = row.readable;
    g_platform = row.platform;
    EXPECT_EQ(QxSystemCheckAsksToClose(), row.close);
    EXPECT_EQ(RunValueExists(), row.value_after);
  }
}

TEST_F(TrayPanelTest, ACloseFromTheCheckEndsTheWindowAfterCreation) {
  g_platform = VER_PLATFORM_WIN32_WINDOWS;
  MakeMachineKey(kQxRunPath, kQxRunValue);
  CQxTrayPanel panel;
  // Creation still succeeds, because the check posts WM_CLOSE instead of closing at once; the pump
  // below delivers it, and the default handling destroys the window.
  ASSERT_TRUE(panel.Create());
  EXPECT_FALSE(IsWindowVisible(panel.GetSafeHwnd()));
  PumpFor(0);
  EXPECT_EQ(panel.GetSafeHwnd(), nullptr) << "closed by the posted WM_CLOSE";
  EXPECT_FALSE(panel.IsDriverOpen()) << "the driver is closed with the window";
  EXPECT_GE(Calls(NIM_DELETE), 1);
}

TEST_F(TrayPanelTest, TheIconAndTheDriverFollowTheSettings) {
  // A taskbar of -1 writes no value. Only exactly 1 brings the icon, while the driver opens
  // regardless of it; with no wave output neither happens. The three support flags follow the
  // driver, since the reads need it open.
  const struct { const char* name; UINT wave_outputs; long taskbar; bool icon, driver; } kStarts[] = {
      {"icon wanted", 1, 1, true, true},
      {"taskbar 0", 1, 0, false, true},
      {"taskbar 2", 1, 2, false, true},
      {"no Vol key", 1, -1, false, true},
      {"no wave output", 0, 1, false, false},
  };
  for (const auto& row : kStarts) {
    SCOPED_TRACE(row.name);
    m_registry->Clear();
    g_notify_calls.clear();
    g_wave_outputs = row.wave_outputs;
    if (row.taskbar >= 0) SetTaskbar(row.taskbar);
    CQxTrayPanel panel;
    ASSERT_TRUE(panel.Create());
    EXPECT_EQ(panel.IsIconShown(), row.icon);
    EXPECT_EQ(Calls(NIM_ADD), row.icon ? 1 : 0);
    EXPECT_EQ(panel.IsDriverOpen(), row.driver);
    EXPECT_EQ(panel.Support().volume, row.driver);
    EXPECT_EQ(panel.Support().speed, row.driver);
    EXPECT_EQ(panel.Support().tone, row.driver);
  }
}

TEST_F(TrayPanelTest, TheIconRecordNamesTheWindowIconCallbackAndTip) {
  SetTaskbar(1);
  // A local, so the panel is destroyed before TearDown restores the real functions: its NIM_DELETE
  // still goes to the recorder, and the WM_QUIT it posts is taken off the queue by the fixture's
  // last pump.
  CQxTrayPanel panel;
  ASSERT_TRUE(panel.Create());
  ASSERT_EQ(g_notify_calls.size(), 1u);
  const NOTIFYICONDATAA& data = g_notify_calls[0].data;
  EXPECT_EQ(data.cbSize, static_cast<DWORD>(NOTIFYICONDATAA_V1_SIZE));
  EXPECT_EQ(data.hWnd, panel.GetSafeHwnd());
  EXPECT_EQ(data.uID, kQxTrayIconId);
  EXPECT_EQ(data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(data.uCallbackMessage, kQxTrayCallbackMessage);
  EXPECT_STREQ(data.szTip, "Vandrel Audio");
  ICONINFO info = {};
  // GetIconInfo makes new bitmaps that the caller must delete. A monochrome icon has no colour
  // bitmap and keeps both masks stacked in hbmMask, so only the width is compared.
  ASSERT_TRUE(GetIconInfo(data.hIcon, &info));
  BITMAP mask = {};
  GetObjectA(info.hbmMask, sizeof mask, &mask);
  EXPECT_EQ(mask.bmWidth, 16);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  char class_name[32] = {}, title[32] = {};
  GetClassNameA(panel.GetSafeHwnd(), class_name, sizeof class_name);
  GetWindowTextA(panel.GetSafeHwnd(), title, sizeof title);
  EXPECT_STREQ(class_name, "TaskbarClass");
  EXPECT_STREQ(title, "TaskbarWindow");
}

TEST_F(TrayPanelTest, MessageSwitchesTheIconAndTheDriver) {
  SetTaskbar(1);
  CQxTrayPanel panel;
  ASSERT_TRUE(panel.Create());
  // The rows build on each other. RemoveIcon sends NIM_DELETE even with no icon shown and AddIcon
  // sends NIM_ADD even with one shown, so each row expects exactly one call, repeats included.
  const struct { const char* name; WPARAM w; bool icon, driver; } kSwitches[] = {
      {"off", 0, false, false}, {"off again", 0, false, false}, {"on", 1, true, true}, {"on by any nonzero", 7, true, true}};
  for (const auto& row : kSwitches) {
    SCOPED_TRACE(row.name);
    g_notify_calls.clear();
    EXPECT_EQ(SendMessageA(panel.GetSafeHwnd(), kQxTrayIconMessage, row.w, 0), 0);
    EXPECT_EQ(panel.IsIconShown(), row.icon);
    EXPECT_EQ(panel.IsDriverOpen(), row.driver);
    EXPECT_EQ(Calls(row.w != 0 ? NIM_ADD : NIM_DELETE), 1);
  }
  // The icon is still shown from the last row, so it is switched off first; switching on then
  // reads the setting again and finds it gone.
  m_registry->Clear();
  SendMessageA(panel.GetSafeHwnd(), kQxTrayIconMessage, 0, 0);
  SendMessageA(panel.GetSafeHwnd(), kQxTrayIconMessage, 1, 0);
  EXPECT_FALSE(panel.IsIconShown()) << "without the setting the driver opens but no icon shows";
  EXPECT_TRUE(panel.IsDriverOpen());
}

TEST_F(TrayPanelTest, ADoubleClickOnTheIconOpensOneDialog) {
  SetTaskbar(1);
  CQxTrayPanel panel;
  ASSERT_TRUE(panel.Create());
  // Each row differs from the accepted message in one point: the button action, the button or the
  // icon id.
  const struct { const char* name; WPARAM id; LPARAM mouse; } kIgnored[] = {
      {"single click", kQxTrayIconId, WM_LBUTTONDOWN},
      {"right double click", kQxTrayIconId, WM_RBUTTONDBLCLK},
      {"other icon", kQxTrayIconId + 1, WM_LBUTTONDBLCLK},
  };
  for (const auto& row : kIgnored) {
    SCOPED_TRACE(row.name);
    SendMessageA(panel.GetSafeHwnd(), kQxTrayCallbackMessage, row.id, row.mouse);
    EXPECT_EQ(panel.OpenDialog(), nullptr);
  }
  SendMessageA(panel.GetSafeHwnd(), kQxTrayCallbackMessage, kQxTrayIconId, WM_LBUTTONDBLCLK);
  ASSERT_NE(panel.OpenDialog(), nullptr);
  const HWND first = panel.OpenDialog()->GetSafeHwnd();
  EXPECT_TRUE(IsWindowVisible(first));
  // Minimized so that the second double click has something to do: it must bring back this same
  // window, not make another.
  ShowWindow(first, SW_MINIMIZE);
  SendMessageA(panel.GetSafeHwnd(), kQxTrayCallbackMessage, kQxTrayIconId, WM_LBUTTONDBLCLK);
  EXPECT_EQ(panel.OpenDialog()->GetSafeHwnd(), first) << "the open dialog is only restored";
  EXPECT_FALSE(IsIconic(first));

  SendMessageA(first, WM_CLOSE, 0, 0);
  EXPECT_EQ(panel.OpenDialog(), nullptr);
  EXPECT_NE(panel.GetSafeHwnd(), nullptr) << "the program goes on without the dialog";
  SendMessageA(panel.GetSafeHwnd(), kQxTrayCallbackMessage, kQxTrayIconId, WM_LBUTTONDBLCLK);
  EXPECT_NE(panel.OpenDialog(), nullptr) << "opens again";
}

TEST_F(TrayPanelTest, TheDialogKeysReachTheDialogOnly) {
  // No taskbar setting is written, so no icon shows; the callback message opens the dialog all the
  // same.
  CQxTrayPanel panel;
  ASSERT_TRUE(panel.Create());
  MSG escape = {panel.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_FALSE(panel.PreTranslateMessage(&escape)) << "no dialog open";
  SendMessageA(panel.GetSafeHwnd(), kQxTrayCallbackMessage, kQxTrayIconId, WM_LBUTTONDBLCLK);
  ASSERT_NE(panel.OpenDialog(), nullptr);
  escape.hwnd = panel.OpenDialog()->GetSafeHwnd();
  EXPECT_TRUE(panel.PreTranslateMessage(&escape));
}

}  // namespace
