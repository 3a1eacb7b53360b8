// Shared fixture of the store tests: a private folder per test, removed afterwards.
#ifndef RECOGNITION_STORE_TESTS_STORE_FIXTURE_H
#define RECOGNITION_STORE_TESTS_STORE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "platform/basalk.h"

class StoreFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = std::to_string(QxGetCurrentProcessId()) + "-" + info->test_suite_name() + "-" + info->name();
    for (char& c : unique) {
      if (c == '/') c = '_';
    }
    m_folder = TheOS().GetTempDirectoryName() + CQxString("qxstore-" + unique + "\\");
    CQxFileSystemDirectory(m_folder).DeleteFromDisk();
    ASSERT_TRUE(CQxFileSystemDirectory(m_folder).CreateOnDisk());
  }
  void TearDown() override { CQxFileSystemDirectory(m_folder).DeleteFromDisk(); }

  CQxString Path(const std::string& relative) const { return m_folder + CQxString(relative); }
  static std::string ReadFile(const CQxString& path) {
    std::string bytes = "<missing>";
    QxReadWholeFile(path, &bytes);
    return bytes;
  }
  static bool OnDisk(const CQxString& path) { return CQxFileSystemFile(CQxFileName(path)).IsOnDisk() != 0; }

  CQxString m_folder;  // trailing backslash
};

#endif  // RECOGNITION_STORE_TESTS_STORE_FIXTURE_H
