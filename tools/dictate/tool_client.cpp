#include "tools/dictate/tool_client.h"

#include <windows.h>

#include <cstdio>
#include <fstream>

#include "recognition/store/persistent_data_requests.h"
#include "recognition/store/persistent_data_root.h"
#include "recognition/store/store_name.h"

void QxToolClient::OnBrokerNotice(CQxMessage& message) {
  if (message.GetFunctionID() == kQxFocusGranted) ++m_focus_grants;
}

bool QxToolClient::RegisterWithBroker() {
  for (ULONGLONG deadline = GetTickCount64() + kQxToolWaitMs; !Register(1000); Sleep(50))
    if (GetTickCount64() > deadline) return false;
  return true;
}

bool QxToolClient::Open(const char* server) {
  if (ConnectServer(server, kQxToolWaitMs) != kQxServerConnected) return false;
  const unsigned long want = m_focus_grants + 1;
  return RequestFocus(server) && Pump(kQxToolWaitMs, [&] { return m_focus_grants >= want; });
}

bool QxToolClient::Send(const char* server, unsigned long id, const std::function<void(CQxMessage&)>& fill) {
  CQxMessage request(4000);
  request.SetFunctionID(id);
  if (fill) fill(request);
  return SendRequest(server, request) != 0;
}

bool QxToolClient::Next(CQxMessage* message, unsigned long wait_ms) {
  if (!Pump(wait_ms, [&] { return !m_messages.empty(); })) return false;
  *message = m_messages.front();
  m_messages.pop_front();
  message->Reset();
  return true;
}

bool QxToolClient::LoadUser(const std::string& name, CQxUser* user) {
  CQxMessage reply;
  if (!Open(kQxPersistentDataServerName) || !Send(kQxPersistentDataServerName, QXPDS_LOAD_USER_NAME_LIST) ||
      !Next(&reply, kQxToolWaitMs) || reply.GetFunctionID() != QXPDR_USER_NAME_LIST_LOADED)
    return false;
  CQxUserList users;
  reply >> users;
  for (unsigned long i = 0; i < users.Length(); ++i) {
    if (users[static_cast<long>(i)].GetName() == CQxString(name.c_str())) {
      *user = users[static_cast<long>(i)];
      return true;
    }
  }
  return false;
}

bool QxToolClient::Pump(unsigned long wait_ms, const std::function<bool()>& done) {
  for (ULONGLONG deadline = GetTickCount64() + wait_ms; !done();) {
    if (GetTickCount64() > deadline) return false;
    if (WaitForMessage(50)) GetNextMessage();
  }
  return true;
}

int QxToolFail(const char* tool, int code, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", tool, text.c_str());
  return code;
}

bool QxPlaceSoundFile(const std::string& user, const std::string& file, std::string* placed) {
  CQxFileName folder;
  if (!QxUserSoundFileFolder(QxGetPersistentDataRoot(), user.c_str(), &folder)) return false;
  if (!CQxFileSystemDirectory(folder.GetFolder()).CreateOnDisk()) return false;
  const std::string name = CQxFileName(file.c_str()).GetFullName().str();
  *placed = folder.GetOSString().str() + name;
  char full[MAX_PATH];
  if (GetFullPathNameA(file.c_str(), MAX_PATH, full, nullptr) && lstrcmpiA(full, placed->c_str()) == 0) return true;
  return CopyFileA(file.c_str(), placed->c_str(), FALSE) != 0;
}

bool QxReadList(const std::string& path, std::vector<QxListLine>* lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  lines->clear();
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const size_t tab = line.find('\t');
    lines->push_back({line.substr(0, tab), tab == std::string::npos ? std::string() : line.substr(tab + 1)});
  }
  return !lines->empty();
}
