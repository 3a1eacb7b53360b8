// The recognizer block processor with a stand-in recognizer over a store: steps without blocks,
// invalid blocks, a recognizer kept for one user and context, a stop during initialisation, and the
// combined processor that adapts before it recognises. Also the training recognizer's refusal of a
// context without models.
#include <gtest/gtest.h>

#include "platform/glyphora/text_format_data.h"
#include "recognition/acoustic-server/recognizer_processor.h"
#include "recognition/acoustic-server/tests/ac_ad_fixture.h"
#include "recognition/lexica/user_lexicon.h"
#include "recognition/models/user_language_model.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

namespace {

// Kept by the fixture and shared by pointer, because the processor creates the recognizers itself
// and the test has no other way to see what was done with them. Plain integers are enough, as the
// tests call ProcessBlock on their own thread.
struct Calls {
  unsigned long created = 0, initialised = 0, updated = 0, recognised = 0;
  // When set, Initialize stops this processor and gives up, as if a stop had come in the middle of
  // loading.
  CQxBlockProcessor* stop_on_initialise = nullptr;
};

// Recognises every block as the symbols 1 2.
class StandInRecognizer : public CQxTrainingRecognizer {
 public:
  explicit StandInRecognizer(Calls* calls) : m_calls(calls) {}
  void Initialize(CQxPersistentDataManager*, const CQxString&, const CQxContextSelection&) override {
    ++m_calls->initialised;
    if (m_calls->stop_on_initialise) {
      // The stop comes before the throw, so that the processor already knows of it when the
      // exception arrives and can tell an interrupted step from a failed one.
      m_calls->stop_on_initialise->StopImmediately();
      throw CQxWarningException(0, "Initialize", "StandInRecognizer", "interrupt detected", "");
    }
  }
  // The count doubles as the result: the first call gives 1, which is nonzero and so means
  // success.
  unsigned long UpdateReferences() override { return ++m_calls->updated; }
  unsigned long ProcessBlock(CQxAcBlock& block) override {
    ++m_calls->recognised;
    // The symbols are what moves a block on: with them it no longer waits for recognition but for
    // adaptation.
    block.SetRecSymSeqList(QxWaveWriter::Symbols({1, 2}));
    return 1;
  }

 private:
  Calls* m_calls;
};

class StandInProcessor : public CQxRecognizerProcessor {
 public:
  StandInProcessor(CQxPersistentDataManager* store, CQxWrappedAcDataManager* data, Calls* calls)
      : CQxRecognizerProcessor(store, data, "Anna", "English"), m_calls(calls) {}

 protected:
  // The only step that is replaced. Choosing the block, checking its models, keeping the
  // recognizer and handling errors stay with the real base class.
  std::unique_ptr<CQxTrainingRecognizer> CreateRecognizer() const override {
    ++m_calls->created;
    return std::make_unique<StandInRecognizer>(m_calls);
  }

 private:
  Calls* m_calls;
};

class RecognizerProcessorTest : public AcAdServerTest {
 protected:
  void SetUp() override {
    AcAdServerTest::SetUp();
    m_wrapped = std::make_unique<CQxWrappedAcDataManager>(m_manager.get(), CQxFileName(Path("")), "Anna");
    // The processor works on m_wrapped through a plain pointer, so it is built after it and
    // released before it in TearDown.
    m_processor = std::make_unique<StandInProcessor>(m_manager.get(), m_wrapped.get(), &m_calls);
  }
  void TearDown() override {
    m_processor.reset();
    m_wrapped.reset();
    AcAdServerTest::TearDown();
  }
  static CQxContextSelection Selection() { return CQxContextSelection("Sel", "Lex", "Lm", "Ctx", "English", "Topic"); }
  // Stores what a block with Selection() needs before a recognizer is created for it: references
  // by user and language, text format data by context name, and the lexicon and language models by
  // the whole selection.
  void StoreModels() {
    ASSERT_NE(m_manager->Acoustics().CreateAcousticalReferences(CQxAcousticalReferences(1), "Anna", "English"), 0u);
    ASSERT_NE(m_manager->LanguageData().CreateTextFormatData(CQxTextFormatData(), "Ctx"), 0u);
    ASSERT_NE(m_manager->Lexica().CreateUserLexicon(CQxUserLexicon(), Selection()), 0u);
    ASSERT_NE(m_manager->LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), Selection()), 0u);
    ASSERT_NE(m_manager->LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), Selection()), 0u);
  }
  // Registers a block of Anna's: with symbols it waits for adaptation, without for recognition.
  void AddBlock(bool with_symbols) {
    ASSERT_NE(m_wrapped->Lock(), 0u);
    const CQxSymSequenceList symbols = QxWaveWriter::Symbols({1, 2});
    ASSERT_NE(m_wrapped->AcDataManager()->AddBlock(CQxFileName(m_sound), CQxSoundFileInfo(), "Anna", Selection(),
                                                   with_symbols ? &symbols : nullptr, 1, 0),
              nullptr);
    m_wrapped->Unlock();
  }
  // Blocks waiting for recognition and for adaptation.
  std::pair<unsigned long, unsigned long> Waiting() {
    // Asks two processors over the same block data, with a temporary adaptor processor for the
    // second half. Each half is a flag and not a count: two recognised blocks still give 1.
    return {m_processor->IsBlockPending(), CQxAcAdaptorProcessor(m_manager.get(), m_wrapped.get(), "Anna", "English")
                                               .IsBlockPending()};
  }

  Calls m_calls;
  std::unique_ptr<CQxWrappedAcDataManager> m_wrapped;
  std::unique_ptr<StandInProcessor> m_processor;
};

