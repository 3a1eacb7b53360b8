// CQxAnotherErrorHandler: turns kernel exceptions and error codes into user texts and message boxes,
// with texts from the error-text library melvadine (loaded by absolute path from the programs' folder).
// CQxBinVersion: the fixed version numbers of a program file and their texts ("V 1.0 R 378.0").
// Shared by the audio server and the control server.
#ifndef AUDIO_ERRORS_ERROR_HANDLER_H
#define AUDIO_ERRORS_ERROR_HANDLER_H

#include <memory>

#include "platform/basalk.h"

class CQxAnotherErrorHandler : public CQxObject {
 public:
  ~CQxAnotherErrorHandler() override;

  // Lets the exception report itself while the text library can be loaded, else shows the box of
  // its grade.
  virtual void ReportException(CQxException& e);
  virtual void GetErrorText(const CQxException& e, CQxString& text) { GetText(static_cast<long>(e.GetErrorCode()), text); }
  // Class::function(parameters), additional information, the code and its text.
  virtual void GetErrorDescription(const CQxException& e, CQxString& text);
  // "Fatal Error", then the program aborts.
  virtual void ShowFatalError(const CQxException& e);
  // "Serious Error" asking whether to abort; Yes aborts.
  virtual void ShowSeriousError(const CQxException& e);
  virtual void ShowWarningError(const CQxException& e);

  // The text of code: 12000-12511 and 13000-13511 the multimedia error strings, else the library's.
  void GetText(const long code, CQxString& text);

 protected:
  explicit CQxAnotherErrorHandler(unsigned long text_module);
  friend CQxAnotherErrorHandler& TheErrorHandler(unsigned long);

 private:
  bool LoadLibraryText(unsigned long id, CQxString& text) const;

  void* m_text_module = nullptr;
  std::unique_ptr<CQxWindowsDLL> m_text_library;
};

// The one handler of the process, made with text_module on the first call (callers pass 0).
CQxAnotherErrorHandler& TheErrorHandler(unsigned long text_module = 0);

class CQxBinVersion : public CQxObject {
 public:
  explicit CQxBinVersion(const CQxString& file_name);
  CQxString GetObjectType() const override { return "CQxBinVersion"; }
  void GetProductVersionText(CQxString& text) const { text = m_product_text; }
  const CQxString& GetFileVersionText() const { return m_file_text; }
  unsigned long GetFileFlags() const { return m_file_flags; }
  // "V a.b R c.d".
  static CQxString FormatVersion(unsigned long high, unsigned long low);

 private:
  unsigned long m_file[4] = {}, m_product[4] = {};
  CQxString m_file_text, m_product_text;
  unsigned long m_file_flags = 0;
};

#endif  // AUDIO_ERRORS_ERROR_HANDLER_H
