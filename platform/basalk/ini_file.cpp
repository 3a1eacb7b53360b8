/*
 * Reads and edits the entries of one section in an ini text. Reading goes through EnumKeys, which
 * walks the split lines with a flag for being inside the wanted section; Read picks one entry out
 * of that walk. Write and DeleteKey check their input and pass it to Update, which copies the
 * lines to a new list with the change made and writes that list back. A section header that occurs
 * twice counts as more of the same section in both walks, so reads and changes agree on which
 * entries belong.
 */
#include "platform/basalk/ini_file.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/basalk/file_system.h"

namespace {

// The explicit length 3 keeps the NUL in the search set; taken as a plain literal, the set would
// end before it.
bool HasLineBreakOrNul(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

// Accepts a key only if SplitEntry would give it back from the written line: key "a=b" with value
// "c" would read as key "a", value "b=c".
bool IsValidKey(const std::string& key) {
  return !key.empty() && !HasLineBreakOrNul(key) && key.find('=') == std::string::npos && key[0] != '[' &&
         key[0] != ';';
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A final line break adds no empty line: "a\n\nb" and "a\n\nb\n" both give "a", "", "b".
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The section a "[name]" line opens, if it is one.
std::optional<std::string> SectionOf(const std::string& line) {
  if (line.size() >= 2 && line.front() == '[' && line.back() == ']') return line.substr(1, line.size() - 2);
  return std::nullopt;
}

// Key and value of a "key=value" line, if it is one (a line "=value" has the empty key).
bool SplitEntry(const std::string& line, std::string* key, std::string* value) {
  std::size_t eq = line.find('=');
  // The search result is tested first, so line[0] is read only when the line holds at least the
  // '='.
  if (eq == std::string::npos || line[0] == ';' || line[0] == '[') return false;
  *key = line.substr(0, eq);
  *value = line.substr(eq + 1);
  return true;
}

// Rewrites the file with the key set to value (or removed when value is null).
unsigned long Update(const CQxFileName& file, const std::string& section, const std::string& key,
                     const std::string* value) {
  std::string text;
  bool exists = QxReadWholeFile(file.GetOSString(), &text);
  if (!exists && !value) return 1;
  std::vector<std::string> lines = SplitLines(text);
  bool in_section = false, section_seen = false, done = false;
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (auto name = SectionOf(line)) {
      // The wanted section ends here without the key, so the entry goes in before this header;
      // placed later it would belong to the next section.
      if (in_section && !done && value) {
        out.push_back(key + "=" + *value);
        done = true;
      }
      in_section = *name == section;
      section_seen = section_seen || in_section;
      out.push_back(line);
      continue;
    }
    std::string k, v;
    if (in_section && SplitEntry(line, &k, &v) && k == key) {
      // The first match is replaced where it stands and later ones are dropped. With a null value
      // done stays false and each match goes.
      if (value && !done) out.push_back(key + "=" + *value);
      done = done || value != nullptr;
      continue;
    }
    out.push_back(line);
  }
  // Not placed yet means that the wanted section runs to the end of the file, or that it does not
  // occur and needs its header first.
  if (value && !done) {
    if (!section_seen) out.push_back("[" + section + "]");
    out.push_back(key + "=" + *value);
  }
  std::string rewritten;
  for (const std::string& line : out) rewritten += line + "\r\n";
  return QxWriteFileAtomically(file.GetOSString(), rewritten);
}

}  // namespace

CQxIniFile::CQxIniFile(const CQxFileName& file, const CQxString& section) : m_file(file), m_section(section) {}

bool CQxIniFile::EnumKeys(const std::function<void(const CQxString&, const CQxString&)>& visit) const {
  std::string text;
  if (!QxReadWholeFile(m_file.GetOSString(), &text)) return false;
  bool in_section = false;
  for (const std::string& line : SplitLines(text)) {
    if (auto name = SectionOf(line)) {
      in_section = *name == m_section.str();
      continue;
    }
    std::string key, value;
    if (in_section && SplitEntry(line, &key, &value)) visit(CQxString(key), CQxString(value));
  }
  return true;
}

unsigned long CQxIniFile::Read(const CQxString& key, const CQxString& default_value, CQxString& value) const {
  std::optional<CQxString> found;
  EnumKeys([&](const CQxString& k, const CQxString& v) {
    // The walk cannot be stopped early, so the first match is kept and later duplicates are passed
    // over.
    if (!found && k == key) found = v;
  });
  value = found ? *found : default_value;
  return found ? 1 : 0;
}

unsigned long CQxIniFile::Write(const CQxString& key, const CQxString& value) {
  // Checked before the file is touched: a line break in the value would make its second half a
  // line of its own, perhaps another entry.
  if (!IsValidKey(key.str()) || HasLineBreakOrNul(value.str()) || HasLineBreakOrNul(m_section.str()) ||
      m_section.str().find(']') != std::string::npos)
    return 0;
  return Update(m_file, m_section.str(), key.str(), &value.str());
}

unsigned long CQxIniFile::DeleteKey(const CQxString& key) {
  if (!key.IsEmpty() && !IsValidKey(key.str())) return 0;
  return Update(m_file, m_section.str(), key.str(), nullptr);
}
