// CQxCollectedData: what dictation into one window collects for its document: the written words of
// each delivered result join the document's result. The window record that owns both ends it with
// EndOfLife before the document goes; from then on nothing is added, so a late result never reaches a
// deleted document.
#ifndef CLIENTS_DICTALINK_COLLECTED_DATA_H
#define CLIENTS_DICTALINK_COLLECTED_DATA_H

#include "clients/clientel/document.h"

class CQxCollectedData : public CQxObject {
 public:
  // document is borrowed until EndOfLife.
  explicit CQxCollectedData(CQxDocument* document) : m_document(document) {}
  CQxString GetObjectType() const override { return "CQxCollectedData"; }

  // Nonzero: the record ends; the document is let go.
  void EndOfLife(unsigned long flag) {
    if (flag) m_document = nullptr;
  }
  bool IsAlive() const { return m_document != nullptr; }
  // Appends a delivered result's written words to the document's result (nothing after EndOfLife).
  void AddResult(const CQxWordList& words);

 private:
  CQxDocument* m_document;
};

#endif  // CLIENTS_DICTALINK_COLLECTED_DATA_H
