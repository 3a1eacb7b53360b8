// The dictation and command managers inside the engine, with the real core, over a real store that
// holds a task made from its own sound (tone_task.h): notices of preparations, the repeat-prepare
// rule (also with phoneme recognition set), recognition of a sound file and of live audio with
// intermediate results, words added while an utterance is spoken, sound files outside the user's
// folder, remote audio from a host that does not resolve, grammar requests with their error codes, a
// command recognised, and a dictation that recognises a word only after text with it was adapted
// into the user's model.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "containers/chunk_value_list.h"
#include "platform/telvanport/raw_values.h"
#include "protocols/testing/protocol_printers.h"
#include "recognition/language/long_term_adaptation_server.h"
#include "recognition/managers/resource_set_settings.h"
#include "recognition/managers/testing/fake_resource_store.h"
#include "recognition/recognizers/command_recognizer_manager.h"
#include "recognition/recognizers/dictation_recognizer_manager.h"
#include "recognition/recognizers/recognizer_managers.h"
#include "recognition/recognizers/testing/engine_audio.h"
#include "recognition/recognizers/testing/recording_server.h"
#include "recognition/recognizers/testing/tone_task.h"
#include "testing/registry_root.h"
#include "testing/scratch_folder.h"

namespace {

constexpr unsigned long kWaitMs = kQxRecordingWaitMs;

using DictationServer = QxRecordingServer<CQxDictationRcgImpl>;
using CommandServer = QxRecordingServer<CQxCommandRcgImpl>;

const std::vector<unsigned long> kDictationProgress = {0, 5, 10, 15, 20, 25, 40, 50, 55, 95, 100};
const std::vector<unsigned long> kCommandProgress = {0, 20, 30, 45, 80, 100};

class RecognizerManagersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_scratch.Folder().IsEmpty());
    // A box from the recognizer thread would wait for ever: each one fails the test instead.
    QxSetMessageBoxHook([](const char* text, const char* caption, unsigned int) {
      ADD_FAILURE() << "message box [" << caption << "] " << text;
      return IDOK;
    });
    m_store.emplace(CQxFileName(m_scratch.Folder()), CQxFileName(m_scratch.Folder()));
    ASSERT_TRUE(QxToneTask::Store(*m_store));
    m_command.emplace();
    m_dictation.emplace();
    m_command->SetDictationImpl(&*m_dictation);
    m_binding = QxInstallRecognizerManagers(&*m_dictation, &*m_command, &*m_store,
                                            std::make_unique<CQxRecognizerCoreWrapper>());
    m_dictation->Init(&*m_command, &*m_store, nullptr);
  }
  void TearDown() override {
    m_dictation.reset();  // the engine with its managers, then the store they borrowed
    m_command.reset();
    m_store.reset();
    QxSetMessageBoxHook({});
  }

  template <class Server, class Fill>
  static void Ask(Server& server, unsigned long id, Fill fill, const char* client = "") {
    CQxMessage request(4000);
    request.SetFunctionID(id);
    request.SetSender(CQxTelvanAddress(client, "", ""));
    fill(request);
    request.Reset();
    CQxTelvanAddress sender;
    server.OnReceived(sender, request);
  }
  template <class Server>
  static void Ask(Server& server, unsigned long id) {
    Ask(server, id, [](CQxMessage&) {});
  }
  void PrepareDictation(unsigned long mode = 0) {
    Ask(*m_dictation, QXRCG_PREPARE, [&](CQxMessage& m) {
      m << QxToneTask::Dictation() << mode;
      if (mode == 1) {
        CQxWordList words;
        words.Append(CQxWord("low", 0, 0, 0));
        m << words;
      }
    });
  }
  // The sound file in the user's own folder.
  CQxString SoundFile() {
    CQxFileName folder;
    EXPECT_TRUE(m_store->GetUserSoundFileFolder(QxToneTask::kUser, folder));
    const CQxString path = folder.GetOSString() + CQxString("song.wav");
    EXPECT_TRUE(QxToneTask::WriteWave(path.str(), QxToneTask::Samples()));
    return path;
  }
  // The spellings of every result notice received, joined by blanks.
  std::string ResultText() {
    std::string text;
    for (CQxMessage& m : m_dictation->All(QXRCG_RESULT)) {
      CQxRecognitionResult result;
      CQxWordList words;
      m >> result >> words;
      for (unsigned long i = 0; i < words.Length(); ++i) text += (text.empty() ? "" : " ") + words[i].GetSpelling().str();
    }
    return text;
  }
  void SendAudio(unsigned long function_id, const std::string& bytes = {}) {
    QxSendEngineAudio(m_dictation->GetEngine(), function_id, bytes);
  }
  // The sound from from_ms to to_ms in blocks of 100 ms.
  void SendSamples(unsigned long from_ms, unsigned long to_ms) {
    const std::string bytes = QxPcmBytes(QxToneTask::Samples());
    for (std::size_t at = from_ms * 32; at < to_ms * 32; at += 3200)
      SendAudio(QXAUDIO_STREAM_DATA, bytes.substr(at, 3200));
  }
  // The whole sound, then the end of stream.
  void SendSound() {
    SendSamples(0, QxToneTask::kLengthMs);
    SendAudio(QXAUDIO_STREAM_EOS);
  }

  QxPrivateRegistryRoot m_registry{"recognizers"};
  QxScratchFolder m_scratch{"recognizers"};
  std::optional<CQxPersistentDataManager> m_store;
  std::optional<CommandServer> m_command;
  std::optional<DictationServer> m_dictation;
  CQxRecognizerBinding* m_binding = nullptr;
};

