// CQxRecognitionLogs: the recognizer's optional feature and result logs. Two switches and two file
// paths, read from "Recognition Server" at each preparation (a missing value or key leaves the
// previous setting); the default files are "feature.log" and "result.log" in the program's log folder.
// Every write opens the file for appending and closes it again; a file that cannot be opened is
// skipped silently. Formats (each line ends with the line end of a text file):
//   start:    the dictation's name
//   feature:  the 32 bytes of one vector, each as two upper-case hex digits and a blank
//   result:   an empty line, then per word "n: spelling" padded with blanks to 18 characters,
//             then "  starttime: ttttt   endtime: ttttt" (ms, at least five digits)
#ifndef RECOGNITION_MANAGERS_RECOGNITION_LOGS_H
#define RECOGNITION_MANAGERS_RECOGNITION_LOGS_H

#include <cstdint>

#include "platform/basalk.h"
#include "platform/tessary/word_list.h"
#include "recognition/core/core_entry_points.h"

inline constexpr const char* kQxLogFeaturesValue = "LogFeatures";
inline constexpr const char* kQxLogResultValue = "LogResult";
inline constexpr const char* kQxFeatureLogFileNameValue = "FeatureLogFileName";
inline constexpr const char* kQxResultLogFileNameValue = "ResultLogFileName";
inline constexpr const char* kQxFeatureLogName = "feature.log";
inline constexpr const char* kQxResultLogName = "result.log";

class CQxRecognitionLogs {
 public:
  // Reads the settings (log folder: the default files' folder, "\" appended when missing) and starts
  // each switched-on log with the dictation's name.
  void ReadLogSettings(const CQxString& dictation, const CQxString& log_folder);

  void StartFeatureLog(const CQxString& name) const;
  void WriteFeatureLog(const QxFeatureVector& vector) const;
  void StartResultLog(const CQxString& name) const;
  void WriteResultLog(const CQxWordList& words) const;
  // One line of text in the result log, when it is on.
  void WriteResultLogLine(const CQxString& line) const;

  uint32_t IsLoggingFeatures() const { return m_log_features; }
  uint32_t IsLoggingResult() const { return m_log_result; }
  const CQxString& GetFeatureLogPath() const { return m_feature_path; }
  const CQxString& GetResultLogPath() const { return m_result_path; }

 private:
  uint32_t m_log_features = 0;
  uint32_t m_log_result = 0;
  CQxString m_feature_path;
  CQxString m_result_path;
};

#endif  // RECOGNITION_MANAGERS_RECOGNITION_LOGS_H
