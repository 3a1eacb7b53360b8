// qxptshost: hosts the phonetic transcription server until the recognition server program does. It
// opens the store at the configured data root, creates the transcription manager without a language,
// registers "PHONETICTRANSCRIPTIONSERVER" with the broker and serves it on its user-interface thread;
// it ends when its last user leaves or the broker ends. The server is deleted before the manager,
// and the manager before the store it borrows.
#include <windows.h>

#include <memory>

#include "recognition/language/phonetic_transcription_server.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/persistent_data_root.h"

namespace {

class HostedServer : public CQxPhoneticTranscriptionServerImpl {
 public:
  using CQxPhoneticTranscriptionServerImpl::CQxPhoneticTranscriptionServerImpl;
  void OnShutdownServer() override {
    UnregisterServer();
    PostQuitMessage(0);
  }
  void OnSystemBrokerShutDown() override { PostQuitMessage(0); }
};

HostedServer* g_server = nullptr;

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_QXBROKERMESSAGE) {
    if (g_server) g_server->GetNextBrokerMessage();
    return 0;
  }
  return DefWindowProcA(hwnd, message, w, l);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = "QxPhoneticTranscriptionHostWindow";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, wc.lpszClassName, "qxptshost", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                instance, nullptr);
  const CQxFileName root = QxGetPersistentDataRoot();
  auto store = std::make_unique<CQxPersistentDataManager>(root, root);
  auto manager = std::make_unique<CQxPhoneticTranscriptionServerManager>(store.get());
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
