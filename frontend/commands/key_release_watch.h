// QxKeyReleaseWatch: the keys the user lets go while it lives. A low-level keyboard hook on a thread of
// its own sees every key event not sent by this system (kQxSentKeyMark); the thread that sends keys waits
// between them and could not answer a hook of its own in time. The thread and its hook are made by the
// first watch and stay for the process: a thread start costs tens of milliseconds on a loaded machine,
// and the watch stands between a command and its first key. One watch at a time in a process.
#ifndef FRONTEND_COMMANDS_KEY_RELEASE_WATCH_H
#define FRONTEND_COMMANDS_KEY_RELEASE_WATCH_H

#include <windows.h>

class QxKeyReleaseWatch {
 public:
  // Returns once the hook is in place (or could not be set: then no key counts as let go).
  QxKeyReleaseWatch();
  ~QxKeyReleaseWatch();
  QxKeyReleaseWatch(const QxKeyReleaseWatch&) = delete;
  QxKeyReleaseWatch& operator=(const QxKeyReleaseWatch&) = delete;

  // Whether the user's last event of key (a left or right modifier: VK_LCONTROL, ...) since the watch
  // began was its release.
  bool LetGo(WORD key) const;
};

#endif  // FRONTEND_COMMANDS_KEY_RELEASE_WATCH_H
