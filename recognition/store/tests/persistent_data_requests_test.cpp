// The persistent data server's protocol: request -> reply table over a real manager, malformed and
// oversized bodies, the never-built requests, and what leaves nothing held or locked behind.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/telvanport/raw_values.h"
#include "protocols/testing/protocol_printers.h"
#include "recognition/store/persistent_data_requests.h"
#include "recognition/store/store_error.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"
#include "recognition/store/tests/store_operations_fixture.h"

namespace {

// The id of the empty message that stands for no reply: no reply carries it.
constexpr unsigned long kNoReply = 99;

// Feeds hand-built request messages to a CQxPersistentDataRequests that works on the fixture's
// store manager, and judges it by what comes back. A test fills a message through Ask, OnReceived
// handles it, and the callback given at construction copies the reply into m_replies. The tests
// then compare the reply's function id, read its body in the order it was written, or go to the
// manager directly to see what was stored, cached or left locked. Requests within one test share
// one store, so earlier ones shape the results of later ones.
class RequestsTest : public StoreOperationsTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because the request handler is given the raw m_manager
    // pointer on the next line. The fixture keeps ownership of the manager.
    StoreOperationsTest::SetUp();
    m_requests = std::make_unique<CQxPersistentDataRequests>(
        m_manager.get(), [this](const CQxMessage& reply) { m_replies.push_back(reply); });
  }
  // Sends one request and returns its one reply (function id kNoReply when there was none).
  CQxMessage Ask(unsigned long id, const std::function<void(CQxMessage&)>& fill = {}) {
    // The reply is collected while OnReceived runs, so Ask can look at m_replies as soon as the
    // call returns. It does no waiting, and fill may therefore capture the caller's locals by
    // reference.
    CQxMessage request;
    request.SetFunctionID(id);
    // An empty std::function tests false, so a request without a fill goes out with an empty body.
    if (fill) fill(request);
    // Without this, the reply to the previous request would still be at the front and be taken for
    // the answer to this one.
    m_replies.clear();
    m_requests->OnReceived(request);
    EXPECT_LE(m_replies.size(), 1u) << "one reply per request";
    if (m_replies.empty()) {
      // A silent request yields an ordinary message with id 99, so callers can compare function
      // ids without a separate check for silence.
      CQxMessage none;
      none.SetFunctionID(kNoReply);
      return none;
    }
    // The reply is copied out of m_replies, so a test can hold on to it while further calls to Ask
    // clear the vector.
    CQxMessage reply = m_replies.front();
    reply.Reset();
    return reply;
  }
  static unsigned long U32(CQxMessage& reply) {
    // The odd starting value exposes a read that stores nothing: the caller would see 0xdeadbeef
    // and not a believable 0 or 1.
    unsigned long v = 0xdeadbeef;
    reply >> v;
    return v;
  }
  static CQxString Str(CQxMessage& reply) {
    // Starts with text that no test expects, so that a read which leaves s alone is not mistaken
    // for an empty name.
    CQxString s = "<poison>";
    reply >> s;
    return s;
  }

  // Works on the fixture's manager and appends to m_replies through a callback that captures this
  // test object.
  std::unique_ptr<CQxPersistentDataRequests> m_requests;
  // Holds the replies to the latest request only, as it is cleared before each request is sent.
  std::vector<CQxMessage> m_replies;
};

