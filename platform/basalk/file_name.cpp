/*
 * Splits a path into folder levels, name and extension, and joins them again with backslashes. The
 * constructor hands the folder part to SetFolder, and GetFolder spells the levels for the other
 * methods, so either kind of slash in the input comes out as a backslash.
 */
#include "platform/basalk/file_name.h"

#include <istream>
#include <ostream>

CQxFileName::CQxFileName(const CQxString& os_path) {
  const std::string& path = os_path.str();
  std::size_t slash = path.find_last_of("\\/");
  std::string file = path;
  if (slash != std::string::npos) {
    SetFolder(CQxString(path.substr(0, slash + 1)));
    file = path.substr(slash + 1);
  } else if (path.size() >= 2 && path[1] == ':') {
    // "C:b.txt" becomes the level "C:" and the file "b.txt", which is spelt "C:\b.txt" afterwards.
    SetFolder(CQxString(path.substr(0, 2)));
    file = path.substr(2);
  }
  // The search covers the file part alone, so a dot in a folder name starts no extension.
  std::size_t dot = file.find_last_of('.');
  // A name that ends in a dot keeps it: an empty extension would drop it from the OS string.
  if (dot == std::string::npos || dot + 1 == file.size()) {
    m_name = CQxString(file);
  } else {
    m_name = CQxString(file.substr(0, dot));
    m_extension = CQxString(file.substr(dot + 1));
  }
}

void CQxFileName::SetFolder(const CQxString& folder) {
  m_path.Clear();
  const std::string& text = folder.str();
  std::size_t start = 0;
  // "C:\a" and "C:\a\" both give the levels C: and a, because a separator at the end starts no
  // further level. Leading separators do give empty levels, which keeps the start of a UNC path.
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\\/", start);
    if (end == std::string::npos) end = text.size();
    m_path.Append(CQxString(text.substr(start, end - start)));
    start = end + 1;
  }
}

void CQxFileName::AppendFolder(const CQxString& folder) { SetFolder(GetFolder() + folder); }

CQxString CQxFileName::GetFolder() const {
  CQxString folder;
  for (unsigned long i = 0; i < m_path.Length(); ++i) {
    folder += m_path.Get(i);
    folder += '\\';
  }
  return folder;
}

CQxString CQxFileName::GetFullName() const {
  CQxString full = m_name;
  if (!m_extension.IsEmpty()) {
    full += '.';
    full += m_extension;
  }
  return full;
}

CQxString CQxFileName::GetOSString() const { return GetFolder() + GetFullName(); }

// A path like "C:a\b.txt" has the folder "C:a\" and is not absolute, as its third character is no
// separator.
bool CQxFileName::IsAbsolute() const {
  CQxString folder = GetFolder();
  const std::string& f = folder.str();
  if (f.size() >= 3 && f[1] == ':' && (f[2] == '\\' || f[2] == '/')) return true;
  return f.size() >= 2 && f[0] == '\\' && f[1] == '\\';
}

bool CQxFileName::operator==(const CQxFileName& other) const {
  return m_path == other.m_path && m_name == other.m_name && m_extension == other.m_extension;
}

std::ostream& operator<<(std::ostream& out, const CQxFileName& name) { return out << name.GetOSString(); }

std::istream& operator>>(std::istream& in, CQxFileName& name) {
  CQxString path;
  in >> path;
  name = in ? CQxFileName(path) : CQxFileName();
  return in;
}
