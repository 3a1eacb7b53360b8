/*
 * Creates one binding, gives each manager a seam that shares its ownership, binds both managers to
 * it and moves the seams into the engine.
 */
#include "recognition/recognizers/recognizer_managers.h"

#include "recognition/recognizers/command_recognizer_manager.h"
#include "recognition/recognizers/dictation_recognizer_manager.h"
#include "recognition/recognizers/manager_seam.h"

CQxRecognizerBinding* QxInstallRecognizerManagers(CQxDictationRcgImpl* dictation_server, CQxCommandRcgImpl* command_server,
                                                  CQxPersistentDataManager* store,
                                                  std::unique_ptr<CQxRecognizerCoreWrapper> core) {
  CQxRecognizerEngine* engine = dictation_server->GetEngine();
  auto binding = std::make_shared<CQxRecognizerBinding>(engine, dictation_server, command_server, store, std::move(core));
  auto dictation = std::make_unique<CQxManagerSeam<CQxDictationRecognizerManager>>(binding);
  // Both managers are bound before InstallManagers, because the moves there leave these local
  // pointers empty.
  dictation->GetManager().Bind(binding.get(), engine->GetStatistics());
  auto command = std::make_unique<CQxManagerSeam<CQxCommandRecognizerManager>>(binding);
  command->GetManager().Bind(binding.get(), engine->GetStatistics());
  command->GetManager().SetTranscriptionManager(binding->GetTranscriptionManager());
  engine->InstallManagers(std::move(dictation), std::move(command));
  // The local shared pointer ends here, so the seams' copies keep the binding alive; the caller
  // gets a plain pointer that it must not delete.
  return binding.get();
}
