// What the front-end's results wrote into windows, as the recognizer-application library's trace
// (<data root>LOG\dictalink.log, with the "Dictation" logging switch on) records it: one line
// `...: written "<text>"` per piece of text handed to a target.
#ifndef TOOLS_DICTATE_TESTING_WRITTEN_TRACE_H
#define TOOLS_DICTATE_TESTING_WRITTEN_TRACE_H

#include <windows.h>

#include <cstddef>
#include <fstream>
#include <ios>
#include <string>

// The texts written since the trace held offset bytes, in order; empty when the trace cannot be read.
inline std::string QxWrittenSince(const std::string& trace, std::size_t offset) {
  std::ifstream in(trace, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  static constexpr char kWritten[] = ": written \"";
  std::string written;
  for (std::string line; std::getline(in, line);) {
    const std::size_t start = line.find(kWritten), end = line.rfind('"');
    if (start != std::string::npos && end > start + sizeof(kWritten) - 2)
      written += line.substr(start + sizeof(kWritten) - 1, end - start - sizeof(kWritten) + 1);
  }
  return written;
}

// The trace's size in bytes now (0 when it does not exist yet).
inline std::size_t QxTraceSize(const std::string& trace) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  return GetFileAttributesExA(trace.c_str(), GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
}

#endif  // TOOLS_DICTATE_TESTING_WRITTEN_TRACE_H
