// "ALTERNATIVESSERVER" and "PERFORMANCEANALYSERSERVER" end to end: the broker starts the recognition
// server program on demand, and this test, as the client that holds each server's focus, opens an
// alternatives handle for a dictation whose context it stored beforehand, asks for alternatives and
// closes it, then has an error rate and a perplexity calculated. The installation lives in a folder
// of its own with its own registry root (qxrgroot.ini) and system instance.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/telvanport/raw_values.h"
#include "recognition/language/alternatives_errors.h"
#include "recognition/language/alternatives_requests.h"
#include "recognition/language/alternatives_server.h"
#include "recognition/language/performance_analyser_server.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/persistent_data_root.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"
#include "testing/installed_programs.h"
#include "testing/reply_client.h"

namespace {

// Runs the whole chain once across process boundaries: a prepared store on disk, a broker, a
// server program it starts and a client that sends requests and waits for replies. The setup
// writes the store and the registry entries that the program will read, so it has to be finished
// before the broker starts. The single test then goes through both servers in turn, connecting and
// taking the focus before the first request to each. Programs are ended before the log of message
// boxes is read.
constexpr unsigned long kWaitMs = QxReplyClient::kWaitMs;
// The id of the empty message that stands for no reply: no reply carries it.
constexpr unsigned long kNoReply = 99;
// The stored context, the dictation to open and the analyser requests all use this one selection,
// so the server finds what the setup stored.
const CQxContextSelection kSelection("Default", "Lexicon", "Model", "Office", "English", "Letters");

class LanguageServersTest : public ::testing::Test {
 protected:
  // Prepares everything on disk and in the registry but starts no program; the test does that
  // itself. A failed assertion ends the setup here, and TearDown still runs.
  void SetUp() override {
    m_install.emplace("language", std::vector<std::string>{"Mediast.exe", "Auralith.exe"});
    ASSERT_TRUE(m_install->IsReady()) << m_install->Error();
    const CQxString data = m_install->Folder() + CQxString("data\\");
    ASSERT_TRUE(CQxFileSystemDirectory(data).CreateOnDisk());
    // Both servers are recorded with the same program, so one executable has to serve both names.
    for (const char* server : {kQxAlternativesServerName, kQxPerformanceAnalyserServerName})
      ASSERT_TRUE(m_install->RecordServer(server, "Auralith.exe"));
    // Points the persistent data server's key at the new data folder. The program started later
    // has to find the same store there that is filled below.
    CQxRegistryKey root(kQxDefaultRegistryRoot, 0), store_key;
    ASSERT_TRUE(root.OpenSubKey(kQxPersistentDataServerKey, store_key, 1));
    store_key.SetValue(kQxDataRootValue, data);

    // The dictation's context, stored before the program opens the store.
    CQxPersistentDataManager store{CQxFileName(data), CQxFileName(data)};
    // The store is a local object and is gone when SetUp returns, so this process no longer has it
    // open when the broker starts. The ids are kept in word order: 0 "the", 1 "house", 2 "mouse".
    CQxUserLexicon lexicon;
    for (const char* w : {"the", "house", "mouse"}) {
      signed char phoneme = 2;
      CQxPhonemeSequenceList variants;
      variants.AppendCopy(CQxPhonemeSequence(&phoneme, 1));
      uint16_t id = 0;
      ASSERT_EQ(lexicon.AddEntry(id, w, variants, 0), 0);
      m_ids.push_back(id);
    }
    ASSERT_EQ(store.Acoustics().CreateAcousticalReferences(CQxAcousticalReferences(), "Anna", "English"), 1u);
    ASSERT_EQ(store.LanguageData().CreateTextFormatData(CQxTextFormatData(), "Office"), 1u);
    ASSERT_EQ(store.Lexica().CreateUserLexicon(lexicon, kSelection), 1u);
    ASSERT_EQ(store.LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), kSelection), 1u);
    ASSERT_EQ(store.LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), kSelection), 1u);
  }

  // The client goes first, then the programs, then the installation they run from. The test ends
  // the programs itself as well; this call covers a test that stopped early at a failed assertion.
  void TearDown() override {
    m_client.reset();
    m_install->EndPrograms(kWaitMs, true);
    m_install.reset();
  }

  // Sends one request, with the body written by fill, and waits for its reply. A failure here is
  // recorded but doesn't stop the test, so callers check the reply's id before they read its body.
  CQxMessage Ask(const char* server, unsigned long id, const std::function<void(CQxMessage&)>& fill) {
    CQxMessage request;
    request.SetFunctionID(id);
    fill(request);
    EXPECT_EQ(m_client->SendRequest(server, request), 1u);
    CQxMessage reply;
    // Set in advance, so that after a timeout the returned message carries an id that no caller
    // expects.
    reply.SetFunctionID(kNoReply);
    EXPECT_TRUE(m_client->WaitForReply(&reply)) << "no reply to " << id;
    return reply;
  }

  // Optional, so that the installation can be made in SetUp and removed at a fixed point in
  // TearDown, after its programs have ended.
  std::optional<QxInstalledPrograms> m_install;
  std::unique_ptr<QxReplyClient> m_client;
  std::vector<uint16_t> m_ids;
};

}  // namespace

