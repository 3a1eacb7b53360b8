/*
 * Turns error codes and exceptions into readable texts, and shows those texts in message boxes
 * that can end the process. A code is first sorted by range: the multimedia ranges ask the system
 * for a string, the rest look up a string resource in the text library. The description of an
 * exception builds on that lookup, and the three boxes build on the description. The version class
 * is independent of this and reads the fixed version block of a program file once, in its
 * constructor.
 */
#include <windows.h>
#include <mmsystem.h>

#include "audio/errors/error_handler.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/melvadine.h"

namespace {

constexpr int kTextSize = 500;

CQxString LibraryPath() { return QxGetProgramFolder() + CQxString(kQxMelvadineFile); }

}  // namespace

// A nonzero text_module is taken as the handle of a module that is already loaded, and this object
// does not own it. With 0 the handler loads the library itself and keeps it in m_text_library, so
// that the handle stays valid as long as the handler. If loading fails or throws, the module stays
// null and lookups end in the fallback texts.
CQxAnotherErrorHandler::CQxAnotherErrorHandler(unsigned long text_module)
    : m_text_module(reinterpret_cast<void*>(static_cast<uintptr_t>(text_module))) {
  if (text_module) return;
  try {
    auto library = std::make_unique<CQxWindowsDLL>(LibraryPath(), 1);
    if (library->IsLoaded()) {
      m_text_module = library->GetHandle();
      m_text_library = std::move(library);
    }
  } catch (...) {
    m_text_module = nullptr;
  }
}

CQxAnotherErrorHandler::~CQxAnotherErrorHandler() = default;

// The argument counts on the first call only; later calls get the existing handler whatever they
// pass.
CQxAnotherErrorHandler& TheErrorHandler(unsigned long text_module) {
  static CQxAnotherErrorHandler handler(text_module);
  return handler;
}

bool CQxAnotherErrorHandler::LoadLibraryText(unsigned long id, CQxString& text) const {
  if (!m_text_module) return false;
  char buffer[kTextSize] = {};
  // Returns the number of characters copied, 0 when the id has no string. Longer texts are cut to
  // 498 characters plus the terminator.
  const int length = LoadStringA(static_cast<HINSTANCE>(m_text_module), id, buffer, kTextSize - 1);
  if (length <= 0) return false;
  text = CQxString(std::string(buffer, static_cast<size_t>(length)).c_str());
  return true;
}

// Example: 12257 is in the first range, so n = 257 goes to the system. If the system has no
// string, the result is "MMSYSTEM", n and the library's general text, stored under 12999 or 13999
// by range. 12512 lies outside both ranges and is looked up in the library under its own number.
void CQxAnotherErrorHandler::GetText(const long code, CQxString& text) {
  const bool mci = code >= 12000 && code <= 12511;
  const bool mm = code >= 13000 && code <= 13511;
  if (mci || mm) {
    const long n = code - (mci ? 12000 : 13000);
    char buffer[kTextSize] = {};
    if (mciGetErrorStringA(static_cast<MCIERROR>(n), buffer, kTextSize - 1) && buffer[0]) {
      text = buffer;
      return;
    }
    CQxString fallback;
    if (!LoadLibraryText(mci ? 12999 : 13999, fallback)) fallback = "Unknown error code xxx.";
    text = CQxString(("MMSYSTEM" + std::to_string(n) + " " + fallback.str()).c_str());
    return;
  }
  if (LoadLibraryText(static_cast<unsigned long>(code), text)) return;
  text = CQxString(("Couldn't find text! Unknown error code: " + std::to_string(code)).c_str());
}

void CQxAnotherErrorHandler::GetErrorDescription(const CQxException& e, CQxString& text) {
  CQxString code_text;
  GetText(static_cast<long>(e.GetErrorCode()), code_text);
  text = CQxString(((e.GetClassName)().str() + "::" + e.GetFunctionName().str() + "(" + e.GetParameters().str() + ")\n" +
                    e.GetAdditionalInfo().str() + "\nerror code: " + std::to_string(e.GetErrorCode()) + "\n" +
                    code_text.str())
                       .c_str());
}

// Loading the library here is a probe made anew for each report. The try block also covers
// Handle(), so an exception thrown while e reports itself is swallowed and the box of its grade
// follows. A grade without a case shows nothing.
void CQxAnotherErrorHandler::ReportException(CQxException& e) {
  try {
    CQxWindowsDLL library(LibraryPath(), 1);
    if (library.IsLoaded()) {
      e.Handle();
      return;
    }
  } catch (...) {
  }
  switch (e.GetGrade()) {
    case CQxException::GRADE_FATAL: ShowFatalError(e); break;
    case CQxException::GRADE_SERIOUS: ShowSeriousError(e); break;
    case CQxException::GRADE_WARNING: ShowWarningError(e); break;
    default: break;
  }
}

void CQxAnotherErrorHandler::ShowFatalError(const CQxException& e) {
  CQxString text;
  GetErrorDescription(e, text);
  QxMessageBox(nullptr, text.GetText(), "Fatal Error", MB_OK | MB_TASKMODAL);
  // Ends the process at once: no destructors or exit handlers run.
  std::abort();
}

void CQxAnotherErrorHandler::ShowSeriousError(const CQxException& e) {
  CQxString text;
  GetErrorDescription(e, text);
  text = text + CQxString("\n\n Do you want to abort ?");
  if (QxMessageBox(nullptr, text.GetText(), "Serious Error", MB_YESNO | MB_TASKMODAL) == IDYES) std::abort();
}

void CQxAnotherErrorHandler::ShowWarningError(const CQxException& e) {
  CQxString text;
  GetErrorDescription(e, text);
  QxMessageBox(nullptr, text.GetText(), "Warning Error", MB_OK);
}

CQxString CQxBinVersion::FormatVersion(unsigned long high, unsigned long low) {
  return CQxString(("V " + std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + " R " +
                    std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low)))
                       .c_str());
}

// Each early return leaves the numbers and flags at 0 and the texts empty, so a file that is
// absent or has no version data raises no error.
CQxBinVersion::CQxBinVersion(const CQxString& file_name) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(file_name.GetText(), &handle);
  if (size == 0) return;
  std::vector<char> buffer(size);
  if (!GetFileVersionInfoA(file_name.GetText(), 0, size, buffer.data())) return;
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  // The root block "\\" holds the fixed version data. info points into buffer, so the values must
  // be copied out before buffer goes away.
  if (!VerQueryValueA(buffer.data(), "\\", reinterpret_cast<void**>(&info), &length) || !info ||
      length < sizeof(VS_FIXEDFILEINFO))
    return;
  const unsigned long file[4] = {HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                                 HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS)};
  const unsigned long product[4] = {HIWORD(info->dwProductVersionMS), LOWORD(info->dwProductVersionMS),
                                    HIWORD(info->dwProductVersionLS), LOWORD(info->dwProductVersionLS)};
  for (int i = 0; i < 4; ++i) {
    m_file[i] = file[i];
    m_product[i] = product[i];
  }
  m_file_text = FormatVersion(info->dwFileVersionMS, info->dwFileVersionLS);
  m_product_text = FormatVersion(info->dwProductVersionMS, info->dwProductVersionLS);
  m_file_flags = info->dwFileFlags;
}
