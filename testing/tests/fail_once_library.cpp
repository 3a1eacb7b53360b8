// A library whose start-up fails in the first process that loads it and succeeds in the next: the mark
// "fail_once.mark" in the working folder tells them apart (the program that uses it removes the mark).
#include <windows.h>

extern "C" __declspec(dllexport) int QxFailOnceLoaded() { return 1; }

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  if (GetFileAttributesA("fail_once.mark") != INVALID_FILE_ATTRIBUTES) return TRUE;
  const HANDLE mark = CreateFileA("fail_once.mark", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (mark != INVALID_HANDLE_VALUE) CloseHandle(mark);
  return FALSE;
}
