/*
 * Grows phrase lists by a settable step and keeps numeric annotations as text.
 */
#include "clients/clientel/phrase_list.h"

#include <string>

void CQxPhrase::SetAnnotation(const CQxString& name, long value) {
  m_annotations.Set(name, CQxString(std::to_string(value)));
}

unsigned long CQxPhraseList::SetChunkSize(unsigned long chunk) {
  if (chunk == 0) return 0;
  m_chunk = chunk;
  return 1;
}

void CQxPhraseList::Append(const CQxPhrase& phrase) {
  // With chunk 4, a full list of 8 reserves 12; references to its phrases then dangle.
  if (m_phrases.size() == m_phrases.capacity()) m_phrases.reserve(m_phrases.size() + m_chunk);
  m_phrases.push_back(phrase);
}
