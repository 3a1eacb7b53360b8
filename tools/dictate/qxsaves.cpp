// qxsaves: a client of the running system (not part of it) that saves things one after the other and
// keeps the names of those whose save was answered with success, to find them again later. Usage:
//   qxsaves save <kind> <user> <first> <count> <acknowledged file> [<sound file>]
//   qxsaves check <kind> <user> <acknowledged file>
// Kinds (a long-term edit whose lexicon cannot be opened or saved is refused with the general
// diagnostics reply, not the edit's own): "users" saves new users (<user> is their names' prefix) through the store's server; "words"
// adds new words to the user's lexicon through "LONGTERMADAPTATIONSERVER" with the user's default
// context selection; "enroll" registers the sound file with words as training data for the user
// through "SRV_ACAD". Saves are numbered from <first>; each acknowledged name is appended to the file
// at once. Saving stops after <count> saves, at the first save without an answer (the server's program
// was ended) or after 10 refusals in a row (a full disk), and prints
// "saves <n> acknowledged <n> refused <n> unanswered <n>", with each refusal's code on standard error.
// "check" looks each acknowledged name up (an enrollment counts the user's new training blocks) and
// prints "acknowledged <n> found <n> lost <n>"; its exit code is 0 when none is lost.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/tessary.h"
#include "protocols/acoustic_adaptation_protocol.h"
#include "protocols/long_term_adaptation_protocol.h"
#include "recognition/acoustic-server/ac_ad_messages.h"
#include "recognition/language/lexicon_entries.h"
#include "recognition/store/persistent_data_server.h"
#include "tools/dictate/tool_client.h"

namespace {

// A save may wait for a program that the broker starts again.
constexpr unsigned long kReplyWaitMs = 30000;

int Fail(int code, const std::string& text) { return QxToolFail("qxsaves", code, text); }

// Spellings of letters only: the lexicon takes no digits in a new word.
std::string WordName(unsigned long n) {
  std::string letters;
  do {
    letters.insert(letters.begin(), static_cast<char>('a' + n % 26));
    n /= 26;
  } while (n);
  return "qxw" + letters;
}

enum class Answer { kSaved, kRefused, kNone };

// The reply among ids (the first is success), skipping others of server; its code into *code for a
// refusal whose first field is the code.
Answer Await(CQxApplication& client, const char* server, const std::vector<unsigned long>& ids, CQxMessage* reply,
             unsigned long* code) {
  for (;;) {
    if (!client.NextFrom(server, reply, kReplyWaitMs)) return Answer::kNone;
    for (unsigned long id : ids) {
      if (reply->GetFunctionID() != id) continue;
      if (id == ids.front()) return Answer::kSaved;
      *reply >> *code;
      return Answer::kRefused;
    }
  }
}

// A server reached the way a client reaches it: connected, its focus taken; after a failure the
// connection is dropped so that the next use connects again.
class Session {
 public:
  Session(CQxApplication& client, const char* server) : m_client(client), m_server(server) {}
  ~Session() { Drop(); }
  bool IsOpen() const { return m_open; }
  bool Ensure() {
    if (!m_open) m_open = m_client.Open(m_server);
    return m_open;
  }
  void Drop() {
    if (m_open) m_client.GiveUpFocus(m_server);
    m_client.DisconnectServer(m_server);
    m_open = false;
  }
  bool Send(unsigned long id, const std::function<void(CQxMessage&)>& fill) { return m_client.Send(m_server, id, fill); }
  Answer Ask(unsigned long id, const std::function<void(CQxMessage&)>& fill, const std::vector<unsigned long>& ids,
             CQxMessage* reply, unsigned long* code) {
    if (!Ensure() || !Send(id, fill)) {
      Drop();
      return Answer::kNone;
    }
    const Answer answer = Await(m_client, m_server, ids, reply, code);
    if (answer == Answer::kNone) Drop();
    return answer;
  }

