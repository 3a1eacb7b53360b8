// A scripted server on the broker for the tests of the recognizer application's road: it answers
// each request as its script says and records the requests; the standard answers of the recognizers,
// the recorder and the player.
#ifndef CLIENTS_DICTALINK_TESTING_SCRIPTED_SERVER_H
#define CLIENTS_DICTALINK_TESTING_SCRIPTED_SERVER_H

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "clients/dictalink.h"
#include "platform/telvanport.h"
#include "protocols/control_protocol.h"
#include "protocols/player_protocol.h"
#include "protocols/recognizer_protocol.h"
#include "protocols/recorder_protocol.h"

namespace qx_scripted {

// A request id that prints by its name in failures.
struct Request {
  Request(unsigned long value) : id(value) {}  // NOLINT: plain ids convert
  unsigned long id;
  friend bool operator==(const Request& a, const Request& b) { return a.id == b.id; }
  friend void PrintTo(const Request& r, std::ostream* out) {
    *out << r.id << " (" << QxRecognizerRequestName(r.id) << ", " << QxRecorderRequestName(r.id) << ", "
         << QxPlayerRequestName(r.id) << ", " << QxControlRequestName(r.id) << ")";
  }
};
using Requests = std::vector<Request>;

// One message a scripted server sends back: its id and how its body is written.
struct Reply {
  unsigned long id;
  std::function<void(CQxMessage&)> body;
};

inline Reply Plain(unsigned long id) { return {id, {}}; }
inline Reply Code(unsigned long id, unsigned long code) {
  return {id, [code](CQxMessage& m) { m << code; }};
}
// A recorder's message about its device.
inline constexpr unsigned long kDevice = 5;
inline Reply Device(unsigned long id, std::vector<unsigned long> values = {}) {
  return {id, [values](CQxMessage& m) {
            m << kDevice;
            for (unsigned long v : values) m << v;
          }};
}
using Script = std::map<unsigned long, std::vector<Reply>>;

// A server that answers each request as its script says (by default the notice of success)
// and records the requests, on a thread of its own.
class ScriptedServer : public CQxServerImpl {
 public:
  ScriptedServer(const char* name, Script defaults) : CQxServerImpl(name, 0), m_defaults(std::move(defaults)) {}
  ~ScriptedServer() override { Halt(); }

  bool Start() {
    m_halt = false;
    if (!RegisterServer()) return false;
    m_thread = std::thread([this] {
      while (!m_halt) {
        if (WaitForBrokerMessage(20))
          while (GetNextBrokerMessage()) {
          }
      }
    });
    return true;
  }
  void Halt() {
    m_halt = true;
    if (m_thread.joinable()) m_thread.join();
  }
  // Ends as a server program does: the broker tells its clients that it left. Start comes back.
  void Leave() {
    Halt();
    UnregisterServer();
  }
  // Replies to the next requests of an id, in place of the defaults (once).
  void Expect(unsigned long id, std::vector<Reply> replies) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script[id] = std::move(replies);
  }
  // Replies to the next requests of an id, one entry per request in turn, in place of the defaults.
  void ExpectInTurn(unsigned long id, std::vector<std::vector<Reply>> turns) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_turns[id] = std::move(turns);
  }
  Requests Received() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
  }
  // The grammar activations asked, as "group:flag".
  std::vector<std::string> Activations() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_activations;
  }
  // The bodies of the requests of an id received, in order, each read from its start.
  std::vector<CQxMessage> Bodies(unsigned long id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CQxMessage> bodies;
    for (const CQxMessage& m : m_bodies)
      if (m.GetFunctionID() == id) bodies.push_back(m);
    for (CQxMessage& m : bodies) m.Reset();
    return bodies;
  }
  // The group names that the requests of an id received begin with, in order.
  std::vector<std::string> GroupNames(unsigned long id) {
    std::vector<std::string> names;
    for (CQxMessage& body : Bodies(id)) {
      CQxString name;
      body >> name;
      names.push_back(name.str());
    }
    return names;
  }
  void Forget() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.clear();
    m_activations.clear();
    m_bodies.clear();
  }
  // Sends a message of its own to the client that sent the last request.
  void Tell(const Reply& r) {
    CQxTelvanAddress client;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      client = m_client;
    }
    CQxMessage message(4000);
    message.SetFunctionID(r.id);
    if (r.body) r.body(message);
    Send(client, message);
  }

  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override {
    std::vector<Reply> replies;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_received.push_back(message.GetFunctionID());
      m_bodies.push_back(message);
      m_client = sender;
      if (message.GetFunctionID() == QXRCG_ACTIVATE_GRAMMAR && GetServerID() == CQxString(kQxCommandRecognizerName)) {
        CQxMessage copy(message);
        copy.Reset();
        CQxString group;
        unsigned long flag = 0;
        copy >> group >> flag;
        m_activations.push_back(group.str() + ":" + std::to_string(flag));
      }
      auto scripted = m_script.find(message.GetFunctionID());
      auto turn = m_turns.find(message.GetFunctionID());
      if (turn != m_turns.end() && !turn->second.empty()) {
        replies = turn->second.front();
        turn->second.erase(turn->second.begin());
      } else if (scripted != m_script.end()) {
        replies = scripted->second;
        m_script.erase(scripted);
      } else if (auto standard = m_defaults.find(message.GetFunctionID()); standard != m_defaults.end()) {
        replies = standard->second;
      }
    }
    for (const Reply& r : replies) {
      CQxMessage reply(4000);
      reply.SetFunctionID(r.id);
      if (r.body) r.body(reply);
      Send(sender, reply);
    }
  }

 private:
  Script m_defaults, m_script;
  std::map<unsigned long, std::vector<std::vector<Reply>>> m_turns;
  Requests m_received;
  std::vector<CQxMessage> m_bodies;
  CQxTelvanAddress m_client;
  std::vector<std::string> m_activations;
  std::mutex m_mutex;
  std::thread m_thread;
  std::atomic<bool> m_halt{false};
};

