/*
 * Writes time-stamped trace lines to a log file below the data root. Initialization sets a
 * process-wide mask that scope entry and Log test before any file work, so nothing is written
 * while the mask is zero.
 */
#include "clients/dictalink/mv_tracer.h"

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "recognition/store/persistent_data_root.h"

namespace {

std::atomic<unsigned long> g_mask{0};
std::mutex g_file_mutex;

constexpr const char* kLogName = "\\dictalink.log";

// The log folder below the data root (read from the settings at each call).
CQxString LogFolder() { return QxGetPersistentDataRoot().GetOSString() + CQxString("LOG"); }

void WriteLine(const char* scope, const char* text) {
  // The lock keeps lines from different threads whole. The file is opened and closed for each
  // line, and a file that cannot be opened just loses the line.
  std::lock_guard<std::mutex> lock(g_file_mutex);
  const CQxString folder = LogFolder();
  CreateDirectoryA(folder.GetText(), nullptr);
  const CQxString path = folder + CQxString(kLogName);
  if (FILE* file = std::fopen(path.GetText(), "ab")) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::fprintf(file, "%02u:%02u:%02u.%03u %s: %s\r\n", now.wHour, now.wMinute, now.wSecond, now.wMilliseconds,
                 scope, text);
    std::fclose(file);
  }
}

}  // namespace

CQxMvTracer::CQxMvTracer(const char* scope) : m_scope(scope) {
  if (g_mask & kScopes) WriteLine(m_scope, "entered");
}

void CQxMvTracer::Log(unsigned long category, const char* format, ...) {
  if ((g_mask & category) == 0) return;
  char text[2048];
  va_list arguments;
  va_start(arguments, format);
  // Longer messages are cut to 2047 characters plus the terminating zero.
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  WriteLine(m_scope, text);
}

void CQxMvTracer::Initialization(unsigned long category_mask) { g_mask = category_mask; }

CQxString CQxMvTracer::GetLogFile() { return LogFolder() + CQxString(kLogName); }
