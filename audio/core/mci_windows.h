// The hidden windows to which the MCI dictation driver posts its reports, each run by a worker thread
// of its own: the notification window ("CQxAudioHiddenWindow") takes completion notices, VOR changes,
// speech boundaries, levels, positions, lengths and errors; the data window
// ("CQxAudioHiddenDataWindow") takes the data messages. A window finds the machine it serves in a
// process-wide device list (one per window kind), in which a machine is entered while its device is
// open; a message for a window that no entry names reaches no machine and is answered with 0. The
// lists are locked, since worker threads read them while machines open and close.
#ifndef AUDIO_CORE_MCI_WINDOWS_H
#define AUDIO_CORE_MCI_WINDOWS_H

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <vector>

#include "platform/basalk/sync_objects.h"
#include "platform/basalk/thread.h"

// The error codes of the driver's two error messages, reported to the owner as error notifications.
inline constexpr unsigned long kQxMciDriverError = 101;    // QXMCI_MSG_ERROR_101
inline constexpr unsigned long kQxMciDriverFailure = 100;  // QXMCI_MSG_ERROR_100

// What the windows call on the machine; each runs on the window's worker thread.
class CQxMCIEventTarget {
 public:
  virtual ~CQxMCIEventTarget() = default;
  virtual void OnNotify() = 0;
  virtual void OnAboveVOR() = 0;
  virtual void OnBelowVOR() = 0;
  virtual void OnEOS() = 0;
  virtual void OnBOS() = 0;
  virtual void OnLevel(const unsigned long& level) = 0;
  virtual void OnPosition(const unsigned long& position) = 0;
  virtual void OnLengthChanged(const unsigned long& length) = 0;
  virtual void OnError(const long& code) = 0;
  // name: the driver's wide name of the shared memory block; 1 when the block was handled.
  virtual unsigned long OnDataAvailable(const wchar_t* name) = 0;
};

// Calls the target's operation for one message of the notification window; false for a message that
// window leaves to the default procedure.
bool QxDispatchMCINotification(CQxMCIEventTarget& target, UINT message, WPARAM wparam);

class CQxDeviceID : public CQxObject {
 public:
  CQxDeviceID(CQxMCIEventTarget* machine = nullptr, MCIDEVICEID id = 0, HWND window = nullptr)
      : m_machine(machine), m_id(id), m_window(window) {}
  CQxString GetObjectType() const override { return "CQxDeviceID"; }

  CQxMCIEventTarget* m_machine;
  MCIDEVICEID m_id;
  HWND m_window;
};

class CQxDeviceIDList : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxDeviceIDList"; }

  void Add(const CQxDeviceID& entry);
  // The machine of the first entry with the window, or null.
  CQxMCIEventTarget* Find(HWND window);
  // Removes the first entry of the entry's machine.
  void Remove(const CQxDeviceID& entry);
  unsigned long Length();

 private:
  CQxCriticalSection m_lock;
  std::vector<CQxDeviceID> m_entries;
};

// The two process-wide lists.
CQxDeviceIDList& QxGetNotifyDeviceList();
CQxDeviceIDList& QxGetDataDeviceList();

// One hidden window of either kind, made and destroyed on its worker thread.
class CQxAudioHiddenWindowBase : public CQxObject {
 public:
  ~CQxAudioHiddenWindowBase() override;
  CQxAudioHiddenWindowBase(const CQxAudioHiddenWindowBase&) = delete;
  CQxAudioHiddenWindowBase& operator=(const CQxAudioHiddenWindowBase&) = delete;

  HWND GetHandle() const { return m_handle; }
  // Destroys the window once.
  void Destroy();
  void AddDeviceID(const CQxDeviceID& entry) { m_list.Add(entry); }
  void RemoveDeviceID(const CQxDeviceID& entry) { m_list.Remove(entry); }

 protected:
  CQxAudioHiddenWindowBase(const char* class_name, WNDPROC procedure, CQxDeviceIDList& list);

 private:
  const char* m_class_name;
  CQxDeviceIDList& m_list;
  HWND m_handle = nullptr;
};

class CQxAudioHiddenWindow : public CQxAudioHiddenWindowBase {
 public:
  static constexpr const char* kClassName = "CQxAudioHiddenWindow";
  CQxAudioHiddenWindow();
  CQxString GetObjectType() const override { return "CQxAudioHiddenWindow"; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
};

class CQxAudioHiddenDataWindow : public CQxAudioHiddenWindowBase {
 public:
  static constexpr const char* kClassName = "CQxAudioHiddenDataWindow";
  CQxAudioHiddenDataWindow();
  CQxString GetObjectType() const override { return "CQxAudioHiddenDataWindow"; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
};

// A worker thread that makes one window of kind W and runs its message loop. The constructor waits
// for the window (ten waits of 200 ms); without it the thread is stopped and GetWindow is null.
template <class W>
class CQxAudioWindowThread : public CQxThread {
 public:
  CQxAudioWindowThread();
  // Ends the message loop; the thread destroys its window on the way out.
  ~CQxAudioWindowThread() override;
  CQxString GetObjectType() const override { return "CQxAudioWindowThread"; }

  W* GetWindow() const { return m_window; }

 private:
  static unsigned long ThreadProc(void* argument);
  void Shutdown();

  std::atomic<W*> m_window{nullptr};
  std::atomic<bool> m_quit{false};
};

using CQxAudioDataWindowThread = CQxAudioWindowThread<CQxAudioHiddenDataWindow>;
using CQxAudioHiddenWindowThread = CQxAudioWindowThread<CQxAudioHiddenWindow>;

#endif  // AUDIO_CORE_MCI_WINDOWS_H
