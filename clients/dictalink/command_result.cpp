/*
 * Sorts a command's annotations once, at construction: the full list serves lookup by name, and
 * those not named A to D are also kept apart for lookup by index.
 */
#include "clients/dictalink/command_result.h"

namespace {

bool IsLetterAnnotation(const CQxString& name) {
  return name == CQxString("A") || name == CQxString("B") || name == CQxString("C") || name == CQxString("D");
}

}  // namespace

CQxCommandResult::CQxCommandResult(const CQxString& grammar_id, const CQxString& text,
                                   const CQxAnnotationList& annotations)
    : m_grammar_id(grammar_id), m_text(text), m_annotations(annotations) {
  for (unsigned long i = 0; i < annotations.Length(); ++i)
    if (!IsLetterAnnotation(annotations[i].GetName())) m_args.Set(annotations[i].GetName(), annotations[i].String());
}

const CQxAnnotation& CQxCommandResult::Arg(unsigned long index) const {
  // Misses return the member m_empty, so callers get a valid reference without a null check, but
  // only while this result lives.
  return index < m_args.Length() ? m_args[index] : m_empty;
}

const CQxAnnotation& CQxCommandResult::Named(const char* name) const {
  const CQxAnnotation* found = m_annotations.Find(name);
  return found ? *found : m_empty;
}
