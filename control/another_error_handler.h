// CQxAnotherErrorHandler: texts for error codes and full descriptions of kernel exceptions, for the
// servers' message boxes and listings. It loads the error-text library "melvadine.dll" from the
// programs' folder once; without it the texts fall back to the multimedia system's and to fixed texts.
#ifndef CONTROL_ANOTHER_ERROR_HANDLER_H
#define CONTROL_ANOTHER_ERROR_HANDLER_H

#include "platform/basalk.h"

inline constexpr const char* kQxErrorTextLibrary = "melvadine.dll";

class CQxAnotherErrorHandler : public CQxObject {
 public:
  // The process's one handler, made on first use.
  static CQxAnotherErrorHandler& Get();
  CQxString GetObjectType() const override { return "CQxAnotherErrorHandler"; }

  // 12000-12511: wave error text of code - 12000; 13000-13511: MCI error text of code - 13000, both as
  // "MMSYSTEM<n> <text>"; any other code the library's string, else "Couldn't find text! Unknown error
  // code: <code>".
  CQxString GetErrorText(unsigned long code) const;
  // "class::function(parameters)\n" additional "\nerror code: " code "\n" and the code's text.
  CQxString GetDescription(const CQxException& e) const;

 private:
  CQxAnotherErrorHandler();
  CQxString LibraryString(unsigned long id) const;

  void* m_module = nullptr;
};

#endif  // CONTROL_ANOTHER_ERROR_HANDLER_H
