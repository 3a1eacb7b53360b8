// Runs once its library started (the second time it is started): says so and removes the library's mark.
#include <windows.h>

#include <cstdio>

extern "C" __declspec(dllimport) int QxFailOnceLoaded();

int main() {
  DeleteFileA("fail_once.mark");
  std::printf("the program ran: %d\n", QxFailOnceLoaded());
  return 0;
}
