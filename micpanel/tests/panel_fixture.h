// Shared fixture of the panel tests: a private registry root with stand-ins for the hives below it,
// the "Vocarell" MCI driver registered for mirovax.dll to reach, the system's answers restored after
// each test, and helpers for the keys of Windows and of the driver.
#ifndef MICPANEL_TESTS_PANEL_FIXTURE_H
#define MICPANEL_TESTS_PANEL_FIXTURE_H

#include <gtest/gtest.h>

#include <windows.h>

#include "micpanel/panel_registry.h"
#include "micpanel/panel_system.h"
#include "testing/mci_driver_registration.h"
#include "testing/registry_root.h"

inline void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  do {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (ms != 0) Sleep(10);
  } while (GetTickCount() - start < ms);
}

class PanelTest : public QxRegistryRootTest {
 protected:
  PanelTest() : QxRegistryRootTest("micpanel") {}
  void SetUp() override {
    QxRegistryRootTest::SetUp();
    ASSERT_TRUE(m_mci.IsRegistered());
    ThePanelSystem() = QxRealPanelSystem();
    ThePanelSystem().hives = CQxString(kQxDefaultRegistryRoot) + "\\Panel Hives";
  }
  void TearDown() override {
    ThePanelSystem() = QxRealPanelSystem();
    PumpFor(0);
    QxRegistryRootTest::TearDown();
  }

  // The stand-in of the hive of key_type, with the key at path made when create.
  static bool OpenKey(int key_type, const CQxString& path, CQxRegistryKey* key, bool create) {
    const CQxString hive_path = ThePanelSystem().hives + (key_type == CQxRegistryKey::KEY_TYPE_USER ? "\\HKCU" : "\\HKLM");
    CQxRegistryKey hive(hive_path, key_type);
    return hive.OpenSubKey(path, *key, create ? 1 : 0) != 0;
  }
  static void SetUserValue(const CQxString& path, const char* name, long value) {
    CQxRegistryKey key;
    ASSERT_TRUE(OpenKey(CQxRegistryKey::KEY_TYPE_USER, path, &key, true));
    ASSERT_NE(key.SetValue(name, value), 0u);
  }

  QxMciDriverRegistration m_mci;
};

#endif  // MICPANEL_TESTS_PANEL_FIXTURE_H
