// Selections: sharing and copying with a failure injected at every step; afterwards the stored
// lists and objects equal the state before and nothing stays locked or loaded.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "recognition/store/store_error.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"
#include "recognition/store/tests/store_operations_fixture.h"

namespace {

// Runs CopySelection, ShareLexCopyLm and ShareSelection against one small store and checks what
// they leave behind, on failure and on success. SetUp stores a complete source: context News with
// its lexicon and model, user Anna who selects them as s1, and the matching lexicon, initial model
// and user model. The two failure tests walk through tables of faults. A row takes a snapshot of
// the lists, plants its fault, makes the call, reads the error code, lifts the fault, compares and
// then repairs the source, and this order matters because the rows of a table share one store.
class SelectionsTest : public StoreOperationsTest {
 protected:
  void SetUp() override {
    StoreOperationsTest::SetUp();
    CQxContextList contexts;
    // Lexicon News and its model News both belong to DasUser, so a copy made for Anna can be told
    // from the source by its owner.
    contexts.Add(Context("News", {{"News", "DasUser", {{"News", "DasUser"}}}}));
    ASSERT_EQ(m_manager->Catalog().CreateContextList(contexts), 1u);
    CQxUserList users;
    users.Add(User("Anna", 1, {Selection("s1", "News", "News", "News")}));
    ASSERT_EQ(m_manager->Catalog().CreateUserList(users), 1u);
    ASSERT_EQ(m_manager->LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), Selection("x", "News", "News", "News")), 1u);
    ASSERT_EQ(m_manager->LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), Selection("x", "News", "News", "News")), 1u);
    ASSERT_EQ(m_manager->Lexica().CreateUserLexicon(Lexicon({"headline"}), Selection("x", "News", "News", "News")), 1u);
  }
  // What a copy under the lexicon and model names finds stored: lexicon, initial model, user model.
  std::vector<unsigned long> StoredCopies(const char* lexicon, const char* model) {
    const CQxContextSelection s = Selection("x", "News", lexicon, model);
    return {m_manager->Lexica().ExistUserLexicon(s), m_manager->LanguageModels().ExistInitialLanguageModel(s),
            m_manager->LanguageModels().ExistUserLanguageModel(s)};
  }
  // Puts back what a case removed from the source and removes what it planted at the target.
  void RestoreSource() {
    const CQxContextSelection source = Selection("x", "News", "News", "News");
    if (!m_manager->LanguageModels().ExistUserLanguageModel(source))
      m_manager->LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), source);
    if (!m_manager->LanguageModels().ExistInitialLanguageModel(source))
      m_manager->LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), source);
    // Created only if missing, so a lexicon that is still stored keeps its word. One that a case
    // deleted comes back empty, which is enough for cases that must fail anyway.
    if (!m_manager->Lexica().ExistUserLexicon(source)) m_manager->Lexica().CreateUserLexicon(CQxUserLexicon(), source);
    // The held-target cases plant under model CopyLm, while "-" is given here, so this delete
    // counts on an initial model being found without the model name. The results are ignored,
    // since most cases plant nothing.
    m_manager->LanguageModels().DeleteInitialLanguageModel(Selection("x", "News", "Copy", "-"));
    m_manager->LanguageModels().DeleteUserLanguageModel(Selection("x", "News", "Copy", "CopyLm"));
  }
  // Both lists can be locked, so neither was left locked.
  void ExpectListsUnlocked() {
    CQxUserList users;
    CQxContextList contexts;
    // Asking for the lock is the probe: a list left locked would refuse it. Each lock is given
    // back at once so that the check itself leaves the lists free for the next row.
    EXPECT_EQ(m_manager->Catalog().LoadLockUserList(users), 1u);
    EXPECT_EQ(m_manager->Catalog().UnLockUserList(), 1u);
    EXPECT_EQ(m_manager->Catalog().LoadLockContextList(contexts), 1u);
    EXPECT_EQ(m_manager->Catalog().UnLockContextList(), 1u);
  }
};

// One row of the ShareLexCopyLm table. An empty function stands for "nothing to do" and is tested
// before it is called, because calling an empty std::function throws.
struct ShareCopyCase {
  const char* what;
  const char *context, *lexicon, *source_model, *user, *new_model, *selection;
  std::function<void(TestManager&)> inject;  // a fault set up before the call
  std::function<void(TestManager&)> release;  // what the test must release afterwards
  unsigned long want_code;
};

