// Salvage and clean-up on prepared stores.
#include <gtest/gtest.h>

#include "recognition/store/file_name_table.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"
#include "recognition/store/tests/store_operations_fixture.h"

namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class CleanUpTest : public StoreOperationsTest {};

// Clean-up drops lexica and models that belong to a named user and that no selection uses, then
// contexts left without lexica. Entries of "DasUser" are the contexts' own data. Here "AnnaLm" and
// the whole of "Gone" have to go.
TEST_F(CleanUpTest, UnselectedUserDataGoesAndTheContextsOwnStays) {
  CQxContextList contexts;
  contexts.Add(Context("Own", {{"Own", "DasUser", {{"Own", "DasUser"}}}}));
  contexts.Add(Context("News", {{"News", "DasUser", {{"News", "DasUser"}, {"AnnaLm", "Anna"}, {"Kept", "Anna"}}},
                                {"BobLex", "Bob", {{"BobLm", "Bob"}}}}));
  contexts.Add(Context("Gone", {{"GoneLex", "Bob", {{"GoneLm", "Bob"}}}}));
  ASSERT_EQ(m_manager->Catalog().CreateContextList(contexts), 1u);
  // "Kept" is selected in the context through another lexicon: that keeps it.
  CQxUserList users;
  // The one selection names "BobLex" and "Kept". It keeps Bob's lexicon although Anna is the one
  // who selected it, and "Kept" although that model is listed under the lexicon "News".
  users.Add(User("Anna", 1, {Selection("s1", "News", "BobLex", "Kept")}));
  ASSERT_EQ(m_manager->Catalog().CreateUserList(users), 1u);
  CQxUserLanguageModel model;
  // These stored objects belong to entries that will be dropped; the checks at the end show that
  // clean-up deletes the objects and not just their entries in the list.
  ASSERT_EQ(m_manager->LanguageModels().CreateUserLanguageModel(model, Selection("x", "News", "News", "AnnaLm")), 1u);
  ASSERT_EQ(m_manager->LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), Selection("x", "Gone", "GoneLex", "-")), 1u);
  ASSERT_EQ(m_manager->Lexica().CreateUserLexicon(CQxUserLexicon(), Selection("x", "Gone", "GoneLex", "-")), 1u);

  m_manager->CleanUpContexts();
  CQxContextList after = StoredContexts();
  EXPECT_GE(after.Find("Own"), 0) << "a context's own data stays even when nobody selects it";
  EXPECT_EQ(after.Find("Gone"), -1) << "a context without lexica goes";
  ASSERT_GE(after.Find("News"), 0);
  // Find answers -1 for an unknown name, so the cast to an unsigned index is only valid after the
  // assertion above.
  const CQxContext& news = after.Get(static_cast<unsigned long>(after.Find("News")));
  const CQxNamedSet<CQxLanguageModelData>& own = news.GetLexiconDataList().Get(0).GetLanguageModelDataList();
  EXPECT_EQ(own.Find("AnnaLm"), -1);
  EXPECT_GE(own.Find("Kept"), 0);
  EXPECT_GE(own.Find("News"), 0);
  // Index 1 also shows that the lexica kept their order, with "News" still at 0.
  EXPECT_EQ(news.GetLexiconDataList().Find("BobLex"), 1) << "selected by Anna's selection";
  EXPECT_EQ(m_manager->LanguageModels().ExistUserLanguageModel(Selection("x", "News", "News", "AnnaLm")), 0u);
  EXPECT_EQ(m_manager->LanguageModels().ExistInitialLanguageModel(Selection("x", "Gone", "GoneLex", "-")), 0u);
  EXPECT_EQ(m_manager->Lexica().ExistUserLexicon(Selection("x", "Gone", "GoneLex", "-")), 0u);
  // Unlocking answers 0 when there is no lock to release, so clean-up must have given its own
  // back.
  EXPECT_EQ(m_manager->Catalog().UnLockContextList(), 0u) << "the context list is unlocked";
}

// With an empty user list nobody would select "AnnaLex", and clean-up would drop it with its
// model. A list that cannot be read must not be taken for an empty one.
TEST_F(CleanUpTest, UnreadableUserListChangesNothing) {
  CQxContextList contexts;
  contexts.Add(Context("News", {{"AnnaLex", "Anna", {{"AnnaLm", "Anna"}}}}));
  ASSERT_EQ(m_manager->Catalog().CreateContextList(contexts), 1u);
  ASSERT_EQ(m_manager->LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), Selection("x", "News", "AnnaLex", "AnnaLm")),
            1u);
  ASSERT_EQ(m_manager->Catalog().CreateUserList(CQxUserList()), 1u);
  CQxUserList users;
  ASSERT_EQ(m_manager->Catalog().LoadLockUserList(users), 1u);
  ASSERT_EQ(m_manager->Catalog().SaveUserList(users), 1u);
  ASSERT_EQ(m_manager->Catalog().UnLockUserList(), 1u);
  // Truncate the stored user list behind the store's back.
  CQxFileNameTable table(CQxFileName(Path("pfiles.ini")), CQxFileName(m_folder));
  CQxKey key;
  CQxKeyGenerator().MakeListKey(&key, QXDT_ULI);
  unsigned long exists = 0;
  CQxFileName file;
  // The look-up also succeeds for a key without an entry, handing out a free name; only exists
  // shows that this is the file really stored.
  ASSERT_TRUE(table.LookUpFileName(&exists, &file, key) && exists);
  ASSERT_EQ(QxWriteFileAtomically(file.GetOSString(), "\x05"), 1u);

  m_manager->CleanUpContexts();
  EXPECT_TRUE(StoredContexts() == contexts);
  EXPECT_EQ(m_manager->LanguageModels().ExistUserLanguageModel(Selection("x", "News", "AnnaLex", "AnnaLm")), 1u);
}

TEST_F(CleanUpTest, SalvageRemovesLeftoversBelowTheRootAndNothingElse) {
  CQxUserList users;
  users.Add(User("Anna", 0, {}));
  ASSERT_EQ(m_manager->Catalog().CreateUserList(users), 1u);
  ASSERT_TRUE(CQxFileSystemDirectory(Path("sub\\deeper")).CreateOnDisk());
  const char* leftovers[] = {"a.TMP", "sub\\b.tmp", "sub\\deeper\\c.TMP"};
  // Near misses: a longer extension, and a file called "TMP" without any extension. The leftovers
  // match in either letter case and at every depth used here.
  const char* kept[] = {"keep.dat", "sub\\keep.TMPX", "sub\\deeper\\TMP"};
  for (const char* f : leftovers) ASSERT_EQ(QxWriteFileAtomically(Path(f), "x"), 1u);
  for (const char* f : kept) ASSERT_EQ(QxWriteFileAtomically(Path(f), "x"), 1u);
  EXPECT_EQ(m_manager->SalvageDataBase(), 1u);
  for (const char* f : leftovers) EXPECT_FALSE(OnDisk(Path(f))) << f;
  for (const char* f : kept) EXPECT_TRUE(OnDisk(Path(f))) << f;
  EXPECT_TRUE(StoredUsers() == users);
}

}  // namespace
