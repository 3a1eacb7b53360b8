// The adaptation wizard: it shows the dictation's corrected text, offers nothing to adapt without one,
// and on OK hands the recording with that text to "SRV_ACAD" of a running system, showing the server's
// answer (here a refusal: the recording does not exist) and ending with IDOK.
#include "clients/tunewise.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "broker/system_broker.h"
#include "clients/clientel.h"
#include "clients/dictalink/testing/scripted_server.h"
#include "protocols/acoustic_adaptation_protocol.h"
#include "recognition/acoustic-server/wrapped_ac_data_manager.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/persistent_data_server.h"
#include "recognition/store/testing/store_installation_fixture.h"
#include "testing/registry_root.h"

namespace {

// Runs the steps one after another on the modal window of the calling thread with that caption, one per
// tick of a thread timer; a step that answers false is tried again on the next tick.
class WizardDriver {
 public:
  WizardDriver(const char* caption, std::vector<std::function<bool(HWND)>> steps)
      : m_caption(caption), m_steps(std::move(steps)) {
    Current() = this;
    m_timer = SetTimer(nullptr, 0, 50, &WizardDriver::OnTimer);
  }
  ~WizardDriver() {
    KillTimer(nullptr, m_timer);
    Current() = nullptr;
  }
  size_t Done() const { return m_done; }

 private:
  static WizardDriver*& Current() {
    static WizardDriver* current = nullptr;
    return current;
  }
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    WizardDriver* self = Current();
    if (self == nullptr || self->m_done == self->m_steps.size() || self->m_busy) return;
    HWND wizard = FindWindowA("#32770", self->m_caption.c_str());
    if (wizard == nullptr || GetWindowThreadProcessId(wizard, nullptr) != GetCurrentThreadId()) return;
    self->m_busy = true;  // a step that waits for the server pumps this timer meanwhile
    if (self->m_steps[self->m_done](wizard)) ++self->m_done;
    self->m_busy = false;
  }

  std::string m_caption;
  std::vector<std::function<bool(HWND)>> m_steps;
  size_t m_done = 0;
  bool m_busy = false;
  UINT_PTR m_timer = 0;
};

std::string ItemText(HWND wizard, int id) {
  char text[512] = {};
  GetDlgItemTextA(wizard, id, text, sizeof(text));
  return text;
}

std::function<bool(HWND)> Press(int button) {
  return [button](HWND wizard) {
    SendMessageA(wizard, WM_COMMAND, button, 0);
    return true;
  };
}

CQxDocument Dictation(const char* words_text) {
  CQxContextSelection selection;
  selection.SetLanguageName("English");
  CQxDocument document(CQxUser("Anna", 0), selection, "letter");
  document.SetSoundFile(CQxSoundFile("C:\\no such folder\\letter.wav"));
  std::string text = words_text;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    document.GetResult().GetCorrectedResult().Append(CQxWord(text.substr(at, end - at).c_str(), 0, 0, 0));
    at = end + 1;
  }
  return document;
}

TEST(AdaptationWizardTest, WithoutADictationThereIsNothingToAdapt) {
  CQxDocument empty = Dictation("");
  const struct {
    const char* name;
    CQxDocument* document;
  } kCases[] = {{"no document", nullptr}, {"no words", &empty}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string answer;
    BOOL ok_enabled = TRUE;
    WizardDriver driver("Adaptation Wizard", {[&](HWND wizard) {
                                                answer = ItemText(wizard, CQxAdaptationWizard::kAnswerId);
                                                ok_enabled = IsWindowEnabled(GetDlgItem(wizard, IDOK));
                                                return true;
                                              },
                                              Press(IDCANCEL)});
    CQxAdaptationWizard wizard(nullptr, c.document, nullptr, "Adaptation Wizard", nullptr);
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    EXPECT_EQ(driver.Done(), 2u);
    EXPECT_EQ(answer, "Nothing was dictated here: there is nothing to adapt to.");
    EXPECT_FALSE(ok_enabled);
  }
}

class AdaptationWizardE2ETest : public QxStoreInstallationTest {
 protected:
  AdaptationWizardE2ETest() : QxStoreInstallationTest("tunewise", {"Mediast.exe", "Auralith.exe"}) {}
  void SetUp() override {
    QxStoreInstallationTest::SetUp();
    ASSERT_TRUE(m_install->RecordServer(kQxAcAdServerName, "Auralith.exe"));
    ASSERT_TRUE(m_install->RecordServer(kQxPersistentDataServerName, "Auralith.exe"));
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), acoustic;
    ASSERT_TRUE(root.OpenSubKey(kQxAcousticAdaptationServerKey, acoustic, 1));
    ASSERT_TRUE(acoustic.SetValue(kQxDataRootValue, m_folder + CQxString("acoustic")));
    {
      const CQxFileName data(DataFolder());
      CQxPersistentDataManager store(data, data);
      ASSERT_EQ(store.CreateUser(CQxUser("Anna", 0)), 1u);
    }
    ASSERT_TRUE(StartBroker());
    // Held for the whole test, as the front-end's own is: the broker ends when its last application leaves.
    m_application = std::make_unique<CQxApplication>("TUNEWISETEST", 0, QxReplyClient::kWaitMs);
    ASSERT_TRUE(m_application->RegisterWithBroker());
  }
  void TearDown() override {
    if (m_application) m_application->Unregister();
    m_application.reset();
    QxStoreInstallationTest::TearDown();
  }

  std::unique_ptr<CQxApplication> m_application;
};

