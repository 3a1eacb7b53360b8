// Benchmark (not a test) of recognition through the whole recognition server in one process, on one
// core: the two recognizer servers, the engine with its thread, the managers, the real store in a
// scratch folder and the real core. A dictation of 20,000 words (40 phonemes, 1000 recognition
// symbols with 8 prototypes per segment, empty language models) and a command grammar of 500
// phrases over those words. Measures the preparation from the request to the 100-percent notice, and
// the real-time factor of recognising 10 s of a speech-like signal (dictation: from a sound file;
// commands: as live audio). Prints a table.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "protocols/audio_stream_protocol.h"
#include "recognition/features/testing/test_audio.h"
#include "recognition/managers/bench/bench_language.h"
#include "recognition/recognizers/recognizer_managers.h"
#include "recognition/recognizers/testing/tone_task.h"
#include "recognition/store/stored_lexica.h"

namespace {

constexpr uint32_t kWords = 20000;
constexpr int kPhrases = 500;
constexpr unsigned long kAudioSeconds = 10;

// Waits for notices by id.
template <class Server>
class WatchedServer : public Server {
 public:
  using Server::Server;
  // Notices are remembered, so one that was posted before the wait began counts as well. Returns
  // false when the time runs out.
  bool WaitFor(unsigned long id, unsigned long timeout_ms = 600000) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_arrived.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return m_seen.count(id) != 0; });
  }
  void Forget() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.clear();
  }

 protected:
  // Records the notice here instead of sending it to a client. Reading the percentage moves the
  // read position, so it is done on a copy of the const message.
  void Post(const CQxMessage& message, const CQxTelvanAddress*) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    unsigned long key = message.GetFunctionID();
    if (key == QXRCG_PROGRESS) {
      CQxMessage copy = message;
      copy.Reset();
      unsigned long percent = 0;
      copy >> percent;
      if (percent == 100) key = 100000;  // the 100-percent notice
    }
    m_seen.insert(key);
    m_arrived.notify_all();
  }

 private:
  // Guards m_seen, which is filled by whichever thread posts and read by the waiting main thread.
  std::mutex m_mutex;
  std::condition_variable m_arrived;
  std::multiset<unsigned long> m_seen;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Writes the request body through fill, rewinds the message and hands it straight to the server in
// the calling thread, so all work done inside OnReceived falls into the measured time.
template <class Server, class Fill>
void Ask(Server& server, unsigned long id, Fill fill) {
  CQxMessage request(4000);
  request.SetFunctionID(id);
  fill(request);
  request.Reset();
  CQxTelvanAddress sender;
  server.OnReceived(sender, request);
}

}  // namespace

