// The recognizer servers "DICTATIONRECOGNIZER" and "COMMANDRECOGNIZER": their request bodies as the
// engine hands them to the dictation and command managers, and the audio messages a running
// recognition reads from its queue. One engine with both managers and the real core serves every
// input over a store holding a small task (tone_task.h); state carries over, as in the program.
// A request meets a prepared manager, and a recognition it starts is stopped before the next input,
// the way the broker's focus change stops it; the audio messages meet one recognition that goes on.
#include <windows.h>

#include <memory>

#include "containers/chunk_value_list.h"
#include "fuzz/fuzz_frames.h"
#include "fuzz/fuzz_target.h"
#include "platform/syntarel.h"
#include "protocols/audio_stream_protocol.h"
#include "recognition/recognizers/recognizer_managers.h"
#include "recognition/recognizers/testing/tone_task.h"

namespace {

// Longest wait for a recognition to end after its stop.
constexpr unsigned long kRecognizerSettleMs = 5000;

// Waits while busy() holds, at most kRecognizerSettleMs.
template <class Busy>
void WaitWhile(Busy busy) {
  const ULONGLONG deadline = GetTickCount64() + kRecognizerSettleMs;
  while (busy() && GetTickCount64() < deadline) Sleep(1);
}

// A server whose messages go nowhere.
template <class Server>
class QuietRecognizer : public Server {
 public:
  using Server::Server;

 protected:
  void Post(const CQxMessage&, const CQxTelvanAddress*) override {}
};

CQxMessage DictationPrepare(unsigned long mode) {
  CQxMessage m = QxFuzzRequest(QXRCG_PREPARE, kQxDictationRecognizerName);
  m << QxToneTask::Dictation() << mode;
  if (mode == 1) {
    CQxWordList words;
    words.Append(CQxWord("low", 0, 0, 0));
    m << words;
  }
  return m;
}

CQxMessage CommandPrepare() {
  CQxMessage m = QxFuzzRequest(QXRCG_PREPARE, kQxCommandRecognizerName);
  m << QxToneTask::Dictation();
  return m;
}

// Both servers over the engine with its managers, the core and the task's store.
class Recognizers {
 public:
  static Recognizers& The() {
    static Recognizers recognizers;
    return recognizers;
  }

  // A sound file of the task in the user's own folder.
  const CQxString& SoundFile() const { return m_sound_file; }

  // The request goes to its server as the program's receiver hands it on, after the server's
  // manager was prepared; a recognition it started is then stopped.
  void Dictate(CQxMessage& request) {
    Ask(m_dictation, DictationPrepare(0));
    Ask(m_dictation, request);
    Settle(m_dictation, [this] { return m_dictation.IsDictationRcgRunning(); });
  }
  void Command(CQxMessage& request) {
    Ask(m_command, CommandPrepare());
    Ask(m_command, request);
    Settle(m_command, [this] { return m_command.IsCommandRcgRunning(); });
  }

  // The audio message reaches the running recognition of the server's manager through the engine's
  // receive callback (which takes it over), followed by a "source stopped" message: once the queue
  // is empty, the recognizer thread has read the input. The recognition goes on to the next input.
  void Listen(bool dictation, CQxMessage* audio) {
    CQxRecognizerImpl& server = dictation ? static_cast<CQxRecognizerImpl&>(m_dictation) : m_command;
    // One recognition runs at a time: the other manager's ends first.
    if (dictation)
      Settle(m_command, [this] { return m_command.IsCommandRcgRunning(); });
    else
      Settle(m_dictation, [this] { return m_dictation.IsDictationRcgRunning(); });
    if (!(dictation ? server.IsDictationRcgRunning() : server.IsCommandRcgRunning())) {
      Ask(server, dictation ? DictationPrepare(0) : CommandPrepare());
      Ask(server, QxFuzzRequest(QXRCG_START, dictation ? kQxDictationRecognizerName : kQxCommandRecognizerName));
    }
    auto stopped = std::make_unique<CQxMessage>(4000);
    stopped->SetFunctionID(QXAUDIO_STREAM_STOP);
    CQxRecognizerEngine::OnAudioMessage(m_dictation.GetEngine(), audio);
    CQxRecognizerEngine::OnAudioMessage(m_dictation.GetEngine(), stopped.release());
    WaitWhile([&server] { return server.GetSyncFifoLength() != 0; });
  }

