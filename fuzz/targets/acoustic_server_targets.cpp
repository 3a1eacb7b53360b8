// The acoustic adaptation server "SRV_ACAD": the two records only its messages carry, and its request
// bodies as the server reads them from frames, over a store with the user "Anna" and a recorded
// sound file in her sound-file folder. One server serves every input; state carries over, as in
// the program. Registrations and trainings a request started end before the next input, and a
// demon it started is stopped. The broker's notices to the server are read by a target of their own.
#include <memory>

#include "fuzz/fuzz_frames.h"
#include "fuzz/fuzz_target.h"
#include "recognition/acoustic-server/ac_ad_manager.h"
#include "recognition/acoustic-server/ac_ad_server.h"
#include "recognition/recognizers/testing/tone_task.h"

namespace {

// Sends framed requests and broker notices to one long-lived acoustic adaptation server, and runs
// sound file and result records through stream targets. The seeds are complete messages encoded as
// frames; the readers decode a frame and pass the message to the shared AcousticServer. A request
// goes through Ask, which afterwards waits for registrations and trainings and stops a running
// demon, while a notice goes through Notify, which does not wait. This limit applies to each of
// the two waits separately.
constexpr unsigned long kAcousticServerSettleMs = 5000;

// Drops the messages meant for the focus, since no client is there to take them. The rest of the
// server runs as it is, and the constructors are inherited unchanged.
class QuietAcAdServer : public CQxAcAdImpl {
 public:
  using CQxAcAdImpl::CQxAcAdImpl;

 protected:
  void SendMessageToFocus(const CQxMessage&) override {}
};

// Owns the store and the server that points into it. Members are built in the order declared and
// destroyed in reverse, so the store must stay ahead of the server.
class AcousticServer {
 public:
  static AcousticServer& The() {
    static AcousticServer server;
    return server;
  }

  const CQxString& SoundFile() const { return m_sound; }

  void Notify(CQxMessage& notice) { m_server->DispatchBrokerMessage(notice); }

  void Ask(CQxMessage& request) {
    // The address is copied out of the request, so the server gets a sender that is separate from
    // the message it reads.
    CQxTelvanAddress sender = request.Sender();
    m_server->OnReceived(sender, request);
    CQxAcAdManager& manager = m_server->Manager();
    manager.WaitForRegistration(kAcousticServerSettleMs);
    manager.WaitForTrainings(kAcousticServerSettleMs);
    // Comes after the waits, so a demon brought up while they ran is stopped too.
    if (manager.IsDemonRunning()) manager.StopDemon();
  }

 private:
  // The member initializers run first, so the server already exists when the user and the sound
  // file are added to its store.
  AcousticServer() {
    m_store.CreateUser(CQxUser("Anna", 0));
    CQxFileName folder;
    // Without a folder m_sound stays empty and no wave is written; the request seeds then carry
    // that empty name.
    if (m_store.GetUserSoundFileFolder("Anna", folder)) {
      m_sound = folder.GetOSString() + CQxString("sentence.wav");
      QxToneTask::WriteWave(m_sound.str(), QxToneTask::Samples());
    }
  }

  // Runs as an argument of the store's constructor, so the folder is created before the store
  // opens it. It is called twice, and both store roots are the same folder.
  static CQxFileName StoreFolder() {
    const CQxFileName root(CQxString(QxFuzzScratchFolder() + "acad\\"));
    CQxFileSystemDirectory(root.GetOSString()).CreateOnDisk();
    return root;
  }

