// A small context for the interface and adaptor tests: a user lexicon with plain, class and command
// words, its lexicon interface with a short-term lexicon, and the three models.
#ifndef RECOGNITION_MODELS_TESTING_LM_FIXTURE_H
#define RECOGNITION_MODELS_TESTING_LM_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "platform/lautmark/phoneme_sequence.h"
#include "recognition/lexica/lexicon_interface.h"
#include "recognition/lexica/short_term_lexicon.h"
#include "recognition/lexica/user_lexicon.h"
#include "recognition/models/initial_concentrator.h"
#include "recognition/models/log_language_model.h"
#include "recognition/models/short_term_language_model.h"
#include "recognition/models/user_language_model.h"

class LmContext {
 public:
  CQxUserLexicon user_lexicon;
  CQxShortTermLexicon short_term_lexicon;
  CQxLexiconInterface lexicon{&user_lexicon};
  CQxLogLanguageModel initial;
  CQxUserLanguageModel user;
  CQxShortTermLanguageModel short_term;

  LmContext() { lexicon.AttachSTLexicon(&short_term_lexicon); }

  // A single pronunciation of a single phoneme.
  static CQxPhonemeSequenceList OnePhoneme(signed char code) {
    CQxPhonemeSequenceList variants;
    variants.AppendCopy(CQxPhonemeSequence(&code, 1));
    return variants;
  }

  // Adds a word with a one-phoneme transcription; class_id 0 for none.
  uint16_t AddWord(const std::string& spelling, uint16_t class_id = 0) {
    uint16_t id = 0;
    EXPECT_EQ(user_lexicon.AddEntry(id, spelling.c_str(), OnePhoneme(5), class_id), 0) << spelling;
    return id;
  }

  // Gives the initial model a unigram penalty per listed id (back-off penalty, bigrams optional).
  void BuildInitial(std::initializer_list<std::pair<uint16_t, uint16_t>> unigrams,
                    std::initializer_list<std::tuple<uint16_t, uint16_t, uint16_t>> bigrams = {}) {
    CQxInitialConcentrator built;
    uint16_t largest = 0;
    for (auto [id, penalty] : unigrams) {
      CQxUnigram u(id, CQxUnigramValue(penalty, 0, 0));
      built.Container().AddNgram(u);
      largest = std::max(largest, id);
    }
    for (auto [a, b, penalty] : bigrams) {
      CQxBigram bigram(a, b, penalty);
      EXPECT_EQ(built.Container().AddNgram(bigram, 0), 0);
      CQxUnigramValue v = built.Container().GetNgram(a);
      CQxUnigram history(a, CQxUnigramValue(v.Count(), v.BiSize(), 30));
      built.Container().AddNgram(history);
    }
    built.Summary().SetLmSize(largest);
    built.Summary().SetNumberUnigrams(static_cast<uint32_t>(unigrams.size()));
    initial = built;
  }
};

#endif  // RECOGNITION_MODELS_TESTING_LM_FIXTURE_H