TEST_F(SelectionsTest, ShareLexCopyLmFailingAtEveryStepChangesNothing) {
  CQxUserList held_users;
  CQxContextList held_contexts;
  // A call with News, News, News, Anna, Mine and s2 succeeds, as
  // ShareLexCopyLmKeepsTheLexiconShared shows. A row departs from it in one argument or adds one
  // fault. For example "new model exists" asks for News, which the lexicon already has, and
  // "selection name taken" asks for s1, which Anna got in SetUp.
  const ShareCopyCase kCases[] = {
      {"no context", "Sports", "News", "News", "Anna", "Mine", "s2", {}, {}, QXSC_NO_CONTEXT_OR_USER},
      {"no user", "News", "News", "News", "Bob", "Mine", "s2", {}, {}, QXSC_NO_CONTEXT_OR_USER},
      {"no lexicon", "News", "Sports", "News", "Anna", "Mine", "s2", {}, {}, QXSC_NO_LEXICON},
      {"no source model", "News", "News", "Sports", "Anna", "Mine", "s2", {}, {}, QXSC_NO_LANGUAGE_MODEL},
      {"new model exists", "News", "News", "News", "Anna", "News", "s2", {}, {}, QXSC_LANGUAGE_MODEL_EXISTS},
      {"user list locked", "News", "News", "News", "Anna", "Mine", "s2",
       [&](TestManager& m) { m.Catalog().LoadLockUserList(held_users); }, [](TestManager& m) { m.Catalog().UnLockUserList(); },
       QXSC_USER_IN_USE},
      {"selection name taken", "News", "News", "News", "Anna", "Mine", "s1", {}, {}, QXSC_SELECTION_REFUSED},
      {"source model not stored", "News", "News", "News", "Anna", "Mine", "s2",
       [](TestManager& m) { m.LanguageModels().DeleteUserLanguageModel(CQxContextSelection("x", "News", "News", "News", "", "")); },
       {}, QXSC_USER_MODEL_NOT_LOADED},
      {"context list locked", "News", "News", "News", "Anna", "Mine", "s2",
       [&](TestManager& m) { m.Catalog().LoadLockContextList(held_contexts); }, [](TestManager& m) { m.Catalog().UnLockContextList(); },
       QXSC_CONTEXT_IN_USE},
  };
  for (const ShareCopyCase& c : kCases) {
    SCOPED_TRACE(c.what);
    CQxUserList users_before = StoredUsers();
    CQxContextList contexts_before = StoredContexts();
    const CQxContextSelection target = Selection("x", c.context, c.lexicon, c.new_model);
    // Compared with its earlier value rather than with 0, because in the "new model exists" row
    // the target is the source model itself and is stored before and after the call.
    unsigned long target_before = m_manager->LanguageModels().ExistUserLanguageModel(target);
    if (c.inject) c.inject(*m_manager);
    EXPECT_EQ(m_manager->ShareLexCopyLm(c.context, c.lexicon, c.source_model, c.user, c.new_model, 5, c.selection), 0u);
    // Read right after the call and before the release, so that it is the code of this call.
    // Code() also clears the record, so a row can't inherit the code of the row before.
    EXPECT_EQ(Code(), c.want_code);
    // The test's own lock has to go first, or ExpectListsUnlocked below would report it as one
    // left by the call.
    if (c.release) c.release(*m_manager);
    EXPECT_TRUE(StoredUsers() == users_before);
    EXPECT_TRUE(StoredContexts() == contexts_before);
    EXPECT_EQ(m_manager->LanguageModels().ExistUserLanguageModel(target), target_before);
    ExpectListsUnlocked();
    // Put back what a case removed.
    m_manager->LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), Selection("x", "News", "News", "News"));
  }
}

// Same shape as ShareCopyCase, but the row varies the new lexicon's name; the new model's name and
// both numbers are fixed in the call.
struct CopyCase {
  const char* what;
  const char *context, *lexicon, *source_model, *user, *new_lexicon, *selection;
  std::function<void(TestManager&)> inject;  // a fault set up before the call
  std::function<void(TestManager&)> release;  // what the test must release afterwards
  unsigned long want_code;
};

