// CQxAlternativesServerCore: alternatives for a stretch of a recognition result. It cuts the stretch
// out of the result's word graph, lets the calculator rank the paths through it, keeps the paths
// that begin and end near the stretch's edges (CutToSpan), drops those with the same words as a
// better one (SelectDistinct) and spells the rest (CreateWordLists). It also gives the best rescored
// path of a whole result. Calculator and lexicon interface are not owned.
//
// A result delivers only its best word path, so its word graph is the linear graph of that path
// (QxWordGraphOf): the stretch's own words are then its one alternative. Stretch positions are word
// indexes of the result's best path: words start .. end - 1 (indexes past the end are clamped);
// their times are the first word's start and the last word's end.
#ifndef RECOGNITION_LANGUAGE_ALTERNATIVES_SERVER_CORE_H
#define RECOGNITION_LANGUAGE_ALTERNATIVES_SERVER_CORE_H

#include <cstdint>

#include "platform/tessary/recognition_result.h"
#include "platform/tessary/word_list.h"
#include "recognition/language/bigram_calculator.h"

class CQxLexiconInterface;

using CQxWordListList = CQxPtrList<CQxWordList*>;

// Fills *graph (emptied first) with the linear graph of the result's best path: one node at each
// word boundary, each word keeping its id, times and score.
void QxWordGraphOf(const CQxRecognitionResult& result, CQxRecognitionResultBase* graph);

class CQxAlternativesServerCore : public CQxObject {
 public:
  CQxAlternativesServerCore(const CQxLexiconInterface* lexicon = nullptr,
                            CQxAlternativesCalculator* calculator = nullptr)
      : m_calculator(calculator), m_lexicon(lexicon) {}
  CQxString GetObjectType() const override { return "CQxAlternativesServerCore"; }

  void SetCalculator(CQxAlternativesCalculator* calculator) { m_calculator = calculator; }
  void SetLexicon(const CQxLexiconInterface* lexicon) { m_lexicon = lexicon; }
  CQxAlternativesCalculator* GetCalculator() const { return m_calculator; }

  // Deletes the lists in out, then appends at most count spelled alternatives of the stretch, the
  // best first. Returns 0, QXALT_BAD_SPAN (start not below end) or QXALT_NO_WORD_LIST.
  virtual unsigned long GetAlternatives(CQxWordListList& out, CQxRecognitionResult& result, unsigned long start,
                                        unsigned long end, unsigned long count) const;
  // The same for the stretch from d to e (ms, d below e) of a word graph.
  unsigned long GetGraphAlternatives(CQxWordListList& out, const CQxRecognitionResultBase& graph, int32_t d, int32_t e,
                                     unsigned long count) const;
  // The best rescored path of the whole result; empty for an empty result.
  virtual void GetBestRescoredPath(CQxResultWordPath& out, CQxRecognitionResult& result) const;

  // Same length and the same word id at every position.
  virtual bool IsSamePath(const CQxResultWordPath& a, const CQxResultWordPath& b) const;
  // Deletes the paths in out; appends, for each path with words near both edges (tolerance
  // t = min((e - d) / 2, 80), inner tolerance u = min(t, 30)), a new path of the words between them
  // with the source path's weight. Times in ms, signed.
  virtual void CutToSpan(CQxResultWordPathList& out, const CQxResultWordPathList& paths, int32_t d, int32_t e) const;
  // Deletes the paths in out; moves paths that differ from all chosen ones from paths to out, in
  // order, until out holds count paths. The rest stay in paths.
  virtual void SelectDistinct(CQxResultWordPathList& out, CQxResultWordPathList& paths, unsigned long count) const;
  // One spelled word list per path, in order. Returns 0 or QXALT_NO_WORD_LIST (out then empty).
  virtual unsigned long CreateWordLists(CQxWordListList& out, const CQxResultWordPathList& paths) const;

 private:
  CQxAlternativesCalculator* m_calculator;
  const CQxLexiconInterface* m_lexicon;
};

#endif  // RECOGNITION_LANGUAGE_ALTERNATIVES_SERVER_CORE_H
