/*
 * Keeps a processor's log pointer non-null by substituting the shared default log, and hands out
 * its last error once: reading it clears it.
 */
#include "recognition/acoustic/ac_processor.h"

CQxAcProcessor::CQxAcProcessor() : m_log(&DefaultLogFile()) {}

CQxAcProcessor& CQxAcProcessor::operator=(const CQxAcProcessor& other) {
  if (this != &other) {
    m_last_error = other.m_last_error;
    m_log = other.m_log;
  }
  return *this;
}

void CQxAcProcessor::SetLogFile(CQxLogFile* log) { m_log = log ? log : &DefaultLogFile(); }

unsigned long CQxAcProcessor::GetLastError() {
  const unsigned long error = m_last_error;
  m_last_error = 0;
  return error;
}

CQxLogFile& CQxAcProcessor::DefaultLogFile() {
  // Constructed on the first call and shared by later ones.
  static CQxLogFile log("", "", 0);
  return log;
}
