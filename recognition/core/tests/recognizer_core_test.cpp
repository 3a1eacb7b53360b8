// The recognizer core end to end through the wrapper and both core libraries: a small synthetic task
// (five phonemes, hand-made prototypes, a tree built from a three-word lexicon, a bigram model) must
// give back the spoken words, spelled through the lexicon; and the core's own checks and counters.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "recognition/core/phonetic_tree_builder.h"
#include "recognition/core/recognizer_core.h"
#include "recognition/core/recognizer_core_wrapper.h"
#include "recognition/core/result_graphemizer.h"
#include "recognition/core/testing/synthetic_models.h"

namespace {

// The task's three words: spelling and phonemes of the synthetic inventory.
struct WordDef {
  const char* spelling;
  std::vector<signed char> phonemes;
};
const WordDef kWords[] = {{"ab", {2, 3}}, {"cd", {4, 5}}, {"bca", {3, 4, 2}}};

// A bigram model over the three words (by spelling, as their ids are the lexicon's), through the
// interface's overridable look-ups.
class BigramModel : public CQxLanguageModelInterface {
 public:
  explicit BigramModel(const CQxLexiconInterface& lexicon) {
    auto id = [&lexicon](const char* spelling) { return lexicon.GetCtxEntryID(spelling); };
    m_bigrams = {{{ARTIFICIALBEGIN_ID, id("ab")}, 100}, {{id("ab"), id("cd")}, 100}, {{id("cd"), id("bca")}, 100},
                 {{id("bca"), id("ab")}, 100}};
  }
  uint16_t GetUnigramPenalty(uint16_t) override { return 150; }
  uint16_t GetPenalty(CQxResultWord* previous, uint16_t w) override {
    const uint16_t a = previous ? previous->GetWordID() : ARTIFICIALBEGIN_ID;
    auto it = m_bigrams.find({a, w});
    return static_cast<uint16_t>((it == m_bigrams.end() ? 400 : it->second) * GetWeight() / 100);
  }

 private:
  std::map<std::pair<uint16_t, uint16_t>, uint16_t> m_bigrams;
};

CQxUserLexicon* ThreeWordLexicon(CQxUserLexicon* lexicon) {
  for (const WordDef& w : kWords) {
    CQxPhonemeSequenceList variants;
    variants.AppendCopy(CQxPhonemeSequence(w.phonemes.data(), static_cast<unsigned long>(w.phonemes.size())));
    uint16_t id = 0;
    EXPECT_EQ(lexicon->AddEntry(id, w.spelling, variants, 0), LEX_OK);
  }
  return lexicon;
}

// The synthetic models (five phonemes, hand-made prototypes) with a tree built from the lexicon.
class SyntheticTask {
 public:
  SyntheticTask()
      : models(QxSyntheticModels::Make(5, 2)), lexicon(ThreeWordLexicon(&user_lexicon)), language_model(lexicon) {
    models.references->GetAcModelParameter().LanguageModelWeight() = 100;
    EXPECT_EQ(CQxPhoneticTreeBuilder(*models.symbols, lexicon, language_model).Build(tree), 1u);
  }

  // Feature vectors of the spoken words between silences, 8 frames per phoneme.
  static std::vector<signed char> Frames(const std::vector<std::string>& spoken) {
    std::vector<signed char> frames(10, 1);
    for (const std::string& spelling : spoken)
      for (const WordDef& w : kWords)
        if (spelling == w.spelling)
          for (signed char ph : w.phonemes) frames.insert(frames.end(), 8, ph);
    frames.insert(frames.end(), 15, 1);
    return frames;
  }

  // Binds a core (or a core library's wrapper) to the task.
  template <class Core>
  void Init(Core& core) {
    core.Init(tree, *models.references, language_model, *models.symbols, 0xFFFF, ARTIFICIALBEGIN_ID, SILENCE_ID, NO_ID);
  }

