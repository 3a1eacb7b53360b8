// CQxAnimationWnd: a small child window that plays an uncompressed AVI clip of the program's resources
// frame by frame (1, 4 or 8 bits per pixel), driven by a thread of its own. The thread only advances
// the frame and invalidates the window; painting stays on the user-interface thread, which also makes,
// plays, stops and destroys the window.
#ifndef FRONTEND_APP_ANIMATION_WND_H
#define FRONTEND_APP_ANIMATION_WND_H

#include <atomic>
#include <thread>

#include "frontend/app/avi_clip.h"
#include "platform/mfc.h"

class CQxAnimationWnd : public CWnd {
 public:
  static constexpr const char* kWindowClass = "CQxAnimationWnd";

  CQxAnimationWnd() = default;
  // Unloads the clip (stopping the thread) and destroys the window.
  ~CQxAnimationWnd() override;
  CQxString GetObjectType() const override { return "CQxAnimationWnd"; }

  // A visible child "AVI" (identifier 1) of parent at rect; 0 when the window exists already or
  // cannot be made.
  int Create(const RECT& rect, CWnd* parent);
  // Parses the program's resource of the type; 0 when there is no window, a clip is loaded already,
  // the resource is missing or the clip does not parse (see QxParseAviClip). Sizes the window to a
  // frame at the top-left corner of its rectangle.
  int Load(UINT resource_id, const char* type);
  // The same over bytes that outlive the window (tests, clips made at run time).
  int LoadClip(const unsigned char* data, std::size_t size);
  // Plays frames first to last (-1: the clip's end), repeats + 1 times (-1: endlessly), each frame
  // speed percent shorter than the clip says; 0 when nothing is loaded or the thread did not start.
  int Play(long first, long last, long repeats, long speed);
  // Ends the playing thread and waits for it.
  void Stop();
  // Stop, then forgets the clip.
  void Unload();

  bool IsRunning() const { return m_running; }
  bool IsPlaying() const { return m_thread.joinable(); }
  long GetCurrentFrame() const { return m_current_frame; }
  long GetFrameCount() const { return static_cast<long>(m_clip.frames.size()); }
  const CQxAviClip& GetClip() const { return m_clip; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override;

 private:
  static bool RegisterWindowClass();
  void PlayFrames();
  void OnPaint();

  std::thread m_thread;
  CWnd* m_parent = nullptr;
  CQxAviClip m_clip;
  bool m_loaded = false;
  RECT m_destination{};
  RECT m_window_rect{};
  CPalette m_palette;
  std::atomic<bool> m_running{false};
  std::atomic<long> m_current_frame{0};
  // Wakes the thread from its wait between frames when it is to stop.
  HANDLE m_stop_event = nullptr;
  long m_first_frame = 0;
  long m_last_frame = -1;
  long m_repeats = -1;
  long m_speed = 0;
};

#endif  // FRONTEND_APP_ANIMATION_WND_H
