// Accessors of the language models: stored initial and user models under a context selection, and
// short-term models that live only in their cache.
#include <gtest/gtest.h>

#include <memory>

#include "recognition/store/stored_language_models.h"
#include "recognition/store/testing/store_manager_fixture.h"

namespace {

// Checks the language model accessors through m_manager, with the same answers as for other stored
// data: 1 or a pointer on success, 0 or nullptr on refusal, and the reason in Id(). Stored models
// go through create, load, lock, save, release and delete. Short-term models enter by Set, which
// hands them to the cache, and are lost once they are pushed out.
class ModelAccessorsTest : public StoreManagerTest {
 protected:
  // The model name alone varies. Selections "A" and "B" therefore name two user models but share
  // one initial model.
  static CQxContextSelection Selection(const char* model) {
    return CQxContextSelection("Sel", "Lex", model, "Law", "English", "Legal");
  }
};

TEST_F(ModelAccessorsTest, StoredModelsAreKeyedBySelection) {
  CQxPersistentDataManager& m = *m_manager;
  EXPECT_EQ(m.LanguageModels().LoadUserLanguageModel(Selection("A")), nullptr);
  EXPECT_EQ(m.GetErrorRecord().GetErrorDataType(), QXDT_ULM);
  ASSERT_EQ(m.LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), Selection("A")), 1u) << "id " << Id();
  ASSERT_EQ(m.LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), Selection("A")), 1u) << "id " << Id();
  EXPECT_EQ(m.LanguageModels().ExistUserLanguageModel(Selection("A")), 1u);
  EXPECT_EQ(m.LanguageModels().ExistUserLanguageModel(Selection("B")), 0u) << "the language model name is part of the key";
  EXPECT_EQ(m.LanguageModels().ExistInitialLanguageModel(Selection("B")), 1u) << "the initial model is the lexicon's";
  const CQxUserLanguageModel* model = m.LanguageModels().LoadUserLanguageModel(Selection("A"));
  ASSERT_NE(model, nullptr) << "id " << Id();
  // The open load does not stop the Lock, and both calls give the same object.
  CQxUserLanguageModel* locked = m.LanguageModels().LockUserLanguageModel(Selection("A"));
  EXPECT_EQ(locked, model);
  EXPECT_EQ(m.LanguageModels().SaveUserLanguageModel(Selection("A")), 1u) << "id " << Id();
  EXPECT_EQ(m.LanguageModels().UnLockUserLanguageModel(Selection("A")), 1u);
  EXPECT_EQ(m.LanguageModels().UnLoadUserLanguageModel(Selection("A")), 1u);
  // Delete can answer 1 because the Lock and the load have been returned before it.
  EXPECT_EQ(m.LanguageModels().DeleteUserLanguageModel(Selection("A")), 1u);
  EXPECT_EQ(m.LanguageModels().ExistUserLanguageModel(Selection("A")), 0u);
}

TEST_F(ModelAccessorsTest, ShortTermModelsLiveInTheCacheOnly) {
  CQxPersistentDataManager& m = *m_manager;
  EXPECT_EQ(m.LanguageModels().LoadShortTermLanguageModel(Selection("A"), "Anna"), nullptr);
  EXPECT_EQ(Id(), QXSE_NOT_CACHED) << "nothing is read from the store";
  // Owned by the cache once Set answers 1, so the test must not delete it.
  auto* model = new CQxShortTermLanguageModel();
  ASSERT_EQ(m.LanguageModels().SetShortTermLanguageModel(model, Selection("A"), "Anna"), 1u);
  auto second = std::make_unique<CQxShortTermLanguageModel>();
  EXPECT_EQ(m.LanguageModels().SetShortTermLanguageModel(second.get(), Selection("A"), "Anna"), 0u)
      << "a second model under one key is refused and stays the caller's";
  EXPECT_EQ(m.LanguageModels().LoadShortTermLanguageModel(Selection("A"), "Anna"), model);
  EXPECT_EQ(m.LanguageModels().BlockShortTermLanguageModel(Selection("A"), "Anna"), model);
  EXPECT_EQ(m.LanguageModels().FreezeShortTermLanguageModel(Selection("A"), "Anna"), nullptr);
  EXPECT_EQ(Id(), QXSE_CACHE_LOCKED);
  EXPECT_EQ(m.LanguageModels().UnBlockShortTermLanguageModel(Selection("A"), "Anna"), 1u);
  // Returning the hold makes Anna's model idle, which is what allows the cache to drop it below.
  EXPECT_EQ(m.LanguageModels().UnLoadShortTermLanguageModel(Selection("A"), "Anna"), 1u);
  // Idle short-term models are gone once the cache needs their room.
  for (int i = 0; i < 10; ++i) {
    std::string user = "user" + std::to_string(i);
    // Ten further models under user0 to user9 are enough to push Anna's out. After the loop the
    // pointer model must not be used.
    ASSERT_EQ(m.LanguageModels().SetShortTermLanguageModel(new CQxShortTermLanguageModel(), Selection("A"), user.c_str()), 1u);
  }
  EXPECT_EQ(m.LanguageModels().LoadShortTermLanguageModel(Selection("A"), "Anna"), nullptr);
  EXPECT_EQ(Id(), QXSE_NOT_CACHED);
}

}  // namespace
