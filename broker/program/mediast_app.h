// Mediast, the broker program: one process per PC with a hidden main window that carries the title
// and the watchdog timer. Start-up checks the system, loads the server-manager library, keeps a
// second broker out (or takes over from one that is stopping), and creates the SystemBroker; the
// broker thread runs a watchdog pass for every timer tick.
#ifndef BROKER_PROGRAM_MEDIAST_APP_H
#define BROKER_PROGRAM_MEDIAST_APP_H

#include <memory>

#include "broker/system_broker.h"
#include "platform/mfc.h"

inline constexpr const char* kWatchdogSemaphore = "Broker's Watchdog Semaphore";
inline constexpr const char* kInstanceSemaphore = "*1ROZADODER";
inline constexpr unsigned long kStoppingBrokerWaitMs = 30000;
inline constexpr UINT_PTR kWatchdogTimer = 1;
inline constexpr const char* kMediastTitle = "Zorare Zedide";

class CMediastFrame : public CFrameWnd {
 public:
  CQxString GetObjectType() const override { return "CMediastFrame"; }
  // The window with the program's menu (resource 128).
  BOOL Create(const char* title);

 protected:
  // The Help menu's about entry opens the About box.
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  // Timer 1: one watchdog tick to the broker thread.
  void OnTimer(UINT_PTR id) override;
  // Stops the timer and the broker thread, then closes.
  void OnClose() override;
};

class CMediastApp : public CWinApp {
 public:
  CQxString GetObjectType() const override { return "CMediastApp"; }
  BOOL InitInstance() override { return BrokerInitInstance(); }
  int ExitInstance() override;

  BOOL BrokerInitInstance();
  // The program's one broker, made by the first call.
  SystemBroker& GetSystemBroker();
  static unsigned long BrokerThreadProc(void* argument);
  // Ends the broker thread (the close handler).
  void StopBrokerThread();
  void TickWatchdog();

 private:
  using Cleanup = void (*)();
  // A function of the server-manager library; null (after telling the user) when it is missing.
  Cleanup ServerManagerFunction(const char* name);

  std::unique_ptr<CQxWindowsDLL> m_server_manager;
  std::unique_ptr<CQxSemaphore> m_watchdog_semaphore;
  std::unique_ptr<CQxSemaphore> m_instance_semaphore;
  std::unique_ptr<CMediastFrame> m_frame;
  std::unique_ptr<CQxThread> m_broker_thread;
  BrokerSystemChannels m_channels;
  std::unique_ptr<SystemBroker> m_broker;
};

// The broker of the running program (the application's GetSystemBroker). It registers clients on
// "QX_ROZADODER_APP_REGISTER" and "QX_ROZADODER_SERVER_REGISTER" and ends with the program.
SystemBroker& TheSystemBroker();

#endif  // BROKER_PROGRAM_MEDIAST_APP_H
