// The short-cuts of the process that installed the hooks: a low-level keyboard hook on that process's
// thread matches key events against the registered short-cuts and posts their commands.
#ifndef PLATFORM_FOCUSTAP_KEY_STROKES_H
#define PLATFORM_FOCUSTAP_KEY_STROKES_H

// The hook runs on the calling thread, which must pump messages. False when it was refused.
bool QxInstallKeyStrokeHook();
void QxRemoveKeyStrokeHook();

#endif  // PLATFORM_FOCUSTAP_KEY_STROKES_H
