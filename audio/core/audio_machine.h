// CQxAudioMachine: the wave audio machine. It records from and plays to the wave devices through one
// IO device, writes what it records to its IO file and output files, plays its IO file along a list
// of sections while reporting positions, reads the IO file block by block on its own IO thread in
// file-only mode as if it were recorded, edits files, and reports every event to its client through
// the core's callback. Errors are CQxSeriousExceptions of class "CQxAudioMachine".
// Threads: operations run on the caller's thread; device events on the IO device's data threads (and
// OnOutputStarted on the driver's thread); file-only input on the IO thread. The busy checks (73) keep
// files and modes from changing while anything runs; a stop returns only when the thread that served
// the run has delivered its last block and its stop events, so files are closed after their last write.
#ifndef AUDIO_CORE_AUDIO_MACHINE_H
#define AUDIO_CORE_AUDIO_MACHINE_H

#include <atomic>
#include <memory>
#include <vector>

#include "audio/core/audio_io_device.h"
#include "audio/core/audio_machine_base.h"
#include "audio/core/value_fifo.h"
#include "platform/audiary/audio_rounder.h"
#include "platform/basalk/thread.h"

// Exception codes of the wave machine.
enum QXDCORE_MACHINE_ERROR : unsigned long {
  QXDCORE_ERROR_NOT_SUPPORTED = 10,     // an operation the wave machine refuses; fatal: output with file-only
  QXDCORE_ERROR_NOT_INPUT_MODE = 18,    // PauseInput outside QXDCORE_INPUT
  QXDCORE_ERROR_NO_SUCH_FILE = 48,      // RemoveOutputFile of a name not listed
  QXDCORE_ERROR_IO_THREAD_EXIT = 70,    // the IO thread did not end
  QXDCORE_ERROR_NO_SECTION = 79,        // StartOutput with nothing left to play
  QXDCORE_ERROR_FORMAT_MISMATCH = 82,   // an output file with audio in another data format
  QXDCORE_ERROR_NO_IO_FILE = 84,
};

class CQxAudioMachine : public CQxAudioMachineBase {
 public:
  static constexpr unsigned long kBlockMs = 100;

