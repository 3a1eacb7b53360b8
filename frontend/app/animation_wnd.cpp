/*
 * Shows clip frames in a child window, with a second thread keeping time. Create, Load and Play
 * must follow in that order, as each refuses to work without the step before. The thread shares an
 * atomic frame number and running flag with the window and asks for a repaint per frame, which
 * WindowProc answers by drawing. Stop signals an event and joins the thread, so the clip can be
 * replaced or released afterwards.
 */
#include "frontend/app/animation_wnd.h"

#include <vector>

#include "platform/basalk/message_box.h"
#include "clients/dictalink/mv_tracer.h"

CQxAnimationWnd::~CQxAnimationWnd() {
  // The thread waits on the event and uses the window, so it has to be joined before either is
  // destroyed.
  Unload();
  if (m_stop_event) ::CloseHandle(m_stop_event);
  m_palette.DeleteObject();
  DestroyWindow();
}

bool CQxAnimationWnd::RegisterWindowClass() {
  // A static local runs the registration once per process and remembers the outcome, including a
  // failure.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &CWnd::StaticWindowProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    return ::RegisterClassA(&wc) != 0;
  }();
  return registered;
}

int CQxAnimationWnd::Create(const RECT& rect, CWnd* parent) {
  CQxMvTracer trace("CQxAnimationWnd::Create");
  if (m_hWnd || !RegisterWindowClass()) return 0;
  m_window_rect = rect;
  m_parent = parent;
  m_clip = CQxAviClip();
  m_loaded = false;
  if (!CreateEx(0, kWindowClass, "AVI", WS_CHILD | WS_VISIBLE, rect, parent ? parent->GetSafeHwnd() : nullptr))
    return 0;
  ::SetWindowLongPtrA(m_hWnd, GWLP_ID, 1);
  return 1;
}

int CQxAnimationWnd::Load(UINT resource_id, const char* type) {
  CQxMvTracer trace("CQxAnimationWnd::Load");
  if (!m_hWnd || m_loaded) return 0;
  const HMODULE program = ::GetModuleHandleA(nullptr);
  const HRSRC found = ::FindResourceA(program, MAKEINTRESOURCEA(resource_id), type);
  const HGLOBAL loaded = found ? ::LoadResource(program, found) : nullptr;
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  if (!bytes) return 0;
  // Resource memory belongs to the loaded module and needs no release, so the clip may go on
  // pointing into it.
  return LoadClip(static_cast<const unsigned char*>(bytes), ::SizeofResource(program, found));
}

int CQxAnimationWnd::LoadClip(const unsigned char* data, std::size_t size) {
  CQxMvTracer trace("CQxAnimationWnd::LoadClip");
  if (!m_hWnd || m_loaded) return 0;
  // Parsed into a local, so a clip that fails leaves the members as they were.
  CQxAviClip clip;
  if (!QxParseAviClip(data, size, &clip)) {
    trace.Log(CQxMvTracer::kErrors, "the clip does not parse");
    return 0;
  }
  // LOGPALETTE already includes one entry, so there is room to spare even with no colours.
  std::vector<unsigned char> storage(sizeof(LOGPALETTE) + clip.colour_count * sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(clip.colour_count);
  for (unsigned long i = 0; i < clip.colour_count; ++i) {
    const RGBQUAD& colour = clip.format->bmiColors[i];
    palette->palPalEntry[i] = {colour.rgbRed, colour.rgbGreen, colour.rgbBlue, 0};
  }
  m_palette.CreatePalette(palette);
  m_clip = std::move(clip);
  m_loaded = true;
  ::MoveWindow(m_hWnd, m_window_rect.left, m_window_rect.top, m_clip.width, m_clip.height, TRUE);
  m_destination = {0, 0, m_clip.width, m_clip.height};
  return 1;
}

int CQxAnimationWnd::Play(long first, long last, long repeats, long speed) {
  CQxMvTracer trace("CQxAnimationWnd::Play");
  if (!m_loaded) return 0;
  // Assigning a new thread over one not yet joined would terminate the program, and the old one
  // must not read the settings while they change.
  Stop();
  m_first_frame = first;
  m_last_frame = last;
  m_repeats = repeats;
  m_speed = speed;
  // A manual-reset event, reused between plays. It has to be reset after Stop has set it, or the
  // new thread would leave at its first wait.
  if (!m_stop_event) m_stop_event = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!m_stop_event) return 0;
  ::ResetEvent(m_stop_event);
  const long count = GetFrameCount();
  // A start beyond the clip falls back to the last frame: 20 in a clip of 10 becomes 9.
  m_current_frame = m_first_frame < count - 1 ? m_first_frame : count - 1;
  // Set before the thread starts, since its loop ends as soon as it sees false.
  m_running = true;
  try {
    m_thread = std::thread(&CQxAnimationWnd::PlayFrames, this);
  } catch (const std::system_error&) {
    m_running = false;
    return 0;
  }
  return 1;
}

