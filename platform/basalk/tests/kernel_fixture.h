// Shared fixture of the kernel tests: a private registry root and a private folder per test.
#ifndef PLATFORM_BASALK_TESTS_KERNEL_FIXTURE_H
#define PLATFORM_BASALK_TESTS_KERNEL_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "platform/basalk.h"

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string unique = std::to_string(QxGetCurrentProcessId()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name();
    m_root = CQxString("SOFTWARE\\Vandrel\\Lumetra Brevo Tests\\") + CQxString(unique);
    CQxRegistryKey::SetRootOverride(m_root);
    m_folder = TheOS().GetTempDirectoryName() + CQxString("qxkernel-" + unique + "\\");
    CQxFileSystemDirectory(m_folder).DeleteFromDisk();
    ASSERT_TRUE(CQxFileSystemDirectory(m_folder).CreateOnDisk());
  }
  void TearDown() override {
    for (int hive : {CQxRegistryKey::KEY_TYPE_MACHINE, CQxRegistryKey::KEY_TYPE_USER}) {
      CQxRegistryKey parent("SOFTWARE\\Vandrel\\Lumetra Brevo Tests", hive);
      parent.DeleteSubKey(CQxString(m_root.str().substr(m_root.str().rfind('\\') + 1)));
    }
    CQxRegistryKey::SetRootOverride("");
    CQxFileSystemDirectory(m_folder).DeleteFromDisk();
  }
  CQxString Path(const char* name) const { return m_folder + CQxString(name); }

  CQxString m_root;    // registry root of this test
  CQxString m_folder;  // private folder, trailing backslash
};

#endif  // PLATFORM_BASALK_TESTS_KERNEL_FIXTURE_H