TEST_F(AdaptationWizardE2ETest, OkHandsTheRecordingToTheServerAndShowsItsRefusal) {
  CQxDocument document = Dictation("dear sir");
  std::string text, answer;
  WizardDriver driver("Adaptation Wizard",
                      {[&](HWND wizard) {
                         text = ItemText(wizard, CQxAdaptationWizard::kTextId);
                         return true;
                       },
                       Press(IDOK),
                       [&](HWND wizard) {
                         answer = ItemText(wizard, CQxAdaptationWizard::kAnswerId);
                         return !answer.empty();
                       },
                       Press(IDCANCEL)});
  CQxAdaptationWizard wizard(nullptr, &document, nullptr, "Adaptation Wizard", nullptr);
  EXPECT_EQ(wizard.DoModal(), IDOK);
  EXPECT_EQ(driver.Done(), 4u);
  EXPECT_EQ(text, "dear sir");
  EXPECT_EQ(answer, wizard.GetAnswer().str());
  EXPECT_EQ(answer, "The server refused the recording: QXACAD_DATA_NOT_REGISTERED (kQxAcSoundFileMissing)");
}

// Over a scripted "SRV_ACAD" on a broker of this process: every answer the server can give to each step
// ends up in the wizard, a refusal whose body is too short for its code included.
TEST(AdaptationWizardAnswerTest, EachAnswerOfTheServerIsShown) {
  using qx_scripted::Reply;
  const Reply init_ok{QXACAD_INIT_SUCCESSFUL, {}}, registered{QXACAD_DATA_REGISTERED, {}};
  const auto code = [](unsigned long id, unsigned long value) {
    return Reply{id, [value](CQxMessage& m) { m << value; }};
  };
  const struct {
    const char* name;
    qx_scripted::Script script;
    const char* answer;
  } kCases[] = {
      {"user refused", {{QXACAD_INIT, {code(QXACAD_INIT_FAILED, kQxAcInitFailed)}}},
       "The server refused the user: QXACAD_INIT_FAILED (kQxAcInitFailed)"},
      {"refusal without its code", {{QXACAD_INIT, {Reply{QXACAD_INIT_FAILED, {}}}}},
       "The server refused the user: QXACAD_INIT_FAILED (no code)"},
      {"start refused",
       {{QXACAD_INIT, {init_ok}},
        {QXACAD_REGISTER_DATA_WITH_WORDS, {registered}},
        {QXACAD_START_TRAINING, {code(QXACAD_TRAINING_NOT_STARTED, kQxAcTrainingNotStarted)}}},
       "The server refused to adapt: QXACAD_TRAINING_NOT_STARTED (kQxAcTrainingNotStarted)"},
      {"started",
       {{QXACAD_INIT, {init_ok}},
        {QXACAD_REGISTER_DATA_WITH_WORDS, {registered}},
        {QXACAD_START_TRAINING, {Reply{QXACAD_TRAINING_STARTED, {}}}}},
       "The adaptation runs on the server."},
  };
  QxPrivateRegistryRoot root("tunewise");
  SystemBrokerOptions options;
  options.table_semaphore = CQxString(("LumetraBrevoTest.tunewise." + std::to_string(GetCurrentProcessId())).c_str());
  options.stop_semaphore = options.table_semaphore + CQxString(".stop");
  BrokerSystemChannels channels;
  SystemBroker broker(BrokerSettings(), &channels, options);
  // The broker ends when its last application leaves: one stays for the whole test.
  CQxApplication keeper("TUNEWISEKEEPER", 0, QxReplyClient::kWaitMs);
  ASSERT_TRUE(keeper.RegisterWithBroker());
  qx_scripted::ScriptedServer server(kQxAcAdServerName, {});
  ASSERT_TRUE(server.Start());
  CQxDocument document = Dictation("dear sir");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const auto& [id, replies] : c.script) server.Expect(id, replies);
    WizardDriver driver("Adaptation Wizard", {Press(IDOK), Press(IDCANCEL)});
    CQxAdaptationWizard wizard(nullptr, &document, nullptr, "Adaptation Wizard", nullptr);
    EXPECT_EQ(wizard.DoModal(), IDOK);
    EXPECT_EQ(wizard.GetAnswer(), CQxString(c.answer));
  }
  server.Halt();
  keeper.Unregister();
}

}  // namespace
