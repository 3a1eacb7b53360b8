// The phonetic transcription server end to end: the broker program starts the host program on
// demand, and this test, as the client that holds the server's focus, asks for transcriptions of a
// word the English background lexicon knows and of one it does not (then the English models answer).
// The installation lives in a folder of its own with its own registry root (qxrgroot.ini). The
// system's channel names are global: runs under the CTest lock "mediast".
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "broker/broker_settings.h"
#include "platform/lautmark/english_phonemes.h"
#include "recognition/language/phonetic_transcription_requests.h"
#include "recognition/language/phonetic_transcription_server.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/persistent_data_root.h"

namespace {

constexpr unsigned long kWaitMs = 30000;

class TestClient : public CQxApplicationClient {
 public:
  using CQxApplicationClient::CQxApplicationClient;
  void OnReceived(CQxMessage& message) override { m_replies.push_back(message); }
  void OnBrokerNotice(CQxMessage& message) override {
    if (message.GetFunctionID() == kQxFocusGranted) m_focus = true;
  }
  bool WaitForReply(CQxMessage* reply) {
    for (unsigned long waited = 0; m_replies.empty() && waited < kWaitMs; waited += 50) {
      if (WaitForMessage(50)) GetNextMessage();
    }
    if (m_replies.empty()) return false;
    *reply = m_replies.front();
    m_replies.pop_front();
    reply->Reset();
    return true;
  }
  bool WaitForFocus() {
    for (unsigned long waited = 0; !m_focus && waited < kWaitMs; waited += 50) {
      if (WaitForMessage(50)) GetNextMessage();
    }
    return m_focus;
  }
  std::deque<CQxMessage> m_replies;
  bool m_focus = false;
};

class TranscriptionServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pid = std::to_string(GetCurrentProcessId());
    m_folder = QxGetProgramFolder() + CQxString("e2e-pts-" + pid + "\\");
    CQxFileSystemDirectory(m_folder).DeleteFromDisk();
    ASSERT_TRUE(CQxFileSystemDirectory(m_folder + CQxString("data")).CreateOnDisk());
    std::vector<CQxString> files = {"Mediast.exe", "qxptshost.exe"};
    CQxFileSystemDirectory(QxGetProgramFolder()).Walk(
        [&](const CQxFileName& entry, bool is_folder) {
          CQxString extension = entry.GetExtension();
          if (!is_folder && extension.toLower() == "dll") files.push_back(entry.GetFullName());
        },
        false);
    for (const CQxString& file : files) {
      SCOPED_TRACE(file.str());
      ASSERT_TRUE(CopyFileA((QxGetProgramFolder() + file).GetText(), (m_folder + file).GetText(), FALSE));
    }
    m_root = CQxString("SOFTWARE\\Vandrel\\LumetraBrevoTests\\pts" + pid);
    ASSERT_TRUE(QxWriteFileAtomically(m_folder + CQxString(kQxRegistryRootFile),
                                      "[Registry]\r\nRoot=" + m_root.str() + "\r\n"));
    CQxRegistryKey::SetRootOverride(m_root);
    CQxRegistryKey root(kQxDefaultRegistryRoot, 0), broker, servers, kernel, store;
    ASSERT_TRUE(root.OpenSubKey(kBrokerKey, broker, 1) && broker.OpenSubKey(kServersKey, servers, 1));
    servers.SetValue(kQxPhoneticTranscriptionServerName, QxQuoteArgument(m_folder + CQxString("qxptshost.exe")));
    ASSERT_TRUE(root.OpenSubKey(kQxKernelKey, kernel, 1));
    kernel.SetValue(kQxMessageBoxLogValue, m_folder + CQxString("boxes.log"));
    ASSERT_TRUE(root.OpenSubKey(kQxPersistentDataServerKey, store, 1));
    store.SetValue(kQxDataRootValue, m_folder + CQxString("data\\"));
  }

  void TearDown() override {
    m_client.reset();
    for (HANDLE process : m_processes) {
      if (WaitForSingleObject(process, kWaitMs) == WAIT_TIMEOUT) {
        ADD_FAILURE() << "a program did not end";
        TerminateProcess(process, 1);
      }
      CloseHandle(process);
    }
    CQxRegistryKey parent("SOFTWARE\\Vandrel\\LumetraBrevoTests", 0);
    std::string path = m_root.str();
    parent.DeleteSubKey(CQxString(path.substr(path.rfind('\\') + 1)));
    CQxRegistryKey::SetRootOverride("");
    CQxFileSystemDirectory(m_folder).DeleteFromDisk();
  }

  bool StartBroker() {
    CQxString program = m_folder + CQxString("Mediast.exe");
    std::string line = QxQuoteArgument(program).str();
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(program.GetText(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, m_folder.GetText(),
                        &startup, &info))
      return false;
    CloseHandle(info.hThread);
    m_processes.push_back(info.hProcess);
    std::string pipe = std::string("\\\\.\\pipe\\QxTelvan.") + kQxAppRegisterChannel;
    for (int i = 0; i < 2000; ++i) {
      if (WaitNamedPipeA(pipe.c_str(), 10)) return true;
      Sleep(10);
    }
    return false;
  }
  CQxMessage Ask(unsigned long id, const std::function<void(CQxMessage&)>& fill) {
    CQxMessage request;
    request.SetFunctionID(id);
    fill(request);
    EXPECT_EQ(m_client->SendRequest(kQxPhoneticTranscriptionServerName, request), 1u);
    CQxMessage reply;
    reply.SetFunctionID(99);
    EXPECT_TRUE(m_client->WaitForReply(&reply)) << "no reply to " << id;
    return reply;
  }

  CQxString m_folder, m_root;
  std::vector<HANDLE> m_processes;
  std::unique_ptr<TestClient> m_client;
};

