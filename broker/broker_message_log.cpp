/*
 * Formats a message as one line of text and writes it to the broker's log file while logging is
 * on. Two helpers make the ids readable, and FormatBrokerLogLine joins them with the function id
 * and the body length. Start creates the file object, Stop drops it, and Write does nothing
 * without it.
 */
#include "broker/broker_message_log.h"

#include <string>

#include "platform/telvanport/broker_protocol.h"

namespace {

CQxString ApplicationText(const CQxString& id) { return id == kQxBrokerId ? CQxString("SystemBroker") : id; }

CQxString ObjectText(const CQxString& id) {
  CQxString lowered = id;
  lowered.toLower();
  // Drops the '*' and the character after it: "*XFocus" gives "focus". For a lone "*" the start is
  // held at length 1, which yields an empty text where 2 would make substr throw.
  if (!lowered.IsEmpty() && lowered[0] == '*') return CQxString(lowered.str().substr(std::min<std::size_t>(2, lowered.Length())));
  return lowered;
}

}  // namespace

CQxString FormatBrokerLogLine(const CQxMessage& m) {
  const CQxTelvanAddress& from = m.Sender();
  const CQxTelvanAddress& to = m.Receiver();
  CQxString line = ApplicationText(from.GetApplicationID());
  bool server_differs = !from.GetServerID().IsEmpty() && from.GetServerID() != from.GetApplicationID();
  if (to.GetApplicationID() == kQxBrokerId && server_differs) {
    CQxString server = from.GetServerID();
    server.toLower();
    // "TextServer" gives "text"; without "server" in the id cut is npos and the whole id stays.
    std::size_t cut = server.str().find("server");
    line += " (";
    line += CQxString(server.str().substr(0, cut));
    if (!from.GetObjectID().IsEmpty()) {
      line += "-";
      line += ObjectText(from.GetObjectID());
    }
    line += ")";
  } else if (!from.GetObjectID().IsEmpty()) {
    line += " (";
    line += ObjectText(from.GetObjectID());
    line += ")";
  }
  if (!to.GetApplicationID().IsEmpty()) {
    line += " -> ";
    line += ApplicationText(to.GetApplicationID());
    if (!to.GetObjectID().IsEmpty()) {
      line += " (";
      line += ObjectText(to.GetObjectID());
      line += ")";
    }
  } else if (!to.GetObjectID().IsEmpty() && to.GetObjectID()[0] == '*') {
    // The receiver falls back from application to starred object, then to its server id, then to
    // the sender's.
    line += " -> ";
    line += CQxString(to.GetObjectID().str().substr(std::min<std::size_t>(2, to.GetObjectID().Length())));
  } else if (!to.GetServerID().IsEmpty()) {
    line += " -> ";
    line += to.GetServerID();
  } else if (server_differs) {
    line += " -> ";
    line += from.GetServerID();
  }
  while (line.Length() < kBrokerLogColumn) line += ' ';
  line += CQxString("\t" + std::to_string(m.GetFunctionID()) + "\t" + std::to_string(m.Length()));
  return line;
}

void BrokerMessageLog::Start() {
  // A second Start keeps the file that is already open.
  if (!m_file) m_file = std::make_unique<CQxLogFile>(m_path, kBrokerLogTitle, kQxLogStartNow);
}

void BrokerMessageLog::Write(const CQxMessage& message) const {
  if (m_file) m_file->Log(FormatBrokerLogLine(message));
}
