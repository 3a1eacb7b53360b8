// CQxAudioServerImpl: the common base of the player ("SRV_PLAYER") and the recorder ("SRV_RECORDER").
// It binds them to the broker through the server base (registration, broker events, focus, sending),
// shares the one audio manager among all audio server objects of the process, dispatches requests
// through a server's command table, and owns the replies (CQxAudioReplies, over its Send) through which
// it, the manager and the devices answer the server's clients. Each server has a hidden window that takes
// the broker's message 15888; either window serves both servers.
#ifndef AUDIO_SERVER_AUDIO_SERVER_IMPL_H
#define AUDIO_SERVER_AUDIO_SERVER_IMPL_H

#include <windows.h>

#include "audio/server/audio_replies.h"
#include "platform/telvanport.h"
#include "protocols/audio_manager_protocol.h"

class CQxAudioManager;
class CQxAudioServerImpl;

inline constexpr unsigned long kQxAudioBrokerMessage = 0x3E10;

// One command of a server's protocol: the manager operation that runs it, or a simple parameter.
struct QxAudioCommand {
  using Operation = void (CQxAudioManager::*)(const CQxTelvanAddress&, CQxMessage&, CQxAudioReplies&);
  unsigned long function_id;
  Operation operation;           // null: the simple parameter below
  QXAUDIO_PARAMETER parameter;   // QXAUDIO_PARAM_NONE with an operation
  bool set;
};

class CQxServerHiddenWindow : public CQxObject {
 public:
  explicit CQxServerHiddenWindow(const char* name);
  ~CQxServerHiddenWindow() override { Destroy(); }
  CQxString GetObjectType() const override { return "CQxServerHiddenWindow"; }
  HWND GetHandle() const { return m_window; }
  void SetServer(CQxAudioServerImpl* server) { m_server = server; }
  CQxAudioServerImpl* GetServer() const { return m_server; }
  void Destroy();

 private:
  HWND m_window = nullptr;
  CQxAudioServerImpl* m_server = nullptr;
};

CQxServerHiddenWindow* GetPlayerHiddenWindow(CQxAudioServerImpl* server);
CQxServerHiddenWindow* GetRecorderHiddenWindow(CQxAudioServerImpl* server);

class CQxAudioServerImpl : public CQxServerImpl {
 public:
  // window nonzero registers at once; notices and errors: the ids of the server's replies.
  CQxAudioServerImpl(const CQxString& name, unsigned long window, const QxAudioNoticeIds& notices,
                     const QxAudioErrorIds& errors);
  ~CQxAudioServerImpl() override;
  CQxString GetObjectType() const override { return "CQxAudioServerImpl"; }

  void OnShutdownServer() override;
  void OnServerStarted() override { Debug("OnServerStarted()"); }
  void OnFocusChangeRequired(CQxMessage&) override;
  void OnSystemBrokerShutDown() override;
  void OnInvalidApplication() override { Debug("OnInvalidApplication()"); }
  void OnBrokerError(CQxMessage&) override { Debug("OnBrokerError()"); }

  // Closes the devices this server opened, which report to it. The destructor does it too; an owner
  // whose derived server traces its notices calls it first, while the whole server still stands.
  void CloseDevices();
  unsigned long RegisterServer();
  unsigned long UnregisterServer();
  bool IsAudioRegistered() const { return m_registered != 0; }

  // Each answers 1; while the broker is down nothing is sent. A null address goes to the focus.
  unsigned long Send(const CQxTelvanAddress* address, const CQxMessage& message);
  virtual unsigned long Send(const CQxTelvanAddress& address, const CQxMessage& message);
  unsigned long SendToFocus(const CQxMessage& message);
  virtual void OnShutdown() {}
  virtual void OnShutdown(const CQxTelvanAddress& requester) { UnregisterServer(); }
  virtual void OnCommandNotSupported(const CQxTelvanAddress& address, CQxMessage& message) {}
  void OnBrokerMessage();

  // The replies of this server, which its devices keep.
  CQxAudioReplies& Replies() { return m_replies; }
  void Debug(const char* text) { OnDebugOutput(text); }
  // Trace hooks of the program.
  virtual void OnOnReceived(const CQxTelvanAddress&, const CQxMessage&) {}
  virtual void OnResponse(const CQxMessage&) {}
  virtual void OnResponse(const CQxTelvanAddress&, const CQxMessage&) {}
  virtual void OnSpecialDebugOutput(const char*) {}
  virtual void OnDebugOutput(const char*) {}

  long GetLastErrorCode() const { return m_replies.GetLastErrorCode(); }
  static CQxAudioManager* GetAudioManager() { return s_manager; }
  static bool IsBrokerDown() { return s_broker_down != 0; }
  // Nonzero when the core works through the MCI machine.
  static unsigned long AmIReallyUsingMCI();

 protected:
  // Runs one request through table (OnReceived of the player and the recorder); the open and the
  // shutdown request carry no device id.
  void Dispatch(CQxTelvanAddress& sender, CQxMessage& message, const QxAudioCommand* table, size_t count,
                unsigned long open_id, unsigned long shutdown_id);
  // Closes the devices of this server, tells every application (notice with the requester's address)
  // and unregisters.
  void ShutDownServer(const CQxTelvanAddress& requester, unsigned long notice);

  unsigned long m_handle_exceptions = 0;
  unsigned long m_registered = 0;
  unsigned long m_shut_down = 0;

 private:
  CQxAudioReplies m_replies;
  static unsigned long s_broker_down;
  static CQxAudioManager* s_manager;
  static unsigned long s_instances;
};

// Exported by the program: the audio core's installation check, its exceptions passed on.
extern "C" unsigned long AudioCheckInstallation();

#endif  // AUDIO_SERVER_AUDIO_SERVER_IMPL_H
