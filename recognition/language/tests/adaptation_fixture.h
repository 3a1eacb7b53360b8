// Fixture of the adaptation tests: the transcription service's store (English inventory, background
// lexicon of New, York and paris, small statistical models) with a context "Office" whose lexicon
// "OfficeLex" (the words of kOfficeWords) carries the user models OfficeLM, AnnaLM and BenLM, and a
// context "Small" whose lexicon carries two. Servers record their replies instead of sending them.
#ifndef RECOGNITION_LANGUAGE_TESTS_ADAPTATION_FIXTURE_H
#define RECOGNITION_LANGUAGE_TESTS_ADAPTATION_FIXTURE_H

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/telvanport/raw_values.h"
#include "protocols/testing/protocol_printers.h"
#include "recognition/language/long_term_adaptation_server.h"
#include "recognition/language/short_term_adaptation_server.h"
#include "recognition/language/tests/transcription_service_fixture.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

inline constexpr const char* kOfficeWords[] = {"the", "cat", "sat", "on", "a", "mat", "dog", "ran"};

// A server whose replies, from any thread, are kept in order for the test.
template <class Server>
class RecordingServer : public Server {
 public:
  using Server::Server;

  // The next reply, waiting up to timeout_ms for worker threads; false when none came.
  bool Next(CQxMessage* reply, unsigned long timeout_ms = 20000) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_arrived.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return !m_replies.empty(); })) {
      return false;
    }
    *reply = m_replies.front();
    reply->Reset();
    m_replies.pop_front();
    return true;
  }
  size_t Waiting() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_replies.size();
  }

 protected:
  void Deliver(const CQxMessage& reply) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_replies.push_back(reply);
    m_arrived.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_arrived;
  std::deque<CQxMessage> m_replies;
};

// A long-term manager whose jobs wait for the gate (or a stop) before they run: a test holds a job
// busy without feeding it a long text.
class GatedLongTermManager : public CQxLongTermAdaptationManager {
 public:
  using CQxLongTermAdaptationManager::CQxLongTermAdaptationManager;
  std::atomic<bool> gate_open{true};

 protected:
  unsigned long StartThread(std::function<void()> job) override {
    return CQxLongTermAdaptationManager::StartThread([this, job] {
      while (!gate_open && !CQxThread::IsStopRequested()) Sleep(5);
      if (!CQxThread::IsStopRequested()) job();
    });
  }
};

// The id of the reply that did not come, and of a request no server knows.
inline constexpr unsigned long kNoReply = 9999;
inline constexpr unsigned long kNoSuchRequest = 99;

// The name of an adaptation request for failure messages (protocols/testing/protocol_printers.h).
inline std::string RequestName(unsigned long id) { return ::testing::PrintToString(QxAdaptationRequest(id)); }

// A server that notes, as each reply leaves, what on_disk tells (whether a word is in the lexicon file).
template <class Server>
class DiskCheckingServer : public RecordingServer<Server> {
 public:
  using RecordingServer<Server>::RecordingServer;
  std::function<bool()> on_disk;
  std::vector<bool> seen;

 protected:
  void Deliver(const CQxMessage& reply) override {
    seen.push_back(on_disk());
    RecordingServer<Server>::Deliver(reply);
  }
};

