// CQxCommandResult: one recognised command as its group's executer receives it: the heard words, the
// group's registered name and the annotations A to D (empty when the phrase or rule set none), with
// any further annotations by index (Arg).
#ifndef CLIENTS_DICTALINK_COMMAND_RESULT_H
#define CLIENTS_DICTALINK_COMMAND_RESULT_H

#include "platform/tessary/annotation_list.h"

class CQxCommandResult : public CQxObject {
 public:
  CQxCommandResult(const CQxString& grammar_id, const CQxString& text, const CQxAnnotationList& annotations);
  CQxString GetObjectType() const override { return "CQxCommandResult"; }

  const CQxString& GetText() const { return m_text; }
  const CQxString& GetGrammarId() const { return m_grammar_id; }
  const CQxAnnotation& A() const { return Named("A"); }
  const CQxAnnotation& B() const { return Named("B"); }
  const CQxAnnotation& C() const { return Named("C"); }
  const CQxAnnotation& D() const { return Named("D"); }
  // The index-th annotation not named A to D; an empty one past the last.
  const CQxAnnotation& Arg(unsigned long index) const;

 private:
  const CQxAnnotation& Named(const char* name) const;

  CQxString m_grammar_id, m_text;
  CQxAnnotationList m_annotations;
  CQxAnnotationList m_args;
  CQxAnnotation m_empty;
};

#endif  // CLIENTS_DICTALINK_COMMAND_RESULT_H
