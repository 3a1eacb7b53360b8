// qxdictate: a small client of the running system (not part of it). Usage:
//   qxdictate <user> <sound file> [<context selection>]
//   qxdictate <user> @<list file> [<context selection>]
// The list form recognises the sound files of the list ("<sound file>[<TAB>anything]" a line) one after
// the other in one prepared dictation and prints one line per file.
// It registers with the broker (waiting up to 20 s for one), takes the user from the store's server
// ("PERSISTENTDATASERVER"), with the named context selection or the user's default one, copies the
// sound file into the user's sound-file folder of the store when it is not there already (the
// recognizer reads sound files only from there), asks "DICTATIONRECOGNIZER" to prepare a dictation
// and to recognise the file, and prints the recognised text on one line (a layout word's line breaks
// written "\n"). Progress and errors go to
// standard error. Exit code 0 when the text was printed.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/tessary.h"
#include "recognition/lexica/one_line_spelling.h"
#include "protocols/recognizer_protocol.h"
#include "recognition/store/persistent_data_server.h"
#include "tools/dictate/tool_client.h"

namespace {

// A recognition may take a while: its notices keep coming, so the wait is per notice.
constexpr unsigned long kNoticeWaitMs = 120000;

int Fail(int code, const std::string& text) { return QxToolFail("qxdictate", code, text); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Fail(2, "usage: qxdictate <user> <sound file>|@<list file> [<context selection>]");
  const std::string user_name = argv[1], file = argv[2], selection_name = argc > 3 ? argv[3] : "";
  CQxApplication client("QXDICTATE", 0, kQxToolWaitMs);
  if (!client.RegisterWithBroker()) return Fail(3, "no broker");

  int result = 0;
  CQxMessage reply;
  CQxUser user;
  if (!CQxDataStorage("DataStorage", &client).LoadUser(user_name.c_str(), &user))
    result = Fail(4, "the store's server did not give the user " + user_name);
  CQxContextSelection selection;
  if (result == 0) {
    selection = user.GetDefaultContextSelection();
    if (!selection_name.empty()) {
      const long index = user.GetContextSelectionList().Find(selection_name.c_str());
      if (index < 0) result = Fail(6, "the user has no context selection " + selection_name);
      else selection = user.GetContextSelectionList()[index];
    }
  }
  std::vector<QxListLine> files{{file, ""}};
  std::vector<std::string> placed;
  if (result == 0 && file.starts_with("@") && !QxReadList(file.substr(1), &files))
    result = Fail(7, "cannot read the list " + file.substr(1));
  for (const QxListLine& each : files) {
    if (result != 0) break;
    placed.emplace_back();
    if (!QxPlaceSoundFile(user_name, each.file, &placed.back())) result = Fail(7, "cannot place " + each.file);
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
      for (unsigned long i = 0; i < words.Length(); ++i) text += (text.empty() ? "" : " ") + QxOneLineSpelling(words[i].GetSpelling().str());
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
                            std::to_string(code) + " (" + QxRecognizerErrorName(code) + ")");
    }
  }
  if (stage != kPreparing) client.Send(kQxDictationRecognizerName, QXRCG_RELEASE, [](CQxMessage& m) { m << 1ul; });
  for (const char* server : {kQxDictationRecognizerName, kQxPersistentDataServerName}) client.DisconnectServer(server);
  client.Unregister();
  return result;
}