TEST_F(RecognizerManagersTest, PreparationNoticesAndTheRepeatRule) {
  PrepareDictation();
  auto prepared = m_dictation->WaitFor(QXRCG_PREPARED);
  ASSERT_TRUE(prepared);
  CQxRecognitionDictation echoed;
  *prepared >> echoed;
  EXPECT_TRUE(echoed == QxToneTask::Dictation());
  EXPECT_EQ(m_dictation->Values(QXRCG_PROGRESS), kDictationProgress);
  m_dictation->TakeIds();

  struct Case {
    const char* what;
    unsigned long mode;
    std::vector<unsigned long> progress;
  } const kCases[] = {
      {"same dictation and mode: nothing is loaded", 0, {100}},
      {"another mode loads again", 1, kDictationProgress},
      {"the same word list again: nothing is loaded", 1, {100}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PrepareDictation(c.mode);
    ASSERT_TRUE(m_dictation->WaitFor(QXRCG_PREPARED))
        << "error replies: " << m_dictation->Values(QXRCG_PREPARE_ERROR).size();
    EXPECT_EQ(m_dictation->Values(QXRCG_PROGRESS), c.progress);
    m_dictation->TakeIds();
  }
  // The change of mode gave back the set of the mode it left.
  EXPECT_FALSE(m_binding->GetDictationSet().IsLoaded());
  EXPECT_TRUE(m_binding->GetWordListSet().IsLoaded());

  Ask(*m_command, QXRCG_PREPARE, [](CQxMessage& m) { m << QxToneTask::Dictation(); });
  ASSERT_TRUE(m_command->WaitFor(QXRCG_PREPARED));
  EXPECT_EQ(m_command->Values(QXRCG_PROGRESS), kCommandProgress);
}

// With "UsePhoneme" on, a dictation request runs phoneme recognition: preparing it again keeps the
// phoneme set, and the start that follows runs on that set.
TEST_F(RecognizerManagersTest, UsePhonemePreparedTwiceThenStartedRecognises) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, 0), settings;
  ASSERT_TRUE(root.OpenSubKey(kQxRecognitionServerKey, settings, 1));
  settings.SetValue(kQxUsePhonemeValue, 1ul);
  for (int preparation : {1, 2}) {
    SCOPED_TRACE(preparation);
    PrepareDictation();
    ASSERT_TRUE(m_dictation->WaitFor(QXRCG_PREPARED));
  }
  EXPECT_EQ(m_dictation->Values(QXRCG_PROGRESS).back(), 100ul);
  EXPECT_TRUE(m_binding->GetPhonemeSet().IsLoaded());
  EXPECT_FALSE(m_binding->GetDictationSet().IsLoaded());
  Ask(*m_dictation, QXRCG_START);
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_STARTED));
  SendSound();
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_RESULT));
  Ask(*m_dictation, QXRCG_STOP);
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_STOPPED));
  EXPECT_FALSE(ResultText().empty());
}

// A preparation that fails after its set was loaded leaves nothing of the user loaded.
TEST_F(RecognizerManagersTest, FailedPreparationLeavesNothingLoaded) {
  for (int occurrence : {1, 2}) {
    SCOPED_TRACE(occurrence);
    FakeResourceStore store;
    store.FailAt("FreezeAcousticalReferences", occurrence);
    m_binding->GetDictationSet().SetStore(&store);
    m_dictation->TakeIds();
    PrepareDictation();
    auto reply = m_dictation->WaitFor(QxRecognizerErrorReplyID(QXRCG_PREPARE));
    ASSERT_TRUE(reply);
    unsigned long code = 0;
    *reply >> code;
    EXPECT_NE(code, 0ul);
    EXPECT_EQ(m_binding->GetDictationSet().IsLoaded(), 0u);
    std::string held;
    for (const std::string& h : store.Held()) held += h + " ";
    EXPECT_EQ(held, "");
    m_binding->GetDictationSet().SetStore(nullptr);
  }
}

