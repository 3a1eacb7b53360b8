// The front-end's recognizer application over scripted recognizers, recorder and player on a real
// broker in this process, activated and prepared for a user, with dict.ini and punct.ini in a scratch
// folder beside it; the servers' part alone for the engine's tests.
#ifndef FRONTEND_APP_TESTING_MV_RECOGNIZER_APP_FIXTURE_H
#define FRONTEND_APP_TESTING_MV_RECOGNIZER_APP_FIXTURE_H

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "broker/system_broker.h"
#include "frontend/app/mv_recognizer_app.h"
#include "frontend/app/testing/recording_bar.h"
#include "clients/dictalink/testing/phrase_fixture.h"
#include "clients/dictalink/testing/scripted_server.h"
#include "protocols/player_protocol.h"
#include "protocols/recorder_protocol.h"
#include "testing/registry_root.h"
#include "testing/scratch_folder.h"
#include "testing/message_pump.h"

namespace qx_scripted {

inline constexpr unsigned long kWaitMs = 10000;
inline void WriteFile(const CQxString& path, const std::string& text) {
  std::ofstream(path.str(), std::ios::binary) << text;
}

// Passes the recognizer's state changes on as the front-end's communicator does.
class StateRelay : public CQxCommunicator {
 public:
  std::function<void(unsigned long, unsigned long)> relay;
  void OnStateSet(unsigned long old_state, unsigned long new_state) override { relay(old_state, new_state); }
};

class Executer : public CQxCommandExecuter {
 public:
  unsigned long Execute(CQxCommandResult&) override { return 1; }
  CQxCommandExecuter* Clone() const override { return new Executer(*this); }
};

inline CQxUser TestUser() {
  CQxUser user;
  user.SetName("Anna");
  return user;
}

inline Script CommandAnswers() {
  Script answers = kAnswers;
  // The recognizer knows no sentences of its own: the groups are expanded here.
  answers[QXRCG_GRAMMAR_COMMANDS] = {Code(QXRCG_GRAMMAR_COMMANDS_ERROR, QXRCG_ERR_COMMANDS_QUERY)};
  return answers;
}

// The scripted recognizers, recorder and player under the system's names on a real broker in this
// process, with a private registry root and a scratch folder.
class ScriptedServersFixture : public ::testing::Test {
 protected:
  explicit ScriptedServersFixture(const char* label) : m_label(label) {}
  void SetUp() override {
    m_registry.emplace(m_label);
    ASSERT_FALSE(m_scratch.Folder().IsEmpty());
    SystemBrokerOptions options;
    options.table_semaphore = CQxString("LumetraBrevoTest.") + CQxString(m_label.c_str()) + CQxString(".") +
                              CQxString(std::to_string(GetCurrentProcessId()));
    options.stop_semaphore = options.table_semaphore + CQxString(".stop");
    m_broker = std::make_unique<SystemBroker>(BrokerSettings(), &m_channels, options);
    ASSERT_TRUE(dictation.Start());
    ASSERT_TRUE(command.Start());
    ASSERT_TRUE(recorder.Start());
    ASSERT_TRUE(player.Start());
  }
  void TearDown() override {
    dictation.Halt();
    command.Halt();
    recorder.Halt();
    player.Halt();
  }

  bool PumpUntil(const std::function<bool()>& done, unsigned long wait_ms = kWaitMs) {
    return QxPumpUntil(done, wait_ms);
  }

  std::string m_label;
  std::optional<QxPrivateRegistryRoot> m_registry;
  QxScratchFolder m_scratch{"mra"};
  BrokerSystemChannels m_channels;
  std::unique_ptr<SystemBroker> m_broker;
  ScriptedServer dictation{kQxDictationRecognizerName, kAnswers};
  ScriptedServer command{kQxCommandRecognizerName, CommandAnswers()};
  ScriptedServer recorder{kQxRecorderServerName, kRecorderAnswers};
  ScriptedServer player{kQxPlayerServerName, kPlayerAnswers};
};

class MvRecognizerAppFixture : public ScriptedServersFixture {
 protected:
  MvRecognizerAppFixture() : ScriptedServersFixture("mvrecognizer") {}
  void SetUp() override {
    ScriptedServersFixture::SetUp();
    if (HasFatalFailure()) return;
    WriteFile(m_scratch.Path("dict.ini"),
              "[Modus]\r\nName=Dictating\r\n[Aborters]\r\nSleep=0\r\n[Sleep]\r\n1=go to sleep\r\n");
    WriteFile(m_scratch.Path("punct.ini"), "[Punctuation]\r\n1=comma\r\n");
    app = std::make_unique<CQxMvRecognizerApp>(
        &bar, m_scratch.Folder(), CQxString("MVRCGTEST") + CQxString(std::to_string(GetCurrentProcessId())));
    relay.relay = [this](unsigned long o, unsigned long n) { app->OnStateSet(o, n); };
    app->AddCommunicator(&relay);
    ASSERT_EQ(app->Activate(1, 1, 1, 1, 0, nullptr), 1u) << app->GetErrorMessage().str();
    ASSERT_EQ(app->SetCommandDictation(TestUser(), ""), 1u);
    ASSERT_TRUE(PumpUntil([&] { return app->GetState() == QXRA_NO_DOCUMENT; }));
  }
  void TearDown() override {
    app.reset();
    ScriptedServersFixture::TearDown();
  }

  bool PumpUntilState(unsigned long state) {
    return PumpUntil([&] { return app->GetState() == state; });
  }

  RecordingBar bar;
  StateRelay relay;
  Executer executer;
  std::unique_ptr<CQxMvRecognizerApp> app;
};

}  // namespace qx_scripted

#endif  // FRONTEND_APP_TESTING_MV_RECOGNIZER_APP_FIXTURE_H
