// The engine's decisions on the user-interface thread (what the idle manager gets, what is queued
// for a running recognition and where, what is refused with which code), its focus handling, and
// the FIFO-length and overflow notices. The recognizer thread is not started here, so the queue
// stays as the requests left it.
#include <gtest/gtest.h>

#include "recognition/engine/recognizer_settings.h"
#include "recognition/engine/tests/engine_fixture.h"

namespace {

// Each test sets the managers' running flags, hands the engine requests or audio on the test's own
// thread, and then compares three records: the outbox both servers write to, the managers' idle
// requests and the drained queue. MakeEngine replaces the servers, engine and managers but keeps
// the outbox, so flags are set after it and old notices are cleared where they would count.
// Draining can itself send notices, so where a test looks at replies alone it reads the outbox
// before it drains. kNoReply marks table rows that expect silence.
constexpr unsigned long kNoReply = 0xffffffff;

// One request against one running state. Sender matters because the recording managers name
// "STARTER" as the client that began the recognition. For example, queued_at 0 with a dictation
// stop at once expects that request first and the waiting audio second; with 1 the two change
// places.
struct Acceptance {
  const char* name;
  bool dictation_running, command_running;
  bool to_command;          // the request goes to "COMMANDRECOGNIZER"
  unsigned long request;
  const char* sender;
  // The reply is usually the request's own error id, but an id without one comes back unchanged,
  // as the kUnknownRequest row shows. The code is the first number in the reply's body.
  unsigned long reply, code;  // kNoReply when none
  int queued_at;            // -1 not queued, 0 head, 1 tail
  // Checked for refused rows too: a stop from another client must leave the stop mark unset.
  bool sets_stop;
};

// An id outside both request tables.
constexpr unsigned long kUnknownRequest = 25;

// Each row: one queued audio message is waiting when the request arrives.
constexpr Acceptance kAcceptance[] = {
    {"dictation stop goes last", true, false, false, QXRCG_STOP, "STARTER", kNoReply, 0, 1, true},
    {"dictation add word goes last", true, false, false, QXRCG_ADD_WORD, "STARTER", kNoReply, 0, 1, false},
    {"dictation stop at once goes first", true, false, false, QXRCG_STOP_AT_ONCE, "STARTER", kNoReply, 0, 0, true},
    {"dictation start refused while running", true, false, false, QXRCG_START, "STARTER", QXRCG_START_ERROR,
     QXRCG_ERR_NOT_ALLOWED, -1, false},
    {"dictation release refused while running", true, false, false, QXRCG_RELEASE, "STARTER", QXRCG_RELEASE_ERROR,
     QXRCG_ERR_NOT_ALLOWED, -1, false},
    {"dictation unknown id refused while running", true, false, false, kUnknownRequest, "STARTER", kUnknownRequest,
     QXRCG_ERR_NOT_ALLOWED, -1, false},
    {"dictation stop from another client refused", true, false, false, QXRCG_STOP, "INTRUDER", QXRCG_STOP_ERROR,
     QXRCG_ERR_NOT_ALLOWED, -1, false},
    {"dictation abort from another client refused", true, false, false, QXRCG_ABORT, "INTRUDER", QXRCG_ABORT_ERROR,
     QXRCG_ERR_NOT_ALLOWED, -1, false},
    {"dictation prepare while commands run", false, true, false, QXRCG_PREPARE, "STARTER", QXRCG_PREPARE_ERROR,
     QXRCG_ERR_OTHER_RUNNING, -1, false},
    {"command stop goes last", false, true, true, QXRCG_STOP, "STARTER", kNoReply, 0, 1, true},
    {"command query goes last", false, true, true, QXRCG_GRAMMAR_COMMANDS, "INTRUDER", kNoReply, 0, 1, false},
    {"command active query goes last", false, true, true, QXRCG_IS_GRAMMAR_ACTIVE, "STARTER", kNoReply, 0, 1, false},
    {"command stop at once refused", false, true, true, QXRCG_STOP_AT_ONCE, "STARTER", QXRCG_STOP_AT_ONCE_ERROR,
     QXRCG_ERR_NOT_ALLOWED, -1, false},
    {"command add grammar refused while running", false, true, true, QXRCG_ADD_GRAMMAR, "STARTER",
     QXRCG_ADD_GRAMMAR_ERROR, QXRCG_ERR_NOT_ALLOWED, -1, false},
    {"command stop from another client refused", false, true, true, QXRCG_STOP, "INTRUDER", QXRCG_STOP_ERROR,
     QXRCG_ERR_NOT_ALLOWED, -1, false},
    {"command start while dictation runs", true, false, true, QXRCG_START, "STARTER", QXRCG_START_ERROR,
     QXRCG_ERR_OTHER_RUNNING, -1, false},
    {"dictation start from another client while running", true, false, false, QXRCG_START, "INTRUDER",
     QXRCG_START_ERROR, QXRCG_ERR_NOT_ALLOWED, -1, false},
    {"dictation unregister from a client", false, false, false, QXRCG_UNREGISTER, "INTRUDER",
     QXRCG_UNREGISTER_ERROR, QXRCG_ERR_NOT_ALLOWED, -1, false},
    {"command unregister from a client", false, false, true, QXRCG_UNREGISTER, "INTRUDER", QXRCG_UNREGISTER_ERROR,
     QXRCG_ERR_NOT_ALLOWED, -1, false},
};

using EngineAcceptance = EngineTest;

TEST_F(EngineAcceptance, RequestsWhileARecognitionRuns) {
  for (const Acceptance& c : kAcceptance) {
    SCOPED_TRACE(c.name);
    // A fresh engine for each row, so that neither a stop mark nor a queued entry from the row
    // before can decide this one.
    MakeEngine();
    dictation_manager->m_running = c.dictation_running;
    command_manager->m_running = c.command_running;
    m_outbox.Clear();
    CQxRecognizerEngine::OnAudioMessage(&Engine(), Audio(QXAUDIO_STREAM_DATA, 0));
    // Drops whatever queuing the audio made the engine send, so that the checks below see only the
    // answer to the request.
    m_outbox.Clear();
    CQxMessage request = Request(c.request, c.sender);
    if (c.to_command)
      Engine().OnCommandRequest(request);
    else
      Engine().OnDictationRequest(request);
    if (c.reply == kNoReply) {
      // An accepted request is queued silently. The queue then holds two entries, which is no
      // multiple of ten, so no length notice is due either.
      EXPECT_EQ(m_outbox.Ids(), std::vector<unsigned long>{});
    } else {
      EXPECT_EQ(m_outbox.Ids(), std::vector<unsigned long>{c.reply}) << QxRecognizerNoticeName(c.reply);
      EXPECT_EQ(m_outbox.Values(c.reply).at(0), c.code) << QxRecognizerErrorName(c.code);
      // The refusal goes back to whoever asked, not to the client that holds the focus.
      EXPECT_FALSE(m_outbox.sent.at(0).to_focus);
      EXPECT_EQ(m_outbox.sent.at(0).address.GetApplicationID().str(), c.sender);
    }
    EXPECT_EQ(Engine().IsStopRequested(), c.sets_stop);
    const unsigned long kind = c.to_command ? QX_RCG_COMMAND : QX_RCG_DICTATION;
    // The expected queue is built around the one audio entry. A refused request adds nothing, so
    // its row also proves that the audio was left in place.
    std::vector<std::pair<unsigned long, unsigned long>> want = {{QX_RCG_AUDIO, QXAUDIO_STREAM_DATA}};
    if (c.queued_at == 0) want.insert(want.begin(), {kind, c.request});
    if (c.queued_at == 1) want.push_back({kind, c.request});
    EXPECT_EQ(Drain(), want);
    // Holds for the unregister rows as well, where neither manager runs: the engine itself
    // refuses, and the idle manager never sees the request.
    EXPECT_TRUE(dictation_manager->m_idle_requests.empty() && command_manager->m_idle_requests.empty());
  }
}

// Unlike a stop at once, which goes ahead of the waiting audio, an abort removes it: five audio
// entries go in and the abort is the only entry that comes out.
TEST_F(EngineAcceptance, AbortFlushesTheQueueAndGoesAlone) {
  for (bool command : {false, true}) {
    SCOPED_TRACE(command ? "command" : "dictation");
    // The second pass needs new managers. With the dictation manager still running, a command
    // request would meet the other recognition instead of its own.
    MakeEngine();
    (command ? command_manager : dictation_manager)->m_running = true;
    for (unsigned long i = 0; i < 5; ++i) CQxRecognizerEngine::OnAudioMessage(&Engine(), Audio(QXAUDIO_STREAM_DATA, i));
    CQxMessage abort = Request(QXRCG_ABORT);
    command ? Engine().OnCommandRequest(abort) : Engine().OnDictationRequest(abort);
    const unsigned long kind = command ? QX_RCG_COMMAND : QX_RCG_DICTATION;
    EXPECT_EQ(Drain(), (std::vector<std::pair<unsigned long, unsigned long>>{{kind, QXRCG_ABORT}}));
    EXPECT_TRUE(Engine().IsStopRequested());
  }
}

TEST_F(EngineAcceptance, SecondStopIsQueuedForDictationRefusedForCommands) {
  dictation_manager->m_running = true;
  // The same local message is sent several times, and Drain deletes each entry it takes, so the
  // queue has to hold separate heap copies and not this object.
  CQxMessage stop = Request(QXRCG_STOP);
  Engine().OnDictationRequest(stop);
  Engine().OnDictationRequest(stop);
  EXPECT_EQ(Drain(), (std::vector<std::pair<unsigned long, unsigned long>>{{QX_RCG_DICTATION, QXRCG_STOP},
                                                                          {QX_RCG_DICTATION, QXRCG_STOP}}));
  // Read after the drain, so notices sent while the queue emptied are included. Their order is
  // part of the check.
  EXPECT_EQ(m_outbox.Ids(), (std::vector<unsigned long>{QXRCG_IDLE, QXRCG_FIFO_LENGTH}))
      << "idle, then the empty queue's length";

  MakeEngine();
  command_manager->m_running = true;
  // The outbox outlives MakeEngine and still holds the two notices of the dictation half.
  m_outbox.Clear();
  Engine().OnCommandRequest(stop);
  Engine().OnCommandRequest(stop);
  EXPECT_EQ(m_outbox.Ids(), (std::vector<unsigned long>{QXRCG_STOP_ERROR}));
  // The code differs from the one another client gets: this sender may stop the recognition, but a
  // stop is already pending. The first stop stays queued, as the drain below shows.
  EXPECT_EQ(m_outbox.Values(QXRCG_STOP_ERROR), (std::vector<unsigned long>{QXRCG_ERR_NOTHING_TO_STOP}));
  EXPECT_EQ(Drain(), (std::vector<std::pair<unsigned long, unsigned long>>{{QX_RCG_COMMAND, QXRCG_STOP}}));
}

TEST_F(EngineAcceptance, IdleManagerTakesRequestsAtOnce) {
  // "ANYONE" is not the starter. Who sends a request is no ground for refusal here while nothing
  // runs, except for unregister, which the table above shows refused to a client.
  CQxMessage prepare = Request(QXRCG_PREPARE, "ANYONE");
  Engine().OnDictationRequest(prepare);
  CQxMessage names = Request(QXRCG_GRAMMAR_NAMES, "ANYONE");
  Engine().OnCommandRequest(names);
  // Taking the servers off the broker: the broker and the program's own servers only.
  CQxMessage from_broker = Request(QXRCG_UNREGISTER, kQxBrokerId);
  Engine().OnDictationRequest(from_broker);
  CQxMessage from_program = Request(QXRCG_UNREGISTER, kQxCommandRecognizerName);
  Engine().OnCommandRequest(from_program);
  EXPECT_EQ(dictation_manager->m_idle_requests, (std::vector<unsigned long>{QXRCG_PREPARE, QXRCG_UNREGISTER}));
  EXPECT_EQ(command_manager->m_idle_requests, (std::vector<unsigned long>{QXRCG_GRAMMAR_NAMES, QXRCG_UNREGISTER}));
  // Idle requests go straight to the manager's OnMessage within the call, so nothing is left for
  // the recognizer thread.
  EXPECT_EQ(Engine().GetSyncFifoLength(), 0u);
  EXPECT_EQ(m_outbox.Ids(), std::vector<unsigned long>{});
}

// A command manager whose idle handling throws.
class ThrowingManager : public RecordingManager {
 public:
  explicit ThrowingManager(bool kernel) : m_kernel(kernel) {}
  void OnMessage(CQxMessage& message) override {
    // The first argument is the error code that the engine is expected to pass on in its reply.
    if (m_kernel) throw CQxSeriousException(QXRCG_ERR_ACTIVATION, "OnMessage", "ThrowingManager", "", "");
    // A standard exception carries no recognizer error code, so the engine has to supply a general
    // one.
    throw std::runtime_error("not a kernel exception");
  }
  bool m_kernel;
};

TEST_F(EngineAcceptance, CommandManagerFailuresBecomeErrorReplies) {
  const struct {
    bool kernel;
    unsigned long code;
  } kCases[] = {{true, QXRCG_ERR_ACTIVATION}, {false, QXRCG_ERR_COMMAND_FAILURE}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    MakeEngine();
    // From here dictation_manager and command_manager no longer point to the installed managers,
    // so this test must not use them.
    Engine().InstallManagers(std::make_unique<RecordingManager>(), std::make_unique<ThrowingManager>(c.kernel));
    m_outbox.Clear();
    CQxMessage remove = Request(QXRCG_REMOVE_GRAMMAR);
    // The exception must not leave this call: the requester gets the request's error id with the
    // code, and the test goes on to the next case.
    Engine().OnCommandRequest(remove);
    EXPECT_EQ(m_outbox.Ids(), std::vector<unsigned long>{QXRCG_REMOVE_GRAMMAR_ERROR});
    EXPECT_EQ(m_outbox.Values(QXRCG_REMOVE_GRAMMAR_ERROR), std::vector<unsigned long>{c.code});
  }
}

TEST_F(EngineAcceptance, WithoutManagersEveryRequestIsRefused) {
  MakeEngine(false);
  const struct {
    bool command;
    // QXRCG_START_AFTER_WORD is answered under its own id, so only the code in the body marks that
    // reply as a refusal.
    unsigned long request, reply;
  } kCases[] = {{false, QXRCG_PREPARE, QXRCG_PREPARE_ERROR},
                {false, QXRCG_START_AFTER_WORD, QXRCG_START_AFTER_WORD},
                {false, QXRCG_CONNECT_AUDIO, QXRCG_CONNECT_AUDIO_ERROR},
                {true, QXRCG_START, QXRCG_START_ERROR},
                {true, QXRCG_ADD_GRAMMAR, QXRCG_ADD_GRAMMAR_ERROR},
                {true, QXRCG_GRAMMAR_COMMANDS, QXRCG_GRAMMAR_COMMANDS_ERROR}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(QxRecognizerRequestName(c.request));
    m_outbox.Clear();
    CQxMessage request = Request(c.request);
    c.command ? Engine().OnCommandRequest(request) : Engine().OnDictationRequest(request);
    EXPECT_EQ(m_outbox.Ids(), std::vector<unsigned long>{c.reply});
    EXPECT_EQ(m_outbox.Values(c.reply).at(0), static_cast<unsigned long>(QXRCG_ERR_NO_MANAGER));
  }
}

// This server is built apart from the fixture's pair and never passed to Bind. It shares the
// outbox, so a reply would show up there.
TEST_F(EngineAcceptance, CommandRequestsBeforeTheEngineIsBoundGetNoReply) {
  RecordingCommandServer unbound(&m_outbox);
  CQxTelvanAddress sender;
  CQxMessage request = Request(QXRCG_PREPARE);
  unbound.OnReceived(sender, request);
  EXPECT_EQ(m_outbox.Ids(), std::vector<unsigned long>{});
}

using EngineFocus = EngineTest;

// Both servers count into the same focus_grants, hence two after one idle change each. While
// dictation runs the grant is held back: the engine marks the focus change as pending on the
// manager and queues a stop.
TEST_F(EngineFocus, IdleAllowsAtOnceRunningStopsFirst) {
  Engine().OnDictationFocusChangeRequired();
  Engine().OnCommandFocusChangeRequired();
  EXPECT_EQ(m_outbox.focus_grants, 2u);

  dictation_manager->m_running = true;
  Engine().OnDictationFocusChangeRequired();
  EXPECT_EQ(m_outbox.focus_grants, 2u) << "the manager allows it once stopped";
  EXPECT_EQ(dictation_manager->m_focus_pending, 1u);
  EXPECT_TRUE(Engine().IsStopRequested());
  Engine().OnDictationFocusChangeRequired();  // a stop is already on its way: none added
  // One stop for two focus changes, whereas two stop requests from the starter are both queued.
  EXPECT_EQ(Drain(), (std::vector<std::pair<unsigned long, unsigned long>>{{QX_RCG_DICTATION, QXRCG_STOP}}));
}

// A dictation manager reading a sound file.
class SoundFileManager : public RecordingManager {
 public:
  bool IsReadingSoundFile() const override { return true; }
  void RequestSoundFileStop() override { ++m_stop_requests; }
  // With two steps left the first call returns 1 and the second returns 0, which ends the reading.
  unsigned long ProcessSoundFileStep() override { return --m_steps_left > 0; }
  // Not a multiple of ten, so the test also pins the rounding: 257 / 10 gives 25.
  unsigned long GetSoundFileBacklog() const override { return 257; }
  unsigned long m_stop_requests = 0;
  int m_steps_left = 2;
};

// While a sound file is read, stops go to the manager as RequestSoundFileStop calls and other
// requests are refused. The queue calls change meaning too: the length comes from the manager's
// backlog, and fetching an entry runs one step of the file.
TEST_F(EngineFocus, SoundFileRecognitionTakesOnlyStops) {
  auto* manager = new SoundFileManager;
  manager->m_running = true;
  Engine().InstallManagers(std::unique_ptr<CQxEngineManagerSeam>(manager), nullptr);
  for (unsigned long id : {QXRCG_STOP, QXRCG_ABORT, QXRCG_STOP_AT_ONCE, QXRCG_ADD_WORD}) {
    CQxMessage request = Request(id);
    Engine().OnDictationRequest(request);
  }
  Engine().OnDictationFocusChangeRequired();
  EXPECT_EQ(manager->m_stop_requests, 4u) << "stop, abort, stop at once and the focus change";
  EXPECT_EQ(manager->m_focus_pending, 1u);
  EXPECT_EQ(m_outbox.Ids(), (std::vector<unsigned long>{QXRCG_ADD_WORD_ERROR}));
  EXPECT_EQ(Engine().GetSyncFifoLength(), 25u) << "the backlog divided by 10";
  unsigned long kind = 99;
  // A pointer that is neither null nor usable, so the check below can tell that the engine
  // overwrote it. It must never be dereferenced.
  CQxMessage* message = reinterpret_cast<CQxMessage*>(1);
  // Returns 1 with a null message, so Drain, which reads the message of each entry, cannot be used
  // with this manager.
  EXPECT_EQ(Engine().GetNextFifoEntry(&kind, &message), 1u);
  EXPECT_EQ(kind, static_cast<unsigned long>(QX_RCG_AUDIO)) << "set, not left over";
  EXPECT_EQ(message, nullptr);
  EXPECT_EQ(Engine().GetNextFifoEntry(&kind, &message), 0u) << "the last step";
}

using EngineNotices = EngineTest;

// The overflow threshold is 100 entries, and only going above it counts: the entry that makes 101
// sends the notice, and the one that makes 102 sends none.
TEST_F(EngineNotices, FifoLengthOnMultiplesOfTenAndOneOverflowPerRise) {
  dictation_manager->m_running = true;
  for (unsigned long i = 0; i < 101; ++i) CQxRecognizerEngine::OnAudioMessage(&Engine(), Audio(QXAUDIO_STREAM_DATA, i));
  std::vector<unsigned long> lengths;
  for (unsigned long n = 10; n <= 100; n += 10) lengths.push_back(n);
  EXPECT_EQ(m_outbox.Values(QXRCG_FIFO_LENGTH), lengths);
  EXPECT_EQ(m_outbox.Count(QXRCG_FIFO_OVERFLOW), 1u);
  CQxRecognizerEngine::OnAudioMessage(&Engine(), Audio(QXAUDIO_STREAM_DATA, 101));
  EXPECT_EQ(m_outbox.Count(QXRCG_FIFO_OVERFLOW), 1u) << "still above: no second notice";
  m_outbox.Clear();
  unsigned long kind;
  CQxMessage* message;
  // Three removals take the length from 102 through 101 and 100 to 99. Only 100 is a multiple of
  // ten, so one length notice goes out on the way down.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Engine().GetNextFifoEntry(&kind, &message));
    delete message;
  }
  EXPECT_EQ(m_outbox.Values(QXRCG_FIFO_LENGTH), std::vector<unsigned long>{100});
  CQxRecognizerEngine::OnAudioMessage(&Engine(), Audio(QXAUDIO_STREAM_DATA, 0));  // 100: at the threshold clears the flag
  EXPECT_EQ(m_outbox.Count(QXRCG_FIFO_OVERFLOW), 0u);
  // The length is 101 again, and since the flag was cleared at 100 this counts as a new rise.
  CQxRecognizerEngine::OnAudioMessage(&Engine(), Audio(QXAUDIO_STREAM_DATA, 0));
  EXPECT_EQ(m_outbox.Count(QXRCG_FIFO_OVERFLOW), 1u) << "a second rise, a second notice";
}