// The idle recognizer is released or its audio connected only by the client that prepared it.
TEST_F(RecognizerManagersTest, OnlyThePreparingClientReleasesOrConnects) {
  Ask(*m_dictation, QXRCG_PREPARE, [](CQxMessage& m) { m << QxToneTask::Dictation() << 0ul; }, "OWNER");
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_PREPARED));
  const struct {
    const char* client;
    unsigned long request, reply, code;
  } kCases[] = {
      {"OTHER", QXRCG_RELEASE, QxRecognizerErrorReplyID(QXRCG_RELEASE), QXRCG_ERR_NOT_ALLOWED},
      {"OTHER", QXRCG_CONNECT_AUDIO, QxRecognizerErrorReplyID(QXRCG_CONNECT_AUDIO), QXRCG_ERR_NOT_ALLOWED},
      {"OWNER", QXRCG_RELEASE, QXRCG_RELEASED, 0},
      {"OTHER", QXRCG_RELEASE, QXRCG_RELEASED, 0},  // nobody holds it after a release
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.client) + " " + std::to_string(c.request));
    m_dictation->TakeIds();
    Ask(*m_dictation, c.request, [](CQxMessage& m) { m << 1ul << 0ul; }, c.client);
    auto reply = m_dictation->WaitFor(c.reply);
    ASSERT_TRUE(reply);
    if (c.code == 0) continue;
    unsigned long code = 0;
    *reply >> code;
    EXPECT_EQ(code, c.code);
  }
  EXPECT_FALSE(m_binding->GetDictationSet().IsLoaded());
}

// Remote audio is taken only from the host the request names: a name that does not resolve is
// refused with the connection error, and no receiver is left.
TEST_F(RecognizerManagersTest, RemoteAudioFromAHostThatDoesNotResolveIsRefused) {
  Ask(*m_dictation, QXRCG_CONNECT_AUDIO, [](CQxMessage& m) { m << CQxString("no-such-host.invalid") << 1ul; });
  auto reply = m_dictation->WaitFor(QXRCG_CONNECT_AUDIO_ERROR);
  ASSERT_TRUE(reply);
  unsigned long code = 0;
  *reply >> code;
  EXPECT_EQ(code, static_cast<unsigned long>(QXRCG_ERR_AUDIO_CONNECTION)) << QxRecognizerErrorName(code);
  EXPECT_EQ(m_dictation->GetAudioConnectionStatus(), static_cast<unsigned long>(QXAUDCONN_NO_RECEIVER));
}

// A client that starts again as soon as it hears of the stop, and a focus change that follows at
// once, reach the engine while the recognizer thread is still finishing that stop; the focus change
// must still end the new recognition.
TEST_F(RecognizerManagersTest, FocusChangeRightAfterARestartEndsTheNewRecognition) {
  PrepareDictation();
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_PREPARED));
  Ask(*m_dictation, QXRCG_START);
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_STARTED));
  // The recognizer thread waits in its stopped notice until the user-interface thread has restarted.
  struct Gate {
    std::promise<void> at_notice, restarted;
    std::shared_future<void> restarted_done = restarted.get_future().share();
    std::atomic<bool> first{true};
  };
  auto gate = std::make_shared<Gate>();
  m_dictation->SetBeforePost([gate](const CQxMessage& m) {
    if (m.GetFunctionID() != QXRCG_STOPPED || !gate->first.exchange(false)) return;
    gate->at_notice.set_value();
    gate->restarted_done.wait();
  });
  Ask(*m_dictation, QXRCG_STOP);
  const bool at_notice = gate->at_notice.get_future().wait_for(std::chrono::milliseconds(kWaitMs)) ==
                         std::future_status::ready;
  if (at_notice) {
    Ask(*m_dictation, QXRCG_START);
    CQxMessage focus;
    m_dictation->OnFocusChangeRequired(focus);
  }
  gate->restarted.set_value();
  ASSERT_TRUE(at_notice) << "no stopped notice";
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_STOPPED));  // the first recognition's
  EXPECT_TRUE(m_dictation->WaitFor(QXRCG_STOPPED)) << "the restarted recognition still runs";
  m_dictation->SetBeforePost({});
}

