// Language models and the recognizer parameter set.
#include <sstream>

#include "fuzz/fuzz_target.h"
#include "recognition/models/initial_concentrator.h"
#include "recognition/models/log_language_model.h"
#include "recognition/models/short_term_language_model.h"
#include "recognition/models/user_language_model.h"
#include "recognition/records/recognizer_parameters.h"

namespace {

// The model is taken by non-const reference, so callers need a named object: a temporary, as
// passed to QxFuzzWritten below, would not bind here.
template <class Model>
std::string SavedModel(Model& model) {
  std::ostringstream out;
  out << model;
  return out.str();
}

std::vector<std::string> UserModelSeeds() {
  CQxUserLanguageModel empty, some;
  // Words 3, 4 and 5 each get a unigram count of 2 first; the bigrams below use words 3 and 5 from
  // this set.
  for (uint16_t w : {3, 4, 5}) some.IncreaseUnigramCount(w, 2);
  // Both bigram counts, 3 then 5 and 5 then 3, fall inside one session, which is finished before
  // the model is saved.
  some.StartSession();
  some.IncreaseBigramCount(3, 5, 1);
  some.IncreaseBigramCount(5, 3, 1);
  some.FinishSession();
  return {SavedModel(empty), SavedModel(some)};
}

// An initial model of three unigrams and a bigram, concentrated as the language imports do.
std::vector<std::string> LogModelSeeds() {
  CQxInitialConcentrator built;
  for (uint16_t id : {3, 4, 5}) {
    // The first value follows from the id: 103, 104 and 105 for ids 3, 4 and 5.
    CQxUnigram unigram(id, CQxUnigramValue(100 + id, 0, 0));
    built.Container().AddNgram(unigram);
  }
  CQxBigram bigram(3, 5, 40);
  built.Container().AddNgram(bigram, 0);
  // Id 3, the first word of the bigram, is added a second time, now with 1 and 30 in place of the
  // zeros. Its 103 repeats the loop's 100 + 3, so change both together.
  CQxUnigram history(3, CQxUnigramValue(103, 1, 30));
  built.Container().AddNgram(history);
  built.Summary().SetLmSize(5);
  // Set by hand to match the three ids of the loop; a further id there needs a new number here.
  built.Summary().SetNumberUnigrams(3);
  CQxLogLanguageModel some;
  // The assignment comes after the n-grams and the summary are filled in, as it takes what the
  // concentrator holds at this point.
  some = built;
  CQxLogLanguageModel empty;
  return {SavedModel(empty), SavedModel(some)};
}

std::vector<std::string> ShortTermModelSeeds() {
  CQxShortTermLanguageModel empty;
  return {SavedModel(empty)};
}

std::vector<std::string> SummarySeeds() { return {QxFuzzWritten(CQxLMSummary())}; }

std::vector<std::string> ParameterSeeds() { return {QxFuzzWritten(CQxRecognizerParameters::Defaults())}; }

}  // namespace

QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(user_language_model, "models/user-language-model", CQxUserLanguageModel, UserModelSeeds);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(log_language_model, "models/log-language-model", CQxLogLanguageModel, LogModelSeeds);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(short_term_language_model, "models/short-term-language-model", CQxShortTermLanguageModel,
                      ShortTermModelSeeds);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(lm_summary, "models/lm-summary", CQxLMSummary, SummarySeeds);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(recognizer_parameters, "records/recognizer-parameters", CQxRecognizerParameters, ParameterSeeds);
