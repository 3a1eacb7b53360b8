// CQxRecognizerEngineInterface: what the recognizer manager base needs of the recognizer engine that
// owns it: the recognizer thread (its priority follows audio processing), the one flag telling
// whether recognizer parameters are installed in the shared core, and the program's log folder for
// the feature and result logs. The engine implements it.
#ifndef RECOGNITION_MANAGERS_RECOGNIZER_ENGINE_INTERFACE_H
#define RECOGNITION_MANAGERS_RECOGNIZER_ENGINE_INTERFACE_H

#include <cstdint>

#include "platform/basalk.h"

class CQxRecognizerEngineInterface {
 public:
  virtual ~CQxRecognizerEngineInterface() = default;
  // The recognizer thread; null while there is none.
  virtual CQxThread* GetThread() = 0;
  virtual uint32_t IsCoreInstalled() const = 0;
  virtual void SetCoreInstalled(uint32_t installed) = 0;
  // The folder of the program's logs, ending in "\"; the recognition logs are written there.
  virtual CQxString GetLogFolder() const = 0;
};

#endif  // RECOGNITION_MANAGERS_RECOGNIZER_ENGINE_INTERFACE_H
