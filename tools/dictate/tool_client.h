// What the tools that drive the running system share: a registered application that takes a server's
// focus, sends requests and hands out the servers' messages in order; the user from the store's server;
// a sound file placed in the user's sound-file folder (servers read sound files only from there); the
// lines of a list file ("<sound file>[<TAB><text>]").
#ifndef TOOLS_DICTATE_TOOL_CLIENT_H
#define TOOLS_DICTATE_TOOL_CLIENT_H

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/tessary/user.h"
#include "recognition/store/persistent_data_server.h"

inline constexpr unsigned long kQxToolWaitMs = 20000;

class QxToolClient : public CQxApplicationClient {
 public:
  using CQxApplicationClient::CQxApplicationClient;
  void OnReceived(CQxMessage& message) override { m_messages.push_back(message); }
  void OnBrokerNotice(CQxMessage& message) override;
  // Registers, waiting up to kQxToolWaitMs for a broker.
  bool RegisterWithBroker();
  // Connects to server and takes its focus.
  bool Open(const char* server);
  bool Send(const char* server, unsigned long id, const std::function<void(CQxMessage&)>& fill = {});
  // The next message from the servers; false after wait_ms without one.
  bool Next(CQxMessage* message, unsigned long wait_ms);
  // The stored user of that name, from the store's server (opened here).
  bool LoadUser(const std::string& name, CQxUser* user);

 private:
  bool Pump(unsigned long wait_ms, const std::function<bool()>& done);

  std::deque<CQxMessage> m_messages;
  unsigned long m_focus_grants = 0;
};

// Prints "<tool>: <text>" to standard error and returns code.
int QxToolFail(const char* tool, int code, const std::string& text);

// The sound file inside the user's folder: the file itself when it lies there, else a copy.
bool QxPlaceSoundFile(const std::string& user, const std::string& file, std::string* placed);

struct QxListLine {
  std::string file, text;
};
// The non-empty lines of a list file; false when it cannot be read or has none.
bool QxReadList(const std::string& path, std::vector<QxListLine>* lines);

#endif  // TOOLS_DICTATE_TOOL_CLIENT_H
