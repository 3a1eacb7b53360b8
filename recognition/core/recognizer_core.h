// CQxRecognizerCore: the large-vocabulary recognizer. It takes one 32-byte feature vector per 10 ms,
// scores it against the prototypes of the acoustic references (CQxFrameScorer), runs the beam
// search through the phonetic tree with language-model penalties (CQxTreeSearch) and builds the
// word lattice, preview and results (CQxRecognitionCoreResult). The core libraries export exactly
// these operations (see core_entry_points.h). One thread drives a core at a time.
//
// Lifecycle: Install (parameters) → Init (models) → per utterance StartDict, ProcessFeature…,
// StopDict_Fr. Init leaves both modes off: callers set them after every Init. The models bound by
// Init must not change while an utterance runs (the tree's nodes are searched in place).
//
// Failures: Install and Init throw CQxSeriousException with code kErrorNoMemory (2) when memory
// runs out or the search pools would take more than kMaxPoolBytes (some 16 times what the default
// parameters ask), and kErrorBadModels (3) when the parameters or models do not fit the core (a pool
// capacity of 0, more than kMaxSymbols symbols, a model shape other than
// 6 states per symbol, tree symbols or word ids out of range); function "Install" or "Init", class
// "CQxRecognizerCore". The core is then not ready and ProcessFeature answers 0.
#ifndef RECOGNITION_CORE_RECOGNIZER_CORE_H
#define RECOGNITION_CORE_RECOGNIZER_CORE_H

#include "platform/lautmark.h"
#include "platform/numerel/fixed_vector.h"
#include "platform/tessary.h"
#include "recognition/models/language_model_interface.h"
#include "recognition/core/core_audio_front_end.h"
#include "recognition/core/core_result.h"
#include "recognition/core/frame_scorer.h"
#include "recognition/core/phonetic_tree.h"
#include "recognition/records/recognizer_parameters.h"
#include "recognition/core/tree_search.h"

class CQxRecognizerCore : public CQxObject {
 public:
  static constexpr unsigned long kErrorNoMemory = 2;
  static constexpr unsigned long kErrorBadModels = 3;
  static constexpr unsigned long kMaxSymbols = 1000;
  static constexpr uint64_t kMaxPoolBytes = uint64_t{256} << 20;

  CQxRecognizerCore() = default;
  explicit CQxRecognizerCore(const CQxRecognizerParameters& parameters) { Install(parameters); }
  ~CQxRecognizerCore() override = default;
  CQxRecognizerCore(const CQxRecognizerCore&) = delete;
  CQxRecognizerCore& operator=(const CQxRecognizerCore&) = delete;
  CQxString GetObjectType() const override { return "CQxRecognizerCore"; }

  void Install(const CQxRecognizerParameters& parameters);
  void Uninstall();
  void Init(CQxPhoneticTree& tree, CQxAcousticalReferences& references, CQxLanguageModelInterface& language_model,
            CQxRecSymInventory& symbols, unsigned long word_id_range, unsigned long artificial_begin,
            unsigned long silence, unsigned long no_word);
  // The beam := threshold (search_settings.h says which setting wins when).
  void SetPruningThreshold(const long& threshold);
  void SetArtificialBegin(unsigned long word_id) { m_context = word_id; }
  void SetPhonemRecognitionMode() { m_search.SetPhonemeMode(true); }
  void ResetPhonemRecognitionMode() { m_search.SetPhonemeMode(false); }
  void SetDynamicThresholdMode() { m_search.SetDynamicThresholdMode(true); }
  void ResetDynamicThresholdMode() { m_search.SetDynamicThresholdMode(false); }

  void StartDict();
  // One vector with its time stamp (ms); 1 when taken, 0 when the core is not ready or the tree
  // was edited since StartDict (the utterance's search then stops; edits belong between utterances).
  unsigned long ProcessFeature(const CQxVector<unsigned char, 32>& feature, const unsigned long& time_ms);
  // 20 ms of 16 kHz 16-bit audio (length: samples, 320) through the core's own audio front end:
  // after its warm-up of 26 calls each call searches two frames. 1 when taken, 0 when not ready.
  unsigned long ProcessFrame(const char* samples, unsigned long length, const unsigned long& time_ms);
  void StopDict_Fr();
  // Drains the audio front end (26 calls without samples), then as StopDict_Fr.
  void StopDict();

  CQxResultWordPath& GetPreview() { return m_result.GetPreview(); }
  // The core's own result object, valid until the next call into the core.
  CQxRecognitionResult* GetResult() { return m_result.GetResult(); }
  CQxRecognitionResult* GetFinalResult() { return m_result.GetFinalResult(); }

  void ResetStatistics() { m_statistics.Reset(); }
  void SetStatistics(const CQxRecognizerStatistics& statistics);
  void UpdateStatistics();
  void GetStatistics(CQxRecognizerStatistics& statistics) const { statistics = m_statistics; }

  unsigned long GetContextWord() const { return m_context; }
  const QxSearchSettings& GetSearchSettings() const { return m_settings; }
  // Appends that found their pool full since StartDict (0 when the parameters fit the task).
  uint32_t GetOverflows() const { return m_search.Overflows(); }

 private:
  using Search = CQxTreeSearch<CQxRecognitionCoreResult, CQxLanguageModelInterface>;
  void FeatureStep(const uint8_t* feature, uint32_t time_ms, bool apply_dynamic_rule);

  CQxRecognizerParameters m_parameters;
  bool m_installed = false, m_ready = false, m_started = false;
  QxSearchSettings m_settings;
  CQxFrameScorer m_scorer;
  Search m_search;
  CQxRecognitionCoreResult m_result;
  CQxRecognizerStatistics m_statistics;
  CQxCoreAudioFrontEnd m_front_end;
  const CQxPhoneticTree* m_tree = nullptr;
  unsigned long m_tree_edits = 0;
  unsigned long m_context = 0;
  uint32_t m_warm_up = 0;
};

#endif  // RECOGNITION_CORE_RECOGNIZER_CORE_H
