// Starting a program from a test under Wine, which now and then ends a new process inside its own
// start-up.
#ifndef PLATFORM_FOCUSTAP_TESTING_START_WITHIN_WINE_H
#define PLATFORM_FOCUSTAP_TESTING_START_WITHIN_WINE_H

#include <windows.h>

#include <cstdio>
#include <string>

// Runs start (a CreateProcess) until it succeeds or fails otherwise than with ERROR_INTERNAL_ERROR, at
// most 3 times. Wine answers that error when the new process ended inside Wine's own start-up, before
// it reported to the wine server (its loader's fork or exec failed or the loader died): none of the
// program ran, so starting it again is sound. Each such failure is printed.
template <typename Start>
BOOL QxStartWithinWine(const std::string& line, Start start) {
  for (int attempt = 1;; ++attempt) {
    if (start()) return TRUE;
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == 3) return FALSE;
    std::printf("%s ended in Wine's start-up (error %lu); starting it again\n", line.c_str(), error);
  }
}

#endif  // PLATFORM_FOCUSTAP_TESTING_START_WITHIN_WINE_H
