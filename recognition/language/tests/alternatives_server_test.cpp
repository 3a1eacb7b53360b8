// The alternatives manager over the real store and the request/reply table of "ALTERNATIVESSERVER":
// open, alternatives, close, handles bound to the client that opened them, and failed opens that
// leave nothing loaded.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/basalk/testing/kernel_fixture.h"
#include "platform/telvanport/raw_values.h"
#include "recognition/language/alternatives_errors.h"
#include "recognition/language/alternatives_requests.h"
#include "recognition/language/alternatives_server.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"
#include "testing/bad_bodies.h"

namespace {

// The tests send requests through the request layer, or call the manager directly, over a store
// filled with one small context, and check the reply, the manager's state and what the store then
// allows. A request is built as a message and handed over under a client name; its answer lands in
// a vector through a callback, so a test can read it as soon as the call returns. A handle works
// only together with the name that opened it. Several tests end by deleting the user lexicon,
// which shows that no handle still holds it.
const CQxContextSelection kSelection("Default", "Lexicon", "Model", "Office", "English", "Letters");

// The fixture gives its three words the same single phoneme, so they differ only in spelling and
// id.
CQxPhonemeSequenceList OnePhoneme(signed char code) {
  CQxPhonemeSequenceList variants;
  variants.AppendCopy(CQxPhonemeSequence(&code, 1));
  return variants;
}

// Only the application ID is set, and that alone is what makes "Editor" and "Intruder" two
// different clients for the handle checks.
CQxTelvanAddress Client(const char* application) {
  CQxTelvanAddress address;
  address.SetApplicationID(application);
  return address;
}

class AlternativesServerTest : public KernelTest {
 protected:
  // Builds from the bottom up: the store and its contents, then the manager on the store, then the
  // request layer on the manager. Each layer gets a raw pointer to the one below, so that one has
  // to exist first and live longer.
  void SetUp() override {
    KernelTest::SetUp();
    store = std::make_unique<CQxPersistentDataManager>(CQxFileName(m_folder), CQxFileName(m_folder));
    CQxUserLexicon lexicon;
    // The ids are kept in the order of the words, so ids[0] is "the", ids[1] "house" and ids[2]
    // "mouse"; Result() relies on that order.
    for (const char* w : {"the", "house", "mouse"}) {
      uint16_t id = 0;
      ASSERT_EQ(lexicon.AddEntry(id, w, OnePhoneme(2), 0), 0);
      ids.push_back(id);
    }
    // An open needs these parts under the same names it asks for: the acoustic references by user
    // and language, the text-format data by "Office", the rest by kSelection.
    // FailedOpensLoadNothing takes them away again one at a time.
    ASSERT_EQ(store->Acoustics().CreateAcousticalReferences(CQxAcousticalReferences(), "Anna", "English"), 1u);
    ASSERT_EQ(store->LanguageData().CreateTextFormatData(CQxTextFormatData(), "Office"), 1u);
    ASSERT_EQ(store->Lexica().CreateUserLexicon(lexicon, kSelection), 1u);
    ASSERT_EQ(store->LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), kSelection), 1u);
    ASSERT_EQ(store->LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), kSelection), 1u);
    manager = std::make_unique<CQxAlternativesServerManager>(store.get());
    requests = std::make_unique<CQxAlternativesRequests>(manager.get(), [this](const CQxMessage& m) {
      replies.push_back(m);
    });
  }
  // Goes in the reverse order of SetUp, because the request layer points to the manager and the
  // manager to the store.
  void TearDown() override {
    requests.reset();
    manager.reset();
    store.reset();
    KernelTest::TearDown();
  }

  // "the house the mouse", 200 ms a word.
  CQxRecognitionResult Result() const {
    CQxResultWordPath path;
    const uint16_t words[] = {ids[0], ids[1], ids[0], ids[2]};
    for (int k = 0; k < 4; ++k) {
      CQxResultWord w(words[k]);
      w.SetTimes(k * 200, k * 200 + 200);
      path.Append(w);
    }
    CQxRecognitionResult result;
    result.AppendPart(path);
    return result;
  }
  CQxMessage Request(unsigned long id) {
    CQxMessage m;
    m.SetFunctionID(id);
    return m;
  }
  // Sends and returns the one reply it must get.
  CQxMessage Send(CQxMessage request, const char* client = "Editor") {
    // Clearing first means the count below covers this request alone, whatever earlier calls left
    // behind.
    replies.clear();
    // The body has been written by now, so the message is reset before the receiver reads it; the
    // reply gets the same treatment before the caller reads it.
    request.Reset();
    requests->OnReceived(Client(client), request);
    EXPECT_EQ(replies.size(), 1u);
    // EXPECT_EQ doesn't stop the function, so with no reply an empty message is returned instead
    // of calling back() on an empty vector.
    CQxMessage reply = replies.empty() ? CQxMessage() : replies.back();
    reply.Reset();
    return reply;
  }
  // Returns the handle, which is the body of the opened reply. Handles travel through QxReadRaw
  // and QxWriteRaw, while the other fields use the stream operators, and tests that build requests
  // by hand have to keep to that.
  uint32_t Open(const char* client = "Editor") {
    CQxMessage m = Request(QXALTS_OPEN);
    m << CQxRecognitionDictation("Letter", CQxUser("Anna", 1), kSelection);
    CQxMessage reply = Send(m, client);
    EXPECT_EQ(reply.GetFunctionID(), static_cast<unsigned long>(QXALTR_OPENED));
    return QxReadRaw<uint32_t>(reply);
  }
  CQxMessage Close(uint32_t handle, const char* client = "Editor") {
    CQxMessage m = Request(QXALTS_CLOSE);
    QxWriteRaw(m, handle);
    return Send(m, client);
  }
  // Reads the first number of a reply and so moves its read position. In a failure reply that
  // number is the error code, in an alternatives reply the count of alternatives, with the word
  // lists after it.
  static unsigned long Code(CQxMessage& reply) {
    unsigned long code = 0;
    reply >> code;
    return code;
  }

  std::unique_ptr<CQxPersistentDataManager> store;
  std::unique_ptr<CQxAlternativesServerManager> manager;
  std::unique_ptr<CQxAlternativesRequests> requests;
  std::vector<CQxMessage> replies;
  std::vector<uint16_t> ids;
};

}  // namespace

