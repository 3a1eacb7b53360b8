/*
 * Answers the recognizer's penalty questions by replacing words with their classes, asking the
 * concentrator for the combined model penalty, adding the class term and scaling by the weight.
 * Bigram results pass through the cache, which holds finished penalties under the class-mapped
 * pair. Init must come before the penalty and found look-ups, since these go straight to the
 * concentrator and the models. SetCache is optional: without a cache, bigram penalties are
 * computed afresh at every call.
 */
#include "recognition/models/language_model_interface.h"

#include <algorithm>
#include <cmath>

#include "containers/ptr_list.h"
#include "recognition/lexica/lexicon_base.h"
#include "recognition/lexica/lexicon_interface.h"
#include "recognition/lexica/short_term_lexicon.h"

CQxLanguageModelInterface::CQxLanguageModelInterface() = default;

CQxLanguageModelInterface::CQxLanguageModelInterface(const CQxLogLanguageModel& initial, CQxUserLanguageModel& user,
                                                     CQxShortTermLanguageModel& short_term,
                                                     const CQxLexiconInterface& lexicon) {
  Init(initial, user, short_term, lexicon);
}

// Detaches only itself: the user model may since have been attached to another interface.
CQxLanguageModelInterface::~CQxLanguageModelInterface() {
  if (m_user != nullptr && m_user->GetAttachedInterface() == this) m_user->DetachLanguageModelInterface();
}

// Can be called again to bind other models: it sets the artificial begin back to the lexicon's and
// leaves the cache as it is.
void CQxLanguageModelInterface::Init(const CQxLogLanguageModel& initial, CQxUserLanguageModel& user,
                                     CQxShortTermLanguageModel& short_term, const CQxLexiconInterface& lexicon) {
  m_initial = &initial;
  m_user = &user;
  m_short_term = &short_term;
  m_lexicon = &lexicon;
  const uint16_t first_short_term = CQxShortTermLexicon::GetFirstID();
  const uint16_t last_short_term = CQxShortTermLexicon::GetEndID() - 1;
  short_term.SetCtxtRange(first_short_term, last_short_term);
  CQxPtrList<CQxLanguageModel*> models;
  CQxLanguageModel* list[] = {const_cast<CQxLogLanguageModel*>(&initial), &user, &short_term};
  models.Add(list, 3);
  // Destroys the old concentrator before the new one is built, so the two never exist together.
  m_concentrator.reset();
  m_concentrator.reset(new CQxConcentrator(models, first_short_term, last_short_term));
  m_artificial_begin = lexicon.GetArtificialBegin();
}

long CQxLanguageModelInterface::SetWeights(const double* weights) {
  return m_concentrator ? m_concentrator->SetWeights(weights) : long{LM_NO_CONTAINER};
}

long CQxLanguageModelInterface::RecalculateWeights() {
  return m_concentrator ? m_concentrator->Calculate() : long{LM_NO_CONTAINER};
}

long CQxLanguageModelInterface::SetWeightFunctionConstants(uint32_t saturation_count, double maximal_user_weight) {
  if (!m_concentrator) return LM_NO_CONTAINER;
  m_concentrator->SetWeightFunctionConstants(saturation_count, maximal_user_weight);
  return 0;
}

void CQxLanguageModelInterface::SetCache() {
  m_cache.reset();
  m_cache.reset(new CQxCacheContainer(1));
  if (m_user != nullptr) m_user->AttachLanguageModelInterface(this);
}

void CQxLanguageModelInterface::ResetArtificialBegin() {
  m_artificial_begin = m_lexicon != nullptr ? m_lexicon->GetArtificialBegin() : 0;
}

// 0 also stands for a missing lexicon or user lexicon, and callers then look the word up under its
// own id.
uint16_t CQxLanguageModelInterface::ClassOf(uint16_t id) const {
  const CQxUserLexicon* user = m_lexicon != nullptr ? m_lexicon->GetUserLexicon() : nullptr;
  return user != nullptr ? user->GetClassID(id) : 0;
}

uint16_t CQxLanguageModelInterface::GetClassWordCount(uint16_t class_id) const {
  if (class_id >= 256 || m_lexicon == nullptr || m_lexicon->GetUserLexicon() == nullptr) return 0;
  return std::min(m_lexicon->GetUserLexicon()->GetWordCount(class_id), m_maximal_class_word_count);
}

// Spreads a class's probability evenly over its words: dividing by the count adds 120 x ln count.
// Ten words give 276.3, cut to 276. Counts 0 and 1 are taken out first because ln 0 is not finite
// and ln 1 adds nothing.
uint32_t CQxLanguageModelInterface::ClassTerm(uint16_t class_id) const {
  uint16_t count = GetClassWordCount(class_id);
  return count <= 1 ? 0 : static_cast<uint32_t>(kQxPenaltyScale * std::log(static_cast<double>(count)));
}

