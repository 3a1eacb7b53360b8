/*
 * Scores a text word by word against a language model and reduces the collected penalties to one
 * perplexity figure. The calculator turns the text into lexicon words and reports each one to its
 * accumulator as a rejection, a unigram penalty or a bigram penalty; the exponential is taken
 * once, after the last word. Init clears the sums, while the two-argument CalculatePerplexity does
 * not, so calls without an Init between them accumulate.
 */
#include "recognition/language/perplexity.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "recognition/language/text_formattor.h"
#include "recognition/lexica/lexicon_interface.h"
#include "recognition/models/language_model_interface.h"

void CQxPerplexity::Init() {
  *this = CQxPerplexity();
}

// The explicit uint32_t lets std::min and std::max take the 16-bit penalty beside a 32-bit member.
// The smallest value starts at 2500, so it stays there when every penalty is larger.
void CQxPerplexity::NextValue(unsigned short penalty) {
  m_sum += penalty;
  m_smallest = std::min<uint32_t>(m_smallest, penalty);
  m_largest = std::max<uint32_t>(m_largest, penalty);
  ++m_observations;
}

void CQxPerplexity::NextRejection() {
  ++m_rejections;
  ++m_unseen_bigrams;
}

void CQxPerplexity::NextUnseenBigrams() { ++m_unseen_bigrams; }

void CQxPerplexity::Calculate() {
  // Penalties 240 and 360 give sum 600 and 2 observations: e^(600 / 240) = e^2.5, about 12.18.
  // Without the guard, a text of unknown words alone would divide zero by zero.
  if (m_observations > 0) m_perplexity = std::exp(static_cast<double>(m_sum) / (120.0 * m_observations));
}

void CQxPerplexity::WriteAscii(std::ostream& out) const {
  out << "Perplexity:   " << m_perplexity << "\n";
  out << "Observations: " << m_observations << "\n";
}

std::ostream& operator<<(std::ostream& out, const CQxPerplexity& p) {
  QxWriteF64(out, p.m_perplexity);
  QxWriteU32(out, p.m_observations);
  return out;
}

void CQxPerplexityCalculator::Init(const CQxLexiconInterface* lexicon, CQxLanguageModelInterface* language_model,
                                   const CQxTextFormattor* formattor) {
  m_perplexity.Init();
  m_lexicon = lexicon;
  m_language_model = language_model;
  m_formattor = formattor;
}

unsigned long CQxPerplexityCalculator::CalculatePerplexity(CQxPerplexityResult& result,
                                                           const CQxLexiconInterface* lexicon,
                                                           CQxLanguageModelInterface* language_model,
                                                           const CQxTextFormattor* formattor, const CQxString& text) {
  Init(lexicon, language_model, formattor);
  return CalculatePerplexity(result, text);
}

unsigned long CQxPerplexityCalculator::CalculatePerplexity(CQxPerplexityResult& result, const CQxString& text) {
  if (m_lexicon == nullptr || m_language_model == nullptr || m_formattor == nullptr)
    throw CQxSeriousException(0, "CalculatePerplexity", "CQxPerplexityCalculator", "CQxWordList &wordList",
                              "one of the sources (lex, lm, frm) is not defined");
  CQxWordList words;
  m_formattor->TextToLexiconWords(text, &words);
  const uint16_t gap = m_lexicon->GetGapID();
  // The first word is scored as a bigram after the artificial begin, not as a unigram.
  uint16_t previous = m_lexicon->GetArtificialBegin();
  for (unsigned long i = 0; i < words.Length(); ++i) {
    // Stopping here leaves the partial sums in m_perplexity until the next Init.
    if (CQxThread::IsStopRequested()) return 0;
    const CQxWord& word = words[i];
    uint16_t id = gap;
    if (word.GetFlags() & QXTF_LEXICON_WORD) id = m_lexicon->GetCtxEntryID(CQxGrapheme(word.GetSpelling()));
    // A lookup that yields 0 is folded into the gap id, so the one comparison below covers both
    // kinds of unknown word.
    if (id == 0) id = gap;
    if (id == gap) {
      m_perplexity.NextRejection();
    } else if (previous == gap) {
      const uint16_t penalty = m_language_model->GetUnigramPenalty(id);
      m_perplexity.NextUnseenBigrams();
      m_perplexity.NextValue(penalty);
    } else {
      const uint16_t penalty = m_language_model->GetBigramPenalty(previous, id);
      // A bigram that is not found still contributes its penalty; only the unseen count differs.
      if (!m_language_model->IsBigramFound(previous, id)) m_perplexity.NextUnseenBigrams();
      m_perplexity.NextValue(penalty);
    }
    // An unknown word is stored as the gap, which sends the next known word to its unigram. For
    // known, unknown, known this gives 2 observations, 1 rejection and at least 2 unseen bigrams.
    previous = id;
  }
  m_perplexity.Calculate();
  result.perplexity = m_perplexity.GetPerplexity();
  result.words = static_cast<uint32_t>(words.Length());
  result.rejected_words = m_perplexity.GetRejections();
  result.unseen_words = m_perplexity.GetUnseenBigrams();
  return 1;
}

void CQxPerplexityCalculator::WriteAscii(std::ostream& out) const {
  out << "***** Perplexity-Calculation *****\n";
  m_perplexity.WriteAscii(out);
}
