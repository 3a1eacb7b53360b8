// The context subtree: one user-model handle per language model of the lexicon (none dropped), the
// collector's order, locks released on failure and on destruction, and copies assigned back.
#include "recognition/language/context_subtree.h"

#include <gtest/gtest.h>

#include "recognition/language/tests/adaptation_fixture.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

namespace {

// Building a subtree from one selection locks the lexicon and the user models that belong to it,
// and the tests watch those locks from outside by trying to take them through the store. A null
// result means the item is held; a lock that succeeds is given back at once, so that the probe
// itself leaves nothing locked. Errors arrive as exceptions, so each expected failure is followed
// by a check of what stayed locked or unchanged.
TEST_F(AdaptationTest, SubtreeHoldsEveryUserModelLastDescriptorFirst) {
  CQxContextSubtree subtree(Selection("AnnaLM"), m_store.get());
  ASSERT_EQ(subtree.Length(), 3u);
  const char* kOrder[] = {"BenLM", "AnnaLM", "OfficeLM"};
  for (unsigned long i = 0; i < 3; ++i) {
    EXPECT_EQ(subtree.ContextSelectionList().Get(i).GetLanguageModelName(), kOrder[i]);
  }
  // The subtree was built for AnnaLM, yet OfficeLM is locked too: the locks cover more than the
  // selected model.
  EXPECT_EQ(m_store->LanguageModels().LockUserLanguageModel(Selection("OfficeLM")), nullptr) << "held by the subtree";
  EXPECT_EQ(m_store->Lexica().LockUserLexicon(Selection("OfficeLM")), nullptr);
}

TEST_F(AdaptationTest, SubtreeFailuresReleaseWhatWasLocked) {
  const struct {
    const char* name;
    CQxContextSelection selection;
    const char* held;  // a model locked by someone else, or null
    unsigned long code;
  } kRows[] = {
      {"unknown lexicon", CQxContextSelection("x", "NoLex", "AnnaLM", "Office", "English", "Topic"), nullptr,
       QXAD_NOT_INITIALIZED},
      {"a user model held elsewhere", Selection("AnnaLM"), "BenLM", QXAD_USER_LM_LOCK},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    if (row.held) {
      ASSERT_NE(m_store->LanguageModels().LockUserLanguageModel(Selection(row.held)), nullptr);
    }
    try {
      CQxContextSubtree subtree(row.selection, m_store.get());
      ADD_FAILURE() << "no exception";
    } catch (CQxException& e) {
      EXPECT_EQ(e.GetErrorCode(), row.code);
    }
    // The test's own lock has to go before the loop below, or BenLM would look as if the subtree
    // had left it locked.
    if (row.held) m_store->LanguageModels().UnLockUserLanguageModel(Selection(row.held));
    for (const char* model : {"OfficeLM", "AnnaLM", "BenLM"}) {
      EXPECT_NE(m_store->LanguageModels().LockUserLanguageModel(Selection(model)), nullptr) << model << " left locked";
      m_store->LanguageModels().UnLockUserLanguageModel(Selection(model));
    }
    ASSERT_NE(m_store->Lexica().LockUserLexicon(Selection("OfficeLM")), nullptr);
    m_store->Lexica().UnLockUserLexicon(Selection("OfficeLM"));
  }
}

TEST_F(AdaptationTest, CopyOfAnotherSizeIsRefusedWith5000) {
  CQxContextSubtree office(Selection("AnnaLM"), m_store.get());
  CQxContextSubtree small(CQxContextSelection("s", "SmallLex", "SmallLM", "Small", "English", "Topic"), m_store.get());
  // This copy has 2 models while the office subtree has 3, as the first test shows for the same
  // selection.
  CQxContextSubtreeData copy(small);
  ASSERT_EQ(copy.Length(), 2u);
  const uint32_t words = office.Lexicon().GetNumberWords();
  try {
    office = copy;
    ADD_FAILURE() << "no exception";
  } catch (CQxException& e) {
    EXPECT_EQ(e.GetErrorCode(), QXAD_SUBTREE_MISMATCH);
  }
  // The refused assignment must not have touched the lexicon, so the sizes are compared before
  // anything is changed.
  EXPECT_EQ(office.Lexicon().GetNumberWords(), words);
  // A copy of the subtree itself goes back and saves.
  CQxContextSubtreeData own(office);
  // Deletes through the id that the spelling gives. Later the lookup returns 0, which means there
  // is no such entry, and so proves that the change came back with the assignment.
  own.Lexicon().DeleteEntry(own.Lexicon().GetCtxEntryID(CQxGrapheme("cat")));
  office = own;
  office.Save();
  EXPECT_EQ(office.Lexicon().GetCtxEntryID(CQxGrapheme("cat")), 0u);
}

TEST_F(AdaptationTest, ReleaseReportsAFailedUnlock) {
  auto subtree = std::make_unique<CQxContextSubtree>(Selection("AnnaLM"), m_store.get());
  // Someone unlocks the lexicon behind the subtree's back: its own unlock then fails.
  ASSERT_EQ(m_store->Lexica().UnLockUserLexicon(Selection("OfficeLM")), 1u);
  try {
    subtree->Release();
    ADD_FAILURE() << "no exception";
  } catch (CQxException& e) {
    EXPECT_NE(e.GetErrorCode(), 0u);
    // The function name shows that the error comes from giving back the lexicon and not from one
    // of the models.
    EXPECT_EQ(e.GetFunctionName(), "~CQxLexiconPtr");
  }
  // The subtree object still exists here, so it was Release() that freed the models, in spite of
  // the failed unlock, and not the destructor.
  for (const char* model : {"OfficeLM", "AnnaLM", "BenLM"}) {
    EXPECT_NE(m_store->LanguageModels().LockUserLanguageModel(Selection(model)), nullptr) << model << " released anyway";
    m_store->LanguageModels().UnLockUserLanguageModel(Selection(model));
  }
}

}  // namespace