  CQxPersistentDataManager m_store{StoreFolder(), StoreFolder()};
  CQxString m_sound;
  std::unique_ptr<QuietAcAdServer> m_server = std::make_unique<QuietAcAdServer>(
      0, &m_store, CQxString(QxFuzzScratchFolder() + "acad-data\\"), nullptr, nullptr);
};

CQxSoundFile Recording(const CQxString& path) {
  CQxSoundFile file(path);
  file.SetTimes(0, 1500);
  return file;
}

// Builds the smallest nested result from the inside out: one word in a word path, the path as a
// part of a recognition result, and that in the result list.
CQxResult Result() {
  CQxResultWordPath path;
  CQxResultWord word(3);
  word.SetTimes(0, 500);
  path.Append(word);
  CQxRecognitionResult result;
  result.AppendPart(path);
  CQxResult results;
  results.Append(result);
  return results;
}

std::vector<std::string> SoundFileSeeds() {
  return {QxFuzzWritten(CQxSoundFile()), QxFuzzWritten(Recording("C:\\users\\Anna\\sentence.wav"))};
}

std::vector<std::string> ResultSeeds() { return {QxFuzzWritten(CQxResult()), QxFuzzWritten(Result())}; }

// Asking for the sound file builds the shared server, so the recording named in the seeds is
// written before they are made. The order of the << operators is the layout of the body.
std::vector<std::string> AcousticRequestSeeds() {
  const CQxString sound = AcousticServer::The().SoundFile();
  const CQxUser user("Anna", 0);
  const CQxLanguage language("English");
  const CQxContextSelection selection("Sel", "Lex", "Lm", "Ctx", "English", "Topic");
  const CQxRecognitionDictation dictation("Letter", user, selection);
  CQxWordList words;
  words.Append(CQxWord("low", 0, 500, 0));
  auto request = [](unsigned long id) { return QxFuzzRequest(id, kQxAcAdServerName); };
  std::vector<CQxMessage> requests;
  CQxMessage init = request(QXACAD_INIT);
  init << CQxString("Anna");
  requests.push_back(init);
  requests.push_back(request(QXACAD_RESET));
  CQxMessage registration = request(QXACAD_REGISTER_DATA);
  registration << Recording(sound) << user << selection;
  requests.push_back(registration);
  // The same three fields as the request before, followed by the word list.
  CQxMessage with_words = request(QXACAD_REGISTER_DATA_WITH_WORDS);
  with_words << Recording(sound) << user << selection << words;
  requests.push_back(with_words);
  // These seven requests share one body, the user and then the language.
  for (unsigned long id : {QXACAD_START_TRAINING, QXACAD_INTERRUPT_TRAINING, QXACAD_RESUME_TRAINING, QXACAD_GET_INFO,
                           QXACAD_GET_TRAINING_TIME_INFO, QXACAD_GET_PROGRESS, QXACAD_START_USER_SPECIFIC_DEMON}) {
    CQxMessage m = request(id);
    m << user << language;
    requests.push_back(m);
  }
  for (unsigned long id : {QXACAD_START_DEMON, QXACAD_STOP_DEMON, QXACAD_PAUSE_DEMON, QXACAD_RESUME_DEMON})
    requests.push_back(request(id));
  CQxMessage start = request(QXACAD_START_REGISTRATION);
  start << Recording(sound) << Result() << dictation;
  requests.push_back(start);
  // They carry the same dictation as the start request above, so they can refer to the
  // registration it began.
  for (unsigned long id : {QXACAD_GET_REGISTRATION_PROGRESS, QXACAD_CANCEL_REGISTRATION}) {
    CQxMessage m = request(id);
    m << dictation;
    requests.push_back(m);
  }
  std::vector<std::string> seeds;
  for (const CQxMessage& m : requests) seeds.push_back(QxEncodeFrame(m));
  return seeds;
}

// Refuses only input that does not decode as a frame. A frame with an odd body still counts as
// accepted, since the server's handling of it is what is exercised.
QxFuzzResult ReadAcousticRequest(std::istream& in) {
  CQxMessage message;
  if (!QxFuzzDecodeFrame(QxFuzzReadAll(in), &message)) return std::nullopt;
  AcousticServer::The().Ask(message);
  return std::string();
}

// A frame can decode and still be refused here, because the function id is tested before the
// server sees the message. Seeds with other notice ids therefore end in std::nullopt.
QxFuzzResult ReadBrokerNotice(std::istream& in) {
  CQxMessage message;
  if (!QxFuzzDecodeFrame(QxFuzzReadAll(in), &message)) return std::nullopt;
  // Only the notice whose body the server reads; the broker's other notices end or hand over the server.
  if (message.GetFunctionID() != kQxNoticeApplicationLeft) return std::nullopt;
  AcousticServer::The().Notify(message);
  return std::string();
}

}  // namespace

QX_FUZZ_STREAM_TARGET(sound_file, "acoustic/server-sound-file", CQxSoundFile, SoundFileSeeds);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(result, "acoustic/server-result", CQxResult, ResultSeeds);
QX_FUZZ_TARGET(acoustic_requests, "messages/acoustic-adaptation-requests", AcousticRequestSeeds, ReadAcousticRequest);
QX_FUZZ_TARGET(acoustic_broker_notices, "messages/acoustic-adaptation-broker", QxFuzzBrokerNoticeSeeds,
               ReadBrokerNotice);