  explicit CQxAudioMachine(const QXDCORE_IOMODE& mode = QXDCORE_NOMODE,
                           const QXAUDIO_DATAFORMAT& format = QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  ~CQxAudioMachine() override;
  CQxAudioMachine(const CQxAudioMachine&) = delete;
  CQxAudioMachine& operator=(const CQxAudioMachine&) = delete;
  CQxString GetObjectType() const override { return "CQxAudioMachine"; }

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
  unsigned long StopInput() override;
  unsigned long StartOutput() override;
  unsigned long StopOutput() override;
  unsigned long SetVORLevel(const unsigned long& level) override;
  unsigned long GetVORLevel(unsigned long& level) override;
  unsigned long SetVolume(const unsigned long& volume) override;
  unsigned long GetVolume(unsigned long& volume) override;
  unsigned long SetPosition(const unsigned long& position) override;
  unsigned long GetPosition(unsigned long& position) override;
  unsigned long SetSoundfileSections(const CQxSoundfileSectionList& sections) override;
  unsigned long AddSoundfileSections(const CQxSoundfileSectionList& sections) override;
  unsigned long Truncate(const unsigned long& position) override;
  unsigned long GetIOFileLength(unsigned long& length) override;
  unsigned long GetLevel(unsigned long& level) override;
  unsigned long SetDataOut(const unsigned long& on) override;
  unsigned long GetDataFormat(QXAUDIO_DATAFORMAT& format) override;
  unsigned long SetWindFactor(const unsigned long&) override { return Refuse("SetWindFactor"); }
  unsigned long GetWindFactor(unsigned long&) override { return Refuse("GetWindFactor"); }
  unsigned long SetPlaybackSpeed(const unsigned long&) override { return Refuse("SetPlaybackSpeed"); }
  unsigned long GetPlaybackSpeed(unsigned long&) override { return Refuse("GetPlaybackSpeed"); }
  unsigned long FastRewind() override { return Refuse("FastRewind"); }
  unsigned long FastForward() override { return Refuse("FastForward"); }
  unsigned long Stop() override { return Refuse("Stop"); }
  unsigned long SetMonkeyChatter(const QXAUDIO_MONKEYCHATTER&) override { return Refuse("SetMonkeyChatter"); }
  unsigned long GetMonkeyChatter(QXAUDIO_MONKEYCHATTER&) override { return Refuse("GetMonkeyChatter"); }
  unsigned long SetWriteMode(const QXAUDIO_WRITEMODE&) override { return Refuse("SetWriteMode"); }
  unsigned long GetWriteMode(QXAUDIO_WRITEMODE&) override { return Refuse("GetWriteMode"); }
  unsigned long DeleteFromFile(const unsigned long& from, const unsigned long& to, const CQxFileName& file) override;
  unsigned long SetPlaybackTone(const unsigned long&) override { return Refuse("SetPlaybackTone"); }
  unsigned long GetPlaybackTone(unsigned long&) override { return Refuse("GetPlaybackTone"); }
  unsigned long SetEOSTimeout(const unsigned long&) override { return Refuse("SetEOSTimeout"); }
  unsigned long GetEOSTimeout(unsigned long&) override { return Refuse("GetEOSTimeout"); }

  unsigned long OnDataAvailable(const CQxAudioData& data) override;
  unsigned long OnNeedData(CQxAudioData& data, unsigned long advance) override;
  void OnLevel(const unsigned long& level) override;
  void OnPosition(const unsigned long& position, unsigned long flag) override;
  void OnLengthChanged(const unsigned long& length, unsigned long flag) override;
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
  unsigned long SetCallback(QXDCORE_CALLBACK callback, void* user) override;

  // The position the client sees: the first output file's in file-only mode, else the IO file's; the
  // position field where that file is missing.
  unsigned long GetCurrentPosition() const;
  // Fills block with the next audio of the read sections (zeros behind it); *end is where it stopped.
  // 0 when no read section was left or the file could not be read.
  unsigned long ReadSections(CQxAudioData& block, unsigned long* end);
  // Eats one block's worth (100 ms) from the front of the play sections; 0 when they ran out.
  unsigned long AdvancePlaySections();
  // What is still to be read for playback.
  const CQxSoundfileSectionList& GetReadSections() const { return m_read_sections; }
  // Name of one of the IO thread's semaphores: base, "-", instance number, "-", process id.
  CQxString MakeObjectName(const char* base) const;

 private:
  bool FileOnly() const { return (m_mode & QXDCORE_FILEONLY) != 0; }
  bool Busy() const { return m_input_state != 0 || m_output_state != 0; }
  void CheckNotBusy(const char* function) const;
  CQxTheSoundFile& IOFile(const char* function) const;
  [[noreturn]] void Raise(unsigned long code, const char* function, const CQxString& parameters = "",
                          const CQxString& additional = "") const;
  unsigned long Refuse(const char* function) const { Raise(QXDCORE_ERROR_NOT_SUPPORTED, function); }
  void Notify(QXDCORE_NOTIFICATION kind, uintptr_t value1, uintptr_t value2);
  void CreateDevice(const CQxWAVEFormat& format, QXDCORE_IOMODE mode);
  void CreateIOSemaphores();
  void RestartIOThread();
  void StartIOThread(const char* parameters, const char* additional);
  void EndIOThread();
  static unsigned long IOThreadProc(void* machine);
  void IOThread();
  void CloseFiles();
  void ResetSections(unsigned long from);

  float m_realtime_factor = 0.0f;
  std::unique_ptr<CQxTheSoundFile> m_io_file;
  std::vector<std::unique_ptr<CQxTheSoundFile>> m_output_files;
  std::unique_ptr<CQxMyAudioIODevice> m_device;
  std::unique_ptr<CQxThread> m_io_thread;
  std::unique_ptr<CQxSemaphore> m_exit, m_standby, m_go_on, m_thread_started, m_io_stopped;
  CQxSoundfileSectionList m_read_sections, m_play_sections;
  QXDCORE_CALLBACK m_callback = nullptr;
  void* m_user = nullptr;
  QXDCORE_IOMODE m_mode = QXDCORE_NOMODE;
  std::atomic<unsigned long> m_input_state{0};   // 0 stopped, 1 running, 3 paused, 4 stopping
  std::atomic<unsigned long> m_output_state{0};  // 0 stopped, 1 playing
  CQxValueFIFO<unsigned long> m_positions{100};
  unsigned long m_level = 0;
  unsigned long m_data_out = 1;
  unsigned long m_instance;
  unsigned long m_position = 0;
  QXAUDIO_DATAFORMAT m_data_format;
  unsigned long m_end_of_output_count = 0;
  unsigned long m_length_changed = 0;
  std::atomic<bool> m_io_thread_ended{false};
  CQxAudioRounder m_position_rounder, m_start_rounder, m_end_rounder;
};

#endif  // AUDIO_CORE_AUDIO_MACHINE_H