TEST_F(RequestsTest, RequestReplyTable) {
  // Only English gets an inventory. The request for Klingon further down relies on there being
  // none for it.
  ASSERT_EQ(m_manager->LanguageData().CreatePhonemeInventory(CQxPhonemeInventory(), "English"), 1u);
  CQxContextList contexts;
  // "Unstored" is listed, but no model is stored for it.
  contexts.Add(Context("News", {{"News", "DasUser", {{"News", "DasUser"}, {"Unstored", "DasUser"}}}}));
  // The context must be listed and its lexicon and models stored before the share and clone cases
  // run. Because "Unstored" is listed without a stored model, copying it fails with
  // QXSC_USER_MODEL_NOT_LOADED.
  ASSERT_EQ(m_manager->Catalog().CreateContextList(contexts), 1u);
  const CQxContextSelection news = Selection("x", "News", "News", "News");
  ASSERT_EQ(m_manager->Lexica().CreateUserLexicon(CQxUserLexicon(), news), 1u);
  ASSERT_EQ(m_manager->LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), news), 1u);
  ASSERT_EQ(m_manager->LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), news), 1u);
  // The cases run from top to bottom over one store and lean on each other. "clone selection"
  // creates the lexicon "Copy", which is why the next clone to "Copy" ends in QXSC_LEXICON_EXISTS
  // although its model name "Other" is new. The clone after that also names "Copy" but lacks its
  // last number, and gets QXSC_BAD_REQUEST: an incomplete body is reported ahead of the name
  // clash. The action list, mail settings and bitmap are likewise created just before they are
  // loaded. Reordering cases can change their results.
  const struct {
    const char* what;
    unsigned long request;
    // Left empty both for requests that need no arguments, such as salvage, and to provoke an
    // error where a user is required.
    std::function<void(CQxMessage&)> body;
    unsigned long want_reply;
    // Looked at only when want_reply is QXPDR_ERROR. A 0 in such a case, as in "recover references
    // without backup", leaves the exact code open, and only the lower bound is checked.
    unsigned long want_code;  // for the error reply
  } kCases[] = {
      {"user names of an empty store", QXPDS_LOAD_USER_NAME_LIST, {}, QXPDR_USER_NAME_LIST_LOADED, 0},
      {"save user", QXPDS_SAVE_USER, [](CQxMessage& m) { m << CQxUser("Anna", 1); }, QXPDR_USER_SAVED, 0},
      {"save user with a path for a name", QXPDS_SAVE_USER, [](CQxMessage& m) { m << CQxUser("..\\x", 1); },
       QXPDR_ERROR, QXSC_NAME_REFUSED},
      {"delete unknown user", QXPDS_DELETE_USER, [](CQxMessage& m) { m << CQxUser("Bob", 0); }, QXPDR_ERROR,
       QXSC_NO_USER},
      {"context names", QXPDS_LOAD_CONTEXT_NAME_LIST, {}, QXPDR_CONTEXT_NAME_LIST_LOADED, 0},
      {"delete unknown context", QXPDS_DELETE_CONTEXT, [](CQxMessage& m) { m << CQxString("Sports"); }, QXPDR_ERROR,
       QXSC_NO_CONTEXT},
      {"phoneme inventory", QXPDS_LOAD_PHONEME_INVENTORY, [](CQxMessage& m) { m << CQxString("English"); },
       QXPDR_PHONEME_INVENTORY_LOADED, 0},
      {"phoneme inventory of an unknown language", QXPDS_LOAD_PHONEME_INVENTORY,
       [](CQxMessage& m) { m << CQxString("Klingon"); }, QXPDR_ERROR, QXSC_PHONEME_INVENTORY_NOT_LOADED},
      {"share selection", QXPDS_SHARE_SELECTION,
       [](CQxMessage& m) { m << CQxString("News") << CQxString("News") << CQxString("News") << CQxString("Anna")
                             << CQxString("s1"); },
       QXPDR_SELECTION_SHARED, 0},
      {"share selection of no lexicon", QXPDS_SHARE_SELECTION,
       [](CQxMessage& m) { m << CQxString("News") << CQxString("X") << CQxString("News") << CQxString("Anna")
                             << CQxString("s2"); },
       QXPDR_ERROR, QXSC_NO_LEXICON},
      {"share lexicon, copy missing model", QXPDS_SHARE_LEX_COPY_LM,
       [](CQxMessage& m) { m << CQxString("News") << CQxString("News") << CQxString("Unstored") << CQxString("Anna")
                             << CQxString("Mine") << 3ul << CQxString("s3"); },
       QXPDR_ERROR, QXSC_USER_MODEL_NOT_LOADED},
      {"clone selection", QXPDS_CLONE_SELECTION,
       [](CQxMessage& m) { m << CQxString("News") << CQxString("News") << CQxString("News") << CQxString("Anna")
                             << CQxString("Copy") << 1ul << CQxString("CopyLm") << 2ul << CQxString("s4"); },
       QXPDR_SELECTION_CLONED, 0},
      {"clone selection to a lexicon name taken", QXPDS_CLONE_SELECTION,
       [](CQxMessage& m) { m << CQxString("News") << CQxString("News") << CQxString("News") << CQxString("Anna")
                             << CQxString("Copy") << 1ul << CQxString("Other") << 2ul << CQxString("s5"); },
       QXPDR_ERROR, QXSC_LEXICON_EXISTS},
      {"clone selection without its last number", QXPDS_CLONE_SELECTION,
       [](CQxMessage& m) { m << CQxString("News") << CQxString("News") << CQxString("News") << CQxString("Anna")
                             << CQxString("Copy") << 1ul << CQxString("CopyLm"); },
       QXPDR_ERROR, QXSC_BAD_REQUEST},
      {"salvage", QXPDS_SALVAGE_DATA_BASE, {}, QXPDR_DATA_BASE_SALAVAGED, 0},
      {"initial training parameters missing", QXPDS_LOAD_INITIAL_TRAINING_PARAMETERS,
       [](CQxMessage& m) { m << CQxString("English"); }, QXPDR_ERROR, QXSC_INITIAL_TRAINING_NOT_LOADED},
      {"transcription parameters missing", QXPDS_LOAD_PHON_TRANS_PARAMETERS,
       [](CQxMessage& m) { m << CQxString("English"); }, QXPDR_ERROR, QXSC_TRANSCRIPTION_PARAMETERS_NOT_LOADED},
      {"create action list", QXPDS_CREATE_ACTION_LIST,
       [](CQxMessage& m) { CQxActionList a; a.Append("open"); m << a; }, QXPDR_ACTION_LIST_CREATED, 0},
      {"load action list", QXPDS_LOAD_ACTION_LIST, {}, QXPDR_ACTION_LIST_LOADED, 0},
      {"create mail settings", QXPDS_CREATE_MAIL_SETTINGS,
       [](CQxMessage& m) { m << CQxString("Anna") << CQxMailSettings(); }, QXPDR_MAIL_SETTINGS_CREATED, 0},
      {"load mail settings", QXPDS_LOAD_MAIL_SETTINGS, [](CQxMessage& m) { m << CQxString("Anna"); },
       QXPDR_MAIL_SETTINGS_LOADED, 0},
      {"purge", QXPDS_PURGE_CACHES, {}, QXPDR_CACHES_PURGED, 0},
      {"language list missing", QXPDS_LOAD_LANGUAGE_LIST, {}, QXPDR_ERROR, QXSC_LANGUAGES_NOT_LOADED},
      {"create bitmap", QXPDS_CREATE_BITMAP_OBJECT, [](CQxMessage& m) { m << CQxString("News") << CQxBitmap(); },
       QXPDR_BITMAP_OBJECT_CREATED, 0},
      {"load bitmap", QXPDS_LOAD_BITMAP_OBJECT, [](CQxMessage& m) { m << CQxString("News"); },
       QXPDR_BITMAP_OBJECT_LOADED, 0},
      {"background-lexicon info missing", QXPDS_LOAD_BACKGROUND_LEXICON_INFO,
       [](CQxMessage& m) { m << CQxString("English"); }, QXPDR_ERROR, QXSC_BACKGROUND_LEXICON_NOT_LOADED},
      {"initial references missing", QXPDS_SET_INITIAL_ARF,
       [](CQxMessage& m) { m << CQxUser("Anna", 1) << CQxString("English"); }, QXPDR_ERROR, QXSC_REFERENCES_NOT_LOADED},
      {"recover references without backup", QXPDS_RECOVER_ARF,
       [](CQxMessage& m) { m << CQxString("Anna") << CQxString("English"); }, QXPDR_ERROR, 0},
      {"speed of missing references", QXPDS_GET_RECOGNITION_SPEED,
       [](CQxMessage& m) { m << CQxString("Anna") << CQxString("English"); }, QXPDR_ERROR, QXSC_REFERENCES_NOT_LOADED},
      {"id above the last request", QXPDS_GET_RECOGNITION_SPEED + 1, {}, kNoReply, 0},
      // Malformed bodies: an error reply, never a crash or a huge allocation.
      {"empty body where a user belongs", QXPDS_SAVE_USER, {}, QXPDR_ERROR, QXSC_BAD_REQUEST},
      {"string length beyond the body", QXPDS_DELETE_CONTEXT, [](CQxMessage& m) { m << 0xfffffff0ul; }, QXPDR_ERROR,
       QXSC_BAD_REQUEST},
      {"number missing", QXPDS_SHARE_LEX_COPY_LM,
       [](CQxMessage& m) { m << CQxString("News") << CQxString("News") << CQxString("News") << CQxString("Anna")
                             << CQxString("Mine"); },
       QXPDR_ERROR, QXSC_BAD_REQUEST},
      {"double cut short", QXPDS_SET_RECOGNITION_SPEED,
       [](CQxMessage& m) { m << CQxString("Anna") << CQxString("English"); m.write("\x01\x02", 2); }, QXPDR_ERROR,
       QXSC_BAD_REQUEST},
      {"oversized body", QXPDS_LOAD_USER_NAME_LIST,
       [](CQxMessage& m) { m.SetBody(std::string(CQxPersistentDataRequests::kMaxRequestBodyBytes + 1, 'x')); },
       QXPDR_ERROR, QXSC_BAD_REQUEST},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    CQxMessage reply = Ask(c.request, c.body);
    // For the id one past QXPDS_GET_RECOGNITION_SPEED no reply is sent, so Ask returns its empty
    // message, 99 equals 99, and the body is left unread.
    EXPECT_EQ(reply.GetFunctionID(), c.want_reply) << QxPersistentDataReplyName(reply.GetFunctionID()) << ", expected "
                                                   << QxPersistentDataReplyName(c.want_reply);
    // Only an error reply starts with a code. The first value of other replies has another
    // meaning, for instance the user's name after a save.
    if (c.want_reply == QXPDR_ERROR) {
      unsigned long code = U32(reply);
      if (c.want_code != 0) {
        EXPECT_EQ(code, c.want_code);
      }
      EXPECT_GE(code, 7001u) << "a failure is never reported with code 0";
    }
  }
}

