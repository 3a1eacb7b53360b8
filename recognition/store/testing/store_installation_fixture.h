// Fixture of the tests that run the system's programs over a store: an installation of the programs
// (testing/installed_programs.h) whose store data root is its "data" folder, and the test's own client.
// At the end the client goes, then the programs must end within the wait (else a test failure).
#ifndef RECOGNITION_STORE_TESTING_STORE_INSTALLATION_FIXTURE_H
#define RECOGNITION_STORE_TESTING_STORE_INSTALLATION_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "recognition/store/persistent_data_root.h"
#include "testing/installed_programs.h"
#include "testing/reply_client.h"

class QxStoreInstallationTest : public ::testing::Test {
 protected:
  QxStoreInstallationTest(const char* label, std::vector<std::string> programs)
      : m_label(label), m_programs(std::move(programs)) {}

  void SetUp() override {
    m_install.emplace(m_label, m_programs);
    ASSERT_TRUE(m_install->IsReady()) << m_install->Error();
    m_folder = m_install->Folder();
    ASSERT_TRUE(CQxFileSystemDirectory(DataFolder()).CreateOnDisk());
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), store;
    ASSERT_TRUE(root.OpenSubKey(kQxPersistentDataServerKey, store, 1));
    ASSERT_TRUE(store.SetValue(kQxDataRootValue, DataFolder()));
  }
  void TearDown() override {
    m_client.reset();
    m_install->EndPrograms(QxReplyClient::kWaitMs, true);
    m_install.reset();
  }

  CQxString DataFolder() const { return m_folder + CQxString("data\\"); }
  bool StartBroker() { return m_install->StartBroker() != nullptr; }

  std::optional<QxInstalledPrograms> m_install;
  CQxString m_folder;  // the installation's folder, with a trailing backslash
  std::unique_ptr<QxReplyClient> m_client;

 private:
  std::string m_label;
  std::vector<std::string> m_programs;
};

#endif  // RECOGNITION_STORE_TESTING_STORE_INSTALLATION_FIXTURE_H
