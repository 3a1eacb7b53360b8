/*
 * Connects the player and recorder servers to the broker and to the one audio manager they share.
 * A broker message wakes a hidden window, whose procedure lets the servers fetch their messages;
 * Dispatch finds a command in the server's table and calls the manager with that server's replies,
 * which come back out through Send. The first server creates the manager and the last one deletes
 * it. Once the broker is reported down, a flag common to all servers stops sending and
 * unregistering.
 */
#include "audio/server/audio_server_impl.h"

#include "audio/core/dcore_api.h"
#include "audio/server/audio_manager.h"
#include "platform/mfc/hidden_window.h"

// Static, so a shutdown reported to one server silences them all; nothing here resets it.
unsigned long CQxAudioServerImpl::s_broker_down = 0;
CQxAudioManager* CQxAudioServerImpl::s_manager = nullptr;
unsigned long CQxAudioServerImpl::s_instances = 0;

namespace {

CQxServerHiddenWindow* g_player_window = nullptr;
CQxServerHiddenWindow* g_recorder_window = nullptr;

LRESULT CALLBACK HiddenWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message != kQxAudioBrokerMessage) return DefWindowProcA(window, message, w, l);
  // Either window serves both servers.
  for (CQxServerHiddenWindow* hidden : {g_player_window, g_recorder_window}) {
    if (!hidden || !hidden->GetServer()) continue;
    // Caught for each window, so that a CQxException from one server neither keeps the other from
    // its turn nor unwinds into the system code that called this procedure.
    try {
      hidden->GetServer()->OnBrokerMessage();
    } catch (CQxException& e) {
      e.Handle();
    }
  }
  return 0;
}

// Takes the global by reference in order to replace it. Deleting the old object makes pointers
// from earlier calls invalid, and the window serves only the server passed last.
CQxServerHiddenWindow* HiddenWindow(CQxServerHiddenWindow*& window, const char* name, CQxAudioServerImpl* server) {
  // Made on first use, and again after a server destroyed it.
  if (window && !window->GetHandle()) {
    delete window;
    window = nullptr;
  }
  if (!window) window = new CQxServerHiddenWindow(name);
  window->SetServer(server);
  return window;
}

}  // namespace

CQxServerHiddenWindow::CQxServerHiddenWindow(const char* name)
    : m_window(QxCreateHiddenWindow(name, &HiddenWindowProc)) {}

// Windows lets only the thread that created a window destroy it. The object itself stays, with a
// null handle, until HiddenWindow replaces it.
void CQxServerHiddenWindow::Destroy() {
  if (m_window) DestroyWindow(m_window);
  m_window = nullptr;
  m_server = nullptr;
}

CQxServerHiddenWindow* GetPlayerHiddenWindow(CQxAudioServerImpl* server) {
  return HiddenWindow(g_player_window, "PLAYER Server Hidden Window", server);
}
CQxServerHiddenWindow* GetRecorderHiddenWindow(CQxAudioServerImpl* server) {
  return HiddenWindow(g_recorder_window, "RECORDER Server Hidden Window", server);
}

CQxAudioServerImpl::CQxAudioServerImpl(const CQxString& name, unsigned long window, const QxAudioNoticeIds& notices,
                                       const QxAudioErrorIds& errors)
    : CQxServerImpl(name, window),
      m_replies(
          notices, errors,
          [this](const CQxTelvanAddress* address, const CQxMessage& message) { Send(address, message); },
          [this](const CQxMessage& message) {
            if (!s_broker_down) SendToObjectsOfAllMsgList(message);
          },
          [this](const char* text) { OnDebugOutput(text); }) {
  // Created before registering, because a registered server may be sent commands, and Dispatch
  // uses the manager without a null check.
  if (!s_manager) s_manager = new CQxAudioManager;
  if (window) RegisterServer();
  ++s_instances;
}

CQxAudioServerImpl::~CQxAudioServerImpl() {
  // Must come while m_replies still exists, and before the manager may be deleted below.
  CloseDevices();
  // An exception that left a destructor would end the process.
  try {
    UnregisterServer();
  } catch (CQxException& e) {
    e.Handle();
  } catch (...) {
  }
  if (--s_instances == 0 && s_manager) {
    delete s_manager;
    s_manager = nullptr;
  }
}

void CQxAudioServerImpl::CloseDevices() {
  if (s_manager) s_manager->CloseDevicesOf(&m_replies);
}

// Asks the core what is in use, which need not match the UseMCI setting.
unsigned long CQxAudioServerImpl::AmIReallyUsingMCI() { return QXDCoreUseMCI(nullptr); }

extern "C" __declspec(dllexport) unsigned long AudioCheckInstallation() { return QXDCoreCheckInstallation(); }

void CQxAudioServerImpl::OnShutdownServer() {
  Debug("OnShutdownServer()");
  m_shut_down = 1;
  OnShutdown(CQxTelvanAddress());
}