// Checks reply bodies, which the table test does not read except for error codes. The save must
// come before the list and the delete, since both depend on Anna being stored.
TEST_F(RequestsTest, RepliesCarryWhatTheRequestNamed) {
  CQxMessage saved = Ask(QXPDS_SAVE_USER, [](CQxMessage& m) { m << CQxUser("Anna", 1); });
  EXPECT_EQ(Str(saved), CQxString("Anna"));
  CQxMessage list = Ask(QXPDS_LOAD_USER_NAME_LIST);
  CQxUserList users;
  list >> users;
  // An assertion that ends the test, because Get(0) on the next line needs an entry to exist.
  ASSERT_EQ(users.Length(), 1u);
  EXPECT_EQ(users.Get(0).GetName(), CQxString("Anna"));
  CQxMessage deleted = Ask(QXPDS_DELETE_USER, [](CQxMessage& m) { m << CQxUser("Anna", 1); });
  EXPECT_EQ(QxPersistentDataReply(deleted.GetFunctionID()), QXPDR_USER_DELETED);
  EXPECT_EQ(Str(deleted), CQxString("Anna"));
  CQxMessage purged = Ask(QXPDS_PURGE_CACHES);
  EXPECT_EQ(U32(purged), 1u) << "every cache emptied";
}

TEST_F(RequestsTest, RecognitionSpeedTravelsAsEightBytes) {
  // Speed is kept with a user's references for a language. Without this record both requests would
  // fail with QXSC_REFERENCES_NOT_LOADED, as the table shows for reading the speed.
  ASSERT_EQ(m_manager->Acoustics().CreateAcousticalReferences(CQxAcousticalReferences(1), "Anna", "English"), 1u);
  CQxMessage set = Ask(QXPDS_SET_RECOGNITION_SPEED, [](CQxMessage& m) {
    m << CQxString("Anna") << CQxString("English");
    // The double goes into the body as its raw bytes after the two strings, with no length or text
    // form. The server has to read it back the same way.
    QxWriteRaw(m, 0.75);
  });
  EXPECT_EQ(QxPersistentDataReply(set.GetFunctionID()), QXPDR_RECOGNITION_SPEED_SET);
  CQxMessage got = Ask(QXPDS_GET_RECOGNITION_SPEED, [](CQxMessage& m) { m << CQxString("Anna") << CQxString("English"); });
  ASSERT_EQ(QxPersistentDataReply(got.GetFunctionID()), QXPDR_RECOGNITION_SPEED_GOT);
  // The reply body is the bare double: 8 bytes and no user or language in front. Checking the
  // length first also keeps the raw read below from running past the body.
  ASSERT_EQ(got.Length(), 8u);
  // Exact comparison works here because 0.75 is 1/2 + 1/4 and so has an exact binary form.
  EXPECT_EQ(QxReadRaw<double>(got), 0.75);
}

