// Shared fixture of the kernel tests: a private registry root and a private folder per test.
#ifndef PLATFORM_BASALK_TESTS_KERNEL_FIXTURE_H
#define PLATFORM_BASALK_TESTS_KERNEL_FIXTURE_H

#include <string>

#include "platform/basalk/tests/temp_folder_fixture.h"

class KernelTest : public QxTempFolderTest {
 protected:
  KernelTest() : QxTempFolderTest("qxkernel-") {}

  void SetUp() override {
    std::string unique = std::to_string(QxGetCurrentProcessId()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name();
    m_root = CQxString("SOFTWARE\\Vandrel\\Lumetra Brevo Tests\\") + CQxString(unique);
    CQxRegistryKey::SetRootOverride(m_root);
    QxTempFolderTest::SetUp();
  }
  void TearDown() override {
    for (int hive : {CQxRegistryKey::KEY_TYPE_MACHINE, CQxRegistryKey::KEY_TYPE_USER}) {
      CQxRegistryKey parent("SOFTWARE\\Vandrel\\Lumetra Brevo Tests", hive);
      parent.DeleteSubKey(CQxString(m_root.str().substr(m_root.str().rfind('\\') + 1)));
    }
    CQxRegistryKey::SetRootOverride("");
    QxTempFolderTest::TearDown();
  }

  CQxString m_root;  // registry root of this test
};

#endif  // PLATFORM_BASALK_TESTS_KERNEL_FIXTURE_H