void CQxAudioServerImpl::OnFocusChangeRequired(CQxMessage&) {
  Debug("OnFocusChangeRequired()");
  AllowFocusChange();
}

void CQxAudioServerImpl::OnSystemBrokerShutDown() {
  Debug("OnSystemBrokerShutDown()");
  // Set before OnShutdown, so that the shutdown no longer tries to send to the broker or
  // unregister there.
  s_broker_down = 1;
  OnShutdown(CQxTelvanAddress());
}

unsigned long CQxAudioServerImpl::RegisterServer() {
  m_registered = CQxServerImpl::RegisterServer();
  if (!m_registered)
    throw CQxSeriousException(kQxAudioRegisterFailed, "RegisterServer", "CQxAudioServerImpl", GetServerID(), "");
  return m_registered;
}

unsigned long CQxAudioServerImpl::UnregisterServer() {
  if (m_registered && !s_broker_down) {
    // The base class reports success, while m_registered holds the state, hence the inversion. A
    // repeated call finds 0 and returns 1; with the broker down, a registered server stays marked
    // and gets 0 without an exception.
    m_registered = CQxServerImpl::UnregisterServer() ? 0 : 1;
    if (m_registered)
      throw CQxSeriousException(kQxAudioUnregisterFailed, "UnregisterServer", "CQxAudioServerImpl", GetServerID(), "");
  }
  return m_registered ? 0 : 1;
}

unsigned long CQxAudioServerImpl::Send(const CQxTelvanAddress* address, const CQxMessage& message) {
  // A missing broker counts as success, so callers can carry on closing down.
  if (s_broker_down) return 1;
  if (!address) return SendToFocus(message);
  return Send(*address, message);
}

unsigned long CQxAudioServerImpl::Send(const CQxTelvanAddress& address, const CQxMessage& message) {
  if (!s_broker_down) CQxServerImpl::Send(address, message);
  return 1;
}

unsigned long CQxAudioServerImpl::SendToFocus(const CQxMessage& message) {
  if (!s_broker_down) CQxServerImpl::SendToFocus(message);
  // Runs even when the broker is down, but only for direct callers: Send with a null address has
  // returned before that. The empty address means that no single client is meant.
  OnResponse(CQxTelvanAddress(), message);
  return 1;
}

void CQxAudioServerImpl::OnBrokerMessage() {
  // Both flags are needed: a server that has seen only one of the two shutdowns still fetches
  // messages.
  if (s_broker_down && m_shut_down) return;
  GetNextBrokerMessage();
}

void CQxAudioServerImpl::Dispatch(CQxTelvanAddress& sender, CQxMessage& message, const QxAudioCommand* table,
                                  size_t count, unsigned long open_id, unsigned long shutdown_id) {
  const unsigned long function_id = message.GetFunctionID();
  unsigned long id = 0;
  // The device id is read ahead so that an error reply can name the device, then the message is
  // rewound because the command reads it again. Open and shutdown requests, and bodies under 4
  // bytes, keep id 0.
  if (message.Length() >= 4 && function_id != open_id && function_id != shutdown_id) {
    message >> id;
    message.Reset();
  }
  OnOnReceived(sender, message);
  try {
    if (function_id == shutdown_id) {
      // Only the broker shuts a server down; the program does it through its own calls.
      if (sender.GetApplicationID() != kQxSocketEventSender) return OnCommandNotSupported(sender, message);
      return OnShutdown(sender);
    }
    const QxAudioCommand* command = nullptr;
    // The search does not stop at a match, so the last of several entries with the same id wins.
    for (size_t i = 0; i < count; ++i)
      if (table[i].function_id == function_id) command = &table[i];
    if (!command) return OnCommandNotSupported(sender, message);
    // A table entry either names a manager method or, with none, a parameter, where set chooses
    // between writing and reading it.
    if (command->operation) (s_manager->*(command->operation))(sender, message, m_replies);
    else if (command->set) s_manager->SetSimpleParameter(sender, message, m_replies, command->parameter);
    else s_manager->GetSimpleParameter(sender, message, m_replies, command->parameter);
  } catch (CQxException& e) {
    // Handling the exception locally is an extra; the client gets its error reply either way.
    if (m_handle_exceptions) e.Handle();
    m_replies.OnError(&sender, id, static_cast<long>(e.GetErrorCode()), function_id);
  } catch (...) {
    m_replies.OnError(&sender, id, kQxAudioUnknownFailure, function_id);
  }
}

void CQxAudioServerImpl::ShutDownServer(const CQxTelvanAddress& requester, unsigned long notice) {
  const CQxMessage message = QxReply(notice, requester);
  OnResponse(requester, message);
  // The notice goes out while the server is still registered. OnShutdown comes last and runs even
  // if unregistering fails.
  if (!s_broker_down) SendToAllObjects(message);
  try {
    UnregisterServer();
  } catch (CQxException& e) {
    e.Handle();
  } catch (...) {
  }
  OnShutdown();
}
