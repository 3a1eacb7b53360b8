// CQxFileName: a file's folder, name and extension, with its operating-system spelling.
// The folder is kept as its list of levels and spelt in Windows form with a trailing backslash
// ("C:\data\" is the levels C: and data; a drive-relative "C:" is taken as the drive's root); the
// extension has no dot. Stream form: the OS spelling as one CQxString.
#ifndef PLATFORM_BASALK_FILE_NAME_H
#define PLATFORM_BASALK_FILE_NAME_H

#include <iosfwd>

#include "containers/chunk_value_list.h"
#include "platform/basalk/qx_string.h"

class CQxFileName : public CQxObject {
 public:
  CQxFileName() = default;
  // Splits an OS path ("C:\a\b.txt", "b.txt", "C:\a\") into folder, name and extension.
  CQxFileName(const CQxString& os_path);  // NOLINT
  CQxFileName(const char* os_path) : CQxFileName(CQxString(os_path)) {}  // NOLINT
  CQxString GetObjectType() const override { return "CQxFileName"; }

  void SetName(const CQxString& name) { m_name = name; }
  void SetExtension(const CQxString& extension) { m_extension = extension; }
  // Sets the folder; a trailing backslash is added when missing (an empty folder stays empty).
  void SetFolder(const CQxString& folder);
  // Appends one folder level below the current folder.
  void AppendFolder(const CQxString& folder);
  const CQxString& GetName() const { return m_name; }
  const CQxString& GetExtension() const { return m_extension; }
  CQxString GetFolder() const;
  // The folder levels in order ("\\server\share\" starts with two empty levels); changing the list
  // changes the folder.
  CQxChunkValueList<CQxString>& GetPath() { return m_path; }
  const CQxChunkValueList<CQxString>& GetPath() const { return m_path; }
  // Name with its extension ("b.txt").
  CQxString GetFullName() const;
  // The whole path as the operating system spells it.
  CQxString GetOSString() const;
  // Absolute: drive and backslash ("C:\...") or a UNC path ("\\server\...").
  bool IsAbsolute() const;

  bool operator==(const CQxFileName& other) const;
  bool operator!=(const CQxFileName& other) const { return !(*this == other); }

 private:
  CQxChunkValueList<CQxString> m_path;
  CQxString m_name, m_extension;
};

std::ostream& operator<<(std::ostream& out, const CQxFileName& name);
// On a bad stream the name is left empty and failbit is set.
std::istream& operator>>(std::istream& in, CQxFileName& name);

#endif  // PLATFORM_BASALK_FILE_NAME_H
