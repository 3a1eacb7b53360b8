// CFileDialog: the common open or save dialog (GetOpenFileNameA, GetSaveFileNameA) with a filter of
// '|' separated pairs, a default extension, an initial name and the OFN_ flags. Tests choose the file
// without a dialog through a process-wide chooser.
#ifndef PLATFORM_MFC_FILE_DIALOG_H
#define PLATFORM_MFC_FILE_DIALOG_H

#include <windows.h>
// After windows.h (which leaves the common dialogs out under WIN32_LEAN_AND_MEAN).
#include <commdlg.h>

#include <functional>

#include "platform/mfc/wnd.h"

class CFileDialog : public CQxObject {
 public:
  // open TRUE: the open dialog, else the save dialog. default_extension, file_name and filter may be
  // null.
  CFileDialog(BOOL open, const char* default_extension, const char* file_name, DWORD flags, const char* filter,
              CWnd* parent = nullptr);
  CQxString GetObjectType() const override { return "CFileDialog"; }

  // IDOK with the chosen path, or IDCANCEL (also when the dialog fails).
  virtual INT_PTR DoModal();
  CQxString GetPathName() const { return m_path; }

  // The common dialog's record as DoModal hands it over: the filter with its '|' turned into zeros and
  // a doubled zero at the end.
  const OPENFILENAMEA& GetRecord() const { return m_record; }
  BOOL IsOpenDialog() const { return m_open; }

  // A chooser replaces the common dialog in tests: it gets the dialog (its record filled) and answers
  // IDOK with *path set or IDCANCEL. Empty: the common dialog.
  using Chooser = std::function<INT_PTR(const CFileDialog& dialog, CQxString* path)>;
  static void SetChooser(Chooser chooser);

 private:
  BOOL m_open;
  CQxString m_filter;
  CQxString m_default_extension;
  CQxString m_path;
  char m_buffer[MAX_PATH] = {};
  OPENFILENAMEA m_record = {};
};

#endif  // PLATFORM_MFC_FILE_DIALOG_H