TEST_F(LanguageServersTest, AlternativesAndAnalysesThroughTheBroker) {
  ASSERT_NE(m_install->StartBroker(), nullptr);
  m_client = std::make_unique<QxReplyClient>("LANGUAGETESTCLIENT", "language servers test");
  ASSERT_EQ(m_client->Register(kWaitMs), 1u);

  // Each server is connected and given the focus before its first request; the analyser further
  // down goes through the same two steps.
  ASSERT_EQ(m_client->ConnectServer(kQxAlternativesServerName, kWaitMs), kQxServerConnected);
  ASSERT_TRUE(m_client->TakeFocus(kQxAlternativesServerName));
  CQxMessage opened = Ask(kQxAlternativesServerName, QXALTS_OPEN, [](CQxMessage& m) {
    m << CQxRecognitionDictation("Letter", CQxUser("Anna", 1), kSelection);
  });
  ASSERT_EQ(opened.GetFunctionID(), static_cast<unsigned long>(QXALTR_OPENED));
  const uint32_t handle = QxReadRaw<uint32_t>(opened);

  CQxRecognitionResult result;
  CQxResultWordPath path;
  // Gives "the house mouse" at 300 ms a word: 0-300, 300-600 and 600-900.
  for (int k = 0; k < 3; ++k) {
    CQxResultWord w(m_ids[k]);
    w.SetTimes(k * 300, k * 300 + 300);
    path.Append(w);
  }
  result.AppendPart(path);
  CQxMessage alternatives = Ask(kQxAlternativesServerName, QXALTS_GET_ALTERNATIVES, [&](CQxMessage& m) {
    QxWriteRaw(m, handle);
    // Words 1 and 2 are asked for, as the end of 3 is exclusive, with up to 25 alternatives. The
    // models are empty, and the one alternative that comes back has two words and ends in "mouse".
    m << result << 1ul << 3ul << 25ul;
  });
  ASSERT_EQ(alternatives.GetFunctionID(), static_cast<unsigned long>(QXALTR_ALTERNATIVES));
  unsigned long count = 0;
  alternatives >> count;
  ASSERT_EQ(count, 1u);
  CQxWordList words;
  alternatives >> words;
  ASSERT_EQ(words.Length(), 2u);
  EXPECT_EQ(words[1].GetSpelling(), "mouse");

  CQxMessage closed = Ask(kQxAlternativesServerName, QXALTS_CLOSE, [&](CQxMessage& m) { QxWriteRaw(m, handle); });
  EXPECT_EQ(closed.GetFunctionID(), static_cast<unsigned long>(QXALTR_CLOSED));
  // The handle is gone after the first close, so the same request now fails; this shows that the
  // server process keeps its state between requests.
  CQxMessage again = Ask(kQxAlternativesServerName, QXALTS_CLOSE, [&](CQxMessage& m) { QxWriteRaw(m, handle); });
  EXPECT_EQ(again.GetFunctionID(), static_cast<unsigned long>(QXALTR_CLOSE_FAILED));
  unsigned long code = 0;
  again >> code;
  EXPECT_EQ(code, static_cast<unsigned long>(QXALT_HANDLE_NOT_OPEN));

  ASSERT_EQ(m_client->ConnectServer(kQxPerformanceAnalyserServerName, kWaitMs), kQxServerConnected);
  ASSERT_TRUE(m_client->TakeFocus(kQxPerformanceAnalyserServerName));
  CQxMessage rate = Ask(kQxPerformanceAnalyserServerName, QXPAS_ERROR_GRAPHEME_BASED, [](CQxMessage& m) {
    CQxWordList reference, recognized;
    // The lists differ only in "house" against "mouse": one substitution in 4 reference words, so
    // 1 / 4 = 25 percent.
    for (const char* w : {"the", "house", "is", "red"}) reference.Append(CQxWord(w, 0, 0, 0));
    for (const char* w : {"the", "mouse", "is", "red"}) recognized.Append(CQxWord(w, 0, 0, 0));
    m << kSelection << reference << recognized;
  });
  ASSERT_EQ(rate.GetFunctionID(), static_cast<unsigned long>(QXPAR_ERROR_GRAPHEME_BASED));
  CQxErrorRateResult error_rate;
  rate >> error_rate;
  EXPECT_EQ(error_rate.GetCounts().substitutions, 1u);
  EXPECT_DOUBLE_EQ(error_rate.GetCounts().rate, 25.0);

  CQxMessage perplexity = Ask(kQxPerformanceAnalyserServerName, QXPAS_PERPLEXITY, [](CQxMessage& m) {
    // The stored lexicon has "the" and "house" but not "unknown". The word count of 3 includes the
    // rejected word, which is counted separately as 1.
    m << kSelection << CQxString("the house unknown");
  });
  ASSERT_EQ(perplexity.GetFunctionID(), static_cast<unsigned long>(QXPAR_PERPLEXITY));
  CQxPerplexityResult measured;
  perplexity >> measured;
  EXPECT_EQ(measured.words, 3u);
  EXPECT_EQ(measured.rejected_words, 1u);

  // Both analyses have already replied, so there is nothing left to abort and the request must
  // fail with its own code.
  CQxMessage abort = Ask(kQxPerformanceAnalyserServerName, QXPAS_ABORT, [](CQxMessage&) {});
  EXPECT_EQ(abort.GetFunctionID(), static_cast<unsigned long>(QXPAR_ABORT_FAILED));
  abort >> code;
  EXPECT_EQ(code, static_cast<unsigned long>(QXPA_NOTHING_RUNNING));

  for (const char* server : {kQxAlternativesServerName, kQxPerformanceAnalyserServerName})
    m_client->DisconnectServer(server);
  m_client->Unregister();
  // The programs have to end before the log is read, so that a message box shown during shutdown
  // is caught too.
  m_install->EndPrograms(kWaitMs, true);
  std::ifstream boxes(m_install->MessageBoxLog().GetText(), std::ios::binary);
  // A log file that doesn't exist also reads as an empty string and so counts as no message box.
  std::string logged((std::istreambuf_iterator<char>(boxes)), std::istreambuf_iterator<char>());
  EXPECT_EQ(logged, "");
}
