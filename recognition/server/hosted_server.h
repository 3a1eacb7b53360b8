// The nine servers of the recognition server program as the program sees them: one small interface
// (register, unregister, take the next broker message), the life cycle that tells which servers are
// in use and closes the program when the last one goes or the broker ends, and the application-level
// subclass that joins a server class to both.
#ifndef RECOGNITION_SERVER_HOSTED_SERVER_H
#define RECOGNITION_SERVER_HOSTED_SERVER_H

#include <functional>
#include <utility>

#include "platform/telvanport.h"

inline constexpr unsigned long kQxHostedServerCount = 9;

// What the program does with each of its servers; every call on the user-interface thread.
class CQxHostedServer {
 public:
  virtual ~CQxHostedServer() = default;
  // Nonzero when the broker took the registration / the server is no longer registered.
  virtual unsigned long Register() = 0;
  virtual unsigned long Unregister() = 0;
  // Handles the server's oldest waiting broker message, if any; exceptions pass to the caller.
  virtual unsigned long TakeNextBrokerMessage() = 0;
};

// Down flags, one per server (index = registration order): 1 down (unused or told to shut down),
// 0 in use. Closing the program happens once, through the function given at construction.
class CQxServerLifeCycle {
 public:
  explicit CQxServerLifeCycle(std::function<void()> close_program) : m_close(std::move(close_program)) {}

  void SetAllDown();
  void MarkInUse(unsigned long index);
  // The broker's last user of index left: closes the program when every other server is down,
  // else marks index down.
  void OnShutdownServer(unsigned long index);
  // The broker ends: closes the program, the first time only.
  void OnSystemBrokerShutDown();
  // Nonzero when every flag but index's is 1.
  unsigned long AreOtherServersDown(unsigned long index) const;
  unsigned long IsDown(unsigned long index) const;

 private:
  void Close();

  std::function<void()> m_close;
  mutable CQxCriticalSection m_lock;
  unsigned long m_down[kQxHostedServerCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  bool m_closing = false;
};

// A server class joined to the program: every event marks the server in use before the server class
// handles it; the broker's shutdown events go to the life cycle instead of the server class.
template <class Server>
class CQxAppServer : public Server, public CQxHostedServer {
 public:
  template <class... Args>
  CQxAppServer(CQxServerLifeCycle* life_cycle, unsigned long index, Args&&... server_arguments)
      : Server(std::forward<Args>(server_arguments)...), m_life_cycle(life_cycle), m_index(index) {}

  void OnServerStarted() override { m_life_cycle->MarkInUse(m_index); }
  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override {
    m_life_cycle->MarkInUse(m_index);
    Server::OnReceived(sender, message);
  }
  void OnFocusChangeRequired(CQxMessage& message) override {
    m_life_cycle->MarkInUse(m_index);
    Server::OnFocusChangeRequired(message);
  }
  void OnShutdownServer() override {
    Server::OnShutdownServer();
    m_life_cycle->OnShutdownServer(m_index);
  }
  void OnSystemBrokerShutDown() override { m_life_cycle->OnSystemBrokerShutDown(); }

  unsigned long Register() override { return Server::RegisterServer(); }
  unsigned long Unregister() override { return Server::UnregisterServer(); }
  unsigned long TakeNextBrokerMessage() override { return Server::GetNextBrokerMessage(); }

 private:
  CQxServerLifeCycle* m_life_cycle;
  unsigned long m_index;
};

#endif  // RECOGNITION_SERVER_HOSTED_SERVER_H
