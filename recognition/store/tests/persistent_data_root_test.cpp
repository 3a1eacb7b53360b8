// The data root: the registry value under a private root, and the built-in folder without it.
#include <gtest/gtest.h>

#include <string>

#include "recognition/store/persistent_data_root.h"

namespace {

class DataRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_leaf = "store_root_" + std::to_string(QxGetCurrentProcessId());
    CQxRegistryKey::SetRootOverride(CQxString("SOFTWARE\\Vandrel\\Lumetra Brevo Tests\\") + CQxString(m_leaf));
  }
  void TearDown() override {
    CQxRegistryKey tests("SOFTWARE\\Vandrel\\Lumetra Brevo Tests", CQxRegistryKey::KEY_TYPE_MACHINE);
    CQxRegistryKey::SetRootOverride("");
    tests.DeleteSubKey(CQxString(m_leaf));
  }
  std::string m_leaf;
};

TEST_F(DataRootTest, RegistryValueElseBuiltInFolder) {
  EXPECT_EQ(QxGetPersistentDataRoot().GetOSString(), CQxString(kQxDefaultDataRoot));
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE);
  CQxRegistryKey key;
  ASSERT_TRUE(root.OpenSubKey(kQxPersistentDataServerKey, key, 1));
  ASSERT_TRUE(key.SetValue(kQxDataRootValue, ""));
  EXPECT_EQ(QxGetPersistentDataRoot().GetOSString(), CQxString(kQxDefaultDataRoot)) << "an empty value";
  ASSERT_TRUE(key.SetValue(kQxDataRootValue, "D:\\store"));
  EXPECT_EQ(QxGetPersistentDataRoot().GetOSString(), CQxString("D:\\store\\"));
}

}  // namespace