void CQxAnimationWnd::Stop() {
  CQxMvTracer trace("CQxAnimationWnd::Stop");
  m_running = false;
  // Cuts the wait between frames short, so the join need not sit out a long frame.
  if (m_stop_event) ::SetEvent(m_stop_event);
  if (m_thread.joinable()) m_thread.join();
}

void CQxAnimationWnd::Unload() {
  Stop();
  m_clip = CQxAviClip();
  m_loaded = false;
}

void CQxAnimationWnd::PlayFrames() {
  const long count = GetFrameCount();
  const long start = m_current_frame;
  const long end = m_last_frame != -1 && m_last_frame <= count - 1 ? m_last_frame : count - 1;
  long repeats = m_repeats;
  // A frame of 100000 microseconds at speed 25 lasts 75 ms. From speed 100 the result is zero or
  // less and the thread does not wait.
  const double frame_ms = (1.0 - m_speed / 100.0) * m_clip.frame_time_us / 1000.0;
  const DWORD wait_ms = frame_ms > 0 ? static_cast<DWORD>(frame_ms) : 0;
  const HWND window = m_hWnd;
  while (m_running && ::IsWindow(window)) {
    ::InvalidateRect(window, &m_destination, FALSE);
    if (::WaitForSingleObject(m_stop_event, wait_ms) == WAIT_OBJECT_0) break;
    if (m_current_frame + 1 > end) {
      // The decrement follows the test: with 2 repeats the end is passed at 2 and 1 and stops the
      // loop at 0, after three passes.
      if (repeats != -1 && repeats-- == 0) break;
      m_current_frame = start;
    } else {
      m_current_frame = m_current_frame + 1;
    }
  }
  m_running = false;
}

void CQxAnimationWnd::OnPaint() {
  PAINTSTRUCT paint;
  const HDC dc = ::BeginPaint(m_hWnd, &paint);
  // Read once, because the thread may advance the frame between the range check and the drawing.
  const long frame = m_current_frame;
  if (!::IsIconic(m_hWnd) && m_loaded && frame >= 0 && frame < GetFrameCount()) {
    const HPALETTE previous = ::SelectPalette(dc, m_palette, FALSE);
    ::RealizePalette(dc);
    const int lines = ::SetDIBitsToDevice(dc, m_destination.left, m_destination.top, m_clip.width, m_clip.height, 0,
                                          0, 0, m_clip.height, m_clip.frames[frame], m_clip.format, DIB_RGB_COLORS);
    if (previous) ::SelectPalette(dc, previous, FALSE);
    if (lines == 0) QxMessageBox(m_hWnd, "No BMP", "", MB_OK);
  }
  ::EndPaint(m_hWnd, &paint);
}

LRESULT CQxAnimationWnd::WindowProc(UINT message, WPARAM w, LPARAM l) {
  if (message == WM_PAINT) {
    OnPaint();
    return 0;
  }
  return CWnd::WindowProc(message, w, l);
}
