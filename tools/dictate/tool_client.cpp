/*
 * Prints a tool's error line and splits list files into file and text pairs.
 */
#include "tools/dictate/tool_client.h"

#include <cstdio>
#include <fstream>

int QxToolFail(const char* tool, int code, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", tool, text.c_str());
  return code;
}

bool QxReadList(const std::string& path, std::vector<QxListLine>* lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  lines->clear();
  for (std::string line; std::getline(in, line);) {
    // Binary mode can leave a CRLF's CR here; removing it first lets a blank line count as empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const size_t tab = line.find('\t');
    // Only the first tab splits; without one, npos makes substr take the whole line.
    lines->push_back({line.substr(0, tab), tab == std::string::npos ? std::string() : line.substr(tab + 1)});
  }
  return !lines->empty();
}
