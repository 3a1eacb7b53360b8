// qxdictate: a small client of the running system (not part of it). Usage:
//   qxdictate <user> <sound file> [<context selection>]
//   qxdictate <user> @<list file> [<context selection>]
// The list form recognises the sound files of the list ("<sound file>[<TAB>anything]" a line) one after
// the other in one prepared dictation and prints one line per file.
// It registers with the broker (waiting up to 20 s for one), takes the user from the store's server
// ("PERSISTENTDATASERVER"), with the named context selection or the user's default one, copies the
// sound file into the user's sound-file folder of the store when it is not there already (the
// recognizer reads sound files only from there), asks "DICTATIONRECOGNIZER" to prepare a dictation
// and to recognise the file, and prints the recognised text on one line. Progress and errors go to
// standard error. Exit code 0 when the text was printed.
#include <windows.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "recognition/server/engine/recognizer_protocol.h"
#include "recognition/store/persistent_data_requests.h"
#include "recognition/store/persistent_data_root.h"
#include "recognition/store/persistent_data_server.h"
#include "recognition/store/store_name.h"

namespace {

constexpr unsigned long kWaitMs = 20000;
// A recognition may take a while: its notices keep coming, so the wait is per notice.
constexpr unsigned long kNoticeWaitMs = 120000;

class DictationClient : public CQxApplicationClient {
 public:
  using CQxApplicationClient::CQxApplicationClient;
  void OnReceived(CQxMessage& message) override { m_messages.push_back(message); }
  void OnBrokerNotice(CQxMessage& message) override {
    if (message.GetFunctionID() == kQxFocusGranted) ++m_focus_grants;
  }
  // Connects to server and takes its focus.
  bool Open(const char* server) {
    if (ConnectServer(server, kWaitMs) != kQxServerConnected) return false;
    const unsigned long want = m_focus_grants + 1;
    return RequestFocus(server) && Pump(kWaitMs, [&] { return m_focus_grants >= want; });
  }
  bool Send(const char* server, unsigned long id, const std::function<void(CQxMessage&)>& fill = {}) {
    CQxMessage request(4000);
    request.SetFunctionID(id);
    if (fill) fill(request);
    return SendRequest(server, request) != 0;
  }
  // The next message from the servers; false after wait_ms without one.
  bool Next(CQxMessage* message, unsigned long wait_ms) {
    if (!Pump(wait_ms, [&] { return !m_messages.empty(); })) return false;
    *message = m_messages.front();
    m_messages.pop_front();
    message->Reset();
    return true;
  }

 private:
  bool Pump(unsigned long wait_ms, const std::function<bool()>& done) {
    for (ULONGLONG deadline = GetTickCount64() + wait_ms; !done();) {
      if (GetTickCount64() > deadline) return false;
      if (WaitForMessage(50)) GetNextMessage();
    }
    return true;
  }

