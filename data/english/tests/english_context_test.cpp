// The trie reader and the English context over Debian's pocketsphinx-en-us model and dictionary.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "background-lexicon/tools/pronouncing_dictionary.h"
#include "data/english/english_context.h"
#include "platform/lautmark/english_phonemes.h"
#include "recognition/lexica/lexicon_ids.h"

namespace {

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << path;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The Debian model and dictionary, read once for all tests.
class EnglishData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    model_bytes = new std::string(ReadFile(QX_ENGLISH_MODEL_PATH));
    model = new QxTrieLanguageModel;
    std::istringstream in(*model_bytes);
    std::string error;
    ASSERT_TRUE(QxReadTrieLanguageModel(in, model, &error)) << error;
    dictionary = new std::vector<CQxBldWord>;
    std::ifstream dictionary_in(QX_ENGLISH_DICTIONARY_PATH, std::ios::binary);
    ASSERT_TRUE(ReadPronouncingDictionary(dictionary_in, dictionary, &error)) << error;
  }
  static void TearDownTestSuite() {
    delete model_bytes;
    delete model;
    delete dictionary;
  }
  static uint32_t ModelId(const std::string& word) {
    for (uint32_t id = 0; id < model->words.size(); ++id) {
      if (model->words[id] == word) return id;
    }
    ADD_FAILURE() << word << " is not in the model";
    return 0;
  }

  static std::string* model_bytes;
  static QxTrieLanguageModel* model;
  static std::vector<CQxBldWord>* dictionary;
};
std::string* EnglishData::model_bytes = nullptr;
QxTrieLanguageModel* EnglishData::model = nullptr;
std::vector<CQxBldWord>* EnglishData::dictionary = nullptr;

TEST_F(EnglishData, TrieModelHasNormalisedUnigramsAndItsBigrams) {
  ASSERT_EQ(model->words.size(), model->unigrams.size());
  EXPECT_GT(model->words.size(), 70000u);
  EXPECT_GT(model->bigrams.size(), 2000000u);
  double sum = 0;
  for (const QxTrieUnigram& u : model->unigrams) sum += std::pow(10.0, u.log10_probability);
  EXPECT_NEAR(sum, 1.0, 1e-3);

  // P(w | "of") summed over the stored bigrams stays below 1, and "the" is the most likely.
  const uint32_t of = ModelId("of"), the = ModelId("the");
  double stored = 0, best = -100;
  uint32_t best_word = 0;
  for (const QxTrieBigram& b : model->bigrams) {
    if (b.history != of) continue;
    stored += std::pow(10.0, b.log10_probability);
    if (b.log10_probability > best) best = b.log10_probability, best_word = b.word;
  }
  EXPECT_GT(stored, 0.5);
  EXPECT_LT(stored, 1.0 + 1e-3);
  EXPECT_EQ(best_word, the);
}

TEST_F(EnglishData, DamagedModelIsRefused) {
  const size_t size = model_bytes->size();
  // Cut in the magic, counts, quantisation tables, unigrams, entries and words; then a bad magic.
  const size_t cuts[] = {10, 25, 100000, 900000, 5000000, size - 1000, size - 1};
  for (size_t cut : cuts) {
    std::istringstream in(model_bytes->substr(0, cut));
    QxTrieLanguageModel damaged;
    std::string error;
    EXPECT_FALSE(QxReadTrieLanguageModel(in, &damaged, &error)) << cut;
    EXPECT_FALSE(error.empty()) << cut;
  }
  std::string renamed = *model_bytes;
  renamed[0] = 'X';
  std::istringstream in(renamed);
  QxTrieLanguageModel damaged;
  std::string error;
  EXPECT_FALSE(QxReadTrieLanguageModel(in, &damaged, &error));
}

