/*
 * Feeds new words into the lexica and new texts into the model counts. The batch path opens a
 * user-model session, replaces words by their class, counts unigrams and the bigrams that link
 * them, and closes the session. The online path only raises unigram counts in the short-term model
 * and needs no session. A nonzero result stops a text at once and is passed up, so counts made
 * before it remain.
 */
#include "recognition/models/adaptors.h"

#include "recognition/lexica/lexicon_base.h"

namespace {

// Runs before a session is started, so a refused text touches no counts. The limit itself is still
// accepted.
long CheckText(const CQxWordIdList& words) {
  if (words.Length() > kQxMaxWordsPerRequest) return LM_TOO_MANY_WORDS;
  if (words.Length() == 0) return LM_EMPTY_WORD_LIST;
  return 0;
}

}  // namespace

CQxAdaptor::~CQxAdaptor() = default;

uint16_t CQxAdaptor::LexiconCheck(const CQxGrapheme& spelling) const { return m_lexicon.GetCtxEntryID(spelling); }

long CQxAdaptor::AdaptWord(const CQxGrapheme& spelling, const CQxPhonemeSequenceList& transcriptions, uint16_t& id) {
  return m_lexicon.GetUserLexicon()->AddLexiconEntry(spelling, transcriptions, id);
}

// Through the base class a text reports success although nothing is counted.
long CQxAdaptor::AdaptLanguageModel(const unsigned short&) { return 0; }
long CQxAdaptor::AdaptLanguageModel(const CQxWordIdList&) { return 0; }

// Both arguments are kept as references and must outlive the iterator.
CQxAdaptationWordIterator::CQxAdaptationWordIterator(const CQxLexiconInterface& lexicon, const CQxWordIdList& words)
    : m_lexicon(lexicon), m_words(words) {}

bool CQxAdaptationWordIterator::IsCommand(uint16_t id) const {
  return m_lexicon.GetUserLexicon()->GetClassID(id) == CQxLexiconBase::GetCommandClassID();
}

// Looks ahead without moving, so command words at the end of a text do not promise a word that
// Next could not deliver.
bool CQxAdaptationWordIterator::HasNext() const {
  for (uint32_t i = m_position; i < m_words.Length(); ++i) {
    if (!IsCommand(m_words.Get(i))) return true;
  }
  return false;
}

// Loops should test HasNext rather than the result, since an id of 0 in the list would look like
// the end.
uint16_t CQxAdaptationWordIterator::Next() {
  while (m_position < m_words.Length()) {
    uint16_t id = m_words.Get(m_position++);
    if (!IsCommand(id)) return id;
  }
  return 0;
}

CQxBatchAdaptor::~CQxBatchAdaptor() = default;

uint16_t CQxBatchAdaptor::LexiconCheck(const CQxGrapheme& spelling) const {
  return m_lexicon.GetUserLexicon()->GetCtxEntryID(spelling);
}

// Wrapping the id in a list gives a single word the same checks, session and date update as a
// text.
long CQxBatchAdaptor::AdaptLanguageModel(const unsigned short& id) {
  CQxWordIdList one;
  one.Append(id);
  return AdaptLanguageModel(one);
}

// Class 0 means no class. A word 12 of class 300 is counted as 300, so the words of a class share
// their counts.
uint16_t CQxBatchAdaptor::Counted(uint16_t word) const {
  uint16_t class_id = m_lexicon.GetUserLexicon()->GetClassID(word);
  return class_id != 0 ? class_id : word;
}

// Carries the bigram chain in prev. From prev 5, the classless words 7, gap, 9 count 7 and (5, 7),
// then break the chain, then count 9 alone and leave prev at 9.
long CQxBatchAdaptor::CountWord(uint16_t word, uint16_t* prev) {
  const uint16_t gap = GetGapID();
  if (word == gap) {
    *prev = gap;
    return 0;
  }
  uint16_t counted = Counted(word);
  long result = m_user_model->IncreaseUnigramCount(counted, 1);
  if (result != 0) return result;
  if (*prev != gap) {
    result = m_user_model->IncreaseBigramCount(*prev, counted, 1);
    if (result != 0) return result;
  }
  *prev = counted;
  return 0;
}

long CQxBatchAdaptor::AdaptLanguageModel(const CQxWordIdList& words) {
  if (m_user_model == nullptr) return LM_NO_USER_MODEL;
  long result = CheckText(words);
  if (result != 0) return result;
  result = m_user_model->StartSession();
  if (result != 0) return result;
  CQxUserLexicon& lexicon = *m_lexicon.GetUserLexicon();
  CQxAdaptationWordIterator it(m_lexicon, words);
  if (!it.HasNext()) return LM_EMPTY_WORD_LIST;
  // The first word has no predecessor, so it is counted here without a bigram and only starts the
  // chain.
  uint16_t first = it.Next();
  // The begin id is an artificial entry, so no use is recorded for it; the same holds for gaps in
  // the loop below.
  if (first != GetArtificialBegin()) lexicon.UpdateDate(first);
  uint16_t prev = Counted(first);
  result = m_user_model->IncreaseUnigramCount(prev, 1);
  if (result != 0) return result;
  while (it.HasNext()) {
    uint16_t word = it.Next();
    if (word != GetGapID()) lexicon.UpdateDate(word);
    result = CountWord(word, &prev);
    if (result != 0) return result;
  }
  return m_user_model->FinishSession();
}

long CQxBatchAdaptor::GenerateLanguageModel(const CQxWordIdList& words) {
  if (m_user_model == nullptr) return LM_NO_USER_MODEL;
  long result = CheckText(words);
  if (result != 0) return result;
  result = m_user_model->StartSession();
  if (result != 0) return result;
  // Reading element 0 is valid because CheckText has refused an empty list.
  uint16_t prev = Counted(words.Get(0));
  result = m_user_model->IncreaseUnigramCount(prev, 1);
  if (result != 0) return result;
  for (uint32_t i = 1; i < words.Length(); ++i) {
    result = CountWord(words.Get(i), &prev);
    if (result != 0) return result;
  }
  return m_user_model->FinishSession();
}

CQxOnlineAdaptor::~CQxOnlineAdaptor() = default;

// There may be no short-term lexicon; every spelling then counts as unknown.
uint16_t CQxOnlineAdaptor::LexiconCheck(const CQxGrapheme& spelling) const {
  const CQxShortTermLexicon* short_term = m_lexicon.GetSTLexicon();
  return short_term != nullptr ? short_term->GetCtxEntryID(spelling) : 0;
}

long CQxOnlineAdaptor::AdaptWord(const CQxGrapheme& spelling, const CQxPhonemeSequenceList& transcriptions,
                                 uint16_t& id) {
  return m_lexicon.AddSTLexiconEntry(spelling, transcriptions, id);
}

// Counts the id as given, without a session or a class look-up.
long CQxOnlineAdaptor::AdaptLanguageModel(const unsigned short& id) {
  return m_short_term_model->IncreaseUnigramCount(id, 1);
}

// Each occurrence counts: 7, 7, 9 adds 2 to word 7 and 1 to word 9. Commands and gaps are not
// filtered out here.
long CQxOnlineAdaptor::AdaptLanguageModel(const CQxWordIdList& words) {
  long result = CheckText(words);
  if (result != 0) return result;
  for (uint32_t i = 0; i < words.Length(); ++i) {
    result = m_short_term_model->IncreaseUnigramCount(words.Get(i), 1);
    if (result != 0) return result;
  }
  return 0;
}
