// CQxMixerWindow and CQxMixerThread: a hidden window on a thread of its own that receives the mixer
// driver's control-change messages and passes each one to a callback object (the mixer control), so the
// audio server learns of volume changes made outside it. The window is created by the mixer thread,
// so the callback runs there.
#ifndef AUDIO_CORE_MIXER_WINDOW_H
#define AUDIO_CORE_MIXER_WINDOW_H

#include <windows.h>

#include <atomic>

#include "platform/basalk/thread.h"

// What a mixer window reports to.
class CQxMixerCallback : public CQxObject {
 public:
  virtual void OnMixerControlChange() = 0;
};

class CQxMixerWindow : public CQxObject {
 public:
  static constexpr const char* kClassName = "QXDICCOR hidden window for mixer control";

  // Makes callback the process-wide target of every mixer window (not owned) and creates the hidden
  // window on the calling thread; GetHandle is 0 when that failed.
  explicit CQxMixerWindow(CQxMixerCallback* callback);
  // Destroys the window; only on the thread that created it.
  ~CQxMixerWindow() override;
  CQxMixerWindow(const CQxMixerWindow&) = delete;
  CQxMixerWindow& operator=(const CQxMixerWindow&) = delete;
  CQxString GetObjectType() const override { return "CQxMixerWindow"; }

  HWND GetHandle() const { return m_handle; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND m_handle = nullptr;
};

class CQxMixerThread : public CQxThread {
 public:
  // Starts the thread and waits up to about two seconds for its window; without one the thread is
  // stopped and HasWindow answers 0.
  explicit CQxMixerThread(CQxMixerCallback* callback);
  // Closes the window, which ends the thread's message loop, and waits for the thread.
  ~CQxMixerThread() override;
  CQxString GetObjectType() const override { return "CQxMixerThread"; }

  CQxMixerWindow* GetWindow() const { return m_window; }
  unsigned long HasWindow() const { return m_window != nullptr ? 1 : 0; }

 private:
  static unsigned long MixerThreadProc(void* thread);
  void Shutdown();

  std::atomic<CQxMixerWindow*> m_window{nullptr};
  std::atomic<bool> m_quit{false};  // set before the window is asked to close
  CQxMixerCallback* m_callback;
};

#endif  // AUDIO_CORE_MIXER_WINDOW_H
