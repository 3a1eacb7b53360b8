// qxrecognizerclient: the demo client of the recognition server program. Usage: qxrecognizerclient
// It registers (waiting up to 20 s for a broker), connects to "DICTATIONRECOGNIZER" (the broker
// starts the program on demand), "COMMANDRECOGNIZER" and "PERSISTENTDATASERVER", takes each one's
// focus, sends one request to each and prints the reply, then leaves. Exit code 0 when every
// request got the reply it should.
#include <windows.h>

#include <cstdio>
#include <deque>

#include "containers/chunk_value_list.h"
#include "platform/tessary.h"
#include "protocols/recognizer_protocol.h"
#include "recognition/store/persistent_data_requests.h"
#include "recognition/store/persistent_data_server.h"

namespace {

constexpr unsigned long kWaitMs = 20000;

class RecognizerClient : public CQxApplicationClient {
 public:
  using CQxApplicationClient::CQxApplicationClient;
  void OnReceived(CQxMessage& message) override { m_replies.push_back(message); }
  void OnBrokerNotice(CQxMessage& message) override {
    if (message.GetFunctionID() == kQxFocusGranted) ++m_focus_grants;
  }
  bool Pump(const std::function<bool()>& done) {
    for (ULONGLONG deadline = GetTickCount64() + kWaitMs; !done();) {
      if (GetTickCount64() > deadline) return false;
      if (WaitForMessage(50)) GetNextMessage();
    }
    return true;
  }
  // Connects to server and takes its focus.
  bool Open(const char* server) {
    unsigned long answer = ConnectServer(server, kWaitMs);
    std::printf("connect %s -> %lu\n", server, answer);
    if (answer != kQxServerConnected) return false;
    const unsigned long want = m_focus_grants + 1;
    return RequestFocus(server) && Pump([&] { return m_focus_grants >= want; });
  }
  // Sends request id and returns whether the reply has want_reply as its id.
  bool Ask(const char* server, unsigned long id, unsigned long want_reply, CQxMessage* reply) {
    CQxMessage request(4000);
    request.SetFunctionID(id);
    if (!SendRequest(server, request) || !Pump([&] { return !m_replies.empty(); })) {
      std::printf("%s: request %lu got no reply\n", server, id);
      return false;
    }
    *reply = m_replies.front();
    m_replies.pop_front();
    reply->Reset();
    return reply->GetFunctionID() == want_reply;
  }

 private:
  std::deque<CQxMessage> m_replies;
  unsigned long m_focus_grants = 0;
};

}  // namespace

int main() {
  RecognizerClient client("RECOGNIZERDEMO", "qxrecognizerclient");
  for (ULONGLONG deadline = GetTickCount64() + kWaitMs; !client.Register(1000); Sleep(50)) {
    if (GetTickCount64() > deadline) {
      std::printf("no broker\n");
      return 3;
    }
  }
  int result = 0;
  CQxMessage reply;
  unsigned long code = 0;
  if (!client.Open(kQxDictationRecognizerName) ||
      !client.Ask(kQxDictationRecognizerName, QXRCG_PREPARE, QXRCG_PREPARE_ERROR, &reply)) {
    result = 4;
  } else {
    reply >> code;
    std::printf("%s: prepare without a dictation -> reply %lu, code %lu\n", kQxDictationRecognizerName,
                reply.GetFunctionID(), code);
  }
  if (!client.Open(kQxCommandRecognizerName) ||
      !client.Ask(kQxCommandRecognizerName, QXRCG_GRAMMAR_NAMES, QXRCG_GRAMMAR_NAMES_ERROR, &reply)) {
    result = 5;
  } else {
    reply >> code;
    std::printf("%s: grammar names before a preparation -> reply %lu, code %lu\n", kQxCommandRecognizerName,
                reply.GetFunctionID(), code);
  }
  if (!client.Open(kQxPersistentDataServerName) ||
      !client.Ask(kQxPersistentDataServerName, QXPDS_LOAD_USER_NAME_LIST, QXPDR_USER_NAME_LIST_LOADED, &reply)) {
    result = 6;
  } else {
    CQxUserList users;
    reply >> users;
    std::printf("%s: user names -> %lu users\n", kQxPersistentDataServerName, users.Length());
  }
  for (const char* server : {kQxDictationRecognizerName, kQxCommandRecognizerName, kQxPersistentDataServerName})
    client.DisconnectServer(server);
  client.Unregister();
  return result;
}
