// CSonavelApp: the audio server program. Start-up: single instance ("The Audio Server"), installation
// check, the codec watcher when configured, the dialog, the player and recorder servers, their
// registration unless the command line is "nobroker" or "nob"; then the dialog runs until the program
// ends. The exit override deletes the servers and the dialog.
#ifndef AUDIO_PROGRAM_SONAVEL_APP_H
#define AUDIO_PROGRAM_SONAVEL_APP_H

#include <memory>

#include "audio/program/audio_server_dlg.h"
#include "audio/program/codec_warder.h"
#include "audio/program/my_servers.h"
#include "audio/program/sonavel_state.h"

inline constexpr const char* kQxAudioServerSemaphore = "The Audio Server";

class CSonavelApp : public CWinApp, public CQxAudioServerHost {
 public:
  ~CSonavelApp() override;
  BOOL InitInstance() override;
  int ExitInstance() override;
  CQxString GetObjectType() const override { return "CSonavelApp"; }

  unsigned long IsNoBroker() const { return QxIsNoBroker(m_lpCmdLine); }
  void DeletePlayServer() { m_player.reset(); }
  void DeleteRecordServer() { m_recorder.reset(); }
  void OnAppExit();

  void DeleteServers() override {
    DeletePlayServer();
    DeleteRecordServer();
  }
  bool HasCodecWarder() const override { return m_codec_warder != nullptr; }
  CQxString GetInstallationErrorText() const override;

 private:
  BOOL StartUp();
  static void ShowStartError(CQxException* e, const char* caption, const char* intro, bool plain_107);

  std::unique_ptr<CQxSemaphore> m_instance;
  std::unique_ptr<CQxCodecWarder> m_codec_warder;
  std::unique_ptr<CQxAudioServerDlg> m_dialog;
  std::unique_ptr<CQxMyPlayServer> m_player;
  std::unique_ptr<CQxMyRecordServer> m_recorder;
  unsigned long m_installation_code = 0;
};

#endif  // AUDIO_PROGRAM_SONAVEL_APP_H
