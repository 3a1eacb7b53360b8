// CQxAudioServerDlg: the audio server program's only window, a modal dialog that collects trace lines
// of the two servers while visible, shows the last command sent and received, lists the settings on
// "Info", and ends the program once both servers have been shut down. It minimises and hides itself
// as soon as it runs. AddLine, SetLastSent and SetLastReceived may be called on any thread: they only
// post messages to the dialog.
#ifndef AUDIO_PROGRAM_AUDIO_SERVER_DLG_H
#define AUDIO_PROGRAM_AUDIO_SERVER_DLG_H

#include "platform/mfc.h"

// What the dialog asks of the program.
class CQxAudioServerHost {
 public:
  virtual ~CQxAudioServerHost() = default;
  virtual void DeleteServers() = 0;
  virtual bool HasCodecWarder() const = 0;
  virtual CQxString GetInstallationErrorText() const = 0;
};

class CQxAudioServerDlg : public CDialog {
 public:
  static constexpr UINT kAddLine = 0x3F00;
  static constexpr UINT kSetLastSent = 0x3F01;
  static constexpr UINT kSetLastReceived = 0x3F02;

  explicit CQxAudioServerDlg(CQxAudioServerHost* host);
  CQxString GetObjectType() const override { return "CQxAudioServerDlg"; }

  void AddLine(const CQxString& text, unsigned long force);
  void SetLastSent(const CQxString& text);
  void SetLastReceived(const CQxString& text);
  void ReportShutdown(const CQxString& who);
  void ShowSettings();
  unsigned long GetShutdownState() const { return m_shutdown_state; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnDialogMessage(UINT message, WPARAM w, LPARAM l) override;

 private:
  bool IsShowing() const;
  void SwitchDebugOutput();
  void PostText(UINT message, const CQxString& text);

  CQxAudioServerHost* m_host;
  HICON m_icon = nullptr;
  volatile unsigned long m_debug_output;
  unsigned long m_shutdown_state = 0;
  unsigned long m_max_debug_lines;
};

#endif  // AUDIO_PROGRAM_AUDIO_SERVER_DLG_H
