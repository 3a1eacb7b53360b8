/*
 * Offers phrases for picking one of up to ten alternatives and turns the choice into a digit key.
 * The group keeps the full list and derives a shorter copy on request, while the executer needs
 * only the zero-based index in B.
 */
#include "frontend/commands/groups/select_alternative_commands.h"

#include "frontend/commands/key_strokes.h"

const std::vector<const char*> CQxSelectAlternativeCommandData::kDefaultPhrases = {
    "Choose First", "Choose Second",  "Choose Third",  "Choose Fourth", "Choose Fifth",
    "Choose Sixth", "Choose Seventh", "Choose Eighth", "Choose Ninth",  "Choose Tenth"};

CQxSelectAlternativeCommandData::CQxSelectAlternativeCommandData(const CQxString& folder)
    : m_phrase_file(FileBesideProgram(kPhraseFile, folder)) {
  SetName(kTitle);
  ReadPhraseList(m_phrase_file, kDefaultPhrases);
}

const CQxPhraseList& CQxSelectAlternativeCommandData::GetRestrictedPhraseList(unsigned long n) {
  CQxMvTracer trace("CQxSelectAlternativeCommandData::GetRestrictedPhraseList");
  // The cap also keeps begin() + n within the default phrases.
  if (n > kMaxAlternatives) n = kMaxAlternatives;
  // ReadPhraseList fills the group's own list, so the full list is saved here, the short one
  // copied out, and the full one put back.
  const CQxPhraseList full = GetPhraseList();
  ReadPhraseList(m_phrase_file, std::vector<const char*>(kDefaultPhrases.begin(), kDefaultPhrases.begin() + n));
  m_restricted = GetPhraseList();
  GetPhraseList() = full;
  return m_restricted;
}

unsigned long CQxSelectAlternativeCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxSelectAlternativeCommandExecuter::ExecuteAfterSaid");
  const long index = result.B().Integer();
  if (index < 0 || index >= static_cast<long>(CQxSelectAlternativeCommandData::kMaxAlternatives)) return 0;
  // Index 0 gives '1'; index 9 gives (9 + 1) % 10 = 0, the '0' key. Digit characters equal their
  // virtual-key codes.
  QxKeyStrokes().Tap(static_cast<WORD>('0' + (index + 1) % 10)).Send();
  return 1;
}
