/*
 * Answers lookups over two lexica, picking one by word id or by spelling. Lookups by id all pass
 * through Route, which tests only the id range. Lookups by spelling have no id to test, so they
 * try the short-term lexicon first and fall back to the user lexicon. MergeSTLexicon walks the
 * short-term words and writes them into the user lexicon, leaving the short-term entries in place.
 */
#include "recognition/lexica/lexicon_interface.h"

#include "recognition/lexica/short_lex_iter.h"

const CQxCtxLexicon& CQxLexiconInterface::Route(uint16_t id) const {
  // With nothing attached even a short-term id such as 64512 goes to the user lexicon, so ids must
  // not outlive the attachment that produced them.
  if (id >= kQxFirstShortTermID && m_short_term) return *m_short_term;
  return *m_user;
}

uint16_t CQxLexiconInterface::GetCtxEntryID(const CQxGrapheme& grapheme) const {
  if (m_short_term) {
    const uint16_t id = m_short_term->GetCtxEntryID(grapheme);
    // Id 0 means unknown, so a spelling held by both lexica yields its short-term id.
    if (id != 0) return id;
  }
  return m_user->GetCtxEntryID(grapheme);
}

const CQxGrapheme& CQxLexiconInterface::GetGrapheme(uint16_t id) const { return Route(id).GetGrapheme(id); }

void CQxLexiconInterface::GetAllPhoneticVariants(uint16_t id, CQxPhonemeSequenceList& list) const {
  Route(id).GetAllPhoneticVariants(id, list);
}

void CQxLexiconInterface::GetPhoneticTranscription(CQxPhonemeSequence& seq, uint16_t id, uint16_t variant) const {
  Route(id).GetPhoneticTranscription(seq, id, variant);
}

void CQxLexiconInterface::GetPhoneticTranscription(CQxPhonemeSequence& seq, const CQxGrapheme& grapheme,
                                                   uint16_t variant) const {
  if (m_short_term) {
    try {
      m_short_term->GetPhoneticTranscription(seq, grapheme, variant);
      return;
    } catch (const CQxException&) {
      // Not a short-term word (or no such variant there): the user lexicon answers.
    }
  }
  // This call stands outside the try block, so an exception from the user lexicon reaches the
  // caller.
  m_user->GetPhoneticTranscription(seq, grapheme, variant);
}

uint32_t CQxLexiconInterface::GetPhoneticVariantID(uint16_t& variant, uint16_t id,
                                                   const CQxPhonemeSequence& seq) const {
  return Route(id).GetPhoneticVariantID(variant, id, seq);
}

int32_t CQxLexiconInterface::GetContextEntryID(const CQxGrapheme& grapheme, uint16_t& id) const {
  id = GetCtxEntryID(grapheme);
  return id != 0 ? LEX_OK : LEX_SPELLING_UNKNOWN;
}

int32_t CQxLexiconInterface::AddSTEntry(uint16_t& id, const CQxGrapheme& grapheme,
                                        const CQxPhonemeSequenceList& list) {
  return m_short_term->AddEntry(id, grapheme, list);
}

int32_t CQxLexiconInterface::AddSTLexiconEntry(const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& list,
                                               uint16_t& id) {
  return m_short_term->AddEntry(id, grapheme, list);
}

int32_t CQxLexiconInterface::MergeSTLexicon() {
  for (CQxShortLexIter it(m_short_term); it.IsValid(); ++it) {
    CQxPhonemeSequenceList variants;
    it(variants);
    const CQxGrapheme& spelling = it();
    uint16_t id = 0;
    int32_t code = m_user->AddEntry(id, spelling, variants, 0);
    // The id must come from the user lexicon itself: the combined GetCtxEntryID would find the
    // spelling still in the short-term lexicon and return that id.
    if (code == LEX_SPELLING_PRESENT) code = m_user->AddPhoneticTranscription(m_user->GetCtxEntryID(spelling), variants);
    if (code != LEX_OK) return code;
  }
  return LEX_OK;
}
