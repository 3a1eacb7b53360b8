/*
 * Answers the bar by fetching the recognizer application or the command manager from the engine
 * anew on each call, so neither pointer is kept here; while one is null, queries give 0 and
 * commands do nothing.
 */
#include "frontend/app/bar_engine.h"

unsigned long CQxEngineForBar::GetState() const {
  const CQxMvRecognizerApp* application = m_engine->GetRecognizerApp();
  return application != nullptr ? application->GetState() : 0;
}

unsigned long CQxEngineForBar::Can(unsigned long activity) const {
  const CQxMvRecognizerApp* application = m_engine->GetRecognizerApp();
  return application != nullptr ? application->Can(activity) : 0;
}

void CQxEngineForBar::ActivateAlternativeSelection(unsigned long count) {
  if (CQxVoiceCommandEvents* manager = m_engine->GetCommandManager()) manager->ActivateAlternativeSelection(count);
}

void CQxEngineForBar::DeactivateAlternativeSelection() {
  if (CQxVoiceCommandEvents* manager = m_engine->GetCommandManager()) manager->DeactivateAlternativeSelection();
}