// The starter stops twice: the first stop ends the recognition, the second finds nothing left to
// stop and is answered so. Neither may end the next recognition, also when that one starts while
// the recognizer thread is still finishing the first stop.
TEST_F(RecognizerManagersTest, SecondStopDoesNotEndTheNextRecognition) {
  PrepareDictation();
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_PREPARED));
  const struct {
    const char* what;
    bool restart_inside_stop;
  } kCases[] = {
      {"restart after the first stopped notice", false},
      {"restart while the first stop is finishing", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    m_dictation->TakeIds();
    Ask(*m_dictation, QXRCG_START);
    ASSERT_TRUE(m_dictation->WaitFor(QXRCG_STARTED));
    // With restart_inside_stop the recognizer thread waits in the first stopped notice until the
    // user-interface thread has started again.
    struct Gate {
      std::promise<void> at_notice, restarted;
      std::shared_future<void> restarted_done = restarted.get_future().share();
      std::atomic<bool> first{true};
    };
    auto gate = std::make_shared<Gate>();
    if (c.restart_inside_stop) {
      m_dictation->SetBeforePost([gate](const CQxMessage& m) {
        if (m.GetFunctionID() != QXRCG_STOPPED || !gate->first.exchange(false)) return;
        gate->at_notice.set_value();
        gate->restarted_done.wait();
      });
    }
    Ask(*m_dictation, QXRCG_STOP);
    Ask(*m_dictation, QXRCG_STOP);
    bool stopped = true;
    if (c.restart_inside_stop)
      stopped = gate->at_notice.get_future().wait_for(std::chrono::milliseconds(kWaitMs)) == std::future_status::ready;
    else
      stopped = m_dictation->WaitFor(QXRCG_STOPPED).has_value();
    if (stopped) Ask(*m_dictation, QXRCG_START);
    gate->restarted.set_value();
    m_dictation->SetBeforePost({});
    ASSERT_TRUE(stopped) << "no stopped notice";
    ASSERT_TRUE(m_dictation->WaitFor(QXRCG_STARTED));

    // Audio reaches the new recognition only while it runs.
    SendAudio(QXAUDIO_STREAM_DATA, QxPcmBytes(QxToneTask::Samples()).substr(0, 3200));
    EXPECT_TRUE(m_dictation->WaitFor(QXRCG_BUSY)) << "the new recognition does not take audio";
    EXPECT_TRUE(m_dictation->IsDictationRcgRunning());
    EXPECT_EQ(m_dictation->All(QXRCG_STOPPED).size(), 2u) << "one stopped notice for each stop";
    Ask(*m_dictation, QXRCG_STOP);
    ASSERT_TRUE(m_dictation->WaitFor(QXRCG_STOPPED));
    EXPECT_FALSE(m_dictation->IsDictationRcgRunning());
  }
}

TEST_F(RecognizerManagersTest, SoundFileIsRecognisedInStepsAndEndsWithItsNotices) {
  PrepareDictation();
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_PREPARED));
  Ask(*m_dictation, QXRCG_UPDATE_INTERVAL, [](CQxMessage& m) { m << 200ul; });
  m_dictation->TakeIds();
  const CQxString file = SoundFile();
  Ask(*m_dictation, QXRCG_START, [&](CQxMessage& m) { m << CQxFileName(file) << 0ul; });
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_STOPPED));
  // The backlog in tens of vectors comes with the start, then after each step of at most 50
  // vectors, and 0 again when the next step finds the file exhausted.
  const std::vector<unsigned long> backlog = m_dictation->Values(QXRCG_FIFO_LENGTH);
  ASSERT_GE(backlog.size(), 3u);
  EXPECT_GE(backlog[0], 19u);
  for (std::size_t i = 1; i < backlog.size(); ++i) EXPECT_LE(backlog[i], backlog[i - 1]) << "at notice " << i;
  EXPECT_EQ(backlog[backlog.size() - 2], 0u);
  EXPECT_EQ(backlog.back(), 0u);
  const std::vector<unsigned long> ids = m_dictation->TakeIds();
  ASSERT_GE(ids.size(), 5u);
  EXPECT_EQ(ids[0], static_cast<unsigned long>(QXRCG_FIFO_LENGTH));
  EXPECT_EQ(ids[1], static_cast<unsigned long>(QXRCG_STARTED));
  EXPECT_EQ(ids[2], static_cast<unsigned long>(QXRCG_BUSY));
  EXPECT_EQ(ids[ids.size() - 2], static_cast<unsigned long>(QXRCG_SOURCE_STOPPED));
  EXPECT_EQ(ids.back(), static_cast<unsigned long>(QXRCG_STOPPED));
}

