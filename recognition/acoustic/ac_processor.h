// CQxAcProcessor: the common base of the acoustic processors (trainers, adaptors, block processors, the
// trainer agent): where they log and the code of their last failure. A processor never owns its log
// file; without one it logs to the process-wide default log, which writes nowhere.
#ifndef RECOGNITION_ACOUSTIC_AC_PROCESSOR_H
#define RECOGNITION_ACOUSTIC_AC_PROCESSOR_H

#include "platform/basalk/log_file.h"

class CQxAcProcessor : public CQxObject {
 public:
  CQxAcProcessor();
  CQxAcProcessor(const CQxAcProcessor& other) = default;
  // Copies the last error and the log file.
  virtual CQxAcProcessor& operator=(const CQxAcProcessor& other);
  CQxString GetObjectType() const override { return "CQxAcProcessor"; }

  // Null sets the default log file.
  virtual void SetLogFile(CQxLogFile* log);
  // Returns the last error and resets it to 0.
  virtual unsigned long GetLastError();

  // The process-wide default log file (no path: it writes nowhere).
  static CQxLogFile& DefaultLogFile();

 protected:
  virtual CQxLogFile& GetLogFile() const { return *m_log; }
  virtual void SetLastError(unsigned long error) { m_last_error = error; }

 private:
  unsigned long m_last_error = 0;
  CQxLogFile* m_log;
};

#endif  // RECOGNITION_ACOUSTIC_AC_PROCESSOR_H