 private:
  Recognizers() {
    // The binding goes with the engine's managers; only the servers are kept here.
    QxInstallRecognizerManagers(&m_dictation, &m_command, &m_store, std::make_unique<CQxRecognizerCoreWrapper>());
    m_dictation.Init(&m_command, &m_store, nullptr);
    CQxFileName folder;
    if (m_store.GetUserSoundFileFolder(QxToneTask::kUser, folder)) {
      m_sound_file = folder.GetOSString() + CQxString("song.wav");
      QxToneTask::WriteWave(m_sound_file.str(), QxToneTask::Samples());
    }
  }

  static CQxFileName StoreFolder() {
    const CQxFileName root(CQxString(QxFuzzScratchFolder() + "recognizers\\"));
    CQxFileSystemDirectory(root.GetOSString()).CreateOnDisk();
    return root;
  }

  static void Ask(CQxRecognizerImpl& server, CQxMessage request) {
    request.Reset();
    CQxTelvanAddress sender = request.Sender();
    server.OnReceived(sender, request);
  }

  // A running recognition is asked to stop, as for a focus change, and waited for.
  template <class Running>
  static void Settle(CQxRecognizerImpl& server, Running running) {
    if (!running()) return;
    CQxMessage focus;
    server.OnFocusChangeRequired(focus);
    WaitWhile(running);
  }