// Every stop, one at once too, ends a sound-file recognition at its next step: the file is not read to
// its end and the stop is answered with the stopped notice, never refused.
TEST_F(RecognizerManagersTest, EveryStopEndsASoundFileWhileItIsRead) {
  PrepareDictation();
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_PREPARED));
  const CQxString file = SoundFile();
  const DWORD test_thread = GetCurrentThreadId();
  for (unsigned long stop : {QXRCG_STOP, QXRCG_ABORT, QXRCG_STOP_AT_ONCE}) {
    SCOPED_TRACE(QxRecognizerNoticeName(stop));
    m_dictation->TakeIds();
    // The recognizer thread waits after its first step until the stop has been asked.
    struct Gate {
      std::promise<void> at_step, asked;
      std::shared_future<void> asked_done = asked.get_future().share();
      std::atomic<bool> first{true};
    };
    auto gate = std::make_shared<Gate>();
    m_dictation->SetBeforePost([gate, test_thread](const CQxMessage& m) {
      if (m.GetFunctionID() != QXRCG_FIFO_LENGTH || GetCurrentThreadId() == test_thread ||
          !gate->first.exchange(false))
        return;
      gate->at_step.set_value();
      gate->asked_done.wait();
    });
    Ask(*m_dictation, QXRCG_START, [&](CQxMessage& m) { m << CQxFileName(file) << 0ul; });
    const bool stepped =
        gate->at_step.get_future().wait_for(std::chrono::milliseconds(kWaitMs)) == std::future_status::ready;
    if (stepped) Ask(*m_dictation, stop);
    gate->asked.set_value();
    ASSERT_TRUE(stepped) << "no step of the file";
    ASSERT_TRUE(m_dictation->WaitFor(QXRCG_STOPPED));
    m_dictation->SetBeforePost({});
    const std::vector<unsigned long> backlog = m_dictation->Values(QXRCG_FIFO_LENGTH);
    ASSERT_FALSE(backlog.empty());
    EXPECT_GT(backlog.back(), 0u) << "the file was read to its end";
    const std::vector<unsigned long> ids = m_dictation->TakeIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), QxRecognizerErrorReplyID(stop)), 0) << "the stop was refused";
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[ids.size() - 2], static_cast<unsigned long>(QXRCG_SOURCE_STOPPED));
    EXPECT_EQ(ids.back(), static_cast<unsigned long>(QXRCG_STOPPED));
  }
}

TEST_F(RecognizerManagersTest, SoundFileGivesTheSpokenWords) {
  PrepareDictation();
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_PREPARED));
  const CQxString file = SoundFile();
  Ask(*m_dictation, QXRCG_START, [&](CQxMessage& m) { m << CQxFileName(file) << 0ul; });
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_STOPPED));
  EXPECT_EQ(ResultText(), "Low high");
}

TEST_F(RecognizerManagersTest, SoundFilesOutsideTheUsersFolderAreRefused) {
  PrepareDictation();
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_PREPARED));
  const CQxString inside = SoundFile();
  const CQxString outside = m_scratch.Path("elsewhere.wav");
  ASSERT_TRUE(QxToneTask::WriteWave(outside.str(), QxToneTask::Samples()));
  CQxFileName folder;
  m_store->GetUserSoundFileFolder(QxToneTask::kUser, folder);
  const struct {
    const char* what;
    CQxString path;
    unsigned long code;
  } kCases[] = {
      {"outside the folder", outside, QXRCG_ERR_NOT_ALLOWED},
      {"climbing out with ..", folder.GetOSString() + CQxString("..\\..\\elsewhere.wav"), QXRCG_ERR_NOT_ALLOWED},
      {"missing", folder.GetOSString() + CQxString("none.wav"), QXRCG_ERR_NO_SOUND_FILE},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    m_dictation->TakeIds();
    Ask(*m_dictation, QXRCG_START, [&](CQxMessage& m) { m << CQxFileName(c.path) << 0ul; });
    auto reply = m_dictation->WaitFor(QxRecognizerErrorReplyID(QXRCG_START));
    ASSERT_TRUE(reply);
    unsigned long code = 0;
    *reply >> code;
    EXPECT_EQ(code, c.code);
    EXPECT_FALSE(m_dictation->GetEngine()->IsDictationRunning());
  }
}

TEST_F(RecognizerManagersTest, LiveAudioGivesResultsAndPreviewsWhenOn) {
  for (unsigned long previews : {1ul, 0ul}) {
    SCOPED_TRACE(previews);
    PrepareDictation();
    ASSERT_TRUE(m_dictation->WaitFor(QXRCG_PREPARED));
    Ask(*m_dictation, QXRCG_UPDATE_INTERVAL, [](CQxMessage& m) { m << 200ul; });
    Ask(*m_dictation, QXRCG_PREVIEWS, [&](CQxMessage& m) { m << previews; });
    Ask(*m_dictation, QXRCG_START);
    ASSERT_TRUE(m_dictation->WaitFor(QXRCG_STARTED));
    m_dictation->TakeIds();
    SendSound();
    // The core settles the words at the end of stream: the result taken there gives "Low", and
    // the end of the utterance the word the formatter held back.
    ASSERT_TRUE(m_dictation->WaitFor(QXRCG_RESULT));
    ASSERT_TRUE(m_dictation->WaitFor(QXRCG_RESULT));
    Ask(*m_dictation, QXRCG_STOP);
    ASSERT_TRUE(m_dictation->WaitFor(QXRCG_STOPPED));
    EXPECT_EQ(ResultText(), "Low high");
    EXPECT_EQ(m_dictation->All(QXRCG_RESULT).size(), 2u);
    EXPECT_EQ(m_dictation->All(QXRCG_PREVIEW).empty(), previews == 0);
    EXPECT_FALSE(m_dictation->All(QXRCG_BUSY).empty());
    m_dictation->TakeIds();
  }
}

