// A word's spelling on a text file's one line: the line breaks of the layout words ("new line", "new
// paragraph") written "\n", so that they stay words of that line.
#ifndef RECOGNITION_LEXICA_ONE_LINE_SPELLING_H
#define RECOGNITION_LEXICA_ONE_LINE_SPELLING_H

#include <string>

inline std::string QxOneLineSpelling(const std::string& spelling) {
  std::string line;
  for (const char c : spelling)
    if (c == '\n') line += "\\n";
    else if (c != '\r') line += c;
  return line;
}

#endif  // RECOGNITION_LEXICA_ONE_LINE_SPELLING_H