TEST_F(RecognizerProcessorTest, WithoutBlocksAStepDoesNothing) {
  // Having nothing to do counts as success, so an idle demon does not collect failures.
  EXPECT_EQ(m_processor->ProcessBlock(), 1u);
  EXPECT_EQ(m_calls.created, 0u);
  EXPECT_EQ(m_wrapped->IsLocked(), 0u);
}

TEST_F(RecognizerProcessorTest, ABlockWithoutModelsIsDropped) {
  AddBlock(false);
  EXPECT_EQ(m_processor->ProcessBlock(), 0u);
  EXPECT_EQ(m_processor->GetLastError(), kQxAcBlockFailed);
  EXPECT_EQ(Waiting(), std::make_pair(0ul, 0ul));
  // The missing models are noticed before a recognizer is created.
  EXPECT_EQ(m_calls.created, 0u);
}

TEST_F(RecognizerProcessorTest, OneRecognizerServesTheBlocksOfOneContext) {
  StoreModels();
  AddBlock(false);
  AddBlock(false);
  // The first step creates and initialises the recognizer, the second takes the same one and calls
  // UpdateReferences: created 1, updated 1, recognised 2.
  EXPECT_EQ(m_processor->ProcessBlock(), 1u);
  EXPECT_EQ(m_processor->ProcessBlock(), 1u);
  EXPECT_EQ(m_calls.created, 1u);
  EXPECT_EQ(m_calls.updated, 1u) << "the second block only reloads the references";
  EXPECT_EQ(m_calls.recognised, 2u);
  EXPECT_EQ(Waiting(), std::make_pair(0ul, 1ul)) << "recognised blocks wait for adaptation";
  // A third step finds nothing left to recognise and still succeeds; the blocks waiting for
  // adaptation are not this processor's work.
  EXPECT_EQ(m_processor->ProcessBlock(), 1u);
  EXPECT_EQ(m_wrapped->IsLocked(), 0u);
}

TEST_F(RecognizerProcessorTest, AStopDuringInitialisationKeepsTheBlock) {
  StoreModels();
  AddBlock(false);
  m_calls.stop_on_initialise = m_processor.get();
  EXPECT_EQ(m_processor->ProcessBlock(), 1u) << "a stopped step is a normal one";
  // The block still waits for recognition, so a later step can take it up again.
  EXPECT_EQ(Waiting(), std::make_pair(1ul, 0ul));
  EXPECT_EQ(m_wrapped->IsLocked(), 0u);
}

TEST_F(RecognizerProcessorTest, TheCombinedProcessorAdaptsFirst) {
  StoreModels();
  AddBlock(false);
  // Added after the block for recognition, so that adapting first must come from the kind of block
  // and not from its age.
  AddBlock(true);
  CQxRecognizerAdaptorProcessor combined(m_manager.get(), m_wrapped.get(), "Anna", "English");
  EXPECT_EQ(combined.IsBlockPending(), 1u);
  // No adaptation parameters are stored: the adaptation step fails, and no recognition ran.
  EXPECT_EQ(combined.ProcessBlock(), 0u);
  EXPECT_EQ(combined.GetLastError(), kQxAcAdaptParametersNotLoaded);
  // Both blocks are still there: the missing parameter set does not cost the adaptation block its
  // place, and the other one was not touched.
  EXPECT_EQ(Waiting(), std::make_pair(1ul, 1ul));
}

TEST_F(RecognizerProcessorTest, TheTrainingRecognizerRefusesAContextWithoutModels) {
  // This test stores references, parameters and inventories, but none of the lexicon, text format
  // data and language models that StoreModels adds.
  ASSERT_NE(m_manager->Acoustics().CreateAcousticalReferences(CQxAcousticalReferences(1), "Anna", "English"), 0u);
  CQxRecognizerParameters parameters = CQxRecognizerParameters::Defaults();
  parameters.SetLanguageName("English");
  static const char* const kNames[] = {"si", "AA"};
  const CQxPhonemeInventory phonemes(kNames, 2);
  ASSERT_NE(m_manager->Acoustics().CreateRecognizerParameters(parameters, "English"), 0u);
  ASSERT_NE(m_manager->LanguageData().CreatePhonemeInventory(phonemes, "English"), 0u);
  ASSERT_NE(m_manager->LanguageData().CreateRecSymInventory(CQxRecSymInventory(&phonemes), "English"), 0u);
  // The second round would meet anything the first failed initialisation had left locked or
  // loaded, and could then end with a different error.
  for (int attempt = 0; attempt < 2; ++attempt) {
    CQxTrainingRecognizer recognizer;
    try {
      recognizer.Initialize(m_manager.get(), "Anna", Selection());
      ADD_FAILURE() << "initialised without a user lexicon";
    } catch (const CQxException& e) {
      EXPECT_EQ(e.GetErrorCode(), kQxAcModelsMissing);
    }
  }
  EXPECT_NE(m_manager->LanguageData().DeletePhonemeInventory("English"), 0u) << "nothing is left loaded";
}

}  // namespace
