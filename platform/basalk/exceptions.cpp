/*
 * Keeps the details of an error together with its grade and turns them into a message for the
 * user. The grade is fixed at construction and selects the caption and the icon, while the report
 * text is put together from the stored fields when it is asked for.
 */
#include "platform/basalk/exceptions.h"

#include <windows.h>

#include <string>

#include "platform/basalk/message_box.h"

CQxException::CQxException(unsigned long code, const CQxString& function, const CQxString& class_name,
                           const CQxString& parameters, const CQxString& additional_info)
    : CQxException(GRADE_ERROR, code, function, class_name, parameters, additional_info) {}

// Derived classes pass their grade here; the public constructor delegates with GRADE_ERROR.
CQxException::CQxException(Grade grade, unsigned long code, const CQxString& function,
                           const CQxString& class_name, const CQxString& parameters,
                           const CQxString& additional_info)
    : m_grade(grade),
      m_code(code),
      m_function(function),
      m_class_name(class_name),
      m_parameters(parameters),
      m_additional_info(additional_info) {}

CQxException::~CQxException() = default;
CQxString CQxException::GetObjectType() const { return "CQxException"; }

const char* CQxException::GetCaption() const {
  switch (m_grade) {
    case GRADE_WARNING: return "Warning Error";
    case GRADE_SERIOUS: return "Serious Error";
    case GRADE_FATAL: return "Fatal Error";
    default: return "Error";
  }
}

// Empty parameters or additional information leave out their line, so the shortest report is a
// single line such as "Error 5 in Class::Function".
CQxString CQxException::GetReport() const {
  std::string text = "Error " + std::to_string(m_code) + " in " + m_class_name.str() + "::" + m_function.str();
  if (!m_parameters.IsEmpty()) text += "\r\nParameters: " + m_parameters.str();
  if (!m_additional_info.IsEmpty()) text += "\r\n" + m_additional_info.str();
  return text;
}

void CQxException::Handle() {
  unsigned int icon = m_grade == GRADE_WARNING ? MB_ICONWARNING : MB_ICONERROR;
  // The temporary report lives until the call returns, so its text pointer stays valid while the
  // box is shown.
  QxMessageBox(nullptr, GetReport().GetText(), GetCaption(), MB_OK | icon);
}