TEST_F(EngineNotices, EveryChangeWithMciAndNoneWhenSwitchedOff) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, 0), audio;
  ASSERT_TRUE(root.OpenSubKey(kQxAudioServerKey, audio, 1));
  audio.SetValue(kQxUseMCIValue, "ON");
  // SetUp has already made an engine, before the value was written. This one is made with the
  // setting in place, and the managers are replaced with it, so the running flag is set
  // afterwards.
  MakeEngine();
  command_manager->m_running = true;
  for (unsigned long i = 0; i < 3; ++i) CQxRecognizerEngine::OnAudioMessage(&Engine(), Audio(QXAUDIO_STREAM_DATA, i));
  EXPECT_EQ(m_outbox.Values(QXRCG_FIFO_LENGTH), (std::vector<unsigned long>{1, 2, 3}));
  Engine().DisableFifoNotices();
  CQxRecognizerEngine::OnAudioMessage(&Engine(), Audio(QXAUDIO_STREAM_DATA, 3));
  Engine().NotifyProgress(40);
  // Still the three notices from before: switching off silences both the queue's own changes and
  // NotifyProgress.
  EXPECT_EQ(m_outbox.Values(QXRCG_FIFO_LENGTH).size(), 3u);
  Engine().EnableFifoNotices();
  Engine().NotifyProgress(40);
  EXPECT_EQ(m_outbox.Values(QXRCG_FIFO_LENGTH).back(), 40u);
}

// Ten entries would bring a length notice during a recognition. With both managers idle the audio
// is still queued, but no client is told.
TEST_F(EngineNotices, NothingGoesOutWhileNeitherRuns) {
  for (unsigned long i = 0; i < 10; ++i) CQxRecognizerEngine::OnAudioMessage(&Engine(), Audio(QXAUDIO_STREAM_DATA, i));
  EXPECT_EQ(m_outbox.Values(QXRCG_FIFO_LENGTH), std::vector<unsigned long>{});
  EXPECT_EQ(Engine().GetSyncFifoLength(), 10u);
}

}  // namespace
