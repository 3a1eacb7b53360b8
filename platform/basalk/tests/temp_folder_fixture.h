// Shared test fixture: a private folder per test below the temporary directory, named after the
// process and the test, made empty before the test and removed after it.
#ifndef PLATFORM_BASALK_TESTS_TEMP_FOLDER_FIXTURE_H
#define PLATFORM_BASALK_TESTS_TEMP_FOLDER_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "platform/basalk.h"

class QxTempFolderTest : public ::testing::Test {
 protected:
  // prefix starts the folder's name, e.g. "qxstore-".
  explicit QxTempFolderTest(const char* prefix) : m_prefix(prefix) {}

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string unique = std::to_string(QxGetCurrentProcessId()) + "-" + info->test_suite_name() + "-" + info->name();
    for (char& c : unique) {
      if (c == '/') c = '_';
    }
    m_folder = TheOS().GetTempDirectoryName() + CQxString(m_prefix + unique + "\\");
    CQxFileSystemDirectory(m_folder).DeleteFromDisk();
    ASSERT_TRUE(CQxFileSystemDirectory(m_folder).CreateOnDisk());
  }
  void TearDown() override { CQxFileSystemDirectory(m_folder).DeleteFromDisk(); }

  CQxString Path(const std::string& relative) const { return m_folder + CQxString(relative); }
  // The file's bytes, or "<missing>".
  static std::string ReadFile(const CQxString& path) {
    std::string bytes = "<missing>";
    QxReadWholeFile(path, &bytes);
    return bytes;
  }
  static bool OnDisk(const CQxFileName& name) { return CQxFileSystemFile(name).IsOnDisk() != 0; }
  static bool OnDisk(const CQxString& path) { return OnDisk(CQxFileName(path)); }

  CQxString m_folder;  // trailing backslash

 private:
  std::string m_prefix;
};

#endif  // PLATFORM_BASALK_TESTS_TEMP_FOLDER_FIXTURE_H