TEST_F(SelectionsTest, CopySelectionFailingAtEveryStepChangesNothing) {
  CQxUserList held_users;
  CQxContextList held_contexts;
  const CQxContextSelection source = Selection("x", "News", "News", "News");
  const CQxContextSelection target = Selection("x", "News", "Copy", "CopyLm");
  // The rows go from names missing in the lists to objects missing from the store or held at the
  // target, so a failure can strike when part of the copy is already made.
  const CopyCase kCases[] = {
      {"no context", "Sports", "News", "News", "Anna", "Copy", "s2", {}, {}, QXSC_NO_CONTEXT_OR_USER},
      {"no user", "News", "News", "News", "Bob", "Copy", "s2", {}, {}, QXSC_NO_CONTEXT_OR_USER},
      {"no lexicon", "News", "Sports", "News", "Anna", "Copy", "s2", {}, {}, QXSC_NO_LEXICON},
      {"no source model", "News", "News", "Sports", "Anna", "Copy", "s2", {}, {}, QXSC_NO_LANGUAGE_MODEL},
      {"new lexicon exists", "News", "News", "News", "Anna", "News", "s2", {}, {}, QXSC_LEXICON_EXISTS},
      {"user list locked", "News", "News", "News", "Anna", "Copy", "s2",
       [&](TestManager& m) { m.Catalog().LoadLockUserList(held_users); }, [](TestManager& m) { m.Catalog().UnLockUserList(); },
       QXSC_USER_IN_USE},
      {"selection name taken", "News", "News", "News", "Anna", "Copy", "s1", {}, {}, QXSC_SELECTION_REFUSED},
      {"source lexicon not stored", "News", "News", "News", "Anna", "Copy", "s2",
       [&](TestManager& m) { m.Lexica().DeleteUserLexicon(source); }, {}, QXSC_LEXICON_NOT_LOADED},
      {"source initial model not stored", "News", "News", "News", "Anna", "Copy", "s2",
       [&](TestManager& m) { m.LanguageModels().DeleteInitialLanguageModel(source); }, {}, QXSC_INITIAL_MODEL_NOT_LOADED},
      {"target initial model held", "News", "News", "News", "Anna", "Copy", "s2",
       [&](TestManager& m) {
         // The model has to be stored before it can be loaded, and the load keeps it in use. The
         // release just unloads it; RestoreSource deletes it after the checks.
         m.LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), target);
         m.LanguageModels().LoadInitialLanguageModel(target);
       },
       [&](TestManager& m) { m.LanguageModels().UnLoadInitialLanguageModel(target); }, QXSC_INITIAL_MODEL_IN_USE},
      {"source user model not stored", "News", "News", "News", "Anna", "Copy", "s2",
       [&](TestManager& m) { m.LanguageModels().DeleteUserLanguageModel(source); }, {}, QXSC_USER_MODEL_NOT_LOADED},
      {"target user model held", "News", "News", "News", "Anna", "Copy", "s2",
       [&](TestManager& m) {
         m.LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), target);
         m.LanguageModels().LoadUserLanguageModel(target);
       },
       [&](TestManager& m) { m.LanguageModels().UnLoadUserLanguageModel(target); }, QXSC_USER_MODEL_IN_USE},
      {"context list locked", "News", "News", "News", "Anna", "Copy", "s2",
       [&](TestManager& m) { m.Catalog().LoadLockContextList(held_contexts); }, [](TestManager& m) { m.Catalog().UnLockContextList(); },
       QXSC_CONTEXT_IN_USE},
  };
  for (const CopyCase& c : kCases) {
    SCOPED_TRACE(c.what);
    CQxUserList users_before = StoredUsers();
    CQxContextList contexts_before = StoredContexts();
    if (c.inject) c.inject(*m_manager);
    // Taken after the injection, unlike the list snapshots, because a fault may itself plant a
    // target. With the target user model held this is {0, 0, 1}, and the same must come back: a
    // lexicon or initial model copied before the failure has to be gone again.
    const std::vector<unsigned long> copies_before = StoredCopies("Copy", "CopyLm");
    EXPECT_EQ(m_manager->CopySelection(c.context, c.lexicon, c.source_model, c.user, c.new_lexicon, 3, "CopyLm", 4,
                                       c.selection),
              0u);
    EXPECT_EQ(Code(), c.want_code);
    if (c.release) c.release(*m_manager);
    EXPECT_TRUE(StoredUsers() == users_before);
    EXPECT_TRUE(StoredContexts() == contexts_before);
    EXPECT_EQ(StoredCopies("Copy", "CopyLm"), copies_before);
    // Unloading is used as the test: it returns 0 if there was nothing loaded, while a load that
    // the failed call did not give back would make it succeed.
    EXPECT_EQ(m_manager->Lexica().UnLoadUserLexicon(source), 0u) << "the source is not left loaded";
    ExpectListsUnlocked();
    RestoreSource();
  }
}

