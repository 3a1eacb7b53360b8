// Auralith, the recognition server program: one copy per PC, hosting the nine servers of the
// recognition side. Start-up creates the store and the servers in a fixed order and registers them;
// broker notifications reach the servers on the user-interface thread through the main frame; the
// program closes when the broker ends or the last server in use is told to shut down.
#ifndef RECOGNITION_SERVER_AURALITH_APP_H
#define RECOGNITION_SERVER_AURALITH_APP_H

#include <memory>

#include "platform/mfc.h"
#include "recognition/engine/recognizer_engine.h"
#include "recognition/engine/recognizer_servers.h"
#include "recognition/server/auralith_settings.h"
#include "recognition/server/program_copy.h"
#include "recognition/server/server_slots.h"
#include "recognition/store/persistent_data_server.h"

inline constexpr const char* kQxAuralithTitle = "Auralith";
inline constexpr UINT kQxRegisterServersCommand = 32771;
inline constexpr UINT kQxUnregisterServersCommand = 32772;
inline constexpr UINT kQxAppAboutCommand = 0xE140;
inline constexpr UINT kQxAppExitCommand = 0xE141;

using CQxAppDictationRcgImpl = CQxAppServer<CQxDictationRcgImpl>;
using CQxAppCommandRcgImpl = CQxAppServer<CQxCommandRcgImpl>;
using CQxAppPersistentDataServerImpl = CQxAppServer<CQxPersistentDataServerImpl>;

// The main window: menu and status bar, nothing drawn; the target of broker notifications.
class CMainFrame : public CFrameWnd {
 public:
  CQxString GetObjectType() const override { return "CMainFrame"; }
  // The window with its menu and status bar at x 10, y 10, 700 by 100.
  BOOL CreateMainWindow();

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override;
  void OnTimer(UINT_PTR id) override;
};

class CAuralithApp : public CWinApp {
 public:
  CQxString GetObjectType() const override { return "CAuralithApp"; }
  BOOL InitInstance() override;
  int ExitInstance() override;

  void OnRegisterServers();
  void OnUnregisterServers();
  void OnBrokerNotification();
  unsigned long AreOtherServersDown(unsigned long index) const { return m_life_cycle.AreOtherServersDown(index); }

 private:
  // Steps 3 to 7 of start-up; kernel exceptions pass to InitInstance.
  BOOL StartServers();
  // Deletes servers, then managers, the store last.
  void DeleteAll();
  // Marks this copy closing, then unregisters its servers.
  void LeaveBroker();

  std::unique_ptr<CMainFrame> m_frame;
  std::unique_ptr<CQxSemaphore> m_instance;
  std::unique_ptr<CQxEvent> m_closing;
  // A program that closes leaves the broker at once: until it has ended, the broker would otherwise
  // hand its servers to new clients.
  CQxServerLifeCycle m_life_cycle{[this] {
    LeaveBroker();
    m_frame->PostMessage(WM_CLOSE);
  }};
  CQxAuralithSettings m_settings;
  std::unique_ptr<CQxPersistentDataManager> m_store;
  std::unique_ptr<CQxAppPersistentDataServerImpl> m_persistent_data_server;
  std::unique_ptr<CQxAppCommandRcgImpl> m_command_server;
  std::unique_ptr<CQxAppDictationRcgImpl> m_dictation_server;
  std::unique_ptr<CQxHostedServer> m_slot_servers[kQxHostedServerCount];
  CQxHostedServers m_servers{};
  bool m_started = false;
};

#endif  // RECOGNITION_SERVER_AURALITH_APP_H
