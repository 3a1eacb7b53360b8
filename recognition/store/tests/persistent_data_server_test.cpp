// The persistent data server end to end: the broker program starts the recognition server program,
// which hosts it, on demand, and this test, as the client that holds the server's focus, sends
// requests and reads the replies. The installation lives in a folder of its own with its own registry
// root (qxrgroot.ini) and system instance.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/glyphora/text_format_data.h"
#include "platform/tessary.h"
#include "protocols/testing/protocol_printers.h"
#include "recognition/lexica/user_lexicon.h"
#include "recognition/models/log_language_model.h"
#include "recognition/models/user_language_model.h"
#include "recognition/store/persistent_data_requests.h"
#include "recognition/store/persistent_data_root.h"
#include "recognition/store/persistent_data_server.h"
#include "recognition/store/store_error.h"
#include "recognition/store/testing/store_installation_fixture.h"

namespace {

// Plays one client session against the real programs. A context is first written straight into the
// store on disk; then the broker is started, and a reply client registers, connects, and obtains
// the focus before it sends its first request. Each step needs the one before it, so most are
// assertions that end the test. The requests share the one store: the user saved first is the one
// that the list returns, and the clone works on the context written at the start.
constexpr unsigned long kWaitMs = QxReplyClient::kWaitMs;

class PersistentDataServerTest : public QxStoreInstallationTest {
 protected:
  PersistentDataServerTest() : QxStoreInstallationTest("pds", {"Mediast.exe", "Auralith.exe"}) {}
  void SetUp() override {
    QxStoreInstallationTest::SetUp();
    // Tells the installation which program hosts the server, so that the broker can start it when
    // a client asks to connect.
    ASSERT_TRUE(m_install->RecordServer(kQxPersistentDataServerName, "Auralith.exe"));
  }
  // Needs m_client, which the test creates only after the broker has started.
  CQxMessage Ask(unsigned long id, const std::function<void(CQxMessage&)>& fill = {}) {
    return m_client->Ask(kQxPersistentDataServerName, id, fill);
  }
};

TEST_F(PersistentDataServerTest, ClientReachesTheStoreThroughTheBroker) {
  {
    // A context with its own lexicon and models, stored before the server opens the store.
    const CQxFileName data(DataFolder());
    // This manager lives only to the end of the block, so it is gone before the server program
    // opens the same folder.
    CQxPersistentDataManager store(data, data);
    CQxContext context("News", CQxTopic("Topic"), CQxLanguage("English"));
    ASSERT_EQ(store.CreateContext(CQxTextFormatData(), CQxUserLexicon(), CQxLogLanguageModel(), CQxUserLanguageModel(),
                                  CQxFileName(), context, CQxLanguage("English")),
              1u);
  }
  ASSERT_TRUE(StartBroker());
  m_client = std::make_unique<QxReplyClient>("PDSTESTCLIENT", "persistent data server test");
  ASSERT_EQ(m_client->Register(kWaitMs), 1u);
  // Nothing has started the server by hand up to here; connecting is what makes the broker launch
  // it.
  ASSERT_EQ(m_client->ConnectServer(kQxPersistentDataServerName, kWaitMs), kQxServerConnected);
  ASSERT_EQ(m_client->RequestFocus(kQxPersistentDataServerName), 1u);
  // A granted focus request is not yet the focus itself, so the client waits for it to arrive
  // before sending.
  ASSERT_TRUE(m_client->WaitForFocus());

  CQxMessage saved = Ask(QXPDS_SAVE_USER, [](CQxMessage& m) { m << CQxUser("Anna", 1); });
  ASSERT_EQ(QxPersistentDataReply(saved.GetFunctionID()), QXPDR_USER_SAVED);
  CQxString name;
  saved >> name;
  EXPECT_EQ(name, CQxString("Anna"));
  CQxMessage list = Ask(QXPDS_LOAD_USER_NAME_LIST);
  ASSERT_EQ(QxPersistentDataReply(list.GetFunctionID()), QXPDR_USER_NAME_LIST_LOADED);
  CQxUserList users;
  list >> users;
  ASSERT_EQ(users.Length(), 1u);
  EXPECT_EQ(users.Get(0).GetName(), CQxString("Anna"));
  EXPECT_TRUE(CQxFileSystemFile(CQxFileName(DataFolder() + CQxString("pfiles.ini"))).IsOnDisk())
      << "the program opened the store at the configured data root";

  CQxMessage cloned = Ask(QXPDS_CLONE_SELECTION, [](CQxMessage& m) {
    m << CQxString("News") << CQxString("News") << CQxString("News") << CQxString("Anna") << CQxString("Copy") << 1ul
      << CQxString("CopyLm") << 2ul << CQxString("s1");
  });
  ASSERT_EQ(QxPersistentDataReply(cloned.GetFunctionID()), QXPDR_SELECTION_CLONED);
  cloned >> name;
  EXPECT_EQ(name, CQxString("News"));
  CQxMessage contexts_reply = Ask(QXPDS_LOAD_CONTEXT_NAME_LIST);
  ASSERT_EQ(QxPersistentDataReply(contexts_reply.GetFunctionID()), QXPDR_CONTEXT_NAME_LIST_LOADED);
  CQxContextList contexts;
  contexts_reply >> contexts;
  ASSERT_EQ(contexts.Length(), 1u);
  // Find returns a position, so 0 already counts as found.
  EXPECT_GE(contexts.Get(0).GetLexiconDataList().Find("Copy"), 0) << "the context lists the user's copy";

  CQxMessage failed = Ask(QXPDS_DELETE_USER, [](CQxMessage& m) { m << CQxUser("Bob", 0); });
  ASSERT_EQ(QxPersistentDataReply(failed.GetFunctionID()), QXPDR_ERROR);
  unsigned long code = 0;
  failed >> code;
  EXPECT_EQ(code, QXSC_NO_USER);
  // The body is just a string length of 0x7ffffff0, close to 2 GiB, with no characters behind it.
  // The server has to notice the mismatch and answer with an error.
  CQxMessage malformed = Ask(QXPDS_DELETE_CONTEXT, [](CQxMessage& m) { m << 0x7ffffff0ul; });
  ASSERT_EQ(QxPersistentDataReply(malformed.GetFunctionID()), QXPDR_ERROR);
  malformed >> code;
  EXPECT_EQ(code, QXSC_BAD_REQUEST);

  // Undone in the reverse order of the set-up: focus, connection, registration.
  m_client->GiveUpFocus(kQxPersistentDataServerName);
  m_client->DisconnectServer(kQxPersistentDataServerName);
  m_client->Unregister();
}

}  // namespace
