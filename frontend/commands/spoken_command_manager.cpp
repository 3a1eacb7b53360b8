#include "frontend/commands/spoken_command_manager.h"

#include "platform/dictalink/mv_tracer.h"

CQxSpokenCommandManager* QxCreateSpokenCommandManager(CQxMvRecognizerApp*, CQxCtlBarOperations*, CQxWindowManager*) {
  CQxMvTracer trace("CQxSpokenCommandManager::CQxSpokenCommandManager");
  trace.Log(CQxMvTracer::kErrors, "voice commands are not built: no command manager");
  return nullptr;
}
