// Stand-in of the codec-watcher program: started with the audio server's process id, it reads the
// audio server's channel and writes each message it gets to codecward.log beside itself (function id,
// and the check interval after the interval message), one per line. It ends on the stop message or when
// the audio server ends.
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/telvancore.h"
#include "protocols/codec_warder_protocol.h"

namespace {

HANDLE g_stop = nullptr;
std::mutex g_lock;

unsigned long OnMessage(void*, CQxMessage* message) {
  std::unique_ptr<CQxMessage> owned(message);
  std::string line = std::to_string(message->GetFunctionID());
  if (message->GetFunctionID() == QXCODECWARDER_INTERVAL && message->Remaining() >= 4) {
    unsigned long interval = 0;
    *message >> interval;
    line += " " + std::to_string(interval);
  }
  {
    std::lock_guard<std::mutex> hold(g_lock);
    std::ofstream log((QxGetProgramFolder() + CQxString("codecward.log")).GetText(), std::ios::app);
    log << line << "\n";
  }
  if (message->GetFunctionID() == QXCODECWARDER_STOP) SetEvent(g_stop);
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
  const unsigned long served = std::strtoul(command_line, nullptr, 10);
  HANDLE process = served ? OpenProcess(SYNCHRONIZE, FALSE, served) : nullptr;
  if (!process) return 1;
  g_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  CQxNonBlockingReceiver receiver(kQxCodecWarderChannel, &OnMessage, nullptr, 1, 20000);
  if (!receiver.IsAlive()) return 1;
  HANDLE waits[] = {g_stop, process};
  // Waits as a program waiting for input, so that its starter sees it ready at once.
  MSG message;
  while (MsgWaitForMultipleObjects(2, waits, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 2) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  CloseHandle(process);
  return 0;
}
