// qxpdshost: hosts the persistent data server until the recognition server program does. It opens
// the store at the configured data root, registers "PERSISTENTDATASERVER" with the broker and serves
// it on its user-interface thread; it ends when its last user leaves or the broker ends. The server
// is deleted before the manager it borrows.
#include <windows.h>

#include <memory>

#include "recognition/store/persistent_data_root.h"
#include "recognition/store/persistent_data_server.h"

namespace {

class HostedServer : public CQxPersistentDataServerImpl {
 public:
  using CQxPersistentDataServerImpl::CQxPersistentDataServerImpl;
  void OnShutdownServer() override {
    UnregisterServer();
    PostQuitMessage(0);
  }
  void OnSystemBrokerShutDown() override { PostQuitMessage(0); }
};

HostedServer* g_server = nullptr;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_QXBROKERMESSAGE) {
    try {
      if (g_server) g_server->GetNextBrokerMessage();
    } catch (const CQxException& e) {
      // The never-built requests end in a warning; the program goes on serving.
      OutputDebugStringA(e.GetReport().GetText());
    }
    return 0;
  }
  return DefWindowProcA(hwnd, message, w, l);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = "QxPersistentDataHostWindow";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, wc.lpszClassName, "qxpdshost", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                instance, nullptr);
  const CQxFileName root = QxGetPersistentDataRoot();
  auto manager = std::make_unique<CQxPersistentDataManager>(root, root);
  int result = 0;
  {
    HostedServer server(static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)), manager.get());
    g_server = &server;
    if (server.RegisterServer()) {
      MSG message;
      while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    } else {
      result = 2;
    }
    g_server = nullptr;
  }
  return result;
}