inline const Script kAnswers = {
    {QXRCG_PREPARE, {Plain(QXRCG_PREPARED)}},     {QXRCG_START, {Plain(QXRCG_STARTED)}},
    {QXRCG_STOP, {Plain(QXRCG_STOPPED)}},         {QXRCG_ABORT, {Plain(QXRCG_STOPPED)}},
    {QXRCG_STOP_AT_ONCE, {Plain(QXRCG_STOPPED)}}, {QXRCG_ADD_GRAMMAR, {Plain(QXRCG_GRAMMAR_ADDED)}},
    {QXRCG_REMOVE_GRAMMAR, {Plain(QXRCG_GRAMMAR_REMOVED)}},
    {QXRCG_ACTIVATE_GRAMMAR, {Plain(QXRCG_GRAMMAR_ACTIVATION_SET)}},
    {QXRCG_PREVIEWS, {Code(QXRCG_PREVIEWS_SET, 1)}}, {QXRCG_CONNECT_AUDIO, {Plain(QXRCG_AUDIO_CONNECTED)}},
};

inline const Script kRecorderAnswers = {
    {QXTORECORDER_OPEN, {Device(QXTORECORDER_OPEN)}},
    {QXTORECORDER_SET_INPUT, {Device(QXTORECORDER_SET_INPUT)}},
    {QXTORECORDER_ADD_OUTPUT, {Device(QXTORECORDER_ADD_OUTPUT)}},
    {QXTORECORDER_START, {Device(QXFROMRECORDER_STARTED)}},
    {QXTORECORDER_STOP, {Device(QXFROMRECORDER_STOPPED)}},
    {QXTORECORDER_CLOSE, {Device(QXTORECORDER_CLOSE)}},
};

inline const Script kPlayerAnswers = {
    {QXTOPLAYER_OPEN, {Device(QXTOPLAYER_OPEN)}},
    {QXTOPLAYER_SET_INPUT, {Device(QXTOPLAYER_SET_INPUT)}},
    {QXTOPLAYER_START, {Device(QXFROMPLAYER_STARTED)}},
    {QXTOPLAYER_FAST_FORWARD, {Device(QXFROMPLAYER_FORWARD)}},
    {QXTOPLAYER_FAST_REWIND, {Device(QXFROMPLAYER_REWIND)}},
    {QXTOPLAYER_STOP, {Device(QXFROMPLAYER_STOPPED)}},
    {QXTOPLAYER_CLOSE, {Device(QXTOPLAYER_CLOSE)}},
};

}  // namespace qx_scripted

#endif  // CLIENTS_DICTALINK_TESTING_SCRIPTED_SERVER_H
