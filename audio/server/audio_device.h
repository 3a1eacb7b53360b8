// CQxAudioDevice: one client's open recorder or player over one instance of the dictation audio core.
// It holds the core handle, the device id clients use, the client's address and the state, maps the
// protocol's input and output devices onto the core's IO mode, IO file and output files, paces the
// notices and turns the core's notifications into events of its opener's replies (CQxAudioReplies).
// CQxAudioDeviceEx adds the external outputs (audio senders to a consumer such as the recognizer).
// Threads: commands on the user-interface thread, notifications on the core's thread.
#ifndef AUDIO_SERVER_AUDIO_DEVICE_H
#define AUDIO_SERVER_AUDIO_DEVICE_H

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/core/dcore_api.h"
#include "audio/server/audio_replies.h"
#include "audio/server/audio_sender.h"
#include "audio/server/held_audio.h"
#include "platform/audiary/audio_endpoint.h"
#include "protocols/audio_manager_protocol.h"

// The core reports every 100 ms.
inline constexpr unsigned long kQxCoreReportMs = 100;

enum QXAUDIO_DEVICEKIND : unsigned long { QXAUDIO_KIND_NONE = 0, QXAUDIO_KIND_PLAYER = 1, QXAUDIO_KIND_RECORDER = 2 };

class CQxAudioDevice : public CQxObject {
 public:
  // The placeholder: id 0, no core.
  CQxAudioDevice();
  CQxAudioDevice(CQxAudioReplies* replies, QXDCORE_IOMODE mode);
  ~CQxAudioDevice() override;
  CQxAudioDevice(const CQxAudioDevice&) = delete;
  CQxAudioDevice& operator=(const CQxAudioDevice&) = delete;
  CQxString GetObjectType() const override { return "CQxAudioDevice"; }

  virtual unsigned long SetInputDevice(const CQxAudioInputDevice& input);
  virtual CQxAudioInputDevice GetInputDevice();
  virtual unsigned long AddOutputDevice(const CQxAudioOutputDevice& output);
  virtual void GetOutputDevices(std::vector<CQxAudioOutputDevice>& outputs);
  virtual unsigned long RemoveOutputDevice(const CQxAudioOutputDevice& output);
  virtual unsigned long RemoveAllOutputDevices();

  unsigned long GetId() const { return m_id; }
  const CQxAudioReplies* GetReplies() const { return m_replies; }
  void* GetCore() const { return m_core; }
  void SetClientAddress(const CQxTelvanAddress& address) { m_client = std::make_unique<CQxTelvanAddress>(address); }
  const CQxTelvanAddress* GetClientAddress() const { return m_client.get(); }
  // Whether sender is the client that opened the device.
  bool IsOpenedBy(const CQxTelvanAddress& sender) const;
  // A QXAUDIO_DEVICE_STATE.
  unsigned long GetState() const;
  long GetLastError() const { return m_last_error; }
  QXDCORE_IOMODE GetIOMode() const { return m_mode; }

  void Start();
  // Whether a start was given to the core and the core has reported neither the start nor a stop
  // (a player reports its start only once the driver has played the first buffer).
  bool IsStarting() const { return m_start_pending; }
  void Stop();
  void Pause();
  unsigned long SetLevelInterval(unsigned long interval);
  unsigned long GetLevelInterval();
  unsigned long SetPositionInterval(unsigned long interval);
  unsigned long GetPositionInterval();

  // The core's notification callback (public for tests that play the core).
  static void Notify(void* const& handle, const QXDCORE_NOTIFICATION& kind, uintptr_t value1, uintptr_t value2,
                     void* user);

 protected:
  // Stops the core and deletes it (joining its threads); the extended device does this before it
  // deletes the outputs the core's thread calls.
  void CloseCore();
  void SetIOMode(QXDCORE_IOMODE mode);
  CQxString GetIOFile();
  void SetIOFile(const CQxString& name);
  virtual void OnNotification(QXDCORE_NOTIFICATION kind, uintptr_t value1, uintptr_t value2);
  virtual void OnData(const CQxAudioData& data) {}
  virtual bool OnPosition(unsigned long position, unsigned long force);
  virtual bool OnEOS(unsigned long position);
  virtual bool OnStopped(unsigned long position);
  void ReportError(long code);
  void StartCore(unsigned long (*start)(void*));

  CQxAudioReplies* m_replies = nullptr;
  void* m_core = nullptr;
  unsigned long m_id = 0;
  QXDCORE_IOMODE m_mode = QXDCORE_NOMODE;
  std::atomic<unsigned long> m_state{0};
  std::atomic<bool> m_start_pending{false};
  unsigned long m_voice = 0;
  std::atomic<long> m_last_error{-1};
  unsigned long m_level_interval = 0, m_position_interval = 0;
  unsigned long m_level_acc = 0, m_position_acc = 0, m_length_acc = 0;
  QXAUDIO_DATAFORMAT m_format = QXAUDIO_DATAFORMAT_PCM16_16KHZ;
  unsigned long m_diskspace_limit = 0;
  CQxString m_folder;
  std::unique_ptr<CQxTelvanAddress> m_client;
};

class CQxAudioDeviceEx : public CQxAudioDevice {
 public:
  CQxAudioDeviceEx() = default;
  CQxAudioDeviceEx(CQxAudioReplies* replies, QXDCORE_IOMODE mode, QXAUDIO_DEVICEKIND kind);
  ~CQxAudioDeviceEx() override;
  CQxString GetObjectType() const override { return "CQxAudioDeviceEx"; }

  unsigned long SetInputDevice(const CQxAudioInputDevice& input) override;
  unsigned long AddOutputDevice(const CQxAudioOutputDevice& output) override;
  void GetOutputDevices(std::vector<CQxAudioOutputDevice>& outputs) override;
  unsigned long RemoveOutputDevice(const CQxAudioOutputDevice& output) override;
  unsigned long RemoveAllOutputDevices() override;
  QXAUDIO_DEVICEKIND GetKind() const { return m_kind; }
  // Adds an output made elsewhere (tests); owned from then on.
  void AddExternalOutput(std::unique_ptr<CQxExternalData> output);

 protected:
  void OnData(const CQxAudioData& data) override;
  bool OnPosition(unsigned long position, unsigned long force) override;
  bool OnEOS(unsigned long position) override;
  bool OnStopped(unsigned long position) override;

 private:
  // Calls put on every output in order, after what was held for it; on a failure reports it, stops the
  // device and answers false. A recorder without outputs calls hold on what it holds instead.
  template <typename Put, typename Hold>
  bool ToOutputs(Put put, Hold hold, const char* trace);

  QXAUDIO_DEVICEKIND m_kind = QXAUDIO_KIND_NONE;
  // Guards the list against the core's thread; never held while a command calls the core.
  std::mutex m_outputs_lock;
  std::vector<std::unique_ptr<CQxExternalData>> m_outputs;
  // What the recorder captured while it had no output (guarded with the list).
  CQxHeldAudio m_held;
  // Audio went out since the last end of stream: a stop then sends one first.
  bool m_eos_pending = false;
};

#endif  // AUDIO_SERVER_AUDIO_DEVICE_H
