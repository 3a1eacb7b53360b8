/*
 * Answers lookups over words held in an id manager, with a spelling index that leads from a
 * spelling to an id. An id then goes through ValidWord, which yields the word or raises. Methods
 * that read transcriptions call LockVariants after that check and before they touch the variants,
 * so that a derived lexicon can bring them into memory. Lookups by id report failure by exception,
 * while CheckEntry and GetContextEntryID return codes.
 */
#include "recognition/lexica/ctx_lexicon.h"

namespace {

constexpr const char* kCtxLexiconClass = "CQxCtxLexicon";

// Never returns, so code behind a guarded call can rely on the condition having passed.
[[noreturn]] void RaiseCtxLexicon(int32_t code, const char* function, const char* class_name) {
  throw CQxWarningException(code, function, class_name, "", "");
}

}  // namespace

// The index receives the raw pointer of m_words, so m_words must exist first. Members are built in
// the order of their declaration, so m_words has to stay declared before m_index; the index is
// then also destroyed first.
CQxCtxLexicon::CQxCtxLexicon(uint16_t first_id, uint16_t end_id, unsigned long capacity, unsigned long growth)
    : m_words(std::make_unique<CQxIDManager<CQxLexiconWord>>(first_id, end_id)),
      m_index(std::make_unique<CQxSpellingIndex>(CQxIDGraphemeMap<CQxLexiconWord>(m_words.get()), capacity,
                                                 growth)) {}

CQxCtxLexicon::~CQxCtxLexicon() = default;

CQxLexiconWord& CQxCtxLexicon::ValidWord(uint16_t id, const char* function, const char* class_name) const {
  // A null item raises just as an id outside the valid ones does, so the dereference below always
  // has a word.
  if (!m_words->IsValidID(id) || !m_words->GetItem(id)) RaiseCtxLexicon(LEX_ID_INVALID, function, class_name);
  return *m_words->GetItem(id);
}

uint16_t CQxCtxLexicon::GetCtxEntryID(const CQxGrapheme& grapheme) const {
  uint16_t id = 0;
  // 0 means "not found", and GetContextEntryID builds on that; a word with id 0 would look
  // unknown.
  return m_index->Find(grapheme, id) ? id : 0;
}

const CQxGrapheme& CQxCtxLexicon::GetGrapheme(uint16_t id) const {
  return ValidWord(id, "GetGrapheme", kCtxLexiconClass).GetGrapheme();
}

void CQxCtxLexicon::GetAllPhoneticVariants(uint16_t id, CQxPhonemeSequenceList& list) const {
  const CQxLexiconWord& word = ValidWord(id, "GetAllPhoneticVariants", kCtxLexiconClass);
  // The word reference is used again after this call, so an override of LockVariants must not move
  // or replace the word objects.
  LockVariants();
  word.GetAllPhoneticVariants(list);
}

void CQxCtxLexicon::GetPhoneticTranscription(CQxPhonemeSequence& seq, uint16_t id, uint16_t variant) const {
  const CQxLexiconWord& word = ValidWord(id, "GetPhoneticTranscription", kCtxLexiconClass);
  LockVariants();
  // Variants count from 0: a word with two of them accepts 0 and 1 and raises for 2.
  if (variant >= word.GetNumberVariants())
    RaiseCtxLexicon(LEX_VARIANT_OUT_OF_RANGE, "GetPhoneticTranscription", kCtxLexiconClass);
  word.GetPhoneticVariant(seq, variant);
}

void CQxCtxLexicon::GetPhoneticTranscription(CQxPhonemeSequence& seq, const CQxGrapheme& grapheme,
                                             uint16_t variant) const {
  uint16_t id = 0;
  // Raising here reports an unknown spelling as such; the id overload called below could only
  // complain about the id.
  if (!m_index->Find(grapheme, id)) RaiseCtxLexicon(LEX_SPELLING_UNKNOWN, "GetPhoneticTranscription", kCtxLexiconClass);
  GetPhoneticTranscription(seq, id, variant);
}

// The result tells whether seq is among the word's variants, and its number comes back through
// variant, which is meaningful only when the result is 1.
uint32_t CQxCtxLexicon::GetPhoneticVariantID(uint16_t& variant, uint16_t id, const CQxPhonemeSequence& seq) const {
  const CQxLexiconWord& word = ValidWord(id, "GetPhoneticVariantID", kCtxLexiconClass);
  LockVariants();
  return word.FindPhoneticVariant(variant, seq) ? 1 : 0;
}

int32_t CQxCtxLexicon::GetContextEntryID(const CQxGrapheme& grapheme, uint16_t& id) const {
  // The id is written on failure too, so the caller's old value is replaced by 0.
  id = GetCtxEntryID(grapheme);
  return id != 0 ? LEX_OK : LEX_SPELLING_UNKNOWN;
}

uint16_t CQxCtxLexicon::GetNumberVariants(uint16_t id) const {
  const CQxLexiconWord& word = ValidWord(id, "GetNumberVariants", kCtxLexiconClass);
  LockVariants();
  return word.GetNumberVariants();
}

void CQxCtxLexicon::SetFlags(uint16_t id, uint32_t flags) { ValidWord(id, "SetFlags", kCtxLexiconClass).SetFlags(flags); }

uint32_t CQxCtxLexicon::GetFlags(uint16_t id) const { return ValidWord(id, "GetFlags", kCtxLexiconClass).GetFlags(); }

uint16_t CQxCtxLexicon::GetDate(uint16_t id) const { return ValidWord(id, "GetDate", kCtxLexiconClass).GetDate(); }

// The first broken rule decides the code: an empty spelling with an empty list gives
// LEX_EMPTY_SPELLING. A list of exactly kQxMaxVariants passes, and a single empty transcription
// refuses the whole entry.
int32_t CQxCtxLexicon::CheckEntry(const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& list) {
  if (grapheme.Length() == 0) return LEX_EMPTY_SPELLING;
  if (list.Length() == 0) return LEX_EMPTY_TRANSCRIPTION_LIST;
  if (list.Length() > kQxMaxVariants) return LEX_TOO_MANY_VARIANTS;
  for (unsigned long i = 0; i < list.Length(); ++i)
    if (list.Get(i)->Length() == 0) return LEX_EMPTY_TRANSCRIPTION;
  return LEX_OK;
}

// The iterators pair a position in the spelling index with the id manager, so words come in the
// order of the index and not by id.
CQxWordIterator<CQxLexiconWord> CQxCtxLexicon::Begin() { return {m_index->Begin(), m_words.get()}; }
CQxWordIterator<CQxLexiconWord> CQxCtxLexicon::End() { return {m_index->End(), m_words.get()}; }
CQxConstWordIterator<CQxLexiconWord> CQxCtxLexicon::Begin() const { return {m_index->Begin(), m_words.get()}; }
CQxConstWordIterator<CQxLexiconWord> CQxCtxLexicon::End() const { return {m_index->End(), m_words.get()}; }