int main() {
  // The mask 1 ties every thread of the process to the first processor, so the figures do not
  // profit from parallel work.
  SetProcessAffinityMask(GetCurrentProcess(), 1);
  // The process id in the registry root and in the folder name keeps two runs at the same time
  // apart.
  const CQxString root = CQxString("SOFTWARE\\Vandrel\\Lumetra Brevo Bench\\") +
                         CQxString(std::to_string(QxGetCurrentProcessId()));
  CQxRegistryKey::SetRootOverride(root);
  const CQxString folder =
      TheOS().GetTempDirectoryName() + CQxString("qxrcgbench-" + std::to_string(QxGetCurrentProcessId()) + "\\");
  // Process ids are used again, so a folder left by an earlier run may exist.
  CQxFileSystemDirectory(folder).DeleteFromDisk();
  CQxFileSystemDirectory(folder).CreateOnDisk();
  // The same selection is used for storing the language and for the dictation, so that the
  // preparation finds the stored data.
  const CQxContextSelection selection("Default", "Lexicon", "Model", "Office", "English", "Letters");
  CQxUser user("Anna", 1);
  user.SetDefaultContextSelection(selection);
  const CQxRecognitionDictation dictation("Letter", user, selection);

  // The fixed seed gives the same phrases in each run, which keeps results comparable.
  std::mt19937 random(42);
  QxBenchLanguage language(random, kWords);
  language.references.GetFrontEndDescriptor() = QxDefaultFrontEndDescriptor();
  language.symbols.AttachSegments(language.references);
  std::string grammar = "<root> = ";
  for (int p = 0; p < kPhrases; ++p) {
    if (p > 0) grammar += " |\n  ";
    // Each phrase has 2 to 4 words drawn from w0 to w19999 and ends in its number as annotation,
    // such as "w17" "w4032" [#A=0]. The word count is drawn once, when the loop starts.
    for (unsigned n = 2 + random() % 3; n > 0; --n) grammar += "\"w" + std::to_string(random() % kWords) + "\" ";
    grammar += "[#A=" + std::to_string(p) + "]";
  }
  grammar += ".\n";

  double dictation_prepare = 0, dictation_rtf = 0, command_prepare = 0, grammar_add = 0, command_rtf = 0;
  // Holds the number of the last step that failed; later steps run all the same, and the value
  // becomes the exit code.
  int status = 0;
  {
    // Declared before the servers, which receive its address, so it is destroyed after them. The
    // enclosing block ends before the scratch folder is deleted.
    CQxPersistentDataManager store{CQxFileName(folder), CQxFileName(folder)};
    language.Store(store, selection);
    store.Lexica().CreateCommandLexicon(language.lexicon, "English");
    const std::vector<int16_t> samples = QxTestSignal(static_cast<int>(kAudioSeconds * 16000));
    CQxFileName sound_folder;
    store.GetUserSoundFileFolder("Anna", sound_folder);
    const CQxString wave = sound_folder.GetOSString() + CQxString("bench.wav");
    QxToneTask::WriteWave(wave.str(), samples);

    WatchedServer<CQxCommandRcgImpl> command_server;
    WatchedServer<CQxDictationRcgImpl> dictation_server;
    command_server.SetDictationImpl(&dictation_server);
    QxInstallRecognizerManagers(&dictation_server, &command_server, &store, std::make_unique<CQxRecognizerCoreWrapper>());
    dictation_server.Init(&command_server, &store, nullptr);

    auto start = std::chrono::steady_clock::now();
    Ask(dictation_server, QXRCG_PREPARE, [&](CQxMessage& m) { m << dictation << 0ul; });
    if (!dictation_server.WaitFor(100000)) status = 1;
    dictation_prepare = Seconds(start);
    start = std::chrono::steady_clock::now();
    Ask(dictation_server, QXRCG_START, [&](CQxMessage& m) { m << CQxFileName(wave) << 0ul; });
    if (!dictation_server.WaitFor(QXRCG_STOPPED)) status = 2;
    // Elapsed time divided by audio length: 2.5 s for the 10 s file would give 0.25, and values
    // below 1 are faster than real time.
    dictation_rtf = Seconds(start) / kAudioSeconds;
    Ask(dictation_server, QXRCG_RELEASE, [](CQxMessage& m) { m << 1ul; });

    start = std::chrono::steady_clock::now();
    Ask(command_server, QXRCG_PREPARE, [&](CQxMessage& m) { m << dictation; });
    if (!command_server.WaitFor(100000)) status = 3;
    command_prepare = Seconds(start);
    CQxTokenList tokens;
    CQxChunkValueList<CQxString> messages;
    // Tokenizing comes before the clock is restarted, so only the adding of the grammar is
    // measured.
    QxTokenizeGrammar(grammar.c_str(), &tokens, &messages);
    start = std::chrono::steady_clock::now();
    Ask(command_server, QXRCG_ADD_GRAMMAR, [&](CQxMessage& m) { m << CQxString("bench") << tokens; });
    // A timeout of 0 only looks at what has already been posted, so this succeeds just when the
    // request was answered within Ask.
    if (!command_server.WaitFor(QXRCG_GRAMMAR_ADDED, 0)) status = 4;
    grammar_add = Seconds(start);
    Ask(command_server, QXRCG_START, [](CQxMessage&) {});
    const std::string bytes = QxPcmBytes(samples);
    start = std::chrono::steady_clock::now();
    // 3200 bytes are 100 ms of 16-bit samples at 16 kHz. The 320,000 bytes make 100 blocks, and
    // the extra pass at 320,000 sends the end of stream; that pass needs a length divisible by the
    // block size.
    for (std::size_t at = 0; at <= bytes.size(); at += 3200) {
      // Handed over to the engine with the call below and not deleted here.
      auto* audio = new CQxMessage(4000);
      if (at < bytes.size()) {
        CQxAudioData block;
        block.SetData(bytes.data() + at, static_cast<unsigned long>(std::min<std::size_t>(3200, bytes.size() - at)));
        audio->SetFunctionID(QXAUDIO_STREAM_DATA);
        *audio << block;
      } else {
        audio->SetFunctionID(QXAUDIO_STREAM_EOS);
      }
      audio->Reset();
      CQxRecognizerEngine::OnAudioMessage(dictation_server.GetEngine(), audio);
    }
    // WaitFor watches a single id, so the two possible outcomes are polled in turn. One may be
    // noticed up to 50 ms late, which adds at most about 0.005 to the factor.
    while (!command_server.WaitFor(QXRCG_COMMAND_RECOGNISED, 50) && !command_server.WaitFor(QXRCG_NO_COMMAND, 50)) {
    }
    command_rtf = Seconds(start) / kAudioSeconds;
    Ask(command_server, QXRCG_STOP, [](CQxMessage&) {});
    // Lets the stop finish before the servers are destroyed at the end of the block.
    command_server.WaitFor(QXRCG_STOPPED, 10000);
  }
  CQxFileSystemDirectory(folder).DeleteFromDisk();
  CQxRegistryKey parent("SOFTWARE\\Vandrel\\Lumetra Brevo Bench", CQxRegistryKey::KEY_TYPE_MACHINE);
  parent.DeleteSubKey(CQxString(std::to_string(QxGetCurrentProcessId())));
  CQxRegistryKey::SetRootOverride("");

  std::printf("| step (one core) | value |\n|---|---|\n");
  std::printf("| dictation of 20,000 words: request to 100-percent notice | %.0f ms |\n", dictation_prepare * 1e3);
  std::printf("| dictation: real-time factor, 10 s sound file | %.3f |\n", dictation_rtf);
  std::printf("| commands: request to 100-percent notice | %.0f ms |\n", command_prepare * 1e3);
  std::printf("| grammar of 500 phrases: request to notice 23 | %.0f ms |\n", grammar_add * 1e3);
  std::printf("| commands: real-time factor, 10 s live audio | %.3f |\n", command_rtf * 1.0);
  if (status) std::printf("incomplete: step %d did not finish\n", status);
  return status;
}
