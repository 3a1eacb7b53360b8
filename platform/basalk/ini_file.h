// CQxIniFile: one section of a Windows-style ini file ("[Section]" lines, "key=value" lines).
// Every Read parses the file as it is on disk now (no caching); every change rewrites the whole file
// atomically (CQxAtomicFile), so a crash leaves the old or the new file. Sections and keys compare
// case-sensitively and byte for byte: distinct keys stay distinct. Sections, keys and values holding
// CR, LF or NUL, and keys holding '=' or starting with '[' or ';', are refused. Lines the parser does
// not understand are kept as they are. A line "=value" (written by other programs) has the empty
// key: it can be read and deleted, not written.
#ifndef PLATFORM_BASALK_INI_FILE_H
#define PLATFORM_BASALK_INI_FILE_H

#include <functional>

#include "platform/basalk/file_name.h"

class CQxIniFile : public CQxObject {
 public:
  CQxIniFile(const CQxFileName& file, const CQxString& section);
  CQxString GetObjectType() const override { return "CQxIniFile"; }

  // Nonzero when the key exists; otherwise *value is set to default_value and 0 is returned.
  unsigned long Read(const CQxString& key, const CQxString& default_value, CQxString& value) const;
  // Sets or adds the key (the section is created when missing). 0 on refusal or write failure.
  unsigned long Write(const CQxString& key, const CQxString& value);
  // Removes the key; nonzero also when it was absent, 0 on write failure.
  unsigned long DeleteKey(const CQxString& key);
  // Calls visit for every key of the section in file order; false when the file cannot be read.
  bool EnumKeys(const std::function<void(const CQxString& key, const CQxString& value)>& visit) const;

 private:
  CQxFileName m_file;
  CQxString m_section;
};

#endif  // PLATFORM_BASALK_INI_FILE_H