TEST_F(AlternativesServerTest, RequestReplyTable) {
  const uint32_t handle = Open();
  EXPECT_NE(handle, 0u);

  // The end of a span is exclusive: 1 to 3 covers words 1 and 2 of "the house the mouse", so
  // "house the", while 3 to 3 covers nothing and is refused. A handle used by the wrong client
  // gets the same code as one that isn't open.
  const struct {
    const char* name;
    unsigned long start, end;
    const char* client;
    unsigned long reply;
    unsigned long code_or_count;
  } kCases[] = {
      {"alternatives of words 1-2", 1, 3, "Editor", QXALTR_ALTERNATIVES, 1},
      {"start not below end", 3, 3, "Editor", QXALTR_ALTERNATIVES_FAILED, QXALT_BAD_SPAN},
      {"another client's handle", 1, 3, "Intruder", QXALTR_ALTERNATIVES_FAILED, QXALT_HANDLE_NOT_OPEN},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxMessage m = Request(QXALTS_GET_ALTERNATIVES);
    QxWriteRaw(m, handle);
    m << Result() << c.start << c.end << 25ul;
    CQxMessage reply = Send(m, c.client);
    EXPECT_EQ(reply.GetFunctionID(), c.reply);
    EXPECT_EQ(Code(reply), c.code_or_count);
    // Code() has already consumed the count of 1, so exactly one word list must follow. Nothing
    // remaining after it proves that the count and the lists agree.
    if (c.reply == QXALTR_ALTERNATIVES) {
      CQxWordList words;
      reply >> words;
      ASSERT_EQ(words.Length(), 2u);
      EXPECT_EQ(CQxString(words[0].GetSpelling()).toLower(), "house");
      EXPECT_EQ(words[1].GetSpelling(), "the");
      EXPECT_EQ(reply.Remaining(), 0u);
    }
  }

  // The refused close must leave the handle open, since its owner closes it successfully right
  // afterwards. A second close by the owner and a close of a number never handed out then fail
  // with the same code.
  CQxMessage refused = Close(handle, "Intruder");
  EXPECT_EQ(refused.GetFunctionID(), static_cast<unsigned long>(QXALTR_CLOSE_FAILED));
  EXPECT_EQ(Code(refused), static_cast<unsigned long>(QXALT_HANDLE_NOT_OPEN)) << "handles belong to their opener";
  EXPECT_EQ(Close(handle).GetFunctionID(), static_cast<unsigned long>(QXALTR_CLOSED));
  CQxMessage again = Close(handle);
  EXPECT_EQ(again.GetFunctionID(), static_cast<unsigned long>(QXALTR_CLOSE_FAILED));
  EXPECT_EQ(Code(again), static_cast<unsigned long>(QXALT_HANDLE_NOT_OPEN));
  CQxMessage never = Close(12345);
  EXPECT_EQ(Code(never), static_cast<unsigned long>(QXALT_HANDLE_NOT_OPEN));
  EXPECT_EQ(store->Lexica().DeleteUserLexicon(kSelection), 1u) << "closing gave everything back; store error " << store->GetErrorRecord().GetErrorID();
}