TEST_F(SelectionsTest, CopySelectionGivesTheUserHisOwnCopies) {
  ASSERT_EQ(m_manager->CopySelection("News", "News", "News", "Anna", "Copy", 3, "CopyLm", 4, "s2"), 1u)
      << "code " << Code();
  // Kept in a local because news refers into it; StoredContexts returns the list by value.
  const CQxContextList contexts = StoredContexts();
  const CQxContext& news = contexts.Get(0);
  // Find gives -1 for a name that is not there, so the index stays signed until the assertion has
  // ruled that out.
  long copy_index = news.GetLexiconDataList().Find("Copy");
  ASSERT_GE(copy_index, 0);
  CQxLexiconData want("Copy", "News", "Anna", 3);
  want.AddLanguageModelData(CQxLanguageModelData("CopyLm", "Copy", "Anna", 4));
  EXPECT_TRUE(news.GetLexiconDataList().Get(static_cast<unsigned long>(copy_index)) == want);
  const CQxUserList users = StoredUsers();
  const CQxUser& anna = users.Get(0);
  long s2 = anna.GetContextSelectionList().Find("s2");
  ASSERT_GE(s2, 0);
  // The constructor takes name, lexicon, model, context, while the Selection helper takes name,
  // context, lexicon, model.
  EXPECT_TRUE(anna.GetContextSelectionList().Get(static_cast<unsigned long>(s2)) ==
              CQxContextSelection("s2", "Copy", "CopyLm", "News", "English", "Topic"));
  EXPECT_EQ(StoredCopies("Copy", "CopyLm"), (std::vector<unsigned long>{1, 1, 1}));
  // The copy was made with model CopyLm but is loaded with "-": the model name plays no part in
  // finding a lexicon.
  const CQxUserLexicon* copy = m_manager->Lexica().LoadUserLexicon(Selection("x", "News", "Copy", "-"));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetCtxEntryID(CQxGrapheme("headline")), copy->GetNoID()) << "the copy holds the source's words";
  // The load must be given back here, because the clean-up further down has to remove this very
  // lexicon.
  m_manager->Lexica().UnLoadUserLexicon(Selection("x", "News", "Copy", "-"));
  EXPECT_EQ(m_manager->Lexica().UnLoadUserLexicon(Selection("x", "News", "News", "News")), 0u)
      << "the source is not left loaded";
  ExpectListsUnlocked();
  // The copies are the user's: once he no longer selects them, the clean-up removes them.
  ASSERT_EQ(m_manager->CreateUser(User("Anna", 1, {Selection("s1", "News", "News", "News")})), 1u);
  EXPECT_EQ(StoredContexts().Get(0).GetLexiconDataList().Find("Copy"), -1);
  EXPECT_EQ(StoredCopies("Copy", "CopyLm"), (std::vector<unsigned long>{0, 0, 0}));
}

TEST_F(SelectionsTest, ShareLexCopyLmKeepsTheLexiconShared) {
  ASSERT_EQ(m_manager->ShareLexCopyLm("News", "News", "News", "Anna", "Mine", 5, "s2"), 1u);
  const CQxContextList contexts = StoredContexts();
  const CQxLexiconData& lexicon = contexts.Get(0).GetLexiconDataList().Get(0);
  ASSERT_GE(lexicon.GetLanguageModelDataList().Find("Mine"), 0);
  const CQxLanguageModelData& model =
      lexicon.GetLanguageModelDataList().Get(static_cast<unsigned long>(lexicon.GetLanguageModelDataList().Find("Mine")));
  EXPECT_EQ(model.GetOwnerName(), CQxString("Anna"));
  EXPECT_EQ(model.GetNumber(), 5u);
  EXPECT_EQ(StoredContexts().Get(0).GetLexiconDataList().Length(), 1u) << "no new lexicon";
  EXPECT_EQ(m_manager->LanguageModels().ExistUserLanguageModel(Selection("x", "News", "News", "Mine")), 1u);
  const CQxUserList users = StoredUsers();
  const CQxUser& anna = users.Get(0);
  long s2 = anna.GetContextSelectionList().Find("s2");
  ASSERT_GE(s2, 0);
  EXPECT_TRUE(anna.GetContextSelectionList().Get(static_cast<unsigned long>(s2)) ==
              CQxContextSelection("s2", "News", "Mine", "News", "English", "Topic"));
  ExpectListsUnlocked();
}

TEST_F(SelectionsTest, ShareSelectionAddsOnlyASelection) {
  EXPECT_EQ(m_manager->ShareSelection("News", "Sports", "News", "Anna", "s2"), 0u);
  EXPECT_EQ(Code(), QXSC_NO_LEXICON);
  CQxContextList contexts_before = StoredContexts();
  ASSERT_EQ(m_manager->ShareSelection("News", "News", "News", "Anna", "s2"), 1u);
  EXPECT_EQ(StoredUsers().Get(0).GetContextSelectionList().Length(), 2u);
  EXPECT_TRUE(StoredContexts() == contexts_before);
  CQxUserList users_before = StoredUsers();
  // The same call again fails because Anna now has an s2, and the refusal must not touch her
  // stored selections.
  EXPECT_EQ(m_manager->ShareSelection("News", "News", "News", "Anna", "s2"), 0u);
  EXPECT_EQ(Code(), QXSC_SELECTION_REFUSED);
  EXPECT_TRUE(StoredUsers() == users_before);
  ExpectListsUnlocked();
}

}  // namespace
