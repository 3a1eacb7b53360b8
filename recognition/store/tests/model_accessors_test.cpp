// Accessors of the language models: stored initial and user models under a context selection, and
// short-term models that live only in their cache.
#include <gtest/gtest.h>

#include <memory>

#include "recognition/store/tests/store_manager_fixture.h"

namespace {

class ModelAccessorsTest : public StoreManagerTest {
 protected:
  static CQxContextSelection Selection(const char* model) {
    return CQxContextSelection("Sel", "Lex", model, "Law", "English", "Legal");
  }
};

TEST_F(ModelAccessorsTest, StoredModelsAreKeyedBySelection) {
  CQxPersistentDataManager& m = *m_manager;
  EXPECT_EQ(m.LoadUserLanguageModel(Selection("A")), nullptr);
  EXPECT_EQ(m.GetErrorRecord().GetErrorDataType(), QXDT_ULM);
  ASSERT_EQ(m.CreateUserLanguageModel(CQxUserLanguageModel(), Selection("A")), 1u) << "id " << Id();
  ASSERT_EQ(m.CreateInitialLanguageModel(CQxLogLanguageModel(), Selection("A")), 1u) << "id " << Id();
  EXPECT_EQ(m.ExistUserLanguageModel(Selection("A")), 1u);
  EXPECT_EQ(m.ExistUserLanguageModel(Selection("B")), 0u) << "the language model name is part of the key";
  EXPECT_EQ(m.ExistInitialLanguageModel(Selection("B")), 1u) << "the initial model is the lexicon's";
  const CQxUserLanguageModel* model = m.LoadUserLanguageModel(Selection("A"));
  ASSERT_NE(model, nullptr) << "id " << Id();
  CQxUserLanguageModel* locked = m.LockUserLanguageModel(Selection("A"));
  EXPECT_EQ(locked, model);
  EXPECT_EQ(m.SaveUserLanguageModel(Selection("A")), 1u) << "id " << Id();
  EXPECT_EQ(m.UnLockUserLanguageModel(Selection("A")), 1u);
  EXPECT_EQ(m.UnLoadUserLanguageModel(Selection("A")), 1u);
  EXPECT_EQ(m.DeleteUserLanguageModel(Selection("A")), 1u);
  EXPECT_EQ(m.ExistUserLanguageModel(Selection("A")), 0u);
}

TEST_F(ModelAccessorsTest, ShortTermModelsLiveInTheCacheOnly) {
  CQxPersistentDataManager& m = *m_manager;
  EXPECT_EQ(m.LoadShortTermLanguageModel(Selection("A"), "Anna"), nullptr);
  EXPECT_EQ(Id(), QXSE_NOT_CACHED) << "nothing is read from the store";
  auto* model = new CQxShortTermLanguageModel();
  ASSERT_EQ(m.SetShortTermLanguageModel(model, Selection("A"), "Anna"), 1u);
  auto second = std::make_unique<CQxShortTermLanguageModel>();
  EXPECT_EQ(m.SetShortTermLanguageModel(second.get(), Selection("A"), "Anna"), 0u)
      << "a second model under one key is refused and stays the caller's";
  EXPECT_EQ(m.LoadShortTermLanguageModel(Selection("A"), "Anna"), model);
  EXPECT_EQ(m.BlockShortTermLanguageModel(Selection("A"), "Anna"), model);
  EXPECT_EQ(m.FreezeShortTermLanguageModel(Selection("A"), "Anna"), nullptr);
  EXPECT_EQ(Id(), QXSE_CACHE_LOCKED);
  EXPECT_EQ(m.UnBlockShortTermLanguageModel(Selection("A"), "Anna"), 1u);
  EXPECT_EQ(m.UnLoadShortTermLanguageModel(Selection("A"), "Anna"), 1u);
  // Idle short-term models are gone once the cache needs their room.
  for (int i = 0; i < 10; ++i) {
    std::string user = "user" + std::to_string(i);
    ASSERT_EQ(m.SetShortTermLanguageModel(new CQxShortTermLanguageModel(), Selection("A"), user.c_str()), 1u);
  }
  EXPECT_EQ(m.LoadShortTermLanguageModel(Selection("A"), "Anna"), nullptr);
  EXPECT_EQ(Id(), QXSE_NOT_CACHED);
}

}  // namespace
