// The program's player and recorder: the trace hooks show every command received and every reply or
// notice sent in the main dialog, and a server's shutdown is reported to the dialog, which ends the
// program once both are down.
#ifndef AUDIO_PROGRAM_MY_SERVERS_H
#define AUDIO_PROGRAM_MY_SERVERS_H

#include "audio/program/audio_server_dlg.h"
#include "audio/server/play_server.h"
#include "audio/server/record_server.h"
#include "protocols/player_protocol.h"
#include "protocols/recorder_protocol.h"

// "<prefix><id>": the name of a command or notice id in the traces.
CQxString QxAudioCommandName(const char* prefix, unsigned long function_id);

template <typename Server>
class CQxTracingServer : public Server {
 public:
  CQxTracingServer(const char* name, const char* received_prefix, const char* sent_prefix)
      : Server(name, 0), m_name(name), m_received(received_prefix), m_sent(sent_prefix) {}
  ~CQxTracingServer() override { this->CloseDevices(); }
  void SetDialog(CQxAudioServerDlg* dialog) { m_dialog = dialog; }

  void OnShutdown() override {
    try {
      this->UnregisterServer();
    } catch (CQxException& e) {
      e.Handle();
    } catch (...) {
    }
    if (m_dialog) m_dialog->ReportShutdown(m_name);
  }
  void OnOnReceived(const CQxTelvanAddress&, const CQxMessage& message) override { TraceReceived(message.GetFunctionID()); }
  void OnResponse(const CQxMessage& message) override { TraceSent(message.GetFunctionID()); }
  void OnResponse(const CQxTelvanAddress&, const CQxMessage& message) override { TraceSent(message.GetFunctionID()); }
  void OnSpecialDebugOutput(const char* text) override { AddDebugLine(text, 1); }
  void AddDebugLine(const CQxString& text, unsigned long force) {
    if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->AddLine(text, force);
  }
  void TraceReceived(unsigned long id) {
    const CQxString name = QxAudioCommandName(m_received, id);
    AddDebugLine(CQxString("received: ") + name, 0);
    if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->SetLastReceived(name);
  }
  void TraceSent(unsigned long id) {
    const CQxString name = QxAudioCommandName(m_sent, id);
    AddDebugLine(CQxString("sent: ") + name, 0);
    if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->SetLastSent(name);
  }

 private:
  CQxAudioServerDlg* m_dialog = nullptr;
  CQxString m_name;
  const char* m_received;
  const char* m_sent;
};

class CQxMyPlayServer : public CQxTracingServer<CQxPlayServerImpl> {
 public:
  CQxMyPlayServer() : CQxTracingServer(kQxPlayerServerName, "QXTOPLAYER_", "QXFROMPLAYER_") {}
};

class CQxMyRecordServer : public CQxTracingServer<CQxRecordServerImpl> {
 public:
  CQxMyRecordServer() : CQxTracingServer(kQxRecorderServerName, "QXTORECORDER_", "QXFROMRECORDER_") {}
};

#endif  // AUDIO_PROGRAM_MY_SERVERS_H
