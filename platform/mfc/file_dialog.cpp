/*
 * Fills an OPENFILENAMEA in the constructor and lets DoModal show the dialog from it. A chooser,
 * when set, answers in the dialog's place. The record points into the object's own buffer and
 * strings, which hold the texts for as long as the object lives.
 */
#include "platform/mfc/file_dialog.h"

#include <cstring>

namespace {

CFileDialog::Chooser& TheChooser() {
  static CFileDialog::Chooser chooser;
  return chooser;
}

}  // namespace

void CFileDialog::SetChooser(Chooser chooser) { TheChooser() = std::move(chooser); }

CFileDialog::CFileDialog(BOOL open, const char* default_extension, const char* file_name, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_open(open) {
  if (filter != nullptr) {
    // The pairs end in zeros; a filter that does not end in '|' still gets its closing pair of zeros.
    std::string zeros(filter);
    for (char& c : zeros) {
      if (c == '|') c = '\0';
    }
    zeros.append(2, '\0');
    // "Text|*.txt" is now Text, zero, *.txt and two zeros; the size is passed because the text has
    // zeros inside.
    m_filter = CQxString(zeros.data(), zeros.size());
  }
  if (default_extension != nullptr) m_default_extension = default_extension;
  // m_buffer holds the name first offered and later receives the choice; a longer name is cut to
  // 259 characters.
  if (file_name != nullptr) lstrcpynA(m_buffer, file_name, sizeof(m_buffer));
  m_record.lStructSize = sizeof(m_record);
  m_record.hwndOwner = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
  m_record.lpstrFilter = filter != nullptr ? m_filter.GetText() : nullptr;
  m_record.lpstrFile = m_buffer;
  m_record.nMaxFile = sizeof(m_buffer);
  m_record.lpstrDefExt = default_extension != nullptr ? m_default_extension.GetText() : nullptr;
  m_record.Flags = flags;
}

INT_PTR CFileDialog::DoModal() {
  if (TheChooser()) {
    CQxString path;
    const INT_PTR result = TheChooser()(*this, &path);
    if (result == IDOK) {
      m_path = path;
      // Keeps the record's file name in step with the choice, as the common dialog would.
      lstrcpynA(m_buffer, path.GetText(), sizeof(m_buffer));
    }
    return result;
  }
  const BOOL chosen = m_open ? GetOpenFileNameA(&m_record) : GetSaveFileNameA(&m_record);
  if (!chosen) return IDCANCEL;
  m_path = m_buffer;
  return IDOK;
}
