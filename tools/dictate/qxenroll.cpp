// qxenroll: a small client of the running system (not part of it) that enrolls a user's voice through
// the acoustic adaptation server. Usage:
//   qxenroll <user> @<list file> [<context selection>]
// The list names recorded sentences ("<sound file><TAB><words>" a line). It registers with the broker,
// takes the user from the store's server, copies each sound file into the user's sound-file folder,
// initialises "SRV_ACAD" for the user, registers each file with its words as training data, starts the
// training for the selection's language and waits for its end notice. Progress goes to standard
// error. Exit code 0 when the training finished.
#include <windows.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tessary/word_list.h"
#include "recognition/acoustic-server/ac_ad_messages.h"
#include "recognition/store/persistent_data_server.h"
#include "tools/dictate/tool_client.h"

namespace {

// The training of an hour of speech takes a while; its end notice is the only message.
constexpr unsigned long kTrainingWaitMs = 3600000;

int Fail(int code, const std::string& text) { return QxToolFail("qxenroll", code, text); }

CQxWordList WordsOf(const std::string& text) {
  CQxWordList words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.Append(CQxWord(CQxString(word.c_str()), 0, 0, 0));
  return words;
}

// The length in ms of a 16-bit mono 16 kHz sound file with its 44-byte header.
unsigned long LengthMs(const std::string& file) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data) || data.nFileSizeLow < 44) return 0;
  return (data.nFileSizeLow - 44) / 32;
}

// The reply to id, skipping notices of other requests; false when none came within wait_ms.
bool Await(CQxApplication& client, const std::vector<unsigned long>& ids, unsigned long wait_ms, CQxMessage* reply) {
  for (;;) {
    if (!client.Next(reply, wait_ms)) return false;
    for (unsigned long id : ids)
      if (reply->GetFunctionID() == id) return true;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argv[2][0] != '@') return Fail(2, "usage: qxenroll <user> @<list file> [<context selection>]");
  const std::string user_name = argv[1], list = argv[2] + 1, selection_name = argc > 3 ? argv[3] : "";
  CQxApplication client("QXENROLL", 0, kQxToolWaitMs);
  if (!client.RegisterWithBroker()) return Fail(3, "no broker");

  int result = 0;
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
  std::vector<QxListLine> lines;
  if (result == 0 && !QxReadList(list, &lines)) result = Fail(7, "cannot read the list " + list);

  CQxMessage reply;
  if (result == 0 && (!client.Open(kQxAcAdServerName) ||
                      !client.Send(kQxAcAdServerName, QXACAD_INIT, [&](CQxMessage& m) { m << CQxString(user_name.c_str()); }) ||
                      !Await(client, {QXACAD_INIT_SUCCESSFUL, QXACAD_INIT_FAILED}, kQxToolWaitMs, &reply) ||
                      reply.GetFunctionID() != QXACAD_INIT_SUCCESSFUL))
    result = Fail(8, "the acoustic adaptation server cannot be initialised");

  unsigned long registered = 0;
  for (const QxListLine& line : lines) {
    if (result != 0) break;
    std::string placed;
    if (!QxPlaceSoundFile(user_name, line.file, &placed)) {
      result = Fail(7, "cannot place " + line.file);
      break;
    }
    CQxSoundFile file(CQxString(placed.c_str()));
    file.SetTimes(0, LengthMs(placed));
    if (!client.Send(kQxAcAdServerName, QXACAD_REGISTER_DATA_WITH_WORDS,
                     [&](CQxMessage& m) { m << file << user << selection << WordsOf(line.text); }) ||
        !Await(client, {QXACAD_DATA_REGISTERED, QXACAD_DATA_NOT_REGISTERED}, kQxToolWaitMs, &reply)) {
      result = Fail(9, "no answer to the registration of " + line.file);
    } else if (reply.GetFunctionID() == QXACAD_DATA_NOT_REGISTERED) {
      unsigned long code = 0;
      reply >> code;
      std::fprintf(stderr, "qxenroll: %s not registered, code %lu\n", line.file.c_str(), code);
    } else {
      ++registered;
    }
  }
  if (result == 0) std::fprintf(stderr, "qxenroll: %lu of %zu files registered\n", registered, lines.size());

  const CQxLanguage language(selection.GetLanguageName());
  if (result == 0 &&
      (!client.Send(kQxAcAdServerName, QXACAD_START_TRAINING, [&](CQxMessage& m) { m << user << language; }) ||
       !Await(client, {QXACAD_TRAINING_STARTED, QXACAD_TRAINING_NOT_STARTED}, kQxToolWaitMs, &reply))) {
    result = Fail(10, "no answer to the training start");
  } else if (result == 0 && reply.GetFunctionID() == QXACAD_TRAINING_NOT_STARTED) {
    unsigned long code = 0;
    reply >> code;
    result = Fail(10, "training not started, code " + std::to_string(code));
  }
  if (result == 0) {
    std::fprintf(stderr, "qxenroll: training started\n");
    if (!Await(client, {QXACAD_TRAINING_FINISHED, QXACAD_TRAINING_ABORTED}, kTrainingWaitMs, &reply)) {
      result = Fail(11, "the training did not end");
    } else if (reply.GetFunctionID() == QXACAD_TRAINING_ABORTED) {
      unsigned long code = 0;
      reply >> code;
      result = Fail(11, "training aborted, code " + std::to_string(code));
    } else {
      std::fprintf(stderr, "qxenroll: training finished\n");
    }
  }
  for (const char* server : {kQxAcAdServerName, kQxPersistentDataServerName}) client.DisconnectServer(server);
  client.Unregister();
  return result;
}
