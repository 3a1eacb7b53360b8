// BrokerMessageLog: the broker's message log "mediast.log", one line per message that the broker
// handles or sends while dumping is on (see FormatBrokerLogLine).
#ifndef BROKER_BROKER_MESSAGE_LOG_H
#define BROKER_BROKER_MESSAGE_LOG_H

#include <memory>

#include "platform/telvancore.h"

inline constexpr const char* kBrokerLogPath = "mediast.log";
inline constexpr const char* kBrokerLogTitle = "Mediast";
inline constexpr std::size_t kBrokerLogColumn = 60;

// "<sender> (<object>) -> <receiver> (<object>)", blanks up to column 60, tab, function id, tab,
// body length. The broker's id reads "SystemBroker" on either side.
CQxString FormatBrokerLogLine(const CQxMessage& message);

class BrokerMessageLog {
 public:
  // path: where the log goes; the broker's is kBrokerLogPath in the programs' folder.
  explicit BrokerMessageLog(const CQxString& path) : m_path(path) {}
  void Start();
  void Stop() { m_file.reset(); }
  bool IsActive() const { return m_file != nullptr; }
  void Write(const CQxMessage& message) const;

 private:
  CQxString m_path;
  std::unique_ptr<CQxLogFile> m_file;
};

#endif  // BROKER_BROKER_MESSAGE_LOG_H