  std::deque<CQxMessage> m_messages;
  unsigned long m_focus_grants = 0;
};

int Fail(int code, const std::string& text) {
  std::fprintf(stderr, "qxdictate: %s\n", text.c_str());
  return code;
}

// The sound file inside the user's folder: the file itself when it lies there, else a copy.
bool PlaceSoundFile(const std::string& user, const std::string& file, std::string* placed) {
  CQxFileName folder;
  if (!QxUserSoundFileFolder(QxGetPersistentDataRoot(), user.c_str(), &folder)) return false;
  if (!CQxFileSystemDirectory(folder.GetFolder()).CreateOnDisk()) return false;
  const std::string name = CQxFileName(file.c_str()).GetFullName().str();
  *placed = folder.GetOSString().str() + name;
  char full[MAX_PATH];
  if (GetFullPathNameA(file.c_str(), MAX_PATH, full, nullptr) && lstrcmpiA(full, placed->c_str()) == 0) return true;
  return CopyFileA(file.c_str(), placed->c_str(), FALSE) != 0;
}

// The sound files of a list: the text before the first tab of each non-empty line.
bool ReadList(const std::string& path, std::vector<std::string>* files) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  files->clear();
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) files->push_back(line.substr(0, line.find('\t')));
  }
  return !files->empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Fail(2, "usage: qxdictate <user> <sound file>|@<list file> [<context selection>]");
  const std::string user_name = argv[1], file = argv[2], selection_name = argc > 3 ? argv[3] : "";
  DictationClient client("QXDICTATE", "qxdictate");
  for (ULONGLONG deadline = GetTickCount64() + kWaitMs; !client.Register(1000); Sleep(50))
    if (GetTickCount64() > deadline) return Fail(3, "no broker");

  int result = 0;
  CQxMessage reply;
  CQxUser user;
  bool found = false;
  if (!client.Open(kQxPersistentDataServerName) || !client.Send(kQxPersistentDataServerName, QXPDS_LOAD_USER_NAME_LIST) ||
      !client.Next(&reply, kWaitMs) || reply.GetFunctionID() != QXPDR_USER_NAME_LIST_LOADED) {
    result = Fail(4, "the store's server did not give the users");
  } else {
    CQxUserList users;
    reply >> users;
    for (unsigned long i = 0; i < users.Length() && !found; ++i)
      if (users[static_cast<long>(i)].GetName() == CQxString(user_name.c_str())) user = users[static_cast<long>(i)], found = true;
    if (!found) result = Fail(5, "no user " + user_name);
  }
  CQxContextSelection selection;
  if (result == 0) {
    selection = user.GetDefaultContextSelection();
    if (!selection_name.empty()) {
      const long index = user.GetContextSelectionList().Find(selection_name.c_str());
      if (index < 0) result = Fail(6, "the user has no context selection " + selection_name);
      else selection = user.GetContextSelectionList()[index];
    }
  }
  std::vector<std::string> files{file}, placed;
  if (result == 0 && file.starts_with("@") && !ReadList(file.substr(1), &files))
    result = Fail(7, "cannot read the list " + file.substr(1));
  for (const std::string& each : files) {
    if (result != 0) break;
    placed.emplace_back();
    if (!PlaceSoundFile(user_name, each, &placed.back())) result = Fail(7, "cannot place " + each);
  }

  const CQxRecognitionDictation dictation("qxdictate", user, selection);
  if (result == 0 && (!client.Open(kQxDictationRecognizerName) ||
                      !client.Send(kQxDictationRecognizerName, QXRCG_PREPARE,
                                   [&](CQxMessage& m) { m << dictation << 0ul; })))
    result = Fail(8, "the dictation recognizer cannot be reached");
  // Prepared, then per file started, then results until the stopped notice.
  std::string text;
  size_t next = 0;
  auto start = [&] {
    client.Send(kQxDictationRecognizerName, QXRCG_START,
                [&](CQxMessage& m) { m << CQxFileName(placed[next].c_str()) << 0ul; });
  };
  enum { kPreparing, kStarting, kRunning, kDone } stage = kPreparing;
  while (result == 0 && stage != kDone) {
    if (!client.Next(&reply, kNoticeWaitMs)) {
      result = Fail(9, "the dictation recognizer went quiet");
      break;
    }
    const unsigned long id = reply.GetFunctionID();
    if (stage == kPreparing && id == QXRCG_PREPARED) {
      stage = kStarting;
      start();
    } else if (stage == kStarting && id == QXRCG_STARTED) {
      stage = kRunning;
    } else if (id == QXRCG_RESULT) {
      CQxRecognitionResult words_result;
      CQxWordList words;
      reply >> words_result >> words;
      for (unsigned long i = 0; i < words.Length(); ++i) text += (text.empty() ? "" : " ") + words[i].GetSpelling().str();
    } else if (stage == kRunning && id == QXRCG_STOPPED) {
      std::printf("%s\n", text.c_str());
      std::fflush(stdout);
      text.clear();
      stage = ++next < placed.size() ? kStarting : kDone;
      if (stage == kStarting) start();
    } else if (id == QxRecognizerErrorReplyID(QXRCG_PREPARE) || id == QxRecognizerErrorReplyID(QXRCG_START)) {
      unsigned long code = 0;
      reply >> code;
      result = Fail(10, (id == QxRecognizerErrorReplyID(QXRCG_PREPARE) ? "preparation failed, code "
                                                                        : "start failed, code ") +
                            std::to_string(code));
    }
  }
  if (stage != kPreparing) client.Send(kQxDictationRecognizerName, QXRCG_RELEASE, [](CQxMessage& m) { m << 1ul; });
  for (const char* server : {kQxDictationRecognizerName, kQxPersistentDataServerName}) client.DisconnectServer(server);
  client.Unregister();
  return result;
}
