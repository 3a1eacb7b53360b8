// The current user: a user set by one program is the current user of every other of the same Windows
// user; no setting, or one that does not read as a user, gives a user without a name.
#include <gtest/gtest.h>

#include "clients/clientel.h"
#include "testing/registry_root.h"

namespace {

class SystemTest : public QxRegistryRootTest {
 protected:
  SystemTest() : QxRegistryRootTest("clientel-system") {}
  static bool WriteSetting(const char* text) {
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER);
    return root.SetValue(kQxCurrentUserValue, text) != 0;
  }
};

TEST_F(SystemTest, CurrentUserIsSharedThroughTheSetting) {
  EXPECT_TRUE(CQxSystem().GetCurrentUser().GetName().IsEmpty()) << "no user before one is set";
  CQxContextSelection selection;
  selection.SetName("News");
  selection.SetContextName("News");
  CQxUser anna("Anna", 1);
  anna.SetDefaultContextSelection(selection);
  anna.GetContextSelectionList().Insert(selection);
  ASSERT_EQ(CQxSystem().SetCurrentUser(anna), 1u);
  const CQxUser got = CQxSystem().GetCurrentUser();
  EXPECT_TRUE(got == anna) << got.GetName().str();
  ASSERT_EQ(CQxSystem().SetCurrentUser(CQxUser("Bob", 0)), 1u);
  EXPECT_EQ(CQxSystem().GetCurrentUser().GetName(), CQxString("Bob"));
}

TEST_F(SystemTest, SettingsThatDoNotReadGiveNoUser) {
  ASSERT_EQ(CQxSystem().SetCurrentUser(CQxUser("Anna", 1)), 1u);
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_USER);
  CQxString good;
  ASSERT_NE(root.GetValue(kQxCurrentUserValue, good), 0u);
  const std::string hex = good.str();
  const struct {
    const char* name;
    std::string text;
  } kRows[] = {
      {"empty", ""},
      {"odd number of digits", hex.substr(1)},
      {"not a digit", "G" + hex.substr(1)},
      {"cut short", hex.substr(0, hex.size() - 2)},
      {"bytes after the user", hex + "00"},
      {"a name longer than the setting", "FFFFFF7F" + hex.substr(8)},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(WriteSetting(row.text.c_str()));
    EXPECT_TRUE(CQxSystem().GetCurrentUser().GetName().IsEmpty());
  }
}

}  // namespace
