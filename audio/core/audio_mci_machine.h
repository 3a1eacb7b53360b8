// CQxAudioMCIMachine: the audio machine that records, plays and winds through the MCI dictation driver
// (device type "Vocarell"). Every operation becomes MCI commands through the command layer, which turns
// failures into serious exceptions 12000 + the MCI error. The driver answers on the machine's two worker
// threads: the notification window turns completion notices and reports into notifications to the
// client, the data window hands recorded blocks to the data delivery. Machines on the same file share
// one device (the list of sound files in use); a machine without a file works on a temporary file that it
// creates exclusively and deletes when it leaves it. No lock guards what the threads share, as the
// driver serialises its own reports.
#ifndef AUDIO_CORE_AUDIO_MCI_MACHINE_H
#define AUDIO_CORE_AUDIO_MCI_MACHINE_H

#include <atomic>
#include <memory>

#include "audio/core/audio_machine_base.h"
#include "audio/core/mci_command.h"
#include "audio/core/mci_data_delivery.h"
#include "audio/core/mci_windows.h"
#include "platform/audiary/wave_format.h"

class CQxAudioMCIMachine : public CQxAudioMachineBase, public CQxMCIEventTarget, public CQxMCIDataDelivery::Sink {
 public:
  // Pending command values.
  static constexpr unsigned long kNone = 0, kRecording = MCI_RECORD, kPlaying = MCI_PLAY, kWinding = QXMCI_WIND;
  // Serious codes beside the command layer's.
  static constexpr unsigned long kErrorOpenForOutput = 89;
  static constexpr unsigned long kErrorInputRefused = 102;

  // Opens a device on a new temporary file; the format argument is not used (the registry's and then
  // the file's format count).
  CQxAudioMCIMachine(const QXDCORE_IOMODE& mode, const QXAUDIO_DATAFORMAT& format);
  ~CQxAudioMCIMachine() override;
  CQxAudioMCIMachine(const CQxAudioMCIMachine&) = delete;
  CQxAudioMCIMachine& operator=(const CQxAudioMCIMachine&) = delete;
  CQxString GetObjectType() const override { return "CQxAudioMCIMachine"; }

  unsigned long SetIOFile(const CQxFileName& file, const QXDCORE_IOMODE& mode, const QXAUDIO_DATAFORMAT& format) override;
  unsigned long GetIOFile(CQxFileName& file) override;
  unsigned long SetIOMode(const QXDCORE_IOMODE& mode) override;
  unsigned long GetIOMode(QXDCORE_IOMODE& mode) override;
  unsigned long AddOutputFile(const CQxFileName& file) override;
  unsigned long GetOutputFiles(CQxChunkValueList<CQxString>& names) override;
  unsigned long RemoveOutputFile(const CQxFileName& file) override;
  unsigned long RemoveAllOutputFiles() override;
  unsigned long StartInput(const unsigned long& paused) override;
  unsigned long PauseInput() override;
  unsigned long StopInput() override { return Stop(); }
  unsigned long StartOutput() override;
  unsigned long StopOutput() override { return Stop(); }
  unsigned long SetVORLevel(const unsigned long& level) override;
  unsigned long GetVORLevel(unsigned long& level) override;
  unsigned long SetVolume(const unsigned long& volume) override;
  unsigned long GetVolume(unsigned long& volume) override;
  unsigned long SetPosition(const unsigned long& position) override;
  unsigned long GetPosition(unsigned long& position) override;
  unsigned long SetSoundfileSections(const CQxSoundfileSectionList& sections) override;
  unsigned long AddSoundfileSections(const CQxSoundfileSectionList& sections) override { return 1; }
  unsigned long Truncate(const unsigned long& position) override;
  unsigned long GetIOFileLength(unsigned long& length) override;
  unsigned long GetLevel(unsigned long& level) override { return 1; }
  unsigned long SetDataOut(const unsigned long& on) override;
  unsigned long GetDataFormat(QXAUDIO_DATAFORMAT& format) override;
  unsigned long SetWindFactor(const unsigned long& factor) override;
  unsigned long GetWindFactor(unsigned long& factor) override;
  unsigned long SetPlaybackSpeed(const unsigned long& speed) override;
  unsigned long GetPlaybackSpeed(unsigned long& speed) override;
  unsigned long FastRewind() override { return Wind(1); }
  unsigned long FastForward() override { return Wind(0); }
  unsigned long Stop() override;
  unsigned long SetMonkeyChatter(const QXAUDIO_MONKEYCHATTER& chatter) override;
  unsigned long GetMonkeyChatter(QXAUDIO_MONKEYCHATTER& chatter) override;
  unsigned long SetWriteMode(const QXAUDIO_WRITEMODE& mode) override;
  unsigned long GetWriteMode(QXAUDIO_WRITEMODE& mode) override;
  unsigned long DeleteFromFile(const unsigned long& from, const unsigned long& to, const CQxFileName& file) override;
  unsigned long SetLevelInterval(const unsigned long& interval) override;
  unsigned long GetLevelInterval(unsigned long& interval) override;
  unsigned long SetPositionInterval(const unsigned long& interval) override;
  unsigned long GetPositionInterval(unsigned long& interval) override;
  unsigned long SetPlaybackTone(const unsigned long& tone) override;
  unsigned long GetPlaybackTone(unsigned long& tone) override;
  unsigned long SetEOSTimeout(const unsigned long& timeout_ms) override;
  unsigned long GetEOSTimeout(unsigned long& timeout_ms) override;
  unsigned long SetCallback(QXDCORE_CALLBACK callback, void* user) override;