uint16_t CQxLanguageModelInterface::Weighted(uint32_t penalty) const {
  // 1000 at weight 65 gives 650. A penalty of at most 65,535 times any 16-bit weight still fits in
  // 32 bits, so the product does not wrap before the division.
  uint32_t scaled = penalty * m_weight / 100;
  return static_cast<uint16_t>(std::min<uint32_t>(scaled, 0xFFFFu));
}

uint32_t CQxLanguageModelInterface::IsUnigramFound(uint16_t w) const {
  uint16_t c = ClassOf(w);
  uint16_t e = c != 0 ? c : w;
  return m_initial->GetNgram(e).Count() != 0 || m_user->GetNgram(e).Count() != 0 ||
         m_short_term->GetNgram(e).Count() != 0;
}

uint32_t CQxLanguageModelInterface::IsBigramFound(uint16_t a, uint16_t w) const {
  uint16_t b = ClassOf(a), c = ClassOf(w);
  uint16_t q = b != 0 ? b : a, r = c != 0 ? c : w;
  return m_initial->GetNgram(q, r).Count() != 0 || m_user->GetNgram(q, r).Count() != 0 ||
         m_short_term->GetNgram(q, r).Count() != 0;
}

uint16_t CQxLanguageModelInterface::GetUnigramPenalty(uint16_t w) {
  uint16_t c = ClassOf(w);
  uint32_t p;
  if (c == 0) {
    p = m_concentrator->GetPenalty(w);
  } else if (c == CQxLexiconBase::GetCommandClassID()) {
    // The fixed command penalty depends on neither the models nor the class size, but it is still
    // weighted below.
    p = m_command_penalty;
  } else {
    p = QxAddPenalties(m_concentrator->GetPenalty(c), ClassTerm(c));
  }
  return Weighted(p);
}

// 0 doubles as the mark for no entry, so a penalty that scales to 0 is computed again at the next
// look-up.
uint16_t CQxLanguageModelInterface::CachedPenalty(uint16_t q, uint16_t r) const {
  return m_cache != nullptr ? static_cast<uint16_t>(m_cache->GetBigram(q, r).Count()) : 0;
}

void CQxLanguageModelInterface::CachePenalty(uint16_t q, uint16_t r, uint16_t penalty) {
  if (m_cache == nullptr) return;
  CQxBigram entry(q, r, penalty);
  m_cache->AddNgram(entry);
}

uint16_t CQxLanguageModelInterface::GetBigramPenalty(uint16_t a, uint16_t w) {
  uint16_t b = ClassOf(a), c = ClassOf(w);
  uint16_t q = b != 0 ? b : a, r = c != 0 ? c : w;
  if (uint16_t cached = CachedPenalty(q, r); cached != 0) return cached;
  uint32_t p = m_concentrator->GetBigramPenalty(q, r);
  if (c != 0) p = QxAddPenalties(p, ClassTerm(c));
  uint16_t result = Weighted(p);
  CachePenalty(q, r, result);
  return result;
}

uint16_t CQxLanguageModelInterface::GetPenalty(CQxResultWord* previous, uint16_t w) {
  const uint16_t command = CQxLexiconBase::GetCommandClassID();
  uint16_t a = previous != nullptr ? previous->GetWordID() : m_artificial_begin;
  uint16_t b = ClassOf(a), c = ClassOf(w);
  uint16_t q = b != 0 ? b : a, r = c != 0 ? c : w;
  if (uint16_t cached = CachedPenalty(q, r); cached != 0) return cached;
  uint32_t p;
  if (c == command) {
    p = m_command_penalty;
  } else if (b == command) {
    // The call replaces q by the history it finds, so the result is cached under that word or
    // class and not under the command class.
    p = JumpOverCommandsToGetPenalty(previous, q, r);
  } else {
    p = m_concentrator->GetBigramPenalty(q, r);
  }
  if (c != 0 && c != command) p = QxAddPenalties(p, ClassTerm(c));
  uint16_t result = Weighted(p);
  CachePenalty(q, r, result);
  return result;
}

// Walks the back pointers until it finds a word outside the command class. For a path of word 7
// and two commands, q becomes 7, or its class if it has one. The class term and the weight are
// left to GetPenalty.
uint32_t CQxLanguageModelInterface::JumpOverCommandsToGetPenalty(CQxResultWord* previous, uint16_t& q,
                                                                 uint16_t r) const {
  const uint16_t command = CQxLexiconBase::GetCommandClassID();
  q = previous != nullptr ? previous->GetWordID() : m_artificial_begin;
  while (ClassOf(q) == command) {
    previous = previous != nullptr ? previous->GetBackPtr() : nullptr;
    // Only commands up to the path's start: the artificial begin serves as the history. The break
    // also ends the loop should that id itself belong to the command class.
    if (previous == nullptr) {
      q = m_artificial_begin;
      break;
    }
    q = previous->GetWordID();
  }
  uint16_t class_of_q = ClassOf(q);
  if (class_of_q != 0) q = class_of_q;
  return m_concentrator->GetBigramPenalty(q, r);
}