// Records the count the protocol passes on.
class CountingManager : public CQxAlternativesServerManager {
 public:
  using CQxAlternativesServerManager::CQxAlternativesServerManager;
  // The request layer calls this through its pointer to the base class. The count is noted before
  // the real work, so a call is recorded even if it fails.
  unsigned long GetAlternatives(CQxWordListList& out, uint32_t handle, CQxRecognitionResult& result,
                                unsigned long start, unsigned long end, unsigned long count,
                                const CQxString& owner) override {
    counts.push_back(count);
    return CQxAlternativesServerManager::GetAlternatives(out, handle, result, start, end, count, owner);
  }
  std::vector<unsigned long> counts;
};

TEST_F(AlternativesServerTest, CountsAreLimitedToTen) {
  CountingManager counting(store.get());
  // Replaces the fixture's request layer with one on the local manager; the fixture's own manager
  // stays alive but gets no requests here.
  requests = std::make_unique<CQxAlternativesRequests>(&counting, [this](const CQxMessage& m) { replies.push_back(m); });
  const uint32_t handle = Open();
  // 25 is cut to 10 before it reaches the manager, while 10, 9 and 0 pass unchanged. A count of 0
  // is no error: the reply is still an alternatives reply, with 0 lists.
  for (unsigned long count : {25ul, 10ul, 9ul, 0ul}) {
    CQxMessage m = Request(QXALTS_GET_ALTERNATIVES);
    QxWriteRaw(m, handle);
    m << Result() << 1ul << 3ul << count;
    CQxMessage reply = Send(m);
    EXPECT_EQ(reply.GetFunctionID(), static_cast<unsigned long>(QXALTR_ALTERNATIVES));
    EXPECT_EQ(Code(reply), count == 0 ? 0u : 1u) << "alternatives for count " << count;
  }
  EXPECT_EQ(counting.counts, (std::vector<unsigned long>{10, 10, 9, 0}));
  EXPECT_EQ(Close(handle).GetFunctionID(), static_cast<unsigned long>(QXALTR_CLOSED));
  // The request layer points to the local manager, so it has to go before that manager leaves
  // scope; TearDown would be too late.
  requests.reset();
}

TEST_F(AlternativesServerTest, MalformedAndUnknownRequests) {
  // An open needs a whole dictation; with a single string in the body the reading runs off the
  // end, and that read error becomes the code of the failure reply.
  CQxMessage truncated = Request(QXALTS_OPEN);
  truncated << CQxString("Letter");
  CQxMessage reply = Send(truncated);
  EXPECT_EQ(reply.GetFunctionID(), static_cast<unsigned long>(QXALTR_OPEN_FAILED));
  EXPECT_EQ(Code(reply), kQxMessageReadPastEnd);
  CQxMessage short_close = Request(QXALTS_CLOSE);
  EXPECT_EQ(Send(short_close).GetFunctionID(), static_cast<unsigned long>(QXALTR_CLOSE_FAILED));
  // An unknown id gets no reply at all, so this bypasses Send(), which expects exactly one. The
  // reply of the close above has to be cleared first.
  replies.clear();
  CQxMessage unknown = Request(QXALTS_GET_ALTERNATIVES + 5);  // no such request
  requests->OnReceived(Client("Editor"), unknown);
  EXPECT_TRUE(replies.empty());
}

