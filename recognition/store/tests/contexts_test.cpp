// Contexts: listing, loading and deleting with the users' selections and the stored objects.
#include <gtest/gtest.h>

#include "recognition/store/tests/store_operations_fixture.h"

namespace {

class ContextsTest : public StoreOperationsTest {};

TEST_F(ContextsTest, EmptyStoreGetsAnEmptyContextList) {
  CQxContextList contexts;
  contexts.Add(Context("stale", {}));
  EXPECT_EQ(m_manager->GetContextList(contexts), 1u);
  EXPECT_EQ(contexts.Length(), 0u);
  EXPECT_EQ(m_manager->ExistContextList(), 1u);
  CQxContext context;
  EXPECT_EQ(m_manager->LoadContext(context, "News"), 0u);
  EXPECT_EQ(Code(), QXSC_NO_CONTEXT);
}

TEST_F(ContextsTest, DeleteUnknownContextReportsItAndUnlocks) {
  ASSERT_EQ(m_manager->CreateContextList(CQxContextList()), 1u);
  EXPECT_EQ(m_manager->DeleteContext("News"), 0u);
  EXPECT_EQ(Code(), QXSC_NO_CONTEXT);
  CQxContextList contexts;
  EXPECT_EQ(m_manager->LoadLockContextList(contexts), 1u);
}

TEST_F(ContextsTest, DeleteContextUpdatesSelectionsAndDeletesEvenHeldObjects) {
  CQxContextList contexts;
  contexts.Add(Context("News", {{"News", "DasUser", {{"News", "DasUser"}, {"Mine", "Anna"}}}}));
  contexts.Add(Context("Sports", {{"Sports", "DasUser", {{"Sports", "DasUser"}}}}));
  ASSERT_EQ(m_manager->CreateContextList(contexts), 1u);
  CQxUserList users;
  users.Add(User("Anna", 1, {Selection("a1", "News", "News", "News"), Selection("a2", "News", "News", "Mine"),
                             Selection("a3", "Sports", "Sports", "Sports")}));
  users.Add(User("Bob", 0, {Selection("b1", "News", "News", "News")}));
  ASSERT_EQ(m_manager->CreateUserList(users), 1u);
  const CQxContextSelection news = Selection("x", "News", "News", "News");
  const CQxContextSelection mine = Selection("x", "News", "News", "Mine");
  ASSERT_EQ(m_manager->CreateUserLanguageModel(CQxUserLanguageModel(), news), 1u);
  ASSERT_EQ(m_manager->CreateUserLanguageModel(CQxUserLanguageModel(), mine), 1u);
  ASSERT_EQ(m_manager->CreateInitialLanguageModel(CQxLogLanguageModel(), news), 1u);
  ASSERT_EQ(m_manager->CreateTextFormatData(CQxTextFormatData(), "News"), 1u);
  // A recognizer still holds one model: deleting it from storage is what counts.
  ASSERT_NE(m_manager->LoadUserLanguageModel(mine), nullptr);

  EXPECT_EQ(m_manager->DeleteContext("News"), 1u);
  CQxContextList after = StoredContexts();
  EXPECT_EQ(after.Find("News"), -1);
  EXPECT_GE(after.Find("Sports"), 0);
  CQxUserList users_after = StoredUsers();
  const CQxUser& anna = users_after.Get(static_cast<unsigned long>(users_after.Find("Anna")));
  ASSERT_EQ(anna.GetContextSelectionList().Length(), 1u);
  EXPECT_TRUE(anna.GetDefaultContextSelection() == anna.GetContextSelectionList().Get(0));
  const CQxUser& bob = users_after.Get(static_cast<unsigned long>(users_after.Find("Bob")));
  EXPECT_EQ(bob.GetContextSelectionList().Length(), 0u);
  EXPECT_EQ(bob.GetDefaultContextSelection().GetContextName(), CQxString("News"))
      << "a user without selections keeps his default";
  EXPECT_EQ(m_manager->ExistUserLanguageModel(mine), 0u);
  EXPECT_EQ(m_manager->ExistUserLanguageModel(news), 0u);
  EXPECT_EQ(m_manager->ExistInitialLanguageModel(news), 0u);
  EXPECT_EQ(m_manager->ExistTextFormatData("News"), 0u);
  m_manager->UnLoadUserLanguageModel(mine);
}

}  // namespace
