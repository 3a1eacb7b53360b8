// qxtestserver: a small server program for the broker's end-to-end tests and the demo. It registers
// the server named on its command line (default "QXTESTSERVER"), answers every request with the
// request's id plus kEchoReplyOffset and the same body, and ends when its last user disconnects or
// the broker ends.
#include <windows.h>

#include "broker/tests/programs/test_protocol.h"
#include "platform/telvanport.h"

namespace {

class EchoServer : public CQxServerImpl {
 public:
  EchoServer(const CQxString& name, HWND window)
      : CQxServerImpl(name, static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window))) {}
  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override {
    CQxMessage reply(4000);
    reply.SetFunctionID(message.GetFunctionID() + kEchoReplyOffset);
    reply.write(message.Body().data(), message.Length());
    Send(sender, reply);
  }
  void OnShutdownServer() override {
    UnregisterServer();
    PostQuitMessage(0);
  }
  void OnSystemBrokerShutDown() override { PostQuitMessage(0); }
};

EchoServer* g_server = nullptr;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_QXBROKERMESSAGE) {
    if (g_server) g_server->GetNextBrokerMessage();
    return 0;
  }
  return DefWindowProcA(hwnd, message, w, l);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int) {
  CQxString name = command_line && *command_line ? CQxString(command_line) : CQxString(kTestServerName);
  name.Trim(1, 1);
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = "QxTestServerWindow";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, wc.lpszClassName, "qxtestserver", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                                nullptr, instance, nullptr);
  EchoServer server(name, window);
  g_server = &server;
  if (!server.RegisterServer()) return 2;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  g_server = nullptr;
  return 0;
}
