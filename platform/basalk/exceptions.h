// The exception family of the system: built from (error code, function name, class name, parameters,
// additional information), thrown by value, caught as CQxException&. Handle reports the exception
// through the one message-box function with its grade's caption.
#ifndef PLATFORM_BASALK_EXCEPTIONS_H
#define PLATFORM_BASALK_EXCEPTIONS_H

#include "platform/basalk/qx_string.h"

class CQxException : public CQxObject {
 public:
  enum Grade { GRADE_ERROR, GRADE_WARNING, GRADE_SERIOUS, GRADE_FATAL };

  CQxException(unsigned long code, const CQxString& function, const CQxString& class_name,
               const CQxString& parameters, const CQxString& additional_info);
  ~CQxException() override;
  CQxString GetObjectType() const override;
  // Shows the report (caption by grade) through QxMessageBox.
  virtual void Handle();

  unsigned long GetErrorCode() const { return m_code; }
  const CQxString& GetFunctionName() const { return m_function; }
  const CQxString& GetClassName() const { return m_class_name; }
  const CQxString& GetParameters() const { return m_parameters; }
  const CQxString& GetAdditionalInfo() const { return m_additional_info; }
  Grade GetGrade() const { return m_grade; }
  // "Warning Error", "Serious Error", "Fatal Error" ("Error" for the plain base).
  const char* GetCaption() const;
  // The report's text: code, class::function, parameters and additional information.
  CQxString GetReport() const;

 protected:
  CQxException(Grade grade, unsigned long code, const CQxString& function, const CQxString& class_name,
               const CQxString& parameters, const CQxString& additional_info);

 private:
  Grade m_grade;
  unsigned long m_code;
  CQxString m_function, m_class_name, m_parameters, m_additional_info;
};

class CQxWarningException : public CQxException {
 public:
  CQxWarningException(unsigned long code, const CQxString& function, const CQxString& class_name,
                      const CQxString& parameters, const CQxString& additional_info)
      : CQxException(GRADE_WARNING, code, function, class_name, parameters, additional_info) {}
  CQxString GetObjectType() const override { return "CQxWarningException"; }
};

class CQxSeriousException : public CQxException {
 public:
  CQxSeriousException(unsigned long code, const CQxString& function, const CQxString& class_name,
                      const CQxString& parameters, const CQxString& additional_info)
      : CQxException(GRADE_SERIOUS, code, function, class_name, parameters, additional_info) {}
  CQxString GetObjectType() const override { return "CQxSeriousException"; }
};

class CQxFatalException : public CQxException {
 public:
  CQxFatalException(unsigned long code, const CQxString& function, const CQxString& class_name,
                    const CQxString& parameters, const CQxString& additional_info)
      : CQxException(GRADE_FATAL, code, function, class_name, parameters, additional_info) {}
  CQxString GetObjectType() const override { return "CQxFatalException"; }
};

#endif  // PLATFORM_BASALK_EXCEPTIONS_H