  CQxPersistentDataManager m_store{StoreFolder(), StoreFolder()};
  bool m_stored = QxToneTask::Store(m_store);
  QuietRecognizer<CQxCommandRcgImpl> m_command;
  QuietRecognizer<CQxDictationRcgImpl> m_dictation;
  bool m_bound = (m_command.SetDictationImpl(&m_dictation), true);
  CQxString m_sound_file;
};

// Connecting audio opens a pipe or a listening socket under a name the request gives (and resolves
// it as a host name); those requests are left out here. Their body is a string and a number.
bool Reachable(const CQxMessage& request) { return request.GetFunctionID() != QXRCG_CONNECT_AUDIO; }

// Adds the four switch requests of either recognizer (previews, update interval, FIFO notices, thread
// priority, each with 1) to requests and gives every request as a frame.
template <class Request>
std::vector<std::string> SettingsAndFrames(std::vector<CQxMessage>& requests, Request request) {
  for (unsigned long id : {QXRCG_PREVIEWS, QXRCG_UPDATE_INTERVAL, QXRCG_FIFO_NOTICES, QXRCG_THREAD_PRIORITY}) {
    CQxMessage m = request(id);
    m << 1ul;
    requests.push_back(m);
  }
  std::vector<std::string> seeds;
  for (const CQxMessage& m : requests) seeds.push_back(QxEncodeFrame(m));
  return seeds;
}

std::vector<std::string> DictationRequestSeeds() {
  const CQxString file = Recognizers::The().SoundFile();
  auto request = [](unsigned long id) { return QxFuzzRequest(id, kQxDictationRecognizerName); };
  std::vector<CQxMessage> requests = {DictationPrepare(0), DictationPrepare(1), DictationPrepare(2)};
  CQxMessage release = request(QXRCG_RELEASE);
  release << 1ul;
  requests.push_back(release);
  requests.push_back(request(QXRCG_START));
  CQxMessage from_file = request(QXRCG_START);
  from_file << CQxFileName(file) << 0ul;
  requests.push_back(from_file);
  CQxMessage after_word = request(QXRCG_START_AFTER_WORD);
  after_word << CQxWord("low", 0, 500, 0) << 1ul << 500ul;
  requests.push_back(after_word);
  CQxMessage after_word_file = after_word;
  after_word_file << CQxFileName(file) << 300ul;
  requests.push_back(after_word_file);
  for (unsigned long id : {QXRCG_STOP, QXRCG_ABORT, QXRCG_STOP_AT_ONCE, QXRCG_UNREGISTER, QXRCG_FLUSH_QUEUE})
    requests.push_back(request(id));
  CQxMessage add_word = request(QXRCG_ADD_WORD);
  add_word << CQxString("high");
  requests.push_back(add_word);
  return SettingsAndFrames(requests, request);
}

QxFuzzResult ReadDictationRequest(std::istream& in) {
  CQxMessage message;
  if (!QxFuzzDecodeFrame(QxFuzzReadAll(in), &message)) return std::nullopt;
  if (Reachable(message)) Recognizers::The().Dictate(message);
  return std::string();
}

std::vector<std::string> CommandRequestSeeds() {
  auto request = [](unsigned long id) { return QxFuzzRequest(id, kQxCommandRecognizerName); };
  CQxTokenList tokens;
  CQxChunkValueList<CQxString> messages;
  QxTokenizeGrammar("<root> = \"low\" \"high\" [#A=1] | \"high\" [#A=2].\n", &tokens, &messages);
  std::vector<CQxMessage> requests = {CommandPrepare()};
  CQxMessage release = request(QXRCG_RELEASE);
  release << 0ul;
  requests.push_back(release);
  for (unsigned long id : {QXRCG_START, QXRCG_STOP, QXRCG_ABORT, QXRCG_UNREGISTER, QXRCG_FLUSH_QUEUE,
                           QXRCG_GRAMMAR_NAMES})
    requests.push_back(request(id));
  CQxMessage add = request(QXRCG_ADD_GRAMMAR);
  add << CQxString("tones") << tokens;
  requests.push_back(add);
  CQxMessage activate = request(QXRCG_ACTIVATE_GRAMMAR);
  activate << CQxString("tones") << 1ul;
  requests.push_back(activate);
  for (unsigned long id : {QXRCG_REMOVE_GRAMMAR, QXRCG_GRAMMAR_COMMANDS, QXRCG_IS_GRAMMAR_ACTIVE}) {
    CQxMessage m = request(id);
    m << CQxString("tones");
    requests.push_back(m);
  }
  return SettingsAndFrames(requests, request);
}

QxFuzzResult ReadCommandRequest(std::istream& in) {
  CQxMessage message;
  if (!QxFuzzDecodeFrame(QxFuzzReadAll(in), &message)) return std::nullopt;
  if (Reachable(message)) Recognizers::The().Command(message);
  return std::string();
}

// The audio source's messages: a block of the task's sound, end of stream, a time stamp, source stopped.
std::vector<std::string> AudioSeeds() {
  const std::string bytes = QxPcmBytes(QxToneTask::Samples()).substr(6400, 3200);
  CQxMessage block(4000), end(4000), stamp(4000), stopped(4000);
  block.SetFunctionID(QXAUDIO_STREAM_DATA);
  CQxAudioData data;
  data.SetData(bytes.data(), static_cast<unsigned long>(bytes.size()));
  block << data;
  end.SetFunctionID(QXAUDIO_STREAM_EOS);
  stamp.SetFunctionID(QXAUDIO_STREAM_TIMESTAMP);
  stamp << CQxAudioTimestamp(1500);
  stopped.SetFunctionID(QXAUDIO_STREAM_STOP);
  return {QxEncodeFrame(block), QxEncodeFrame(end), QxEncodeFrame(stamp), QxEncodeFrame(stopped)};
}

template <bool kDictation>
QxFuzzResult ReadAudio(std::istream& in) {
  auto message = std::make_unique<CQxMessage>();
  if (!QxFuzzDecodeFrame(QxFuzzReadAll(in), message.get())) return std::nullopt;
  Recognizers::The().Listen(kDictation, message.release());
  return std::string();
}

}  // namespace

QX_FUZZ_TARGET(dictation_requests, "messages/dictation-recognizer-requests", DictationRequestSeeds,
               ReadDictationRequest);
QX_FUZZ_TARGET(command_requests, "messages/command-recognizer-requests", CommandRequestSeeds, ReadCommandRequest);
QX_FUZZ_TARGET(dictation_audio, "messages/dictation-recognizer-audio", AudioSeeds, &ReadAudio<true>);
QX_FUZZ_TARGET(command_audio, "messages/command-recognizer-audio", AudioSeeds, &ReadAudio<false>);