// Words added while an utterance is spoken: the utterance goes on and gives its words, a word the
// lexicon does not hold is refused, and the next utterance is recognised with the grown tree.
TEST_F(RecognizerManagersTest, WordsAddedDuringAnUtteranceKeepItsResult) {
  PrepareDictation();
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_PREPARED));
  Ask(*m_dictation, QXRCG_START);
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_STARTED));
  m_dictation->TakeIds();
  SendSamples(0, 1000);
  Ask(*m_dictation, QXRCG_ADD_WORD, [](CQxMessage& m) { m << CQxString("high"); });
  Ask(*m_dictation, QXRCG_ADD_WORD, [](CQxMessage& m) { m << CQxString("zebra"); });
  SendSamples(1000, QxToneTask::kLengthMs);
  SendAudio(QXAUDIO_STREAM_EOS);
  auto added = m_dictation->WaitFor(QXRCG_WORD_ADDED);
  ASSERT_TRUE(added);
  CQxString spelling;
  *added >> spelling;
  EXPECT_EQ(spelling, CQxString("high"));
  auto refused = m_dictation->WaitFor(QxRecognizerErrorReplyID(QXRCG_ADD_WORD));
  ASSERT_TRUE(refused);
  unsigned long code = 0;
  *refused >> code;
  EXPECT_EQ(code, static_cast<unsigned long>(QXRCG_ERR_ADD_WORD));
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_RESULT));
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_RESULT));
  EXPECT_EQ(ResultText(), "Low high");

  m_dictation->TakeIds();
  SendSound();
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_RESULT));
  ASSERT_TRUE(m_dictation->WaitFor(QXRCG_RESULT));
  EXPECT_EQ(ResultText(), "low high") << "the sentence goes on";
  Ask(*m_dictation, QXRCG_STOP);
  EXPECT_TRUE(m_dictation->WaitFor(QXRCG_STOPPED));
}