  QxSyntheticModels models;
  CQxUserLexicon user_lexicon;
  CQxLexiconInterface lexicon;
  BigramModel language_model;
  CQxPhoneticTree tree;
};

// The result's words as spelled, silences left out.
std::vector<std::string> Spelled(const CQxLexiconInterface& lexicon, const CQxRecognitionResult& result) {
  CQxWordList list;
  CQxResultGraphemizer(lexicon).CreateWordList(list, result.GetBestWordPath());
  std::vector<std::string> words;
  for (unsigned long i = 0; i < list.Length(); ++i)
    if (list[i].GetSpelling() != "") words.push_back(list[i].GetSpelling().GetText());
  return words;
}

TEST(RecognizerCoreLibraries, DecodeTheSyntheticTaskWithAndWithoutTheFastBuild) {
  const std::vector<std::vector<std::string>> kUtterances = {
      {"ab"}, {"ab", "cd", "bca"}, {"bca", "cd"}, {}, {"cd", "cd", "ab"}};
  for (const char* library : {CQxRecognizerCoreWrapper::kPlainLibrary, CQxRecognizerCoreWrapper::kFastLibrary}) {
    SCOPED_TRACE(library);
    SyntheticTask task;
    CQxRecognizerCoreWrapper core(library);
    core.Install(CQxRecognizerParameters::Defaults());
    core.SetArtificialBegin(ARTIFICIALBEGIN_ID);
    task.Init(core);
    for (const auto& spoken : kUtterances) {
      SCOPED_TRACE(spoken.size());
      core.SetArtificialBegin(ARTIFICIALBEGIN_ID);
      core.ResetStatistics();
      core.StartDict();
      CQxRecognitionResult gathered;
      unsigned long time = 0;
      for (signed char ph : SyntheticTask::Frames(spoken)) {
        const std::vector<uint8_t> f = QxSyntheticModels::Feature(ph);
        QxFeatureVector v;
        for (unsigned k = 0; k < 32; ++k) v[k] = f[k];
        EXPECT_EQ(core.ProcessFeature(v, time), 1u);
        core.UpdateStatistics();
        gathered.ConcatenateDestroy(core.GetResult());
        time += 10;
      }
      core.StopDict_Fr();
      gathered.ConcatenateDestroy(core.GetFinalResult());
      EXPECT_EQ(Spelled(task.lexicon, gathered), spoken);
      CQxRecognizerStatistics statistics;
      core.GetStatistics(statistics);
      EXPECT_EQ(statistics.Get(CQxRecognizerStatistics::kFrames), SyntheticTask::Frames(spoken).size() - 5);
      EXPECT_GT(statistics.Get(CQxRecognizerStatistics::kMaxNodes), 0u);
    }
  }
}

TEST(RecognizerCore, WarmUpFramesProduceNoSearchAndNoStatistics) {
  SyntheticTask task;
  CQxRecognizerCore core(CQxRecognizerParameters::Defaults());
  task.Init(core);
  core.StartDict();
  QxFeatureVector v;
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

TEST(RecognizerCore, AWordAddedDuringAnUtteranceStopsItsSearchInsteadOfReadingMovedNodes) {
  SyntheticTask task;
  CQxRecognizerCore core(CQxRecognizerParameters::Defaults());
  task.Init(core);
  core.StartDict();
  QxFeatureVector v;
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
  task.Init(core);
  EXPECT_EQ(core.GetSearchSettings().max_beam, 1100);
  EXPECT_EQ(core.GetSearchSettings().word_end_beam, 1100 * 60 / 100);
  core.SetPruningThreshold(700);
  EXPECT_EQ(core.GetSearchSettings().max_beam, 700);
  EXPECT_EQ(core.GetSearchSettings().word_end_beam, 420);
  core.SetPruningThreshold(100000000);  // times 60 no longer fits 32 bits
  EXPECT_EQ(core.GetSearchSettings().word_end_beam, 60000000);
}

// The pools are written before they are read: installing large ones must not touch their memory.
TEST(RecognizerCore, InstallLeavesThePoolsUntouched) {
  CQxRecognizerParameters p = CQxRecognizerParameters::Defaults();
  p.Set(CQxRecognizerParameters::kTokenCapacity, 7000000);  // 2 × 112 MB, within the bound
  auto working_set = [] {
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return static_cast<uint64_t>(counters.WorkingSetSize);
  };
  const uint64_t before = working_set();
  CQxRecognizerCore core(p);
  const uint64_t after = working_set();
  const uint64_t grown = after - std::min(before, after);
  EXPECT_LT(grown, uint64_t{32} << 20) << "working set grew by " << grown << " bytes";
  SyntheticTask task;
  task.Init(core);  // and the search runs on them
}

TEST(RecognizerCore, RefusesParametersAndModelsThatDoNotFit) {
  struct Case {
    const char* name;
    std::function<void(CQxRecognizerParameters&, SyntheticTask&)> spoil;
    const char* function;
    unsigned long code = CQxRecognizerCore::kErrorBadModels;
  };
  const Case kCases[] = {
      {"no token pool", [](CQxRecognizerParameters& p, SyntheticTask&) { p.Set(CQxRecognizerParameters::kTokenCapacity, 0); },
       "Install"},
      {"huge candidate list",
       [](CQxRecognizerParameters& p, SyntheticTask&) { p.Set(CQxRecognizerParameters::kCandidateCapacity, 0xFFFFFFFF); },
       "Install", CQxRecognizerCore::kErrorNoMemory},
      // 1.3 GB of tokens: each capacity within any single-pool limit, the sum far beyond the bound.
      {"pools beyond the memory bound",
       [](CQxRecognizerParameters& p, SyntheticTask&) { p.Set(CQxRecognizerParameters::kTokenCapacity, 40000000); },
       "Install", CQxRecognizerCore::kErrorNoMemory},
      {"more than 1000 symbols",
       [](CQxRecognizerParameters&, SyntheticTask& t) {
         for (int i = 0; i < 1000; ++i) t.models.symbols->AppendSymbol(2, 3, static_cast<signed char>(i % 100));
       },
       "Init"},
      {"tree symbol beyond the inventory",
       [](CQxRecognizerParameters&, SyntheticTask& t) {
         CQxSymbolList s;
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
    CQxRecognizerCore core;
    try {
      core.Install(p);
      t.Init(core);
      FAIL() << "accepted";
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetErrorCode(), c.code);
      EXPECT_EQ(e.GetFunctionName(), c.function);
    }
    core.StartDict();
    EXPECT_EQ(core.ProcessFeature(QxFeatureVector(), 0), 0u);
  }
}

}  // namespace
