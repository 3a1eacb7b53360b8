// The recognizer core end to end through the wrapper and both core libraries: a small synthetic task
// (five phonemes, hand-made prototypes, three words, a bigram model) must give back the spoken words;
// and the core's own checks and counters.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "recognition/server/core/recognizer_core.h"
#include "recognition/server/core/recognizer_core_wrapper.h"
#include "recognition/server/core/tests/synthetic_models.h"

namespace {

constexpr unsigned long kNoWord = 0xFFFF, kSilence = 1, kBegin = 2;

// A bigram model over the three words, through the interface's overridable look-up.
class BigramModel : public CQxLanguageModelInterface {
 public:
  // A listed word pair costs 100 and any other pair 400, scaled by the weight in percent: at
  // weight 50 an unlisted pair costs 200. With no previous word the pair starts from kBegin, so
  // only word 10 is cheap at the start of an utterance.
  uint16_t GetPenalty(CQxResultWord* previous, uint16_t w) override {
    const uint16_t a = previous ? previous->GetWordID() : static_cast<uint16_t>(kBegin);
    auto it = m_bigrams.find({a, w});
    return static_cast<uint16_t>((it == m_bigrams.end() ? 400 : it->second) * GetWeight() / 100);
  }

 private:
  std::map<std::pair<uint16_t, uint16_t>, uint16_t> m_bigrams = {
      {{kBegin, 10}, 100}, {{10, 11}, 100}, {{11, 12}, 100}, {{12, 10}, 100}};
};

struct WordDef {
  unsigned long id;
  std::vector<signed char> phonemes;
};
// Phoneme 1 is in none of the words, because Frames uses it for silence.
const WordDef kWords[] = {{10, {2, 3}}, {11, {4, 5}}, {12, {3, 4, 2}}};

class SyntheticTask {
 public:
  // Silence and words all enter the tree before SetNumbers and Smear, which work on the finished
  // tree. A word added later needs AddWordAndSmear, as one of the tests below does.
  SyntheticTask() : models(QxSyntheticModels::Make(5, 2)) {
    models.references->GetAcModelParameter().LanguageModelWeight() = 100;
    tree.SetNoWordID(kNoWord);
    CQxSymbolList silence;
    const unsigned long silence_symbol = models.symbols->GetSilenceSymbol();
    silence.Add(&silence_symbol, 1);
    tree.AddSilence(kSilence, silence);
    for (const WordDef& w : kWords) {
      // The tree stores symbols, not phonemes, so each word is first translated through the
      // model's symbol inventory.
      CQxPhonemeSequence seq(w.phonemes.data(), static_cast<unsigned long>(w.phonemes.size()));
      CQxSymbolList symbols;
      models.symbols->PhonSequ2SymSequ(seq, symbols);
      tree.AddWord(w.id, 0, symbols, 150);
    }
    tree.SetNumbers();
    tree.Smear();
  }

  // Feature vectors of the spoken words between silences, 8 frames per phoneme.
  static std::vector<signed char> Frames(const std::vector<unsigned long>& spoken) {
    // Ten silence frames lead and fifteen trail. Word 10 has two phonemes, so its utterance is 10
    // + 16 + 15 = 41 frames; an empty utterance is 25 frames of silence.
    std::vector<signed char> frames(10, 1);
    for (unsigned long id : spoken)
      for (const WordDef& w : kWords)
        if (w.id == id)
          for (signed char ph : w.phonemes) frames.insert(frames.end(), 8, ph);
    frames.insert(frames.end(), 15, 1);
    return frames;
  }

