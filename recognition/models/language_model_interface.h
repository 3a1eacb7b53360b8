// CQxLanguageModelInterface: what the recognizer asks while it decodes: the penalty of a word at the
// start, after a word, and after the current path of result words. Maps words to their word classes
// (a class word costs its class's penalty plus 120 x ln of the class size), gives command words a
// fixed penalty and makes them transparent as histories, combines the initial, user and short-term
// models through a concentrator, scales by the language-model weight (percent) and remembers bigram
// results in a cache. The look-ups allocate nothing; they change the cache, so one interface serves
// one thread at a time. Models and lexicon interface are not owned.
#ifndef RECOGNITION_MODELS_LANGUAGE_MODEL_INTERFACE_H
#define RECOGNITION_MODELS_LANGUAGE_MODEL_INTERFACE_H

#include <cstdint>
#include <memory>

#include "platform/basalk/object.h"
#include "platform/basalk/qx_string.h"
#include "platform/tessary/result_word.h"
#include "recognition/models/cache_container.h"
#include "recognition/models/concentrator.h"
#include "recognition/models/log_language_model.h"
#include "recognition/models/short_term_language_model.h"
#include "recognition/models/user_language_model.h"

class CQxLexiconInterface;

class CQxLanguageModelInterface : public CQxObject {
 public:
  CQxLanguageModelInterface();
  CQxLanguageModelInterface(const CQxLogLanguageModel& initial, CQxUserLanguageModel& user,
                            CQxShortTermLanguageModel& short_term, const CQxLexiconInterface& lexicon);
  ~CQxLanguageModelInterface() override;
  CQxLanguageModelInterface(const CQxLanguageModelInterface&) = delete;
  CQxLanguageModelInterface& operator=(const CQxLanguageModelInterface&) = delete;
  CQxString GetObjectType() const override { return "CQxLanguageModelInterface"; }

  // Penalties scaled by weight / 100 (saturating at 65,535).
  virtual uint16_t GetUnigramPenalty(uint16_t w);
  virtual uint16_t GetBigramPenalty(uint16_t a, uint16_t w);
  // Penalty of w after the path that ends in `previous` (null: after the artificial begin).
  virtual uint16_t GetPenalty(CQxResultWord* previous, uint16_t w);
  // Words in class c (0 for c >= 256), at most the maximal class word count.
  virtual uint16_t GetClassWordCount(uint16_t class_id) const;
  // What the recognizer asks at every word end, in one call so that a model that walks the path walks
  // it once: nonzero when w may follow the path that ends in `previous` at all; then *penalty is
  // GetPenalty(previous, w) and *key a key of the path followed by w, equal for paths that go on alike
  // (the recognizer lets the paths that end in one word share its word end only when their keys are
  // equal). Both untouched on 0. Here any word may follow, and the key is 0 for every path: a
  // dictation path's word end is shared by all that end in its word.
  virtual uint32_t MayFollow(CQxResultWord* previous, uint16_t w, uint16_t* penalty, uint32_t* key) {
    *penalty = GetPenalty(previous, w);
    *key = 0;
    return 1;
  }
  // Nonzero when the utterance may end after the path that ends in `last`: here after any path.
  virtual uint32_t MayEndUtterance(CQxResultWord* last) { return 1; }

  // Binds the models and the lexicon; gives the short-term model the short-term lexicon's range and
  // builds a new concentrator over the three models.
  void Init(const CQxLogLanguageModel& initial, CQxUserLanguageModel& user, CQxShortTermLanguageModel& short_term,
            const CQxLexiconInterface& lexicon);

  void SetWeight(uint16_t weight) { m_weight = weight; }
  uint16_t GetWeight() const { return m_weight; }
  long SetMaximalClassWordCount(uint16_t count) {
    m_maximal_class_word_count = count;
    return 0;
  }
  uint16_t GetMaximalClassWordCount() const { return m_maximal_class_word_count; }
  long SetCommandPenalty(uint16_t penalty) {
    m_command_penalty = penalty;
    return 0;
  }
  uint16_t GetCommandPenalty() const { return m_command_penalty; }
  // The concentrator's; 2031 before Init.
  long SetWeights(const double* weights);
  long RecalculateWeights();
  long SetWeightFunctionConstants(uint32_t saturation_count, double maximal_user_weight);
  // Replaces the cache by a new one and attaches this interface to the user model, which renews
  // the cache whenever it finishes a session.
  void SetCache();
  // A new empty cache unless the present one is still empty.
  void ResetCache() {
    if (m_cache != nullptr && m_cache->IsEmpty()) return;
    m_cache.reset();
    m_cache.reset(new CQxCacheContainer(1));
  }
  void UseAsArtificialBegin(uint16_t id) { m_artificial_begin = id; }
  // The lexicon's artificial begin (0 without a lexicon).
  void ResetArtificialBegin();
  uint16_t GetArtificialBegin() const { return m_artificial_begin; }

  // 1 when a model knows the word (its class, when it has one).
  uint32_t IsUnigramFound(uint16_t w) const;
  // 1 when a model knows the bigram (classes in place of words that have one).
  uint32_t IsBigramFound(uint16_t a, uint16_t w) const;

  const CQxConcentrator* GetConcentrator() const { return m_concentrator.get(); }
  CQxUserLanguageModel* GetUserLanguageModel() const { return m_user; }
  CQxShortTermLanguageModel* GetShortTermLanguageModel() const { return m_short_term; }

 protected:
  // The class id of a word (0: none).
  uint16_t ClassOf(uint16_t id) const;
  // t(c) = 120 x ln (class word count), truncated; 0 for counts 0 and 1.
  uint32_t ClassTerm(uint16_t class_id) const;
  uint16_t Weighted(uint32_t penalty) const;
  // Commands are transparent: the history is the last word before them on the path.
  uint32_t JumpOverCommandsToGetPenalty(CQxResultWord* previous, uint16_t& q, uint16_t r) const;
  // The cached penalty of (q, r), 0 when none is cached; and storing one.
  uint16_t CachedPenalty(uint16_t q, uint16_t r) const;
  void CachePenalty(uint16_t q, uint16_t r, uint16_t penalty);

  std::unique_ptr<CQxConcentrator> m_concentrator;
  const CQxLogLanguageModel* m_initial = nullptr;
  CQxUserLanguageModel* m_user = nullptr;
  CQxShortTermLanguageModel* m_short_term = nullptr;
  const CQxLexiconInterface* m_lexicon = nullptr;
  std::unique_ptr<CQxCacheContainer> m_cache;
  uint16_t m_weight = 65;
  uint16_t m_maximal_class_word_count = 128;
  uint16_t m_command_penalty = 512;
  uint16_t m_artificial_begin = 0;
};

#endif  // RECOGNITION_MODELS_LANGUAGE_MODEL_INTERFACE_H