 private:
  CQxApplication& m_client;
  const char* m_server;
  bool m_open = false;
};

struct Job {
  std::string kind, user, sound;
  CQxUser stored;  // the user, for words and enrollment
};

CQxWordList WordsOf(const char* text) {
  CQxWordList words;
  words.Append(CQxWord(CQxString(text), 0, 0, 0));
  return words;
}

// One save of the n-th name; the name into *name.
Answer SaveOne(CQxApplication& client, Session& words, Session& acoustic, const Job& job, unsigned long n,
               std::string* name, unsigned long* code) {
  CQxMessage reply;
  if (job.kind == "users") {
    *name = job.user + std::to_string(n);
    CQxDataStorage storage("DataStorage", &client);
    if (storage.SaveUser(CQxUser(CQxString(name->c_str()), n % 2))) return Answer::kSaved;
    *code = storage.GetLastError();
    if (*code != CQxDataStorage::kNoAnswer) return Answer::kRefused;
    client.DisconnectServer(kQxPersistentDataServerName);
    return Answer::kNone;
  }
  if (job.kind == "words") {
    *name = WordName(n);
    const CQxRecognitionDictation dictation("qxsaves", job.stored, job.stored.GetDefaultContextSelection());
    CQxLexiconEntry entry;
    entry.spelling = CQxString(name->c_str());
    entry.phonetics.Append("K AW");
    return words.Ask(kQxLtOnAddLexiconEntry, [&](CQxMessage& m) { m << dictation << entry; },
                     {kQxAdWordToLexAdded, kQxAdDiagAddWordToLex, kQxAdDiagGeneral, kQxAdDiagNoManager}, &reply,
                     code);
  }
  *name = std::to_string(n);
  CQxSoundFile file(CQxString(job.sound.c_str()));
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExA(job.sound.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow > 44)
    file.SetTimes(0, (data.nFileSizeLow - 44) / 32);
  // A new copy of the server knows no user until it is initialised.
  if (!acoustic.IsOpen() && acoustic.Ask(QXACAD_INIT, [&](CQxMessage& m) { m << CQxString(job.user.c_str()); },
                                         {QXACAD_INIT_SUCCESSFUL, QXACAD_INIT_FAILED}, &reply, code) != Answer::kSaved)
    return Answer::kNone;
  return acoustic.Ask(QXACAD_REGISTER_DATA_WITH_WORDS,
                      [&](CQxMessage& m) {
                        m << file << job.stored << job.stored.GetDefaultContextSelection() << WordsOf("hello");
                      },
                      {QXACAD_DATA_REGISTERED, QXACAD_DATA_NOT_REGISTERED}, &reply, code);
}

// Whether the acknowledged names are stored: the number found.
unsigned long Found(CQxApplication& client, const Job& job, const std::vector<std::string>& names) {
  if (job.kind == "users") {
    CQxUserList users;
    if (!CQxDataStorage("DataStorage", &client).GetAvailableUsers(&users)) return 0;
    unsigned long found = 0;
    for (const std::string& name : names) found += users.Find(CQxString(name.c_str())) >= 0;
    return found;
  }
  CQxMessage reply;
  unsigned long code = 0;
  if (job.kind == "words") {
    Session words(client, kQxLongTermAdaptationServerName);
    const CQxRecognitionDictation dictation("qxsaves", job.stored, job.stored.GetDefaultContextSelection());
    unsigned long found = 0;
    for (const std::string& name : names)
      found += words.Ask(kQxLtOnLexEntryInfo, [&](CQxMessage& m) { m << dictation << CQxString(name.c_str()); },
                         {kQxLtLexEntryInfoProvided, kQxLtDiagLexEntryInfo, kQxAdDiagGeneral, kQxAdDiagNoManager},
                         &reply, &code) == Answer::kSaved;
    return found;
  }
  Session acoustic(client, kQxAcAdServerName);
  if (acoustic.Ask(QXACAD_INIT, [&](CQxMessage& m) { m << CQxString(job.user.c_str()); },
                   {QXACAD_INIT_SUCCESSFUL, QXACAD_INIT_FAILED}, &reply, &code) != Answer::kSaved ||
      acoustic.Ask(QXACAD_GET_INFO,
                   [&](CQxMessage& m) {
                     m << job.stored << CQxLanguage(job.stored.GetDefaultContextSelection().GetLanguageName());
                   },
                   {QXACAD_ON_GET_INFO, QXACAD_NO_INFO}, &reply, &code) != Answer::kSaved)
    return 0;
  CQxString user, language;
  CQxAcAdInfo info;
  reply >> user >> language >> info;
  return std::min<unsigned long>(info.GetNewTrainingSize(), names.size());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string usage =
      "usage: qxsaves save <users|words|enroll> <user> <first> <count> <acknowledged file> [<sound file>] | "
      "qxsaves check <users|words|enroll> <user> <acknowledged file>";
  if (argc < 5) return Fail(2, usage);
  const std::string mode = argv[1];
  Job job;
  job.kind = argv[2];
  job.user = argv[3];
  const bool save = mode == "save";
  if ((!save && mode != "check") || (job.kind != "users" && job.kind != "words" && job.kind != "enroll") ||
      (save && argc < 7) || (save && job.kind == "enroll" && argc < 8))
    return Fail(2, usage);
  const std::string acknowledged = save ? argv[6] : argv[4];

  CQxApplication client("QXSAVES", 0, kQxToolWaitMs);
  if (!client.RegisterWithBroker()) return Fail(3, "no broker");
  if (job.kind != "users" && !CQxDataStorage("DataStorage", &client).LoadUser(CQxString(job.user.c_str()), &job.stored))
    return Fail(4, "the store's server did not give the user " + job.user);
  if (save && job.kind == "enroll" && !QxPlaceSoundFile(job.user, argv[7], &job.sound))
    return Fail(7, std::string("cannot place ") + argv[7]);

  int result = 0;
  if (save) {
    const unsigned long first = std::strtoul(argv[4], nullptr, 10), count = std::strtoul(argv[5], nullptr, 10);
    std::ofstream out(acknowledged, std::ios::app);
    if (!out) return Fail(7, "cannot write " + acknowledged);
    Session words(client, kQxLongTermAdaptationServerName), acoustic(client, kQxAcAdServerName);
    unsigned long saves = 0, saved = 0, refused = 0, unanswered = 0;
    for (unsigned long n = first, refused_in_a_row = 0; saves < count && unanswered == 0 && refused_in_a_row < 10;
         ++n, ++saves) {
      std::string name;
      unsigned long code = 0;
      switch (SaveOne(client, words, acoustic, job, n, &name, &code)) {
        case Answer::kSaved:
          ++saved;
          refused_in_a_row = 0;
          out << name << '\n' << std::flush;
          break;
        case Answer::kRefused:
          ++refused;
          ++refused_in_a_row;
          std::fprintf(stderr, "qxsaves: %s refused, code %lu\n", name.c_str(), code);
          break;
        case Answer::kNone:
          ++unanswered;
          break;
      }
    }
    std::printf("saves %lu acknowledged %lu refused %lu unanswered %lu\n", saves, saved, refused, unanswered);
  } else {
    std::vector<QxListLine> lines;
    std::vector<std::string> names;
    if (QxReadList(acknowledged, &lines))
      for (const QxListLine& line : lines) names.push_back(line.file);
    const unsigned long found = Found(client, job, names);
    std::printf("acknowledged %zu found %lu lost %zu\n", names.size(), found, names.size() - found);
    result = found == names.size() ? 0 : 1;
  }
  std::fflush(stdout);
  client.DisconnectServer(kQxPersistentDataServerName);
  client.Unregister();
  return result;
}