TEST_F(TranscriptionServerTest, TranscribesFromTheBackgroundLexiconThenStatistically) {
  {
    // The English inventory and transcription settings, stored before the host opens the store: the
    // library of the installation, the build's English background lexicon and models.
    const CQxFileName data(m_folder + CQxString("data\\"));
    CQxPersistentDataManager store(data, data);
    std::vector<const char*> names;
    for (const QxEnglishPhoneme& p : kQxEnglishPhonemes) names.push_back(p.name);
    ASSERT_EQ(store.CreatePhonemeInventory(CQxPhonemeInventory(names.data(), names.size()), "English"), 1u);
    CQxPhoneticTranscriptionData settings;
    settings.SetLanguageName("English");
    settings.SetSttDataPath(QxGetProgramFolder() + CQxString("stt\\"));
    settings.SetLemmoraDllFileName(m_folder + CQxString("Lemmora.dll"));
    settings.SetLemmoraDataPath(QxGetProgramFolder() + CQxString("US_ENGLI.BLD"));
    ASSERT_EQ(store.CreatePhonTransParameters(settings, "English"), 1u);
  }
  ASSERT_TRUE(StartBroker());
  m_client = std::make_unique<TestClient>("PTSTESTCLIENT", "phonetic transcription server test");
  ASSERT_EQ(m_client->Register(kWaitMs), 1u);
  ASSERT_EQ(m_client->ConnectServer(kQxPhoneticTranscriptionServerName, kWaitMs), kQxServerConnected);
  ASSERT_EQ(m_client->RequestFocus(kQxPhoneticTranscriptionServerName), 1u);
  ASSERT_TRUE(m_client->WaitForFocus());

  CQxMessage language = Ask(QXPTS_SET_LANGUAGE, [](CQxMessage& m) { m << CQxString("English"); });
  ASSERT_EQ(language.GetFunctionID(), QXPTS_SET_LANGUAGE);
  // hello is in the background lexicon (two pronunciations, HH AH L OW first).
  CQxMessage known = Ask(QXPTS_GET_PHONETIC, [](CQxMessage& m) {
    m << CQxString("hello") << CQxString("") << kQxKeepSourceSwitches << static_cast<unsigned long>(STT_MODE_ALL);
  });
  ASSERT_EQ(known.GetFunctionID(), QXPTS_GET_PHONETIC);
  CQxChunkValueList<CQxString> strings;
  known >> strings;
  ASSERT_EQ(strings.Length(), 2u);
  EXPECT_EQ(strings[0L].str(), "HH AH L OW");
  // A made-up word: from the statistical transcriber only.
  CQxMessage made_up = Ask(QXPTS_GET_PHONETIC, [](CQxMessage& m) {
    m << CQxString("blorfing") << CQxString("") << kQxKeepSourceSwitches << static_cast<unsigned long>(STT_MODE_ALL);
  });
  ASSERT_EQ(made_up.GetFunctionID(), QXPTS_GET_PHONETIC);
  made_up >> strings;
  ASSERT_GE(strings.Length(), 1u);
  const std::string best = strings[0L].str();
  EXPECT_EQ(best.substr(0, 2), "B ") << best;
  EXPECT_EQ(best.substr(best.size() - 8), " F IH NG") << best;
  CQxMessage lexicon_only = Ask(QXPTS_GET_TRANSCRIPTION_LIST, [](CQxMessage& m) {
    m << CQxString("blorfing") << CQxString("English") << 1ul;
  });
  ASSERT_EQ(lexicon_only.GetFunctionID(), QXPTS_GET_TRANSCRIPTION_LIST);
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