class AdaptationTest : public TranscriptionServiceTest {
 protected:
  void SetUp() override {
    TranscriptionServiceTest::SetUp();
    CQxContextList contexts;
    contexts.Add(Context("Office", "OfficeLex", {"OfficeLM", "AnnaLM", "BenLM"}));
    contexts.Add(Context("Small", "SmallLex", {"SmallLM", "OtherLM"}));
    ASSERT_EQ(m_store->Catalog().CreateContextList(contexts), 1u);
    for (const char* context : {"Office", "Small"}) {
      ASSERT_EQ(m_store->LanguageData().CreateTextFormatData(CQxTextFormatData(), context), 1u);
    }
    ASSERT_EQ(m_store->Lexica().CreateUserLexicon(Lexicon(), Selection("OfficeLM")), 1u);
    ASSERT_EQ(m_store->LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), Selection("OfficeLM")), 1u);
    for (const char* model : {"OfficeLM", "AnnaLM", "BenLM"}) {
      ASSERT_EQ(m_store->LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), Selection(model)), 1u);
    }
    const CQxContextSelection small("s", "SmallLex", "SmallLM", "Small", "English", "Topic");
    ASSERT_EQ(m_store->Lexica().CreateUserLexicon(Lexicon(), small), 1u);
    ASSERT_EQ(m_store->LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), small), 1u);
    for (const char* model : {"SmallLM", "OtherLM"}) {
      CQxContextSelection selection = small;
      selection.SetLanguageModelName(model);
      ASSERT_EQ(m_store->LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), selection), 1u);
    }
    m_transcription = std::make_unique<CQxPhoneticTranscriptionServerManager>(m_store.get());
    m_short_term = std::make_unique<CQxShortTermAdaptationManager>(m_store.get(), m_transcription.get());
    m_context = std::make_unique<CQxCtxAdaptationManager>(m_store.get(), m_transcription.get());
    m_long_term = std::make_unique<GatedLongTermManager>(m_store.get(), m_transcription.get());
    m_st_server = std::make_unique<RecordingServer<CQxShortTermAdaptationImpl>>(0ul, m_short_term.get());
    m_short_term->SetReplySender(m_st_server->ReplySender());
    m_st_server->SetCtxAdaptationManager(m_context.get());
    m_lt_server = std::make_unique<RecordingServer<CQxLongTermAdaptationImpl>>(0ul, m_long_term.get());
    m_long_term->SetReplySender(m_lt_server->ReplySender());
  }
  void TearDown() override {
    if (m_long_term) m_long_term->gate_open = true;
    m_st_server.reset();
    m_lt_server.reset();
    m_short_term.reset();
    m_context.reset();
    m_long_term.reset();
    m_transcription.reset();
    TranscriptionServiceTest::TearDown();
  }

  static CQxContext Context(const char* name, const char* lexicon_name, std::initializer_list<const char*> models) {
    CQxContext context(name, CQxTopic("Topic"), CQxLanguage("English"));
    CQxLexiconData lexicon(lexicon_name, name, "DasUser", 0);
    for (const char* model : models) lexicon.AddLanguageModelData(CQxLanguageModelData(model, lexicon_name, "Anna", 0));
    context.GetLexiconDataList().Add(lexicon);
    return context;
  }
  static CQxUserLexicon Lexicon() {
    CQxUserLexicon lexicon;
    for (const char* spelling : kOfficeWords) {
      uint16_t id = 0;
      EXPECT_EQ(lexicon.AddEntry(id, CQxGrapheme(spelling), OnePhoneme(), 0), 0) << spelling;
    }
    return lexicon;
  }
  static CQxPhonemeSequenceList OnePhoneme() {
    CQxPhonemeSequenceList list;
    const signed char code = ::Code("AA");
    list.AppendCopy(CQxPhonemeSequence(&code, 1));
    return list;
  }
  static CQxContextSelection Selection(const char* model) {
    return CQxContextSelection("Desk", "OfficeLex", model, "Office", "English", "Topic");
  }
  static CQxRecognitionDictation Dictation(const char* name = "Letter", const char* user = "Anna",
                                           const char* model = "AnnaLM") {
    return CQxRecognitionDictation(name, CQxUser(user, 1), Selection(model));
  }
  static CQxWordList Words(std::initializer_list<const char*> spellings, uint32_t flags = 0) {
    CQxWordList words;
    for (const char* spelling : spellings) words.Append(CQxWord(spelling, 0, 0, flags));
    return words;
  }

  // Sends a request from the client to the server.
  template <class Server>
  static void Send(Server& server, unsigned long id, const std::function<void(CQxMessage&)>& fill,
                   const char* client = "CLIENT") {
    CQxMessage request;
    request.SetFunctionID(id);
    if (fill) fill(request);
    CQxTelvanAddress sender(client, "", "");
    server.OnReceived(sender, request);
  }
  // The next reply; its id is kNoReply when none came.
  template <class Server>
  static CQxMessage Next(Server& server, unsigned long timeout_ms = 20000) {
    CQxMessage reply;
    if (!server.Next(&reply, timeout_ms)) reply.SetFunctionID(kNoReply);
    return reply;
  }
  // The code of a diagnostics reply.
  static unsigned long DiagCode(CQxMessage& reply) {
    unsigned long code = 0;
    reply >> code;
    return code;
  }

  // The word's id in the lexicon file, read by a second store (the cache's copy may hold more).
  uint16_t OnDisk(const char* word) const {
    CQxPersistentDataManager reread{CQxFileName(m_folder), CQxFileName(m_folder)};
    const CQxUserLexicon* lexicon = reread.Lexica().LoadUserLexicon(Selection("OfficeLM"));
    uint16_t id = lexicon ? lexicon->GetCtxEntryID(CQxGrapheme(word)) : 0xFFFF;
    if (lexicon) reread.Lexica().UnLoadUserLexicon(Selection("OfficeLM"));
    return id;
  }
  // Makes every save of the store fail: the temporary output of each stored file is taken by a
  // folder. Returns the folders, for UnblockSaves.
  std::set<std::filesystem::path> BlockSaves() const {
    std::set<std::filesystem::path> blocks;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder.GetText())) {
      if (entry.is_regular_file()) blocks.insert(std::filesystem::path(entry.path()).replace_extension("TMP"));
    }
    for (const auto& block : blocks) EXPECT_TRUE(std::filesystem::create_directory(block)) << block;
    return blocks;
  }
  static void UnblockSaves(const std::set<std::filesystem::path>& blocks) {
    for (const auto& block : blocks) std::filesystem::remove(block);
  }

  // The word's id in the stored user lexicon (through a fresh load of the cache's copy).
  uint16_t StoredID(const char* word) {
    const CQxUserLexicon* lexicon = m_store->Lexica().LoadUserLexicon(Selection("OfficeLM"));
    if (!lexicon) return 0xFFFF;
    uint16_t id = lexicon->GetCtxEntryID(CQxGrapheme(word));
    m_store->Lexica().UnLoadUserLexicon(Selection("OfficeLM"));
    return id;
  }

  std::unique_ptr<CQxPhoneticTranscriptionServerManager> m_transcription;
  std::unique_ptr<CQxShortTermAdaptationManager> m_short_term;
  std::unique_ptr<CQxCtxAdaptationManager> m_context;
  std::unique_ptr<GatedLongTermManager> m_long_term;
  std::unique_ptr<RecordingServer<CQxShortTermAdaptationImpl>> m_st_server;
  std::unique_ptr<RecordingServer<CQxLongTermAdaptationImpl>> m_lt_server;
};

#endif  // RECOGNITION_LANGUAGE_TESTS_ADAPTATION_FIXTURE_H