// Grammar requests: codes, messages and notices.
TEST_F(RecognizerManagersTest, GrammarRequestsAnswerWithTheirCodes) {
  auto add = [&](const char* name, const char* text) {
    CQxTokenList tokens;
    CQxChunkValueList<CQxString> messages;
    QxTokenizeGrammar(text, &tokens, &messages);
    Ask(*m_command, QXRCG_ADD_GRAMMAR, [&](CQxMessage& m) { m << CQxString(name) << tokens; });
  };
  add("tones", "<root> = \"low\" \"high\" [#A=1] | \"high\" [#A=2].\n");
  auto not_ready = m_command->WaitFor(QXRCG_ADD_GRAMMAR_ERROR);
  ASSERT_TRUE(not_ready);
  unsigned long code = 0;
  CQxChunkValueList<CQxString> messages(0, 1);
  *not_ready >> code >> messages;
  EXPECT_EQ(code, static_cast<unsigned long>(QXRCG_ERR_START_FAILED));
  ASSERT_EQ(messages.Length(), 1u);
  EXPECT_EQ(messages[0L], CQxString("NOT INITIALIZED"));

  Ask(*m_command, QXRCG_PREPARE, [](CQxMessage& m) { m << QxToneTask::Dictation(); });
  ASSERT_TRUE(m_command->WaitFor(QXRCG_PREPARED));
  add("tones", "<root> = \"low\" \"high\" [#A=1] | \"high\" [#A=2].\n");
  ASSERT_TRUE(m_command->WaitFor(QXRCG_GRAMMAR_ADDED));

  const struct {
    const char* what;
    std::function<void()> request;
    unsigned long reply, code;
    const char* message;
  } kCases[] = {
      {"a name that exists", [&] { add("tones", "<root> = \"low\".\n"); }, QXRCG_ADD_GRAMMAR_ERROR, QXRCG_OK,
       "Grammar name already exists"},
      {"a word nobody can transcribe", [&] { add("zoo", "<root> = \"zebra\".\n"); }, QXRCG_ADD_GRAMMAR_ERROR,
       QXRCG_ERR_NO_TRANSCRIPTION,
       "Grammar word could not be added"},
      {"the same word again", [&] { add("zoo", "<root> = \"zebra\".\n"); }, QXRCG_ADD_GRAMMAR_ERROR,
       QXRCG_ERR_NO_TRANSCRIPTION,
       "Grammar word could not be added"},
      {"remove an unknown grammar", [&] { Ask(*m_command, QXRCG_REMOVE_GRAMMAR, [](CQxMessage& m) { m << CQxString("x"); }); },
       QXRCG_REMOVE_GRAMMAR_ERROR, QXRCG_ERR_NO_GRAMMAR, nullptr},
      {"activate an unknown grammar",
       [&] { Ask(*m_command, QXRCG_ACTIVATE_GRAMMAR, [](CQxMessage& m) { m << CQxString("x") << 1ul; }); },
       QXRCG_ACTIVATE_GRAMMAR_ERROR, QXRCG_ERR_ACTIVATION, nullptr},
      {"commands of an unknown grammar",
       [&] { Ask(*m_command, QXRCG_GRAMMAR_COMMANDS, [](CQxMessage& m) { m << CQxString("x"); }); },
       QXRCG_GRAMMAR_COMMANDS_ERROR, QXRCG_ERR_COMMANDS_QUERY, nullptr},
      {"active value of an unknown grammar",
       [&] { Ask(*m_command, QXRCG_IS_GRAMMAR_ACTIVE, [](CQxMessage& m) { m << CQxString("x"); }); },
       QXRCG_IS_GRAMMAR_ACTIVE_ERROR, QXRCG_ERR_ACTIVE_QUERY, nullptr},
      {"activate as it is", [&] { Ask(*m_command, QXRCG_ACTIVATE_GRAMMAR, [](CQxMessage& m) { m << CQxString("tones") << 1ul; }); },
       QXRCG_GRAMMAR_ACTIVATION_SET, 0, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    c.request();
    auto reply = m_command->WaitFor(c.reply);
    ASSERT_TRUE(reply);
    if (c.reply == QXRCG_GRAMMAR_ACTIVATION_SET) continue;
    unsigned long got = 0xdeadbeef;
    *reply >> got;
    EXPECT_EQ(got, c.code);
    if (c.message) {
      CQxChunkValueList<CQxString> texts(0, 1);
      *reply >> texts;
      ASSERT_GE(texts.Length(), 1u);
      EXPECT_EQ(texts[static_cast<long>(texts.Length() - 1)], CQxString(c.message));
    }
  }
  EXPECT_EQ(m_binding->GetCommandSet().GetCommandLexicon()->GetCtxEntryID(CQxGrapheme("zebra")), NO_ID)
      << "a failed transcription is never stored";

  Ask(*m_command, QXRCG_GRAMMAR_NAMES);
  auto names = m_command->WaitFor(QXRCG_GRAMMAR_NAMES_LIST);
  ASSERT_TRUE(names);
  CQxChunkValueList<CQxString> list(0, 1);
  *names >> list;
  ASSERT_EQ(list.Length(), 1u);
  EXPECT_EQ(list[0L], CQxString("tones"));

  Ask(*m_command, QXRCG_ACTIVATE_GRAMMAR, [](CQxMessage& m) { m << CQxString("tones") << 0ul; });
  ASSERT_TRUE(m_command->WaitFor(QXRCG_GRAMMAR_ACTIVATION_SET));
  Ask(*m_command, QXRCG_IS_GRAMMAR_ACTIVE, [](CQxMessage& m) { m << CQxString("tones"); });
  auto active = m_command->WaitFor(QXRCG_GRAMMAR_ACTIVE_VALUE);
  ASSERT_TRUE(active);
  unsigned long value = 1;
  *active >> value;
  EXPECT_EQ(value, 0ul);
  Ask(*m_command, QXRCG_REMOVE_GRAMMAR, [](CQxMessage& m) { m << CQxString("tones"); });
  EXPECT_TRUE(m_command->WaitFor(QXRCG_GRAMMAR_REMOVED));
}

TEST_F(RecognizerManagersTest, SpokenCommandIsReportedWithItsGrammarAndAnnotation) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, 0), settings;
  ASSERT_TRUE(root.OpenSubKey(kQxRecognitionServerKey, settings, 1));
  settings.SetValue(kQxLogResultValue, 1ul);
  Ask(*m_command, QXRCG_PREPARE, [](CQxMessage& m) { m << QxToneTask::Dictation(); });
  ASSERT_TRUE(m_command->WaitFor(QXRCG_PREPARED));
  CQxTokenList tokens;
  CQxChunkValueList<CQxString> messages;
  QxTokenizeGrammar("<root> = \"low\" \"high\" [#A=1] | \"high\" [#A=2].\n", &tokens, &messages);
  Ask(*m_command, QXRCG_ADD_GRAMMAR, [&](CQxMessage& m) { m << CQxString("tones") << tokens; });
  ASSERT_TRUE(m_command->WaitFor(QXRCG_GRAMMAR_ADDED));
  Ask(*m_command, QXRCG_START);
  ASSERT_TRUE(m_command->WaitFor(QXRCG_STARTED));
  SendSound();
  auto command = m_command->WaitFor(QXRCG_COMMAND_RECOGNISED);
  ASSERT_TRUE(command) << "no command; no-command notices: " << m_command->All(QXRCG_NO_COMMAND).size();
  CQxString name;
  CQxAnnotationList annotations;
  CQxRecognitionResult result;
  CQxWordList heard;
  *command >> name >> annotations >> result >> heard;
  EXPECT_EQ(name, CQxString("tones"));
  ASSERT_EQ(annotations.Length(), 1u);
  EXPECT_EQ(annotations[0].Integer(), 1);
  // The words heard, spelled, without the silences around them.
  std::string spelled;
  for (unsigned long i = 0; i < heard.Length(); ++i) spelled += heard[i].GetSpelling().str() + "|";
  EXPECT_EQ(spelled, "low|high|");
  Ask(*m_command, QXRCG_STOP);
  EXPECT_TRUE(m_command->WaitFor(QXRCG_STOPPED));
  // The result log in the store's log folder: the start, the recognised words, the end of stream.
  std::ifstream in(m_scratch.Path("LOG\\result.log").str(), std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("after StartRcg 00000"), std::string::npos) << log;
  EXPECT_NE(log.find(": high"), std::string::npos) << log;
  EXPECT_NE(log.find("after flush 01"), std::string::npos) << log;  // 2 s less the look-ahead
}

