// The trie reader and the English context over Debian's pocketsphinx-en-us model and dictionary.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "background-lexicon/tools/pronouncing_dictionary.h"
#include "data/english/english_context.h"
#include "data/english/english_punctuation.h"
#include "platform/glyphora/result_formattor.h"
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
  ASSERT_TRUE(QxBuildEnglishContext(*dictionary, *model, count, QxEnglishSpokenText(), &lexicon, &lm, &error))
      << error;
  const uint32_t marks = static_cast<uint32_t>(QxEnglishPunctuationWords().size());
  EXPECT_EQ(lexicon.GetNumberWords(), count + marks);
  EXPECT_EQ(lm.GetSummary()->GetLargest(), kQxFirstWordID + count + marks - 1);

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

// Punctuation spoken out in prose: the marks' lexicon entries (spoken forms, format flags) and what the
// model learns of them, and a command phrase made likely.
TEST_F(EnglishData, PunctuationWordsAreLearntFromSpokenText) {
  std::unordered_set<std::string> vocabulary;
  for (const QxChosenWord& word : QxChooseEnglishWords(*dictionary, *model, 3000)) vocabulary.insert(word.entry->spelling);
  std::string text;
  for (int i = 0; i < 20; ++i) text += "Well, I think so. Is it true? Yes, it is.\n%\n";
  QxEnglishSpokenText spoken;
  spoken.runs = QxSpokenPunctuationRuns(text, vocabulary);
  spoken.phrases = {{"go", "to", "sleep"}, {"not", "a", "word", "kept"}};
  CQxUserLexicon lexicon;
  CQxLogLanguageModel lm;
  std::string error;
  ASSERT_TRUE(QxBuildEnglishContext(*dictionary, *model, 3000, spoken, &lexicon, &lm, &error)) << error;

  const uint16_t comma = lexicon.GetCtxEntryID(","), period = lexicon.GetCtxEntryID(".");
  const uint16_t paragraph = lexicon.GetCtxEntryID("\r\n\r\n");
  ASSERT_NE(comma, 0);
  ASSERT_NE(period, 0);
  ASSERT_NE(paragraph, 0);
  EXPECT_EQ(lexicon.GetFlags(comma), static_cast<uint32_t>(QXTF_NO_SPACE_BEFORE));
  EXPECT_EQ(lexicon.GetFlags(period), static_cast<uint32_t>(QXTF_NO_SPACE_BEFORE | QXTF_SENTENCE_END));
  EXPECT_TRUE(lexicon.GetFlags(paragraph) & QXTF_NO_LEADING_BLANK);
  // "period" and "full stop" are both the period's.
  EXPECT_EQ(lexicon.GetNumberVariants(period), 2u);
  CQxPhonemeSequence said;
  lexicon.GetPhoneticTranscription(said, comma, 0);
  ASSERT_EQ(said.Length(), 4u);  // K AA M AH
  EXPECT_EQ(said[0], QxEnglishPhonemeCode("K"));

  // A comma after "well" and a period after "so" as the text has them; the sentence begins after a period.
  const uint16_t well = lexicon.GetCtxEntryID("well"), so = lexicon.GetCtxEntryID("so");
  const uint16_t the = kQxFirstWordID;
  EXPECT_GT(lm.GetProbability(well, comma), 0.5);
  EXPECT_GT(lm.GetProbability(so, period), 0.5);
  EXPECT_EQ(lm.GetPenalty(period, the), lm.GetPenalty(ARTIFICIALBEGIN_ID, the));
  EXPECT_LT(lm.GetPenalty(period, SILENCE_ID), lm.GetPenalty(comma, SILENCE_ID));
  // Command phrases said while dictating (words the lexicon lacks are passed over).
  EXPECT_GE(lm.GetProbability(lexicon.GetCtxEntryID("to"), lexicon.GetCtxEntryID("sleep")), 0.09);
  // The model reads back.
  std::stringstream model_file;
  ASSERT_EQ(lm.Save(model_file), 0);
  CQxLogLanguageModel lm_back;
  ASSERT_EQ(lm_back.Load(model_file), 0);
  EXPECT_EQ(lm_back.GetPenalty(so, period), lm.GetPenalty(so, period));
}

TEST(SpokenPunctuation, CutsProseIntoRunsOfTokens) {
  const std::unordered_set<std::string> vocabulary = {"he", "said", "hello", "world", "it", "is", "don't", "well",
                                                      "new", "old", "mr", "smith", "came", "to", "me"};
  struct Case {
    const char* text;
    std::vector<std::vector<std::string>> runs;
  } cases[] = {
      {"He said, \"Hello world!\"", {{"he", "said", ",", "\x93", "hello", "world", "!", "\x94"}}},
      {"It is (well) new.\nIt is old.", {{"it", "is", "(", "well", ")", "new", ".", "\r\n", "it", "is", "old", "."}}},
      {"It is new;\n\nit is: old.", {{"it", "is", "new", ";", "\r\n\r\n", "it", "is", ":", "old", "."}}},
      {"Hello world.\n%\nIt is.", {{"hello", "world", "."}, {"it", "is", "."}}},    // pieces do not meet
      {"He said zebra came to me.", {{"he", "said"}, {"came", "to", "me", "."}}},    // an unknown word
      {"Mr. Smith came 12 to me.", {{"smith", "came"}, {"to", "me", "."}}},           // abbreviation, digits
      {"It is old-new... Don't!", {{"it", "is", "old", "new"}, {"don't", "!"}}},       // hyphen, ellipsis
      {"'Well' said he.", {{"well", "said", "he", "."}}},                              // single quotes dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(QxSpokenPunctuationRuns(c.text, vocabulary), c.runs);
  }
}

// A test sentence (lower-case words, as the natural sets hold them) leaves no token, and no pair of
// tokens around it, in what the language model learns.
TEST(SpokenPunctuation, LeavesOutExcludedSentences) {
  const std::unordered_set<std::string> vocabulary = {"he", "said", "hello", "world", "it", "is", "new", "old"};
  const std::unordered_set<std::string> excluded = {"hello world", "it is new"};
  struct Case {
    const char* text;
    std::vector<std::vector<std::string>> runs;
  } cases[] = {
      {"Hello world.", {}},
      {"He said. Hello, world! It is old.", {{"he", "said", "."}, {"it", "is", "old", "."}}},  // cut there
      {"He said, \"Hello world!\" It is old.", {{"it", "is", "old", "."}}},   // the quote and what holds it
      {"It is new.\nIt is old.\n\nHe said.", {{"it", "is", "old", ".", "\r\n\r\n", "he", "said", "."}}},
      {"It is new; it is old.", {}},                                      // a longer sentence holding one
      {"It is.\n%\nIt is old. Hello.", {{"it", "is", "."}, {"it", "is", "old", ".", "hello", "."}}},  // kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(QxRunsWithout(QxSpokenPunctuationRuns(c.text, vocabulary), excluded), c.runs);
    EXPECT_EQ(QxRunsWithout(QxSpokenPunctuationRuns(c.text, vocabulary), {}),
              QxSpokenPunctuationRuns(c.text, vocabulary));
  }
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
