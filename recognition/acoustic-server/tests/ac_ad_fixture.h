// Fixture of the acoustic adaptation server tests: a store over a scratch folder under a private
// registry root, the user "Anna" with a recorded sound file in her sound-file folder, and a server
// whose replies are recorded instead of sent.
#ifndef RECOGNITION_ACOUSTIC_SERVER_TESTS_AC_AD_FIXTURE_H
#define RECOGNITION_ACOUSTIC_SERVER_TESTS_AC_AD_FIXTURE_H

#include <memory>
#include <optional>
#include <vector>

#include "recognition/acoustic-server/ac_ad_manager.h"
#include "recognition/acoustic-server/ac_ad_server.h"
#include "recognition/acoustic-server/tests/ac_ad_reply_names.h"
#include "recognition/acoustic/testing/acoustic_fixture.h"
#include "recognition/store/testing/store_manager_fixture.h"
#include "testing/registry_root.h"

// The acoustic tests' writers of WAVE files and symbol sequences.
struct QxWaveWriter : AcousticFolderTest {
  using AcousticFolderTest::Symbols;
  using AcousticFolderTest::WriteWave;
};

// Records every reply; any thread.
class RecordingAcAdServer : public CQxAcAdImpl {
 public:
  using CQxAcAdImpl::CQxAcAdImpl;
  std::vector<CQxMessage> Replies() {
    CQxBlockExcluder hold(m_lock);
    return m_replies;
  }
  void Clear() {
    CQxBlockExcluder hold(m_lock);
    m_replies.clear();
  }

 protected:
  void SendMessageToFocus(const CQxMessage& message) override {
    CQxBlockExcluder hold(m_lock);
    m_replies.push_back(message);
  }

 private:
  CQxCriticalSection m_lock;
  std::vector<CQxMessage> m_replies;
};

class AcAdServerTest : public StoreManagerTest {
 protected:
  void SetUp() override {
    m_registry.emplace("acad");
    StoreManagerTest::SetUp();
    ASSERT_NE(m_manager->CreateUser(CQxUser("Anna", 0)), 0u);
    CQxFileName folder;
    ASSERT_NE(m_manager->GetUserSoundFileFolder("Anna", folder), 0u);
    m_sound = folder.GetOSString() + CQxString("sentence.wav");
    QxWaveWriter::WriteWave(m_sound, 500);
    m_server = std::make_unique<RecordingAcAdServer>(0, m_manager.get(), Path("acoustic"), nullptr, nullptr);
  }
  void TearDown() override {
    m_server.reset();
    StoreManagerTest::TearDown();
    m_registry.reset();
  }

  // Sends request id from client with body written by fill; returns the replies it caused.
  template <class Fill>
  std::vector<CQxMessage> Ask(unsigned long id, Fill fill, const char* client = "Client") {
    CQxMessage request(4000);
    request.SetFunctionID(id);
    fill(request);
    CQxTelvanAddress sender(client, "", "");
    m_server->Clear();
    m_server->OnReceived(sender, request);
    return m_server->Replies();
  }
  std::vector<CQxMessage> Ask(unsigned long id, const char* client = "Client") {
    return Ask(id, [](CQxMessage&) {}, client);
  }
  std::vector<CQxMessage> AskUser(unsigned long id, const char* client = "Client") {
    return Ask(id, [](CQxMessage& m) { m << CQxUser("Anna", 0) << CQxLanguage("English"); }, client);
  }
  std::vector<CQxMessage> Init(const char* user, const char* client = "Client") {
    return Ask(QXACAD_INIT, [&](CQxMessage& m) { m << CQxString(user); }, client);
  }
  std::vector<CQxMessage> Register(const CQxString& path, const char* user = "Anna") {
    return Ask(QXACAD_REGISTER_DATA, [&](CQxMessage& m) {
      m << CQxSoundFile(path) << CQxUser(user, 0)
        << CQxContextSelection("Sel", "Lex", "Lm", "Ctx", "English", "Topic");
    });
  }
  // The id and the first u32 of the only reply (the code of a refusal); id ~0 and the number of
  // replies unless there is exactly one.
  static QxAcAdAnswer IdAndCode(std::vector<CQxMessage> replies) {
    if (replies.size() != 1) return {static_cast<QXACAD_REPLY>(~0ul), replies.size()};
    unsigned long code = 0;
    if (replies[0].Length() >= 4) replies[0] >> code;
    return {ReplyId(replies[0]), code};
  }

  std::optional<QxPrivateRegistryRoot> m_registry;
  CQxString m_sound;
  std::unique_ptr<RecordingAcAdServer> m_server;
};

#endif  // RECOGNITION_ACOUSTIC_SERVER_TESTS_AC_AD_FIXTURE_H