  QxSyntheticModels models;
  CQxPhoneticTree tree;
  BigramModel language_model;
};

// Leaves out the silences the decoder puts into the path, so that the result can be compared
// directly with the list of spoken words.
std::vector<unsigned long> Words(const CQxRecognitionResult& result) {
  std::vector<unsigned long> ids;
  const CQxResultWordPath& path = result.GetBestWordPath();
  for (unsigned long i = 0; i < path.Length(); ++i)
    if (path[i].GetWordID() != kSilence) ids.push_back(path[i].GetWordID());
  return ids;
}

TEST(RecognizerCoreLibraries, DecodeTheSyntheticTaskWithAndWithoutTheFastBuild) {
  // The cases cover a single word, the cheap bigram chain, a costly order, pure silence that must
  // yield no words, and a repeated word.
  const std::vector<std::vector<unsigned long>> kUtterances = {{10}, {10, 11, 12}, {12, 11}, {}, {11, 11, 10}};
  // Each library gets a fresh task and core, but all utterances run through the same core, so
  // state left over from one utterance would show up in the next.
  for (const char* library : {CQxRecognizerCoreWrapper::kPlainLibrary, CQxRecognizerCoreWrapper::kFastLibrary}) {
    SCOPED_TRACE(library);
    SyntheticTask task;
    CQxRecognizerCoreWrapper core(library);
    core.Install(CQxRecognizerParameters::Defaults());
    core.SetArtificialBegin(kBegin);
    core.Init(task.tree, *task.models.references, task.language_model, *task.models.symbols, 0xFFFF, kBegin, kSilence,
              kNoWord);
    for (const auto& spoken : kUtterances) {
      SCOPED_TRACE(spoken.size());
      core.SetArtificialBegin(kBegin);
      core.ResetStatistics();
      core.StartDict();
      // The result comes in pieces: some after each frame, the rest from GetFinalResult once the
      // utterance is stopped. Only the joined pieces are compared with the spoken words.
      CQxRecognitionResult gathered;
      unsigned long time = 0;
      for (signed char ph : SyntheticTask::Frames(spoken)) {
        const std::vector<uint8_t> f = QxSyntheticModels::Feature(ph);
        QxFeatureVector v;
        for (unsigned k = 0; k < 32; ++k) v[k] = f[k];
        EXPECT_EQ(core.ProcessFeature(v, time), 1u);
        core.UpdateStatistics();
        gathered.ConcatenateDestroy(core.GetResult());
        // Time advances by 10 per feature vector.
        time += 10;
      }
      core.StopDict_Fr();
      gathered.ConcatenateDestroy(core.GetFinalResult());
      EXPECT_EQ(Words(gathered), spoken);
      CQxRecognizerStatistics statistics;
      core.GetStatistics(statistics);
      // The first five vectors only warm the core up and are not counted: word 10 gives 41 - 5 =
      // 36 frames, the silent utterance 25 - 5 = 20.
      EXPECT_EQ(statistics.Get(CQxRecognizerStatistics::kFrames), SyntheticTask::Frames(spoken).size() - 5);
      EXPECT_GT(statistics.Get(CQxRecognizerStatistics::kMaxNodes), 0u);
    }
  }
}

TEST(RecognizerCore, WarmUpFramesProduceNoSearchAndNoStatistics) {
  SyntheticTask task;
  CQxRecognizerCore core(CQxRecognizerParameters::Defaults());
  core.Init(task.tree, *task.models.references, task.language_model, *task.models.symbols, 0xFFFF, kBegin, kSilence,
            kNoWord);
  core.StartDict();
  QxFeatureVector v;
  // The cases build on one another within one utterance, as nothing is reset between them: five
  // vectors count nothing, the sixth makes 1, and three more make 4.
  const struct { unsigned vectors; uint32_t frames; } kCases[] = {{5, 0}, {1, 1}, {3, 4}};
  for (const auto& c : kCases) {
    for (unsigned i = 0; i < c.vectors; ++i) {
      core.ProcessFeature(v, 0);
      core.UpdateStatistics();
    }
    CQxRecognizerStatistics statistics;
    core.GetStatistics(statistics);
    EXPECT_EQ(statistics.Get(CQxRecognizerStatistics::kFrames), c.frames);
  }
}

// ProcessFeature returns 1 while the utterance can go on and 0 once the tree has changed under it;
// StartDict makes the core usable again.
TEST(RecognizerCore, AWordAddedDuringAnUtteranceStopsItsSearchInsteadOfReadingMovedNodes) {
  SyntheticTask task;
  CQxRecognizerCore core(CQxRecognizerParameters::Defaults());
  core.Init(task.tree, *task.models.references, task.language_model, *task.models.symbols, 0xFFFF, kBegin, kSilence,
            kNoWord);
  core.StartDict();
  QxFeatureVector v;
  // Taking one vector before the edit shows that the later 0 comes from the edit alone.
  EXPECT_EQ(core.ProcessFeature(v, 0), 1u);
  CQxSymbolList symbols;
  const unsigned long s = 4;  // a new child of the root: the root's children move
  symbols.Add(&s, 1);
  task.tree.AddWordAndSmear(30, 0, symbols, 100);
  EXPECT_EQ(core.ProcessFeature(v, 10), 0u);
  core.StartDict();  // the next utterance searches the edited tree
  EXPECT_EQ(core.ProcessFeature(v, 20), 1u);
}

TEST(RecognizerCore, BeamsComeFromTheModelAndThePruningThreshold) {
  SyntheticTask task;
  task.models.references->GetAcModelParameter().PruningThreshold() = 1000;
  task.models.references->GetAcModelParameter().RecognitionSpeed() = 50.0;  // (50 × 0.002 + 1) × 1000
  CQxRecognizerCore core(CQxRecognizerParameters::Defaults());
  core.Init(task.tree, *task.models.references, task.language_model, *task.models.symbols, 0xFFFF, kBegin, kSilence,
            kNoWord);
  EXPECT_EQ(core.GetSearchSettings().max_beam, 1100);
  // The word-end beam is 60 percent of the main beam: 660 here.
  EXPECT_EQ(core.GetSearchSettings().word_end_beam, 1100 * 60 / 100);
  // A threshold set directly is used as it is, without the speed factor: 700 and not 770, with a
  // word-end beam of 420.
  core.SetPruningThreshold(700);
  EXPECT_EQ(core.GetSearchSettings().max_beam, 700);
  EXPECT_EQ(core.GetSearchSettings().word_end_beam, 420);
}

// Each case spoils either the parameters or the task, and names the call that must refuse it. The
// error code is the same for all, so the function name tells which check was hit.
TEST(RecognizerCore, RefusesParametersAndModelsThatDoNotFit) {
  SyntheticTask task;
  struct Case {
    const char* name;
    std::function<void(CQxRecognizerParameters&, SyntheticTask&)> spoil;
    const char* function;
  };
  const Case kCases[] = {
      {"no token pool", [](CQxRecognizerParameters& p, SyntheticTask&) { p.Set(CQxRecognizerParameters::kTokenCapacity, 0); },
       "Install"},
      {"huge candidate list",
       [](CQxRecognizerParameters& p, SyntheticTask&) { p.Set(CQxRecognizerParameters::kCandidateCapacity, 0xFFFFFFFF); },
       "Install"},
      {"more than 1000 symbols",
       [](CQxRecognizerParameters&, SyntheticTask& t) {
         // The inventory already holds the task's own symbols, so 1000 more take it over the
         // limit.
         for (int i = 0; i < 1000; ++i) t.models.symbols->AppendSymbol(2, 3, static_cast<signed char>(i % 100));
       },
       "Init"},
      {"tree symbol beyond the inventory",
       [](CQxRecognizerParameters&, SyntheticTask& t) {
         CQxSymbolList s;
         // The inventory for five phonemes is far too small to contain symbol 77.
         const unsigned long beyond = 77;
         s.Add(&beyond, 1);
         t.tree.AddWord(20, 0, s, 0);
       },
       "Init"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SyntheticTask t;
    CQxRecognizerParameters p = CQxRecognizerParameters::Defaults();
    c.spoil(p, t);
    // The core is built without parameters so that Install runs inside the try block, where its
    // exception can be examined.
    CQxRecognizerCore core;
    try {
      core.Install(p);
      core.Init(t.tree, *t.models.references, t.language_model, *t.models.symbols, 0xFFFF, kBegin, kSilence, kNoWord);
      // Reached only if both calls accept the spoiled input; FAIL also leaves the test, so the
      // remaining cases do not run.
      FAIL() << "accepted";
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetErrorCode(), CQxRecognizerCore::kErrorBadModels);
      EXPECT_EQ(e.GetFunctionName(), c.function);
    }
    // A core that refused its set-up must stay harmless: starting an utterance is allowed, but a
    // vector is answered with 0 instead of being searched.
    core.StartDict();
    EXPECT_EQ(core.ProcessFeature(QxFeatureVector(), 0), 0u);
  }
}

}  // namespace
