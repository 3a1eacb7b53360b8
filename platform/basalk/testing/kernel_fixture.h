// Shared fixture of the kernel tests: a private registry root and a private folder per test.
#ifndef PLATFORM_BASALK_TESTING_KERNEL_FIXTURE_H
#define PLATFORM_BASALK_TESTING_KERNEL_FIXTURE_H

#include <optional>

#include "testing/registry_root.h"
#include "testing/scratch_folder.h"

class KernelTest : public QxScratchFolderTest {
 protected:
  KernelTest() : QxScratchFolderTest("qxk") {}

  void SetUp() override {
    m_registry.emplace("kernel");
    m_root = m_registry->Path();
    QxScratchFolderTest::SetUp();
  }
  void TearDown() override {
    QxScratchFolderTest::TearDown();
    m_registry.reset();
  }

  CQxString m_root;  // registry root of this test

 private:
  std::optional<QxPrivateRegistryRoot> m_registry;
};

#endif  // PLATFORM_BASALK_TESTING_KERNEL_FIXTURE_H