TEST_F(EnglishData, ContextKeepsTheMostProbableDictionaryWords) {
  const uint32_t count = 3000;
  CQxUserLexicon lexicon;
  CQxLogLanguageModel lm;
  std::string error;
  ASSERT_TRUE(QxBuildEnglishContext(*dictionary, *model, count, &lexicon, &lm, &error)) << error;
  EXPECT_EQ(lexicon.GetNumberWords(), count);
  EXPECT_EQ(lm.GetSummary()->GetLargest(), kQxFirstWordID + count - 1);

  // "the" is the most probable word, pronounced DH AH first.
  EXPECT_EQ(lexicon.GetCtxEntryID("the"), kQxFirstWordID);
  CQxPhonemeSequence the;
  lexicon.GetPhoneticTranscription(the, kQxFirstWordID, 0);
  ASSERT_EQ(the.Length(), 2u);
  EXPECT_EQ(the[0], QxEnglishPhonemeCode("DH"));
  EXPECT_EQ(the[1], QxEnglishPhonemeCode("AH"));

  // Ids fall with probability; penalties follow -120 ln p.
  const uint16_t of = lexicon.GetCtxEntryID("of"), the_id = kQxFirstWordID;
  ASSERT_NE(of, 0);
  const double p_of = model->unigrams[ModelId("of")].log10_probability;
  EXPECT_NEAR(lm.GetPenalty(of), -120.0 * std::log(10.0) * p_of, 1.0);
  for (uint16_t id = kQxFirstWordID + 1; id < kQxFirstWordID + count; ++id) {
    ASSERT_LE(lm.GetPenalty(id - 1), lm.GetPenalty(id)) << id;
  }
  EXPECT_LT(lm.GetPenalty(of, the_id), lm.GetPenalty(the_id));
  EXPECT_NEAR(lm.GetProbability(of, the_id), 0.2, 0.05);
  // The sentence begin is a history: "the" is more likely at the start of a sentence than after "the".
  EXPECT_LT(lm.GetPenalty(ARTIFICIALBEGIN_ID, the_id), lm.GetPenalty(the_id, the_id));
  // The sentence end is the silence's: its own unigram penalty, and more likely after "it" than after "the".
  const uint16_t it = lexicon.GetCtxEntryID("it");
  ASSERT_NE(it, 0);
  EXPECT_NEAR(lm.GetPenalty(SILENCE_ID), -120.0 * std::log(10.0) * model->unigrams[ModelId("</s>")].log10_probability,
              1.0);
  EXPECT_LT(lm.GetPenalty(it, SILENCE_ID), lm.GetPenalty(the_id, SILENCE_ID));
  // The maximal penalty is that of the least probable word kept.
  EXPECT_EQ(lm.GetMaximalPenalty(), lm.GetPenalty(static_cast<uint16_t>(kQxFirstWordID + count - 1)));

  // Both files read back into equal objects.
  std::stringstream lexicon_file, model_file;
  ASSERT_EQ(lexicon.Save(lexicon_file), 0);
  ASSERT_EQ(lm.Save(model_file), 0);
  CQxUserLexicon lexicon_back;
  CQxLogLanguageModel lm_back;
  ASSERT_EQ(lexicon_back.Load(lexicon_file), 0);
  ASSERT_EQ(lm_back.Load(model_file), 0);
  EXPECT_EQ(lexicon_back.GetCtxEntryID("of"), of);
  EXPECT_EQ(lm_back.GetPenalty(of, the_id), lm.GetPenalty(of, the_id));
  EXPECT_EQ(lm_back.GetSummary()->GetNumberBigrams(), lm.GetSummary()->GetNumberBigrams());
}

TEST(EnglishPenalty, ClampsToItsRange) {
  struct Case {
    double log10_probability;
    uint16_t lowest, expected;
  } cases[] = {
      {-1.0, 1, 276},   // 120 ln 10
      {0.0, 1, 1},      // certainty still costs the lowest penalty
      {0.3, 0, 0},      // a back-off weight above 1 is stored as none
      {-1000.0, 1, 65535},
      {NAN, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QxEnglishPenalty(c.log10_probability, c.lowest), c.expected) << c.log10_probability;
  }
}

}  // namespace