// The long-term adaptation server in process, answering into a list.
class AdaptationServer : public CQxLongTermAdaptationImpl {
 public:
  using CQxLongTermAdaptationImpl::CQxLongTermAdaptationImpl;
  // The id of the next reply, waiting for the adaptation thread; 0 when none came.
  unsigned long NextReply() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_arrived.wait_for(lock, std::chrono::milliseconds(kWaitMs), [this] { return !m_ids.empty(); })) return 0;
    const unsigned long id = m_ids.front();
    m_ids.pop_front();
    return id;
  }

 protected:
  void Deliver(const CQxMessage& reply) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ids.push_back(reply.GetFunctionID());
    m_arrived.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_arrived;
  std::deque<unsigned long> m_ids;
};

// A word that sounds like "high" is unlikely after "low" until text with it is adapted into the
// user's model through the long-term server: then the next dictation recognises it.
TEST_F(RecognizerManagersTest, AdaptedTextChangesWhatTheNextDictationRecognises) {
  CQxLongTermAdaptationManager manager(&*m_store, nullptr);
  AdaptationServer server(0ul, &manager);
  manager.SetReplySender(server.ReplySender());
  auto recognise = [&](const char* dictation) {
    m_dictation->TakeIds();
    Ask(*m_dictation, QXRCG_PREPARE, [&](CQxMessage& m) { m << QxToneTask::Dictation(dictation) << 0ul; });
    EXPECT_TRUE(m_dictation->WaitFor(QXRCG_PREPARED));
    Ask(*m_dictation, QXRCG_START, [&](CQxMessage& m) { m << CQxFileName(SoundFile()) << 0ul; });
    EXPECT_TRUE(m_dictation->WaitFor(QXRCG_STOPPED));
    return ResultText();
  };
  // "hi" enters the user lexicon with the high tone's transcription.
  Ask(server, kQxAdOnAddWordToLexTranscriptions, [](CQxMessage& m) {
    const std::vector<signed char> phonemes(QxToneTask::kPhonemesPerWord, 3);
    CQxPhonemeSequenceList variants;
    variants.AppendCopy(CQxPhonemeSequence(phonemes.data(), QxToneTask::kPhonemesPerWord));
    m << QxToneTask::Dictation() << CQxString("hi") << variants;
  });
  ASSERT_EQ(QxAdaptationReply(server.NextReply()), kQxAdTranscribedWordToLexAdded);
  EXPECT_EQ(recognise("Before"), "Low high");

  CQxWordList text;
  for (int i = 0; i < 100; ++i) text.Append(CQxWord("low hi", 0, 0, 0));
  Ask(server, kQxAdOnAdaptLM, [&](CQxMessage& m) {
    m << QxToneTask::Dictation();
    QxWriteRaw<uint32_t>(m, 0);  // prepend
    m << text;
  });
  ASSERT_EQ(QxAdaptationReply(server.NextReply()), kQxAdLMAdapted);
  Ask(server, kQxAdOnCloseAdaptation);
  ASSERT_EQ(QxAdaptationReply(server.NextReply()), kQxAdAdaptationClosed);
  EXPECT_EQ(recognise("After"), "Low hi");
}

}  // namespace
