// CQxManagerSeam: joins a recognizer manager to the engine's manager seam. It owns the manager and
// shares the binding with the other manager, so the binding (core, resource sets) outlives both.
#ifndef RECOGNITION_RECOGNIZERS_MANAGER_SEAM_H
#define RECOGNITION_RECOGNIZERS_MANAGER_SEAM_H

#include <memory>

#include "recognition/engine/engine_manager_seam.h"
#include "recognition/recognizers/recognizer_binding.h"

template <class Manager>
class CQxManagerSeam : public CQxEngineManagerSeam {
 public:
  explicit CQxManagerSeam(std::shared_ptr<CQxRecognizerBinding> binding)
      : m_binding(std::move(binding)), m_manager(std::make_unique<Manager>()) {}
  // The manager goes before the binding it uses.
  ~CQxManagerSeam() override { m_manager.reset(); }

  Manager& GetManager() { return *m_manager; }

  bool IsRunning() const override { return m_manager->IsRunning() != 0; }
  void SetIdle(unsigned long idle) override { m_manager->SetIdle(idle); }
  void Shutdown() override { m_manager->Shutdown(); }
  void OnMessage(CQxMessage& message) override { m_manager->OnMessage(message); }
  // A null message (sound-file mode) has nothing to hand over.
  unsigned long OnFifoEntry(unsigned long kind, CQxMessage* message) override {
    return message ? m_manager->OnFifoEntry(kind, *message) : 1;
  }
  void SetFocusPending(unsigned long pending) override { m_manager->SetFocusPending(pending); }
  CQxTelvanAddress GetStarterAddress() const override { return m_manager->GetStarterAddress(); }

  bool IsReadingSoundFile() const override {
    if constexpr (requires(const Manager& m) { m.IsReadingSoundFile(); }) return m_manager->IsReadingSoundFile();
    return false;
  }
  void RequestSoundFileStop() override {
    if constexpr (requires(Manager& m) { m.RequestSoundFileStop(); }) m_manager->RequestSoundFileStop();
  }
  unsigned long ProcessSoundFileStep() override {
    if constexpr (requires(Manager& m) { m.ProcessSoundFileStep(); }) return m_manager->ProcessSoundFileStep();
    return 0;
  }
  unsigned long GetSoundFileBacklog() const override {
    if constexpr (requires(const Manager& m) { m.GetSoundFileBacklog(); }) return m_manager->GetSoundFileBacklog();
    return 0;
  }

 private:
  std::shared_ptr<CQxRecognizerBinding> m_binding;
  std::unique_ptr<Manager> m_manager;
};

#endif  // RECOGNITION_RECOGNIZERS_MANAGER_SEAM_H
