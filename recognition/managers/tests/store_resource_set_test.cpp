// The dictation and command sets over the real store: a context with every stored part loads, holds
// nothing blocked, and unloads so that the store can delete its parts; a context whose initial
// language model is missing fails with its code and leaves the user lexicon unloaded.
#include <gtest/gtest.h>

#include "platform/basalk/testing/kernel_fixture.h"
#include "recognition/core/testing/synthetic_models.h"
#include "recognition/managers/command_resource_set.h"
#include "recognition/managers/dictation_resource_set.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

namespace {

// SetUp stores the lexicon and models under this selection, and the tests load and delete under
// it. Other parts are stored under the literals "English" and "Office", so those strings have to
// stay in step with it.
const CQxContextSelection kStoreSelection("Default", "Lexicon", "Model", "Office", "English", "Letters");

class StoreResourceSetTest : public KernelTest {
 protected:
  // The base set-up runs first because the store is opened on its m_folder. A failed ASSERT ends
  // SetUp early, and gtest then skips the test body but still runs TearDown.
  void SetUp() override {
    KernelTest::SetUp();
    store = std::make_unique<CQxPersistentDataManager>(CQxFileName(m_folder), CQxFileName(m_folder));
    QxSyntheticModels models = QxSyntheticModels::Make(3);
    CQxRecognizerParameters parameters;
    parameters.SetLanguageName("English");
    CQxUserLexicon lexicon;
    CQxPhonemeSequenceList variants;
    // The length is passed separately because the array carries no terminating zero.
    const signed char ab[] = {2, 3};
    variants.AppendCopy(CQxPhonemeSequence(ab, 2));
    uint16_t id = 0;
    // The lexicon reports success as 0, while the store's Create calls below report it as 1, so
    // the two kinds of check can't be swapped.
    ASSERT_EQ(lexicon.AddEntry(id, "ab", variants, 0), 0);
    ASSERT_EQ(store->Acoustics().CreateRecognizerParameters(parameters, "English"), 1u);
    ASSERT_EQ(store->LanguageData().CreatePhonemeInventory(*models.phonemes, "English"), 1u);
    ASSERT_EQ(store->LanguageData().CreateRecSymInventory(*models.symbols, "English"), 1u);
    ASSERT_EQ(store->Acoustics().CreateAcousticalReferences(*models.references, "Anna", "English"), 1u);
    ASSERT_EQ(store->LanguageData().CreateTextFormatData(CQxTextFormatData(), "Office"), 1u);
    ASSERT_EQ(store->Lexica().CreateUserLexicon(lexicon, kStoreSelection), 1u);
    ASSERT_EQ(store->LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), kStoreSelection), 1u);
    ASSERT_EQ(store->LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), kStoreSelection), 1u);
  }
  // The store goes before the base tear-down, in the reverse order of SetUp, so that it never
  // outlives the environment it was opened in.
  void TearDown() override {
    store.reset();
    KernelTest::TearDown();
  }

  std::unique_ptr<CQxPersistentDataManager> store;
  CQxPhoneticTree tree{1};
};

// The deletions at the end are the real proof of the unload: each must return 1 for a part that
// the set had in use.
TEST_F(StoreResourceSetTest, DictationSetLoadsAndGivesBackThroughTheStore) {
  CQxDictationResourceSet set;
  set.SetPersistentDataManager(store.get());
  ASSERT_EQ(set.Load("Letter", CQxUser("Anna", 1), kStoreSelection, CQxWordList(), tree, 1), QXRCG_OK)
      << "store error " << store->GetErrorRecord().GetErrorID();
  EXPECT_EQ(store->Lexica().IsBlockedUserLexicon(kStoreSelection), 0u);
  EXPECT_EQ(store->LanguageModels().IsBlockedInitialLanguageModel(kStoreSelection), 0u);
  // SetUp stores no short-term lexicon, so the load has to manage without one; the check uses the
  // dictation name given to Load.
  EXPECT_EQ(store->Lexica().IsBlockedShortTermLexicon(kStoreSelection, "Letter"), 0u);
  ASSERT_NE(set.GetReferences(), nullptr);
  EXPECT_EQ(store->Acoustics().IsFreezedAcousticalReferences("Anna", "English"), 1u);
  // Pairs with GetReferences above and comes before Unload, so the set is unloaded with no
  // references handed out.
  set.ReleaseReferences();
  set.Unload();
  EXPECT_EQ(store->Lexica().DeleteUserLexicon(kStoreSelection), 1u);
  EXPECT_EQ(store->LanguageModels().DeleteInitialLanguageModel(kStoreSelection), 1u);
}

// Removing one part from a complete store makes the initial model the only possible reason for the
// failure.
TEST_F(StoreResourceSetTest, DictationFailureLeavesNothingLoaded) {
  ASSERT_EQ(store->LanguageModels().DeleteInitialLanguageModel(kStoreSelection), 1u);
  CQxDictationResourceSet set;
  set.SetPersistentDataManager(store.get());
  EXPECT_EQ(set.Load("Letter", CQxUser("Anna", 1), kStoreSelection, CQxWordList(), tree, 1), QXRCG_INITIAL_MODEL);
  // The set is still in scope here and Unload was not called, so the failed Load itself must have
  // given the lexicon back, not the destructor.
  EXPECT_EQ(store->Lexica().DeleteUserLexicon(kStoreSelection), 1u) << "the user lexicon was given back";
  EXPECT_EQ(store->LanguageData().DeleteTextFormatData("Office"), 1u);
}

// SetUp stores no command lexicon, so the one found after Load must come from the load itself.
TEST_F(StoreResourceSetTest, CommandSetCreatesAndSavesTheCommandLexicon) {
  CQxCommandResourceSet set;
  set.SetPersistentDataManager(store.get());
  ASSERT_EQ(set.Load("Letter", "Anna", kStoreSelection), QXRCG_OK) << "store error " << store->GetErrorRecord().GetErrorID();
  EXPECT_EQ(store->Lexica().ExistCommandLexicon("English"), 1u);
  CQxUserLexicon* lexicon = set.AcquireCommandLexicon();
  ASSERT_NE(lexicon, nullptr);
  CQxPhonemeSequenceList variants;
  const signed char ab[] = {2, 3};
  variants.AppendCopy(CQxPhonemeSequence(ab, 2));
  uint16_t id = 0;
  ASSERT_EQ(lexicon->AddEntry(id, "open", variants, 0), 0);
  // The word was added to the acquired lexicon; this release has to succeed before Unload, as the
  // check below expects the word in the store.
  EXPECT_EQ(set.ReleaseCommandLexicon(1), 1u);
  set.Unload();
  ASSERT_EQ(store->Lexica().ClaimReloadCommandLexicon("English"), 1u);
  const CQxUserLexicon* stored = store->Lexica().LoadCommandLexicon("English");
  ASSERT_NE(stored, nullptr);
  // An id of 0 means an unknown spelling, so any other value shows that "open" was kept.
  EXPECT_NE(stored->GetCtxEntryID("open"), 0) << "the saved word is read back";
  store->Lexica().UnLoadCommandLexicon("English");
}

}  // namespace
