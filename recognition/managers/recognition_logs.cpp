/*
 * Writes two optional text logs, one of feature vectors and one of recognised words.
 * ReadLogSettings settles the switches and paths and heads each enabled log with the dictation's
 * name; the writing methods then check their switch and append.
 */
#include "recognition/managers/recognition_logs.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "recognition/managers/resource_set_settings.h"

namespace {

// Appends text (lines ending in "\n") to the file; nothing when it does not open.
void Append(const CQxString& path, const std::string& text) {
  // The file is opened and closed on each call, so every entry is handed to the system before the
  // call returns. Writing to a stream that failed to open has no effect.
  std::ofstream file(path.GetText(), std::ios::out | std::ios::app);
  file << text;
}

}  // namespace

void CQxRecognitionLogs::ReadLogSettings(const CQxString& dictation, const CQxString& log_folder) {
  CQxRecognitionServerKey key;
  // A switch that cannot be read from the key keeps its present value.
  unsigned long value = m_log_features;
  if (key.Read(kQxLogFeaturesValue, 0xFFFFFFFFul, &value)) m_log_features = value != 0;
  value = m_log_result;
  if (key.Read(kQxLogResultValue, 0xFFFFFFFFul, &value)) m_log_result = value != 0;
  CQxString folder = log_folder;
  // The file name is joined on directly, so the folder must end in a backslash; an empty folder
  // becomes a lone one.
  if (folder.Length() == 0 || folder[folder.Length() - 1] != '\\') folder += '\\';
  if (m_log_features) {
    // The default path is set first, and a path in the key can then take its place.
    m_feature_path = folder + CQxString(kQxFeatureLogName);
    key.Read(kQxFeatureLogFileNameValue, &m_feature_path);
    StartFeatureLog(dictation);
  }
  if (m_log_result) {
    m_result_path = folder + CQxString(kQxResultLogName);
    key.Read(kQxResultLogFileNameValue, &m_result_path);
    StartResultLog(dictation);
  }
}

void CQxRecognitionLogs::StartFeatureLog(const CQxString& name) const {
  if (m_log_features) Append(m_feature_path, std::string(name.GetText()) + "\n");
}

void CQxRecognitionLogs::WriteFeatureLog(const QxFeatureVector& vector) const {
  if (!m_log_features) return;
  std::string line;
  // Room for two digits, the blank and the terminating zero: 10 is written as "0A ".
  char hex[4];
  for (unsigned long k = 0; k < 32; ++k) {
    std::snprintf(hex, sizeof hex, "%.2X ", static_cast<unsigned>(vector[k]));
    line += hex;
  }
  Append(m_feature_path, line + "\n");
}

void CQxRecognitionLogs::StartResultLog(const CQxString& name) const {
  if (m_log_result) Append(m_result_path, std::string(name.GetText()) + "\n");
}

void CQxRecognitionLogs::WriteResultLog(const CQxWordList& words) const {
  if (!m_log_result) return;
  // A blank line sets each result apart; an empty word list writes only that.
  std::string text = "\n";
  for (unsigned long i = 0; i < words.Length(); ++i) {
    std::string head = std::to_string(i) + ": " + words[i].GetSpelling().GetText();
    // Padding lines up the times: "0: cut" gets 12 blanks, while a longer head is kept whole.
    if (head.size() < 18) head.resize(18, ' ');
    // The labels take 25 characters and two ten-digit times 20, so 45 of the 64 spare ones are
    // used.
    const std::size_t size = head.size() + 64;
    std::string line(size, '\0');
    const int n = std::snprintf(line.data(), size, "%s  starttime: %.5lu   endtime: %.5lu", head.c_str(),
                                static_cast<unsigned long>(words[i].GetStartTime()),
                                static_cast<unsigned long>(words[i].GetEndTime()));
    // Cuts the buffer to what was printed, dropping the unused zero bytes; a formatting error
    // leaves an empty line.
    line.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    text += line + "\n";
  }
  Append(m_result_path, text);
}

void CQxRecognitionLogs::WriteResultLogLine(const CQxString& line) const {
  if (m_log_result) Append(m_result_path, std::string(line.GetText()) + "\n");
}
