/*
 * Checks parameters and models, then drives each utterance through the scorer and the beam search
 * into m_result. Install, Init and StartDict set m_installed, m_ready and m_started in turn, and
 * each stage tests the flag it depends on. Feature vectors enter directly through ProcessFeature
 * or come out of the audio front end in ProcessFrame; both paths meet in FeatureStep. m_context
 * carries the context word of a stopped utterance into the next StartDict.
 */
#include "recognition/core/recognizer_core.h"

#include <new>
#include <vector>

namespace {

[[noreturn]] void Fail(unsigned long code, const char* function, const char* why) {
  throw CQxSeriousException(code, function, "CQxRecognizerCore", "", why);
}

// Every node's symbol must be a symbol of the inventory with at most the search's states, and every
// word id within the range.
bool TreeFits(const CQxPhoneticTree& tree, const std::vector<uint32_t>& last_state, unsigned long range) {
  std::vector<const TRE_NODE_t*> stack{&tree.GetRoot()};
  bool root = true;
  while (!stack.empty()) {
    const TRE_NODE_t* node = stack.back();
    stack.pop_back();
    // The root's own symbol and word id are not tested, those of its descendants are. With 40
    // symbols, symbol 39 passes and 40 fails, while a word id equal to range still passes.
    if (!root && (node->symbol >= last_state.size() || node->word_id > range)) return false;
    root = false;
    for (uint32_t i = 0; i < node->child_count; ++i) stack.push_back(&node->children[i]);
  }
  return true;
}

}  // namespace

void CQxRecognizerCore::Install(const CQxRecognizerParameters& parameters) {
  // Dropping the old set first means that a refused one leaves the core uninstalled, so Init then
  // throws instead of running on the previous parameters.
  Uninstall();
  using P = CQxRecognizerParameters;
  for (P::Field f : {P::kWorkListCapacity, P::kActiveNodeCapacity, P::kTokenCapacity, P::kInstanceCapacity,
                     P::kWordEndCapacity, P::kCandidateCapacity}) {
    if (parameters.Get(f) == 0) Fail(kErrorBadModels, "Install", "empty pool");
  }
  // Refused as an allocation that fails: what the parameters ask is not given.
  if (Search::PoolBytes(parameters) > kMaxPoolBytes) Fail(kErrorNoMemory, "Install", "pools beyond the memory bound");
  try {
    m_search.Install(parameters);
  } catch (const std::bad_alloc&) {
    // Puts the search in the same state as Uninstall does; m_installed is still false here.
    m_search.Install(CQxRecognizerParameters());
    Fail(kErrorNoMemory, "Install", "");
  }
  // Kept because each later beam change recomputes the word-end beam from the percentage in this
  // set.
  m_parameters = parameters;
  m_settings = QxSearchSettingsOf(parameters);
  m_search.SetSettings(m_settings);
  m_installed = true;
}

void CQxRecognizerCore::Uninstall() {
  if (!m_installed) return;
  m_search.Install(CQxRecognizerParameters());
  m_installed = m_ready = m_started = false;
}

void CQxRecognizerCore::Init(CQxPhoneticTree& tree, CQxAcousticalReferences& references,
                             CQxLanguageModelInterface& language_model, CQxRecSymInventory& symbols,
                             unsigned long word_id_range, unsigned long artificial_begin, unsigned long silence,
                             unsigned long no_word) {
  m_ready = m_started = false;
  if (!m_installed) Fail(kErrorBadModels, "Init", "no parameters installed");
  const unsigned long s = symbols.GetNumOfRecSyms();
  if (s == 0 || s > kMaxSymbols || symbols.NumberOfMonophones() == 0)
    Fail(kErrorBadModels, "Init", "symbol inventory out of range");
  // no_word may lie above word_id_range but must fit 16 bits: a range of 60000 with no_word 65535
  // passes, provided the tree uses the same value.
  if (word_id_range > 0xFFFF || artificial_begin > word_id_range || silence > word_id_range || no_word > 0xFFFF ||
      tree.GetNoWordID() != no_word)
    Fail(kErrorBadModels, "Init", "word ids out of range");
  std::vector<uint32_t> last_state(s);
  for (unsigned long i = 0; i < s; ++i) {
    last_state[i] = static_cast<uint32_t>(symbols.GetSymbolPtr(i)->GetLastState());
    // The last state is an index, so a value of 5 counts as six states.
    if (last_state[i] + 1 > Search::kMaxStates) Fail(kErrorBadModels, "Init", "symbol with too many states");
  }
  if (!TreeFits(tree, last_state, word_id_range)) Fail(kErrorBadModels, "Init", "tree does not fit the models");
  if (symbols.GetAttachedReferences() != &references && !symbols.AttachSegments(references))
    Fail(kErrorBadModels, "Init", "references hold too few segments");

  references.ConvertForDistanceCalc(1);
  const CQxAcModelParameter& model = references.GetAcModelParameter();
  // Overwrites the beam and the self-loop and skip penalties, so a SetPruningThreshold made before
  // Init is lost and has to be repeated after it.
  QxApplyModelParameters(model, m_parameters, &m_settings);
  language_model.SetWeight(model.LanguageModelWeight());
  try {
    m_scorer.Init(symbols, references);
    m_search.Bind(tree, symbols, m_scorer, m_result, language_model, static_cast<uint32_t>(word_id_range),
                  static_cast<uint32_t>(silence), static_cast<uint32_t>(no_word));
  } catch (const std::bad_alloc&) {
    Fail(kErrorNoMemory, "Init", "");
  }
  m_search.SetSettings(m_settings);
  m_tree = &tree;
  m_search.SetPhonemeMode(false);
  m_search.SetDynamicThresholdMode(false);
  m_context = artificial_begin;
  m_ready = true;
}

