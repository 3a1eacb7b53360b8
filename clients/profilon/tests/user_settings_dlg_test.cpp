// The user-settings stand-in's new-user page over a running store: a named user is made in the store and
// becomes the current user; a page left with Cancel or an empty name makes nobody; a name the store
// refuses is told to the user with the store's code.
#include "clients/profilon.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/basalk/message_box.h"
#include "clients/clientel.h"
#include "recognition/store/persistent_data_server.h"
#include "recognition/store/store_error.h"
#include "recognition/store/testing/store_installation_fixture.h"

namespace {

// Runs the steps one after another on the modal page of the calling thread with that caption, one per
// tick of a thread timer, while the page's modal loop runs.
class PageDriver {
 public:
  PageDriver(const char* caption, std::vector<std::function<void(HWND)>> steps)
      : m_caption(caption), m_steps(std::move(steps)) {
    Current() = this;
    m_timer = SetTimer(nullptr, 0, 50, &PageDriver::OnTimer);
  }
  ~PageDriver() {
    KillTimer(nullptr, m_timer);
    Current() = nullptr;
  }
  size_t Done() const { return m_done; }

 private:
  static PageDriver*& Current() {
    static PageDriver* current = nullptr;
    return current;
  }
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    PageDriver* self = Current();
    if (self == nullptr || self->m_done == self->m_steps.size()) return;
    HWND page = FindWindowA("#32770", self->m_caption.c_str());
    if (page == nullptr || GetWindowThreadProcessId(page, nullptr) != GetCurrentThreadId()) return;
    self->m_steps[self->m_done++](page);
  }

  std::string m_caption;
  std::vector<std::function<void(HWND)>> m_steps;
  size_t m_done = 0;
  UINT_PTR m_timer = 0;
};

constexpr int kNameEdit = CQxUserSettingsDlg::kNameEdit, kFemaleBox = CQxUserSettingsDlg::kFemaleBox;
// The page starts the store's program on demand, which takes long on a loaded machine.
constexpr unsigned long kStoreWaitMs = QxReplyClient::kWaitMs;

class NewUserPageTest : public QxStoreInstallationTest {
 protected:
  NewUserPageTest() : QxStoreInstallationTest("profilon", {"Mediast.exe", "Auralith.exe"}) {}
  void SetUp() override {
    QxStoreInstallationTest::SetUp();
    ASSERT_TRUE(m_install->RecordServer(kQxPersistentDataServerName, "Auralith.exe"));
    ASSERT_TRUE(StartBroker());
    // Held for the whole test, as the front-end's own is: the broker ends when its last application leaves.
    m_application = std::make_unique<CQxApplication>("PROFILONTEST", 0, QxReplyClient::kWaitMs);
    ASSERT_TRUE(m_application->RegisterWithBroker());
    ASSERT_EQ(CQxSystem().SetCurrentUser(CQxUser("Anna", 1)), 1u);
    QxSetMessageBoxHook([this](const char* text, const char* caption, unsigned int) {
      boxes.push_back(std::string(caption) + ": " + text);
      return IDOK;
    });
  }
  void TearDown() override {
    QxSetMessageBoxHook({});
    if (m_application) m_application->Unregister();
    m_application.reset();
    QxStoreInstallationTest::TearDown();
  }
  // The stored users' names.
  std::vector<std::string> StoredUsers() {
    CQxDataStorage storage("DataStorage", m_application.get());
    CQxUserList users;
    EXPECT_EQ(storage.GetAvailableUsers(&users), 1u) << "error " << storage.GetLastError();
    std::vector<std::string> names;
    for (unsigned long i = 0; i < users.Length(); ++i) names.push_back(users.Get(i).GetName().str());
    return names;
  }

  std::vector<std::string> boxes;
  std::unique_ptr<CQxApplication> m_application;
};

std::function<void(HWND)> Type(const char* name, bool female) {
  return [name, female](HWND page) {
    SetDlgItemTextA(page, kNameEdit, name);
    CheckDlgButton(page, kFemaleBox, female ? BST_CHECKED : BST_UNCHECKED);
  };
}
std::function<void(HWND)> Press(int button) {
  return [button](HWND page) { PostMessageA(page, WM_COMMAND, button, 0); };
}

TEST_F(NewUserPageTest, ANamedUserIsMadeInTheStoreAndBecomesCurrent) {
  CQxUserSettingsDlg dialog(nullptr, {}, kStoreWaitMs);
  // OK on an empty name keeps the page open: the later steps still find it.
  PageDriver driver("Welcome: New User", {Press(IDOK), Type("Gustav", false), Press(IDOK)});
  EXPECT_EQ(dialog.StartNewUserDlg(1), 1);
  EXPECT_EQ(driver.Done(), 3u);
  const CQxUser current = CQxSystem().GetCurrentUser();
  EXPECT_EQ(current.GetName(), CQxString("Gustav"));
  EXPECT_EQ(current.GetSex(), 0u);
  EXPECT_EQ(StoredUsers(), std::vector<std::string>({"Gustav"}));
  EXPECT_EQ(boxes, std::vector<std::string>());
}

