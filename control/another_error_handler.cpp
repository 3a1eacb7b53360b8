/*
 * Turns numeric error codes into readable text and formats exceptions for display. One shared
 * handler loads a string library when first used and keeps its handle. Codes in two multimedia
 * ranges go to the Windows multimedia calls, the others to the library's string table, and a code
 * without text still gets a message with its number.
 */
#include "control/another_error_handler.h"

#include <windows.h>
#include <mmsystem.h>

#include <string>

// windows.h renames it.
#undef GetClassName

namespace {

constexpr unsigned long kMultimediaRange = 512;

// Keeps the trailing backslash so a file name can be appended; without a backslash, npos + 1 wraps
// to 0 and the result is empty.
CQxString ProgramsFolder() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  return CQxString(folder.substr(0, folder.rfind('\\') + 1));
}

}  // namespace

CQxAnotherErrorHandler& CQxAnotherErrorHandler::Get() {
  static CQxAnotherErrorHandler handler;
  return handler;
}

CQxAnotherErrorHandler::CQxAnotherErrorHandler() {
  // If loading fails the handle is null, and LibraryString then returns an empty string.
  m_module = LoadLibraryA((ProgramsFolder() + kQxErrorTextLibrary).GetText());
}

CQxString CQxAnotherErrorHandler::LibraryString(unsigned long id) const {
  char text[1024] = {};
  if (m_module && LoadStringA(static_cast<HMODULE>(m_module), id, text, sizeof(text)) > 0) return text;
  return CQxString();
}

CQxString CQxAnotherErrorHandler::GetErrorText(unsigned long code) const {
  for (unsigned long base : {12000ul, 13000ul}) {
    if (code < base || code >= base + kMultimediaRange) continue;
    // Code 12005 becomes wave input error 5; if Windows has no text for it, library string 12999
    // is tried.
    const unsigned long error = code - base;
    char text[MAXERRORLENGTH * 2] = {};
    const bool found = base == 12000 ? waveInGetErrorTextA(error, text, sizeof(text)) == MMSYSERR_NOERROR
                                     : mciGetErrorStringA(error, text, sizeof(text)) != FALSE;
    CQxString message = found ? CQxString(text) : LibraryString(base + 999);
    if (message.IsEmpty()) message = "Unknown error code " + std::to_string(error) + ".";
    return "MMSYSTEM" + std::to_string(error) + " " + message.str();
  }
  CQxString text = LibraryString(code);
  if (text.IsEmpty()) text = "Couldn't find text! Unknown error code: " + std::to_string(code);
  return text;
}

CQxString CQxAnotherErrorHandler::GetDescription(const CQxException& e) const {
  return e.GetClassName() + "::" + e.GetFunctionName() + "(" + e.GetParameters() + ")\n" + e.GetAdditionalInfo() +
         "\nerror code: " + std::to_string(e.GetErrorCode()) + "\n" + GetErrorText(e.GetErrorCode());
}
