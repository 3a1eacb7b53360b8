// CQxLexiconInterface: the combined view of a user lexicon and an optional short-term lexicon that
// the recognizer works with. Ids above 64511 go to the short-term lexicon when one is attached,
// every other id to the user lexicon. It owns neither lexicon.
#ifndef RECOGNITION_LEXICA_LEXICON_INTERFACE_H
#define RECOGNITION_LEXICA_LEXICON_INTERFACE_H

#include <cstdint>

#include "recognition/lexica/short_term_lexicon.h"
#include "recognition/lexica/user_lexicon.h"

class CQxLexiconInterface : public CQxLexiconBase {
 public:
  CQxLexiconInterface() = default;
  explicit CQxLexiconInterface(CQxUserLexicon* user) : m_user(user) {}
  CQxString GetObjectType() const override { return "CQxLexiconInterface"; }

  // The short-term id when a short-term lexicon knows the spelling, else the user lexicon's.
  uint16_t GetCtxEntryID(const CQxGrapheme& grapheme) const override;
  const CQxGrapheme& GetGrapheme(uint16_t id) const override;
  void GetAllPhoneticVariants(uint16_t id, CQxPhonemeSequenceList& list) const override;
  void GetPhoneticTranscription(CQxPhonemeSequence& seq, uint16_t id, uint16_t variant) const override;
  // Asks the short-term lexicon first; any exception there makes the user lexicon answer.
  void GetPhoneticTranscription(CQxPhonemeSequence& seq, const CQxGrapheme& grapheme,
                                uint16_t variant) const override;
  uint32_t GetPhoneticVariantID(uint16_t& variant, uint16_t id, const CQxPhonemeSequence& seq) const override;

  void GetGrapheme(uint16_t id, CQxGrapheme& grapheme) const { grapheme = GetGrapheme(id); }
  // 0 and the id, or 1000 and id 0.
  int32_t GetContextEntryID(const CQxGrapheme& grapheme, uint16_t& id) const;
  uint32_t GetFlags(uint16_t id) const { return Route(id).GetFlags(id); }

  CQxUserLexicon* GetUserLexicon() const { return m_user; }
  CQxShortTermLexicon* GetSTLexicon() const { return m_short_term; }
  void AttachSTLexicon(CQxShortTermLexicon* lexicon) { m_short_term = lexicon; }
  void DetachSTLexicon() { m_short_term = nullptr; }
  // Both add to the attached short-term lexicon (one must be attached).
  int32_t AddSTEntry(uint16_t& id, const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& list);
  int32_t AddSTLexiconEntry(const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& list, uint16_t& id);
  const CQxLexiconParameters& GetLexiconParameters() const { return m_user->GetLexiconParameters(); }

  // Takes every short-term word into the user lexicon (new words, or the transcriptions an existing
  // word lacks). Stops at the first failure with its code; words merged before it stay merged.
  int32_t MergeSTLexicon();

 private:
  const CQxCtxLexicon& Route(uint16_t id) const;

  CQxShortTermLexicon* m_short_term = nullptr;
  CQxUserLexicon* m_user = nullptr;
};

#endif  // RECOGNITION_LEXICA_LEXICON_INTERFACE_H