// The current user dictates with his own copy of a context's lexicon and model and has a second
// selection: the new user gets the context's own lexicon and model alone, so that his dictation adapts
// nobody else's copies.
TEST_F(NewUserPageTest, ANewUserStartsFromTheDefaultSelectionOfTheCurrentUsersContext) {
  CQxUser anna("Anna", 1);
  const CQxContextSelection own("Anna's Letters", "AnnaLex", "AnnaLm", "Letters", "US English", "Office");
  anna.SetDefaultContextSelection(own);
  anna.GetContextSelectionList().Insert(own);
  anna.GetContextSelectionList().Insert(
      CQxContextSelection("Anna's Notes", "Notes", "AnnaNotesLm", "Notes", "US English", "Office"));
  ASSERT_EQ(CQxSystem().SetCurrentUser(anna), 1u);
  CQxUserSettingsDlg dialog(nullptr, {}, kStoreWaitMs);
  PageDriver driver("New User", {Type("Gustav", false), Press(IDOK)});
  ASSERT_EQ(dialog.StartNewUserDlg(0), 1);

  CQxDataStorage storage("DataStorage", m_application.get());
  CQxUser stored;
  ASSERT_EQ(storage.LoadUser("Gustav", &stored), 1u) << "error " << storage.GetLastError();
  const CQxContextSelection letters("Letters", "Letters", "Letters", "Letters", "US English", "Office");
  EXPECT_EQ(stored.GetDefaultContextSelection(), letters) << stored.GetDefaultContextSelection().GetLexiconName();
  ASSERT_EQ(stored.GetContextSelectionList().Length(), 1u);
  EXPECT_EQ(stored.GetContextSelectionList().Get(0), letters);
  EXPECT_EQ(CQxSystem().GetCurrentUser(), stored);
}

// A person's first start: no current user yet. The new user starts in the context of the user the
// store holds (its installation's), with that context's own lexicon and model.
TEST_F(NewUserPageTest, WithoutACurrentUserANewUserStartsInAStoredUsersContext) {
  CQxUser speaker("Speaker", 0);
  const CQxContextSelection own("Speaker's Letters", "SpeakerLex", "SpeakerLm", "Letters", "US English", "Office");
  speaker.SetDefaultContextSelection(own);
  speaker.GetContextSelectionList().Insert(own);
  CQxDataStorage storage("DataStorage", m_application.get());
  ASSERT_EQ(storage.SaveUser(speaker), 1u) << "error " << storage.GetLastError();
  ASSERT_EQ(CQxSystem().SetCurrentUser(CQxUser()), 1u);
  CQxUserSettingsDlg dialog(nullptr, {}, kStoreWaitMs);
  PageDriver driver("Welcome: New User", {Type("Gustav", false), Press(IDOK)});
  ASSERT_EQ(dialog.StartNewUserDlg(1), 1);

  CQxUser stored;
  ASSERT_EQ(storage.LoadUser("Gustav", &stored), 1u) << "error " << storage.GetLastError();
  const CQxContextSelection letters("Letters", "Letters", "Letters", "Letters", "US English", "Office");
  EXPECT_EQ(stored.GetDefaultContextSelection(), letters) << stored.GetDefaultContextSelection().GetLexiconName();
  EXPECT_EQ(CQxSystem().GetCurrentUser(), stored);
}

TEST_F(NewUserPageTest, CancelAndARefusedNameMakeNobody) {
  const struct {
    const char* name;
    std::vector<std::function<void(HWND)>> steps;
    std::vector<std::string> boxes;
  } kCases[] = {
      {"cancel", {Type("Hilde", true), Press(IDCANCEL)}, {}},
      {"a name that cannot name a file",
       {Type("a\\b", true), Press(IDOK)},
       {"New User: The user \"a\\b\" could not be created (store error " + std::to_string(QXSC_NAME_REFUSED) + ")."}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    CQxUserSettingsDlg dialog(nullptr, {}, kStoreWaitMs);
    PageDriver driver("New User", c.steps);
    EXPECT_EQ(dialog.StartNewUserDlg(0), 0);
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(CQxSystem().GetCurrentUser().GetName(), CQxString("Anna"));
  }
  EXPECT_EQ(StoredUsers(), std::vector<std::string>());
}

}  // namespace
