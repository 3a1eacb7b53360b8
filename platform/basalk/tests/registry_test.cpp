// Registry keys under a private root, the root override and the qxrgroot.ini redirection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/basalk/testing/kernel_fixture.h"

namespace {

using RegistryTest = KernelTest;

// Checks CQxRegistryKey against the real registry, but below the root that KernelTest sets as an
// override, so that kQxDefaultRegistryRoot leads to a key private to the test. The cases follow a
// key's life: reading values that are missing or do not fit, creating subkeys, listing and
// deleting them. The last two cover how the root itself is found, by the override and by a root
// file in a folder.
TEST_F(RegistryTest, MissingValuesLeaveDefaults) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE);
  ASSERT_TRUE(root.IsOpen());
  long number = 1234;
  unsigned long unsigned_number = 0xdeadbeef;
  CQxString text = "default";
  // A failed read returns 0 and leaves the variable alone, so a caller can preset its default and
  // ignore the result.
  EXPECT_EQ(root.GetValue("Dump_Messages", text), 0u);
  EXPECT_EQ(root.GetValue("Timeout", number), 0u);
  EXPECT_EQ(root.GetValue("Timeout", unsigned_number), 0u);
  EXPECT_EQ(text, "default");
  EXPECT_EQ(number, 1234);
  EXPECT_EQ(unsigned_number, 0xdeadbeefu);
  // A value of the wrong type counts as missing.
  ASSERT_TRUE(root.SetValue("Timeout", "ten"));
  EXPECT_EQ(root.GetValue("Timeout", number), 0u);
  EXPECT_EQ(number, 1234);
}

TEST_F(RegistryTest, BinaryValuesReadOnlyWhenTheyFit) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER);
  const unsigned char stored[4] = {1, 2, 3, 4};
  ASSERT_TRUE(root.SetValue("Block", stored, sizeof(stored)));
  ASSERT_TRUE(root.SetValue("Text", "1234"));
  // The length goes in as the buffer's capacity and comes out as the stored size only on success:
  // 8 becomes 4. A capacity of 3 stays 3, so a failure does not tell the size needed. "Text" would
  // fit but fails because it is not binary.
  const struct {
    const char* name;
    unsigned long capacity;
    unsigned long want_result, want_length;
  } kCases[] = {{"Block", 8, 1, 4}, {"Block", 4, 1, 4}, {"Block", 3, 0, 3}, {"Text", 8, 0, 8}, {"None", 8, 0, 8}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " into " + std::to_string(c.capacity));
    unsigned char buffer[8];
    memset(buffer, 0xEE, sizeof(buffer));
    unsigned long length = c.capacity;
    EXPECT_EQ(root.GetValue(c.name, buffer, &length), c.want_result);
    EXPECT_EQ(length, c.want_length);
    // After a success bytes 0 to 3 hold the value and 4 to 7 keep the 0xEE fill; after a failure
    // all eight keep it, so no partial copy is left.
    for (unsigned long i = 0; i < sizeof(buffer); ++i)
      EXPECT_EQ(buffer[i], c.want_result && i < 4 ? stored[i] : 0xEE) << "byte " << i;
  }
}

TEST_F(RegistryTest, ValuesSubkeysAndEnumeration) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER);
  CQxRegistryKey broker, servers;
  EXPECT_FALSE(root.OpenSubKey("Broker", broker, 0)) << "must not create without the create flag";
  ASSERT_TRUE(root.OpenSubKey("Broker", broker, 1));
  ASSERT_TRUE(broker.OpenSubKey("Servers", servers, 1));
  ASSERT_TRUE(servers.SetValue("SRV_SAMPLE", "C:\\bin\\Sonavel.exe"));
  ASSERT_TRUE(servers.SetValue("Count", -5L));
  ASSERT_TRUE(broker.SetValue("Dump_Messages", kQxOn));

  CQxString text;
  long number = 0;
  EXPECT_TRUE(servers.GetValue("SRV_SAMPLE", text));
  EXPECT_EQ(text, "C:\\bin\\Sonavel.exe");
  EXPECT_TRUE(servers.GetValue("Count", number));
  EXPECT_EQ(number, -5);

  std::vector<std::string> names;
  CQxString name;
  // EnumValues returns 0 past the last index, which ends the loop. The registry promises no order,
  // hence the sort before comparing.
  for (unsigned long i = 0; servers.EnumValues(i, name); ++i) names.push_back(name.str());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Count", "SRV_SAMPLE"}));

  // Broker still has the subkey Servers, so the delete must take the whole tree.
  EXPECT_TRUE(root.DeleteSubKey("Broker"));
  EXPECT_FALSE(root.OpenSubKey("Broker", broker, 0));
  EXPECT_TRUE(root.DeleteSubKey("Broker")) << "deleting a missing key is not an error";
}

TEST_F(RegistryTest, DefaultRootIsRebasedOntoOverride) {
  {
    CQxRegistryKey via_default(CQxString(kQxDefaultRegistryRoot) + "\\Broker", CQxRegistryKey::KEY_TYPE_USER);
    ASSERT_TRUE(via_default.SetValue("Marker", "here"));
  }
  // This path already starts with the override rather than the default root, so it is used as it
  // stands and must reach the same key.
  CQxRegistryKey direct(m_root + "\\Broker", CQxRegistryKey::KEY_TYPE_USER);
  CQxString got;
  EXPECT_TRUE(direct.GetValue("Marker", got));
  EXPECT_EQ(got, "here");
  EXPECT_EQ(CQxRegistryKey::GetRootPath(), m_root);
}

TEST_F(RegistryTest, RootFileNamesTheRoot) {
  EXPECT_EQ(CQxRegistryKey::ReadRootFile(m_folder), "") << "no file";
  // The blanks at both ends must go on reading, while the one inside the name must stay.
  ASSERT_TRUE(CQxIniFile(CQxFileName(Path(kQxRegistryRootFile)), "Registry").Write("Root", " SOFTWARE\\Other Root "));
  EXPECT_EQ(CQxRegistryKey::ReadRootFile(m_folder), "SOFTWARE\\Other Root");
}

}  // namespace