// Every request with a body that is not what it needs gets its failure reply, once.
TEST_F(AlternativesServerTest, EveryRequestWithABadBodyGetsItsFailureReply) {
  const struct {
    unsigned long request, failure;
  } kRequests[] = {{QXALTS_OPEN, QXALTR_OPEN_FAILED},
                   {QXALTS_CLOSE, QXALTR_CLOSE_FAILED},
                   {QXALTS_GET_ALTERNATIVES, QXALTR_ALTERNATIVES_FAILED}};
  for (const QxBadBody& body : QxBadBodies()) {
    for (const auto& row : kRequests) {
      SCOPED_TRACE(std::string(body.name) + ", " + QxAlternativesRequestName(row.request));
      CQxMessage request = Request(row.request);
      // A bad body may come without a fill function; the request then goes out empty.
      if (body.fill) body.fill(request);
      EXPECT_EQ(Send(request).GetFunctionID(), row.failure) << QxAlternativesReplyName(row.failure);
    }
  }
}

TEST_F(AlternativesServerTest, FailedOpensLoadNothing) {
  // The deletions add up, so by the third case the text-format data and both language models are
  // missing, yet the code names the initial model. An open therefore reports the first part it
  // misses in its loading order, and reordering the rows would break the expected codes.
  const struct {
    const char* name;
    std::function<void()> damage;
    unsigned long code;
  } kCases[] = {  // each removes one more part, from the last one loaded back
      {"no text-format data", [&] { store->LanguageData().DeleteTextFormatData("Office"); }, QXALT_NO_TEXT_FORMAT_DATA},
      {"no user language model", [&] { store->LanguageModels().DeleteUserLanguageModel(kSelection); }, QXALT_NO_USER_MODEL},
      {"no initial language model", [&] { store->LanguageModels().DeleteInitialLanguageModel(kSelection); }, QXALT_NO_INITIAL_MODEL},
      {"no acoustic references", [&] { store->Acoustics().DeleteAcousticalReferences("Anna", "English"); },
       QXALT_NO_ACOUSTIC_REFERENCES},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    c.damage();
    CQxMessage m = Request(QXALTS_OPEN);
    m << CQxRecognitionDictation("Letter", CQxUser("Anna", 1), kSelection);
    CQxMessage reply = Send(m);
    EXPECT_EQ(reply.GetFunctionID(), static_cast<unsigned long>(QXALTR_OPEN_FAILED));
    EXPECT_EQ(Code(reply), c.code);
    EXPECT_EQ(manager->GetOpenCount(), 0u);
    EXPECT_EQ(manager->GetLastError(), 0u) << "the reply took the last error";
  }
  EXPECT_EQ(store->Lexica().DeleteUserLexicon(kSelection), 1u) << "every failed open gave the user lexicon back";
}

TEST_F(AlternativesServerTest, UnregisteringClosesEveryHandle) {
  // Handles opened directly at the manager count as well: unregistering closes them whoever their
  // owner is, here two different ones.
  CQxAlternativesServerImpl server(manager.get(), 0);
  uint32_t first = 0, second = 0;
  const CQxRecognitionDictation dictation("Letter", CQxUser("Anna", 1), kSelection);
  ASSERT_EQ(manager->Open(&first, dictation, "Editor"), 1u);
  ASSERT_EQ(manager->Open(&second, dictation, "Adaptation"), 1u);
  EXPECT_NE(first, second);
  server.UnregisterServer();
  EXPECT_EQ(manager->GetOpenCount(), 0u);
  EXPECT_EQ(store->Lexica().DeleteUserLexicon(kSelection), 1u) << "both handles' resources were unloaded";
}

TEST_F(AlternativesServerTest, BestRescoredPathForAnInProcessCaller) {
  uint32_t handle = 0;
  ASSERT_EQ(manager->Open(&handle, CQxRecognitionDictation("Letter", CQxUser("Anna", 1), kSelection), "Adaptation"), 1u);
  CQxRecognitionResult result = Result();
  CQxResultWordPath path;
  ASSERT_EQ(manager->GetBestRescoredPath(path, result, handle, "Adaptation"), 1u);
  EXPECT_EQ(path.Length(), 4u);
  // Only one handle is open, so the next number isn't valid. With no request layer in between, the
  // call returns 0 and the code stays in the manager for GetLastError(). The close below shows
  // that the real handle is unharmed.
  EXPECT_EQ(manager->GetBestRescoredPath(path, result, handle + 1, "Adaptation"), 0u);
  EXPECT_EQ(manager->GetLastError(), static_cast<uint32_t>(QXALT_HANDLE_NOT_OPEN));
  EXPECT_EQ(manager->Close(handle, "Adaptation"), 1u);
}