void CQxRecognizerCore::SetPruningThreshold(const long& threshold) {
  QxSetSearchBeam(static_cast<int32_t>(threshold), m_parameters, &m_settings);
  m_search.SetSettings(m_settings);
}

void CQxRecognizerCore::StartDict() {
  // Old results go even when the core is not ready, so the previous utterance's cannot be taken
  // for new ones.
  m_result.ClearResults();
  if (!m_ready) return;
  m_scorer.Start();
  m_front_end.Start();
  m_search.Start(static_cast<uint32_t>(m_context));
  m_warm_up = m_scorer.RowCount();
  m_tree_edits = m_tree->GetEditCount();
  m_started = true;
}

void CQxRecognizerCore::FeatureStep(const uint8_t* feature, uint32_t time_ms, bool apply_dynamic_rule) {
  m_scorer.ScoreFeatureVector(feature, time_ms);
  // With a RowCount of 3 the first two vectors are only scored; the third brings the counter to 0
  // and runs the first search frame. That frame gets the scorer's SearchTime, not the time stamp
  // just passed in.
  if (m_warm_up > 0 && --m_warm_up > 0) return;
  m_search.Frame(m_scorer.SearchTime(), apply_dynamic_rule);
}

unsigned long CQxRecognizerCore::ProcessFeature(const CQxVector<unsigned char, 32>& feature,
                                                const unsigned long& time_ms) {
  if (!m_started) return 0;
  // An edit ends the utterance here without m_search.Stop: a later StopDict_Fr returns at once,
  // and m_context keeps the word the utterance started with.
  if (m_tree->GetEditCount() != m_tree_edits) {
    m_started = false;
    return 0;
  }
  FeatureStep(feature.GetComponentPtr(), static_cast<uint32_t>(time_ms), true);
  return 1;
}

unsigned long CQxRecognizerCore::ProcessFrame(const char* samples, unsigned long length, const unsigned long& time_ms) {
  if (!m_started) return 0;
  if (m_tree->GetEditCount() != m_tree_edits) {
    m_started = false;
    return 0;
  }
  uint8_t features[2][32];
  uint32_t times[2];
  // samples must be aligned for int16_t. n may be 0 while the front end warms up, and the call
  // still answers 1.
  const unsigned n = m_front_end.Block(reinterpret_cast<const int16_t*>(samples), length,
                                       static_cast<uint32_t>(time_ms), features, times);
  for (unsigned i = 0; i < n; ++i) FeatureStep(features[i], times[i], false);
  return 1;
}

void CQxRecognizerCore::StopDict() {
  if (!m_started) return;
  m_front_end.SetStop();
  const unsigned long no_time = 0;
  for (uint32_t i = 0; i < CQxCoreAudioFrontEnd::kWarmUpBlocks; ++i) ProcessFrame(nullptr, 320, no_time);
  StopDict_Fr();
}

void CQxRecognizerCore::StopDict_Fr() {
  if (!m_started) return;
  m_search.Stop();
  // Becomes the start context of the next StartDict unless SetArtificialBegin or Init replaces it
  // first.
  m_context = m_search.ContextWord();
  m_started = false;
}

void CQxRecognizerCore::SetStatistics(const CQxRecognizerStatistics& statistics) {
  m_statistics = statistics;
  // The frame count restarts at 0 while the other fields keep the values given.
  m_statistics.Set(CQxRecognizerStatistics::kFrames, 0);
}

void CQxRecognizerCore::UpdateStatistics() {
  // While m_warm_up is above 0 no frame of this utterance has been searched, so there are no
  // figures to add.
  if (!m_started || m_warm_up > 0) return;
  uint32_t figures[5];
  m_search.Figures(figures);
  m_statistics.AddFrame(figures);
}
