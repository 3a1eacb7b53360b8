// The phonetic transcription server end to end: the broker program starts the recognition server on
// demand, and this test, as the client that holds the server's focus, asks for transcriptions of a
// word the English background lexicon knows and of one it does not (then the English models answer).
// The installation lives in a folder of its own with its own registry root (qxrgroot.ini) and
// system instance.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "protocols/testing/protocol_printers.h"
#include "recognition/language/phonetic_transcription_requests.h"
#include "recognition/language/phonetic_transcription_server.h"
#include "recognition/language/testing/english_transcription_store.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/persistent_data_root.h"
#include "recognition/store/testing/store_installation_fixture.h"

namespace {

constexpr unsigned long kWaitMs = QxReplyClient::kWaitMs;

class TranscriptionServerTest : public QxStoreInstallationTest {
 protected:
  TranscriptionServerTest() : QxStoreInstallationTest("pts", {"Mediast.exe", "Auralith.exe"}) {}
  void SetUp() override {
    QxStoreInstallationTest::SetUp();
    ASSERT_TRUE(m_install->RecordServer(kQxPhoneticTranscriptionServerName, "Auralith.exe"));
  }
  CQxMessage Ask(unsigned long id, const std::function<void(CQxMessage&)>& fill) {
    return m_client->Ask(kQxPhoneticTranscriptionServerName, id, fill);
  }
};

TEST_F(TranscriptionServerTest, TranscribesFromTheBackgroundLexiconThenStatistically) {
  {
    // The English inventory and transcription settings, stored before the host opens the store: the
    // library of the installation, the build's English background lexicon and models.
    const CQxFileName data(DataFolder());
    CQxPersistentDataManager store(data, data);
    ASSERT_TRUE(QxStoreEnglishTranscription(store, m_folder));
  }
  ASSERT_TRUE(StartBroker());
  m_client = std::make_unique<QxReplyClient>("PTSTESTCLIENT", "phonetic transcription server test");
  ASSERT_EQ(m_client->Register(kWaitMs), 1u);
  ASSERT_EQ(m_client->ConnectServer(kQxPhoneticTranscriptionServerName, kWaitMs), kQxServerConnected);
  ASSERT_EQ(m_client->RequestFocus(kQxPhoneticTranscriptionServerName), 1u);
  ASSERT_TRUE(m_client->WaitForFocus());

  CQxMessage language = Ask(QXPTS_SET_LANGUAGE, [](CQxMessage& m) { m << CQxString("English"); });
  ASSERT_EQ(QxTranscriptionRequest(language.GetFunctionID()), QXPTS_SET_LANGUAGE);
  // hello is in the background lexicon (two pronunciations, HH AH L OW first).
  CQxMessage known = Ask(QXPTS_GET_PHONETIC, [](CQxMessage& m) {
    m << CQxString("hello") << CQxString("") << kQxKeepSourceSwitches << static_cast<unsigned long>(STT_MODE_ALL);
  });
  ASSERT_EQ(QxTranscriptionRequest(known.GetFunctionID()), QXPTS_GET_PHONETIC);
  CQxChunkValueList<CQxString> strings;
  known >> strings;
  ASSERT_EQ(strings.Length(), 2u);
  EXPECT_EQ(strings[0L].str(), "HH AH L OW");
  // A made-up word: from the statistical transcriber only.
  CQxMessage made_up = Ask(QXPTS_GET_PHONETIC, [](CQxMessage& m) {
    m << CQxString("blorfing") << CQxString("") << kQxKeepSourceSwitches << static_cast<unsigned long>(STT_MODE_ALL);
  });
  ASSERT_EQ(QxTranscriptionRequest(made_up.GetFunctionID()), QXPTS_GET_PHONETIC);
  made_up >> strings;
  ASSERT_GE(strings.Length(), 1u);
  const std::string best = strings[0L].str();
  EXPECT_EQ(best.substr(0, 2), "B ") << best;
  EXPECT_EQ(best.substr(best.size() - 8), " F IH NG") << best;
  CQxMessage lexicon_only = Ask(QXPTS_GET_TRANSCRIPTION_LIST, [](CQxMessage& m) {
    m << CQxString("blorfing") << CQxString("English") << 1ul;
  });
  ASSERT_EQ(QxTranscriptionRequest(lexicon_only.GetFunctionID()), QXPTS_GET_TRANSCRIPTION_LIST);
  CQxString word;
  CQxPhonemeSequenceList sequences;
  lexicon_only >> word >> sequences;
  EXPECT_EQ(word, "blorfing");
  EXPECT_EQ(sequences.Length(), 0u) << "statistics switched off";

  m_client->GiveUpFocus(kQxPhoneticTranscriptionServerName);
  m_client->DisconnectServer(kQxPhoneticTranscriptionServerName);
  m_client->Unregister();
}

}  // namespace
