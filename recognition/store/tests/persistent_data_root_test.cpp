// The data root: the registry value under a private root, and the built-in folder without it.
#include <gtest/gtest.h>

#include <string>

#include "recognition/store/persistent_data_root.h"
#include "testing/registry_root.h"

namespace {

// Checks how QxGetPersistentDataRoot chooses between the registry value and kQxDefaultDataRoot,
// using a registry root private to the test.
class DataRootTest : public QxRegistryRootTest {
 protected:
  DataRootTest() : QxRegistryRootTest("store_root") {}
};

TEST_F(DataRootTest, RegistryValueElseBuiltInFolder) {
  EXPECT_EQ(QxGetPersistentDataRoot().GetOSString(), CQxString(kQxDefaultDataRoot));
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE);
  CQxRegistryKey key;
  ASSERT_TRUE(root.OpenSubKey(kQxPersistentDataServerKey, key, 1));
  // An empty value counts as no value, so the built-in folder still applies.
  ASSERT_TRUE(key.SetValue(kQxDataRootValue, ""));
  EXPECT_EQ(QxGetPersistentDataRoot().GetOSString(), CQxString(kQxDefaultDataRoot)) << "an empty value";
  ASSERT_TRUE(key.SetValue(kQxDataRootValue, "D:\\store"));
  // The value was written without a trailing backslash; the result has one, so file names can be
  // appended directly.
  EXPECT_EQ(QxGetPersistentDataRoot().GetOSString(), CQxString("D:\\store\\"));
}

}  // namespace
