// CQxLogFile: a text log. Each line is "YYYY-MM-DD hh:mm:ss  text". Started, the log appends to its
// file and writes its title as the first line of the session; stopped, lines are dropped. A log
// with an empty path never writes. Safe to use from several threads.
// Flags: kQxLogStartNow (1) starts the log at construction.
#ifndef PLATFORM_BASALK_LOG_FILE_H
#define PLATFORM_BASALK_LOG_FILE_H

#include <mutex>

#include "platform/basalk/qx_string.h"

inline constexpr unsigned long kQxLogStartNow = 1;

class CQxLogFile : public CQxObject {
 public:
  CQxLogFile(const CQxString& path, const CQxString& title, unsigned long flags);
  CQxString GetObjectType() const override { return "CQxLogFile"; }

  void Start();
  void Stop();
  bool IsStarted() const { return m_started; }
  // Appends one line when started.
  void Log(const CQxString& text) const;
  // Empties the file.
  void Clear();
  // Removes the file from disk (the log keeps its state).
  void Delete();
  const CQxString& GetPath() const { return m_path; }

 protected:
  // Where a line goes besides the file; nothing for a plain log.
  virtual void Duplicate(const CQxString& line) const {}

 private:
  void Append(const CQxString& line) const;

  CQxString m_path, m_title;
  bool m_started = false;
  mutable std::mutex m_mutex;
};

// A log that also sends every line to the debugger output.
class CQxDupLogFile : public CQxLogFile {
 public:
  using CQxLogFile::CQxLogFile;
  CQxString GetObjectType() const override { return "CQxDupLogFile"; }

 protected:
  void Duplicate(const CQxString& line) const override;
};

#endif  // PLATFORM_BASALK_LOG_FILE_H
