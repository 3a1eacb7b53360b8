// CQxPhrase and CQxPhraseList: the spoken phrases of a command group, built in memory. A phrase is
// its words in order and its annotations ("A" to "D", numbers kept as their decimal text); the
// recognizer application turns a named list into the tokens of a grammar with one rule per phrase, so
// a word is only ever a word, whatever characters it holds.
#ifndef CLIENTS_CLIENTEL_PHRASE_LIST_H
#define CLIENTS_CLIENTEL_PHRASE_LIST_H

#include <vector>

#include "containers/chunk_value_list.h"
#include "platform/tessary/annotation_list.h"

class CQxPhrase : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxPhrase"; }

  // The words, in spoken order.
  CQxChunkValueList<CQxString>& GetStringList() { return m_words; }
  const CQxChunkValueList<CQxString>& GetStringList() const { return m_words; }

  const CQxAnnotationList& GetAnnotations() const { return m_annotations; }
  void SetAnnotation(const CQxString& name, const CQxString& value) { m_annotations.Set(name, value); }
  void SetAnnotation(const CQxString& name, long value);

 private:
  CQxChunkValueList<CQxString> m_words{0, 4};
  CQxAnnotationList m_annotations;
};

// Phrases in list order; the chunk size is how many more phrases the list makes room for when full.
class CQxPhraseList : public CQxObject {
 public:
  explicit CQxPhraseList(unsigned long chunk = 1) : m_chunk(chunk == 0 ? 1 : chunk) {}
  CQxString GetObjectType() const override { return "CQxPhraseList"; }

  const CQxString& GetPhraseListName() const { return m_name; }
  void SetPhraseListName(const CQxString& name) { m_name = name; }
  // 0 is refused (result 0).
  unsigned long SetChunkSize(unsigned long chunk);

  unsigned long Length() const { return static_cast<unsigned long>(m_phrases.size()); }
  const CQxPhrase& operator[](unsigned long i) const { return m_phrases[i]; }
  CQxPhrase& operator[](unsigned long i) { return m_phrases[i]; }
  void Append(const CQxPhrase& phrase);
  void Clear() { m_phrases.clear(); }

 private:
  CQxString m_name;
  unsigned long m_chunk;
  std::vector<CQxPhrase> m_phrases;
};

#endif  // CLIENTS_CLIENTEL_PHRASE_LIST_H
