// Scratch folders of tests: a folder of its own below the temporary folder (or another), named after a
// file that reserves the name (created exclusively by the system), so that no other test or process can
// take it.
// The folder and the reservation are deleted at the end.
#ifndef TESTING_SCRATCH_FOLDER_H
#define TESTING_SCRATCH_FOLDER_H

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/basalk.h"

class QxScratchFolder {
 public:
  // prefix starts the reservation's name (at most 3 characters are used, as the system allows); base is
  // the folder it is made in, the temporary folder when empty. Folder() is empty when no folder could be
  // made.
  explicit QxScratchFolder(const char* prefix, const CQxString& base = CQxString());
  ~QxScratchFolder();
  QxScratchFolder(const QxScratchFolder&) = delete;
  QxScratchFolder& operator=(const QxScratchFolder&) = delete;

  // With a trailing backslash.
  const CQxString& Folder() const { return m_folder; }
  CQxString Path(const std::string& relative) const { return m_folder + CQxString(relative); }

 private:
  CQxString m_reservation;
  CQxString m_folder;
};

// Fixture: each test gets a scratch folder of its own in m_folder.
class QxScratchFolderTest : public ::testing::Test {
 protected:
  explicit QxScratchFolderTest(const char* prefix) : m_prefix(prefix) {}

  void SetUp() override {
    m_scratch.emplace(m_prefix.c_str());
    m_folder = m_scratch->Folder();
    ASSERT_FALSE(m_folder.IsEmpty()) << "no scratch folder";
  }
  void TearDown() override { m_scratch.reset(); }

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
  std::optional<QxScratchFolder> m_scratch;
};

#endif  // TESTING_SCRATCH_FOLDER_H