  void OnLevel(const unsigned long& level) override;
  void OnError(const long& code) override;
  void OnEOS() override;
  void OnBOS() override;
  void OnAboveVOR() override;
  void OnBelowVOR() override;
  void OnOutputStarted() override;
  void OnOutputStopped() override;
  void OnInputStarted() override;
  void OnInputStopped() override;
  void OnInputPaused() override;
  void OnVolumeChanged(const unsigned long& volume) override;
  void OnFastRewindStarted() override;
  void OnFastRewindStopped() override;
  void OnFastForwardStarted() override;
  void OnFastForwardStopped() override;
  // The driver's reports (notification and data windows).
  void OnNotify() override;
  void OnPosition(const unsigned long& position) override;
  void OnLengthChanged(const unsigned long& length) override;
  unsigned long OnDataAvailable(const wchar_t* name) override;
  using CQxAudioMachineBase::OnDataAvailable;
  using CQxAudioMachineBase::OnLengthChanged;
  using CQxAudioMachineBase::OnPosition;

  unsigned long GetPendingCommand() const { return m_pending; }
  MCIDEVICEID GetDeviceID() const { return m_id; }

  // Sound files through the driver, each on a device of its own.
  static unsigned long CreateNewFile(const CQxFileName& file);
  static unsigned long DeleteFile(const CQxFileName& file);
  static unsigned long CopyFile(const CQxFileName& source, const CQxFileName& target);
  static CQxChunkValueList<CQxString> GetFileExtensions();

 private:
  // CQxMCIDataDelivery::Sink
  void OnDeliveredData(const CQxAudioData& block) override;
  void OnDeliveredEOS() override;

  void Notify(QXDCORE_NOTIFICATION kind, uintptr_t value1 = 0);
  unsigned long Send(UINT message, DWORD flags, void* block, const char* operation, const char* command);
  unsigned long GetStatus(DWORD item, unsigned long& value);
  unsigned long SetEx(DWORD flags, QXMCI_SETEX_PARMS& block);
  unsigned long SetFormat(const CQxWAVEFormat& format, bool notify);
  void Init();
  void Open();
  void Close();
  void Save();
  void MakeTemporaryFile();
  void RefreshSettings();
  void AdjustAudioData();
  unsigned long StartWithRetries(UINT message, DWORD flags, void* block, unsigned long pending, MCIERROR busy,
                                 const char* operation, const char* command);
  unsigned long Wind(int rewind);
  unsigned long ToBytes(unsigned long ms) const { return m_format.MsToBytes(ms); }
  HWND NotifyWindow() const;
  HWND DataWindow() const;

  MCIDEVICEID m_id = 0;
  CQxFileName m_io_file;
  QXDCORE_CALLBACK m_callback = nullptr;
  void* m_user = nullptr;
  QXDCORE_IOMODE m_mode;
  QXAUDIO_WRITEMODE m_write_mode = QXAUDIO_WRITEMODE_OVERWRITE;
  CQxSoundfileSectionList m_sections;
  std::atomic<unsigned long> m_pending{kNone};
  unsigned long m_rewinding = 0;
  CQxWAVEFormat m_format;
  CQxAudioData m_audio_data;
  unsigned long m_block_ms = 1000;
  unsigned long m_temporary = 0;
  // How the machine entered its file in the files in use (the IO mode may change while it is open).
  unsigned long m_file_user_mode = 0;
  std::unique_ptr<CQxTheSoundFile> m_output_file;
  unsigned long m_position_offset = 0;
  unsigned long m_data_out = 0;
  std::unique_ptr<CQxAudioDataWindowThread> m_data_thread;
  std::unique_ptr<CQxAudioHiddenWindowThread> m_notify_thread;
  float m_sender_factor = 0;
  std::atomic<unsigned long> m_stopped{1};
  std::atomic<unsigned long> m_last_position{0};
  CQxString m_operation;
  CQxString m_command;
  unsigned long m_vor_level = 0;
  CQxMCIDataDelivery m_delivery{*this};
};

#endif  // AUDIO_CORE_AUDIO_MCI_MACHINE_H
