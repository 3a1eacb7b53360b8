/*
 * Stamps each line with the local time, appends it to the file and hands it to the virtual
 * Duplicate, which the derived class sends to the debugger. The file is opened and closed for each
 * line under m_mutex, so Clear and Delete can run between two lines and the next line creates a
 * deleted file again.
 */
#include "platform/basalk/log_file.h"

#include <windows.h>

#include <fstream>

#include "platform/basalk/process.h"

CQxLogFile::CQxLogFile(const CQxString& path, const CQxString& title, unsigned long flags)
    : m_path(path), m_title(title) {
  if (flags & kQxLogStartNow) Start();
}

void CQxLogFile::Start() {
  if (m_started) return;
  // Set before the title is logged, since Log drops lines while it is false.
  m_started = true;
  if (!m_title.IsEmpty()) Log(m_title);
}

void CQxLogFile::Stop() { m_started = false; }

void CQxLogFile::Log(const CQxString& text) const {
  if (!m_started) return;
  CQxString line = QxDateTimeText();
  line += "  ";
  line += text;
  Append(line);
  Duplicate(line);
}

void CQxLogFile::Append(const CQxString& line) const {
  if (m_path.IsEmpty()) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  std::ofstream out(m_path.GetText(), std::ios::app | std::ios::binary);
  out << line.GetText() << "\r\n";
}

void CQxLogFile::Clear() {
  if (m_path.IsEmpty()) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  std::ofstream out(m_path.GetText(), std::ios::trunc | std::ios::binary);
}

void CQxLogFile::Delete() {
  if (m_path.IsEmpty()) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  DeleteFileA(m_path.GetText());
}

void CQxDupLogFile::Duplicate(const CQxString& line) const {
  CQxString text = line;
  text += "\n";
  OutputDebugStringA(text.GetText());
}
