// CQxBarEngine: what the bar's menus and dialogs ask of the engine, and nothing else. CQxEngineForBar
// answers through the front-end's engine, its recognizer application and its spoken command manager;
// tests answer with lists of any length (the real application knows one alternative only).
#ifndef FRONTEND_APP_BAR_ENGINE_H
#define FRONTEND_APP_BAR_ENGINE_H

#include <windows.h>

#include <vector>

#include "frontend/app/mervalo_engine.h"

class CQxBarEngine {
 public:
  virtual ~CQxBarEngine() = default;

  // The engine's operations of these names.
  virtual int GetAlternatives(std::vector<CQxString>* list) = 0;
  virtual void SelectAlternative(const CQxString& text) = 0;
  virtual int GetContextNames(std::vector<CQxString>* list) = 0;
  virtual void SetContext(const CQxString& name) = 0;
  virtual unsigned long GetAvailableUsers(CQxUserList* list) = 0;
  virtual void SetCurrentUser(const CQxUser& user) = 0;
  virtual int IsDestinationActive() const = 0;
  virtual int PreOpen() = 0;
  virtual void PostOpen(int done, int import, const CQxFileName& file) = 0;
  virtual int PreSave() = 0;
  virtual void PostSave(int done, int export_sound, const CQxFileName& file) = 0;
  virtual int PreAdaptation() = 0;
  virtual void PostAdaptation() = 0;
  virtual HWND GetAdaptationHandle() const = 0;
  virtual void StopBecauseTraining() = 0;
  virtual void OldRestart() = 0;
  virtual void ChangeUser() = 0;

  // The recognizer application's state and Can (activity); 0 without an application.
  virtual unsigned long GetState() const = 0;
  virtual unsigned long Can(unsigned long activity) const = 0;
  // The recognizer application (null before start-up), for the dummy recording and the wizard.
  virtual CQxMvRecognizerApp* GetRecognizerApp() const = 0;
  // The spoken command manager's phrases for choosing one of count alternatives; nothing without one.
  virtual void ActivateAlternativeSelection(unsigned long count) = 0;
  virtual void DeactivateAlternativeSelection() = 0;
};

class CQxEngineForBar : public CQxBarEngine {
 public:
  // engine borrowed, outlives this object.
  explicit CQxEngineForBar(CQxMervaloEngine* engine) : m_engine(engine) {}

  int GetAlternatives(std::vector<CQxString>* list) override { return m_engine->GetAlternatives(list); }
  void SelectAlternative(const CQxString& text) override { m_engine->SelectAlternative(text); }
  int GetContextNames(std::vector<CQxString>* list) override { return m_engine->GetContextNames(list); }
  void SetContext(const CQxString& name) override { m_engine->SetContext(name); }
  unsigned long GetAvailableUsers(CQxUserList* list) override { return m_engine->GetAvailableUsers(list); }
  void SetCurrentUser(const CQxUser& user) override { m_engine->SetCurrentUser(user); }
  int IsDestinationActive() const override { return m_engine->IsDestinationActive(); }
  int PreOpen() override { return m_engine->PreOpen(); }
  void PostOpen(int done, int import, const CQxFileName& file) override { m_engine->PostOpen(done, import, file); }
  int PreSave() override { return m_engine->PreSave(); }
  void PostSave(int done, int export_sound, const CQxFileName& file) override {
    m_engine->PostSave(done, export_sound, file);
  }
  int PreAdaptation() override { return m_engine->PreAdaptation(); }
  void PostAdaptation() override { m_engine->PostAdaptation(); }
  HWND GetAdaptationHandle() const override { return m_engine->GetAdaptationHandle(); }
  void StopBecauseTraining() override { m_engine->StopBecauseTraining(); }
  void OldRestart() override { m_engine->OldRestart(); }
  void ChangeUser() override { m_engine->ChangeUser(); }
  unsigned long GetState() const override;
  unsigned long Can(unsigned long activity) const override;
  CQxMvRecognizerApp* GetRecognizerApp() const override { return m_engine->GetRecognizerApp(); }
  void ActivateAlternativeSelection(unsigned long count) override;
  void DeactivateAlternativeSelection() override;

 private:
  CQxMervaloEngine* m_engine;
};

#endif  // FRONTEND_APP_BAR_ENGINE_H