TEST_F(RequestsTest, PhonemeInventoryIsNotLeftRegistered) {
  ASSERT_EQ(m_manager->LanguageData().CreatePhonemeInventory(CQxPhonemeInventory(), "English"), 1u);
  // Repeats the load so that a registration kept by any one of the three requests would still be
  // there when the caches are purged.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(QxPersistentDataReply(Ask(QXPDS_LOAD_PHONEME_INVENTORY, [](CQxMessage& m) { m << CQxString("English"); }).GetFunctionID()),
              QXPDR_PHONEME_INVENTORY_LOADED);
  }
  // Starts at 0 so that the 1 expected below must have been set by PurgeCaches. The return value
  // alone does not tell whether entries remained in use.
  unsigned long all_removed = 0;
  EXPECT_EQ(m_manager->PurgeCaches(all_removed), 1u);
  EXPECT_EQ(all_removed, 1u) << "no registration stayed behind";
}

// Two rules are checked together: which lexicon paths a client may store, and that the rest of the
// stored record is not taken from the request.
TEST_F(RequestsTest, SavePhonTransParametersChangesOnlyTheLexiconPaths) {
  auto body = [](const char* language, const CQxString& library, const CQxString& data_path) {
    // Captures by value, since the returned lambda is run inside Ask, after the parameters of this
    // outer lambda are gone.
    return [=](CQxMessage& m) {
      CQxPhoneticTranscriptionData data;
      data.SetLanguageName(language);
      // Deliberately differs from the stored "C:\stt\". If the server copied the whole record from
      // the request, the check of the speech path after each case would find this folder.
      data.SetSttDataPath("C:\\elsewhere\\");
      data.SetLemmoraDataPath(data_path);
      data.SetLemmoraDllFileName(library);
      m << data;
    };
  };
  // Sent before anything is stored for English: saving only updates an existing record and does
  // not create one.
  CQxMessage missing = Ask(QXPDS_SAVE_PHON_TRANS_PARAMETERS, body("English", "Lemmora.dll", "big"));
  EXPECT_EQ(QxPersistentDataReply(missing.GetFunctionID()), QXPDR_ERROR);
  EXPECT_EQ(U32(missing), QXSC_TRANSCRIPTION_PARAMETERS_NOT_LOADED);
  CQxPhoneticTranscriptionData stored;
  stored.SetLanguageName("English");
  stored.SetSttDataPath("C:\\stt\\");
  // Puts the record in place with empty lexicon names and its own speech path. It is the state
  // that refused requests must leave behind.
  ASSERT_EQ(m_manager->LanguageData().CreatePhonTransParameters(stored, "English"), 1u);

  const CQxString programs = QxGetProgramFolder();
  // Where a copying import files the language's lexicon.
  const CQxString imported = Path("Lemmora\\English\\English");
  // Library and data path are judged separately, so one bad path refuses the request even if the
  // other is fine. A bare "big" is stored as the programs' folder plus "big", while an empty name
  // stays empty. The "climbing out" cases begin with a permitted folder and leave it through "..",
  // so comparing the start of the path is not enough. "D:evil.dll" contains no backslash, yet it
  // names a drive and does not count as a bare name.
  const struct {
    const char* what;
    CQxString library, data_path;
    unsigned long want_reply;
    CQxString want_library, want_data_path;
  } kCases[] = {
      {"bare names go to the programs' folder", "Lemmora.dll", "big", QXPDR_PHON_TRANS_PARAMETERS_SAVED,
       programs + CQxString("Lemmora.dll"), programs + CQxString("big")},
      {"programs' folder itself", programs + CQxString("Lemmora.dll"), programs + CQxString("big"),
       QXPDR_PHON_TRANS_PARAMETERS_SAVED, programs + CQxString("Lemmora.dll"), programs + CQxString("big")},
      {"the language's own import folder", imported + CQxString(".DLL"), imported, QXPDR_PHON_TRANS_PARAMETERS_SAVED,
       imported + CQxString(".DLL"), imported},
      {"empty names", "", "", QXPDR_PHON_TRANS_PARAMETERS_SAVED, "", ""},
      {"another folder", "C:\\downloads\\evil.dll", "big", QXPDR_ERROR, "", ""},
      {"data in another folder", "Lemmora.dll", "C:\\lexica\\big", QXPDR_ERROR, "", ""},
      {"another language's import folder", Path("Lemmora\\German\\German.DLL"), imported, QXPDR_ERROR, "", ""},
      {"climbing out", programs + CQxString("..\\evil.dll"), "big", QXPDR_ERROR, "", ""},
      {"climbing out of the import folder", imported + CQxString("\\..\\..\\evil.dll"), imported, QXPDR_ERROR,
       "", ""},
      {"drive-relative", "D:evil.dll", "big", QXPDR_ERROR, "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Puts the baseline back before each case. Otherwise paths accepted in one case would still be
    // stored in the next, and the comparison with stored after a refusal would fail.
    ASSERT_EQ(m_manager->LanguageData().CreatePhonTransParameters(stored, "English"), 1u);
    CQxMessage reply = Ask(QXPDS_SAVE_PHON_TRANS_PARAMETERS, body("English", c.library, c.data_path));
    EXPECT_EQ(reply.GetFunctionID(), c.want_reply) << QxPersistentDataReplyName(reply.GetFunctionID()) << ", expected "
                                                   << QxPersistentDataReplyName(c.want_reply);
    CQxPhoneticTranscriptionData after;
    // Reads the record through the manager and not through a reply, so the checks see what is
    // really stored.
    ASSERT_EQ(m_manager->LanguageData().LoadPhonTransParameters(after, "English"), 1u);
    // Holds for accepted and refused requests alike, as the path sent in the request is never
    // taken over.
    EXPECT_EQ(after.GetSttDataPath(), CQxString("C:\\stt\\"));
    if (c.want_reply == QXPDR_ERROR) {
      EXPECT_EQ(U32(reply), QXSC_NAME_REFUSED);
      EXPECT_TRUE(after == stored) << "a refused request changes nothing";
    } else {
      EXPECT_EQ(after.GetLemmoraDataPath(), c.want_data_path);
      EXPECT_EQ(after.GetLemmoraDllFileName(), c.want_library);
    }
    CQxPhoneticTranscriptionData probe;
    // Loading with a lock succeeds only if the request gave up its own lock, on the error path as
    // well as after a save.
    EXPECT_EQ(m_manager->LanguageData().LoadLockPhonTransParameters(probe, "English"), 1u) << "nothing stays locked";
    // Releases the probe's lock, so that the next case does not find the record locked by the test
    // itself.
    m_manager->LanguageData().UnLockPhonTransParameters("English");
  }
}

// A client that loads a record and sends it back untouched must not be refused. The paths of an
// import lie under the store and not in the programs' folder, so this covers full paths that come
// from the server's own reply.
TEST_F(RequestsTest, LoadedPhonTransParametersOfAnImportSaveBackUnchanged) {
  CQxPhoneticTranscriptionData stored;
  stored.SetLanguageName("English");
  stored.SetLemmoraDataPath(Path("Lemmora\\English\\English"));
  stored.SetLemmoraDllFileName(Path("Lemmora\\English\\English.DLL"));
  ASSERT_EQ(m_manager->LanguageData().CreatePhonTransParameters(stored, "English"), 1u);
  CQxMessage loaded = Ask(QXPDS_LOAD_PHON_TRANS_PARAMETERS, [](CQxMessage& m) { m << CQxString("English"); });
  ASSERT_EQ(QxPersistentDataReply(loaded.GetFunctionID()), QXPDR_PHON_TRANS_PARAMETERS_LOADED);
  CQxPhoneticTranscriptionData record;
  loaded >> record;
  // Capturing record by reference is enough, because Ask runs the fill before it returns.
  CQxMessage saved = Ask(QXPDS_SAVE_PHON_TRANS_PARAMETERS, [&](CQxMessage& m) { m << record; });
  EXPECT_EQ(QxPersistentDataReply(saved.GetFunctionID()), QXPDR_PHON_TRANS_PARAMETERS_SAVED);
  CQxPhoneticTranscriptionData after;
  ASSERT_EQ(m_manager->LanguageData().LoadPhonTransParameters(after, "English"), 1u);
  EXPECT_TRUE(after == stored);
}

TEST_F(RequestsTest, NeverBuiltRequestsWarnAndDoNotAnswer) {
  // Entry i goes with entry i of kBodies. The loop's bound of 3 has to grow with both arrays.
  const unsigned long kIds[] = {QXPDS_CREATE_CONTEXT, QXPDS_IMPORT_ULM, QXPDS_IMPORT_FRM};
  const std::function<void(CQxMessage&)> kBodies[] = {
      [](CQxMessage& m) { m << CQxContext() << CQxFileName() << CQxFileName() << CQxFileName() << CQxFileName(); },
      [](CQxMessage& m) { m << CQxString() << CQxString() << CQxString() << CQxString() << 1ul << CQxFileName(); },
      [](CQxMessage& m) { m << CQxString() << CQxFileName(); },
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kIds[i]);
    CQxMessage request;
    request.SetFunctionID(kIds[i]);
    kBodies[i](request);
    m_replies.clear();
    // OnReceived is called directly because here the exception is the expected result. Malformed
    // bodies differ: they are answered with an error reply and do not throw.
    EXPECT_THROW(m_requests->OnReceived(request), CQxWarningException);
    EXPECT_TRUE(m_replies.empty());
  }
}

TEST_F(RequestsTest, WithoutAManagerNothingIsAnswered) {
  // The handler only borrows the manager, so it can be detached and attached again while the
  // fixture's object lives on. Detached, it stays silent and does not even send an error reply.
  m_requests->SetPerMan(nullptr);
  EXPECT_EQ(Ask(QXPDS_LOAD_USER_NAME_LIST).GetFunctionID(), kNoReply);
  m_requests->SetPerMan(m_manager.get());
  // The same request is answered once the manager is back, which shows that its absence caused the
  // silence.
  EXPECT_EQ(QxPersistentDataReply(Ask(QXPDS_LOAD_USER_NAME_LIST).GetFunctionID()), QXPDR_USER_NAME_LIST_LOADED);
}

}  // namespace
