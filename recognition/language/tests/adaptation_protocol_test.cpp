// The shared protocol of the adaptation servers and the short-term server: replies and error replies,
// the busy and no-manager answers, the routes to the context manager, and the word checks.
#include <gtest/gtest.h>
#include <windows.h>


#include "platform/telvanport/raw_values.h"
#include "protocols/testing/protocol_printers.h"
#include "recognition/language/tests/adaptation_fixture.h"
#include "recognition/store/store_error.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"
#include "testing/bad_bodies.h"

namespace {

// QxAdaptationErrorReply is checked as a plain function, with no server or store. Several requests
// share one error reply: the two kinds of transcription, the two ways to start a query, and the
// two class requests. Requests without an error reply of their own fall back to kQxAdDiagGeneral,
// and so does the unknown id in the last row, so a new request id needs a row here to pin its
// mapping.
TEST(AdaptationErrorReplies, EveryRequestIdMapsToItsErrorReply) {
  const struct {
    unsigned long request, reply;
  } kRows[] = {{kQxAdNoRequest, kQxAdDiagNoManager},
               {kQxAdOnCloseAdaptation, kQxAdDiagCloseAdaptation},
               {kQxStOnUseContextManager, kQxAdDiagGeneral},
               {kQxAdOnAddWordToLex, kQxAdDiagAddWordToLex},
               {kQxAdOnAddWordListToLex, kQxAdDiagAddWordListToLex},
               {kQxAdOnAddTextToLex, kQxAdDiagAddWordListToLex},
               {kQxAdOnAddWordToLexTranscriptions, kQxAdDiagAddWordToLexTranscriptions},
               {kQxAdOnAddWordToLexPhonetic, kQxAdDiagAddWordToLexTranscriptions},
               {kQxAdOnAdaptLM, kQxAdDiagAdaptLM},
               {kQxAdOnAdaptLMUnhandled, kQxAdDiagAdaptLM},
               {kQxAdOnIsTextInLex, kQxAdDiagGeneral},
               {kQxLtOnWordInfo, kQxLtDiagWordInfo},
               {kQxLtOnLexEntryInfo, kQxAdDiagGeneral},
               {kQxLtOnTextInfo, kQxLtDiagTextInfo},
               {kQxAdOnCheckWordList, kQxLtDiagCheckWordList},
               {kQxLtOnStartQuery, kQxLtDiagStartQuery},
               {kQxLtOnStartQueryNew, kQxLtDiagStartQuery},
               {kQxLtOnNextWord, kQxLtDiagNextWord},
               {kQxLtOnLexInfo, kQxLtDiagLexInfo},
               {kQxLtOnClassInfo, kQxLtDiagClassInfo},
               {kQxLtOnWordClassInfo, kQxLtDiagClassInfo},
               {kQxLtOnAddLexiconEntry, kQxAdDiagGeneral},
               {kQxLtOnChangeWord, kQxLtDiagChangeWord},
               {kQxLtOnChangeGrapheme, kQxLtDiagChangeGrapheme},
               {kQxLtOnChangePhonetic, kQxLtDiagChangePhonetic},
               {kQxLtOnAddPhonetic, kQxLtDiagAddPhonetic},
               {kQxLtOnDeleteVariant, kQxLtDiagDeleteVariant},
               {kQxLtOnSetGrammarFlag, kQxLtDiagSetGrammarFlag},
               {kQxLtOnGetVariantID, kQxLtDiagGetVariantID},
               {kQxLtOnGetWordFlags, kQxLtDiagGetWordFlags},
               {kQxLtOnSetWordFlags, kQxLtDiagSetWordFlags},
               {kQxAdOnTokenizeText, kQxAdDiagTokenizeText},
               {kQxLtOnSwitchAutomaticSave, kQxAdDiagGeneral},
               {kQxLtOnReorganize, kQxLtDiagReorganizationFailed},
               {kQxLtOnAbortThread, kQxLtDiagAbortThread},
               {kQxLtOnReorganizationProgress, kQxLtDiagReorganizationProgress},
               {kQxLtOnReorganizationUseful, kQxAdDiagGeneral},
               {kQxAdOnAdaptLMLowerCase, kQxAdDiagGeneral},
               {kNoSuchRequest, kQxAdDiagGeneral}};
  for (const auto& row : kRows) {
    // The trace names the request in a failure message; without it the loop would report two bare
    // numbers.
    SCOPED_TRACE(RequestName(row.request));
    EXPECT_EQ(QxAdaptationErrorReply(row.request), row.reply);
  }
}

// The ids cover a close, two word requests, a long-term request and an unknown id. The last one
// shows that the missing manager is reported ahead of the unknown request, which would otherwise
// get the general error reply.
TEST_F(AdaptationTest, WithoutManagerEveryRequestGets45With5002) {
  RecordingServer<CQxLongTermAdaptationImpl> server(0ul, nullptr);
  const unsigned long kIds[] = {kQxAdOnCloseAdaptation, kQxAdOnAddWordToLex, kQxAdOnAddTextToLex,
                                kQxLtOnReorganizationProgress, kNoSuchRequest};
  for (unsigned long id : kIds) {
    SCOPED_TRACE(RequestName(id));
    // The body holds just a dictation, less than the word requests need, so the answer expected
    // here cannot depend on reading the rest of the body.
    Send(server, id, [](CQxMessage& m) { m << Dictation(); });
    // Next waits up to 20 seconds and then returns a message with the id kNoReply, so a lost reply
    // fails the comparison below and does not hang the test.
    CQxMessage reply = Next(server);
    EXPECT_EQ(QxAdaptationReply(reply.GetFunctionID()), kQxAdDiagNoManager);
    EXPECT_EQ(DiagCode(reply), QXAD_NOT_INITIALIZED);
  }
}

// Request 3 of an ordinary client puts the word into the dictation's short-term lexicon only; the
// manager is closed afterwards, so the next request (11) opens it again and sees the word.
TEST_F(AdaptationTest, ShortTermWordsGoToTheDictationOnly) {
  // The request carries the spelling alone, so the server has to find the transcription itself;
  // York is one of the words of the fixture's background lexicon.
  Send(*m_st_server, kQxAdOnAddWordToLex, [](CQxMessage& m) { m << Dictation() << CQxString("York"); });
  EXPECT_EQ(QxAdaptationReply(Next(*m_st_server).GetFunctionID()), kQxAdWordToLexAdded);
  EXPECT_EQ(m_short_term->IsInitialized(), 0u);
  // StoredID gives 0 for a word the lexicon lacks and 0xFFFF when the lexicon cannot be loaded, so
  // a 0 means that the lexicon was loaded and York is absent.
  EXPECT_EQ(StoredID("York"), 0u) << "the user lexicon is untouched";
  // One row for each way the lookup can go: York is found through the short-term lexicon of
  // Letter, cat through the user lexicon, Paris in neither. The last row asks for York from the
  // dictation Memo, which must not see the words of Letter.
  const struct {
    const char* dictation;
    const char* word;
    unsigned long known;
  } kChecks[] = {{"Letter", "York", 1}, {"Letter", "cat", 1}, {"Letter", "Paris", 0}, {"Memo", "York", 0}};
  for (const auto& check : kChecks) {
    SCOPED_TRACE(std::string(check.dictation) + " " + check.word);
    Send(*m_st_server, kQxStOnIsGraphemeInLexOrSTLex,
         [&](CQxMessage& m) { m << Dictation(check.dictation) << CQxString(check.word); });
    CQxMessage reply = Next(*m_st_server);
    ASSERT_EQ(QxShortTermAdaptationReply(reply.GetFunctionID()), kQxStGraphemeInLexOrSTLexChecked);
    // 99 is neither of the two expected answers, so a reply that leaves the variable unset cannot
    // pass for "unknown". The flag comes before the word in the reply and both must be read in
    // that order.
    unsigned long known = 99;
    CQxString word;
    reply >> known >> word;
    EXPECT_EQ(known, check.known);
    EXPECT_EQ(word, check.word);
  }
}

// The lexicon editor is known by the sender of its requests; a dictation that merely names the
// editor as its user is an ordinary dictation.
TEST_F(AdaptationTest, OnlyTheEditorApplicationWritesTheUserLexiconDirectly) {
  // The two rows swap the editor's name between the sender address and the user inside the
  // dictation. Just the row with the editor as sender may change the user lexicon. The words
  // differ, so the result of the first row cannot hide that of the second.
  const struct {
    const char* client;
    const char* user;
    const char* word;
    bool in_user_lexicon;
  } kRows[] = {{"CLIENT", kQxLexiconEditorApplication, "York", false}, {kQxLexiconEditorApplication, "Anna", "New", true}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.client);
    Send(
        *m_st_server, kQxAdOnAddWordToLex,
        [&](CQxMessage& m) { m << Dictation("Letter", row.user) << CQxString(row.word); }, row.client);
    EXPECT_EQ(QxAdaptationReply(Next(*m_st_server).GetFunctionID()), kQxAdWordToLexAdded);
    EXPECT_EQ(StoredID(row.word) != 0, row.in_user_lexicon);
    // Both managers must be closed after each row, whichever of them served the request, so the
    // second row starts from the same state as the first.
    EXPECT_EQ(m_context->IsInitialized(), 0u);
    EXPECT_EQ(m_short_term->IsInitialized(), 0u);
  }
  // Saved when the context manager closed: a second store over the same folder reads it back.
  m_st_server.reset();
  m_context.reset();
  m_short_term.reset();
  m_long_term.reset();
  // The managers reset above were built with a raw pointer to this store, so they go before it.
  // TearDown accepts the early resets: it tests m_long_term before using it, and resetting an
  // empty unique_ptr does nothing.
  m_store.reset();
  // The second store shares no memory with the first, so a word found through it must have come
  // from the file.
  CQxPersistentDataManager reread{CQxFileName(m_folder), CQxFileName(m_folder)};
  const CQxUserLexicon* lexicon = reread.Lexica().LoadUserLexicon(Selection("OfficeLM"));
  ASSERT_NE(lexicon, nullptr);
  EXPECT_NE(lexicon->GetCtxEntryID(CQxGrapheme("New")), 0u);
  reread.Lexica().UnLoadUserLexicon(Selection("OfficeLM"));
}

// The lexicon editor's words reach the user lexicon file before their reply; a save that fails
// answers the request's error reply with the store's code and leaves no trace of the word.
TEST_F(AdaptationTest, TheEditorsWordIsSavedBeforeItsReply) {
  // DiskCheckingServer calls on_disk inside Deliver, before the reply is queued, so the callback
  // must be set before the first request: calling an empty std::function throws. Each request here
  // is sent as the editor and so is served by the context manager, which is why the short-term
  // manager's reply sender is left as it is.
  DiskCheckingServer<CQxShortTermAdaptationImpl> server(0ul, m_short_term.get());
  server.SetCtxAdaptationManager(m_context.get());
  // The transcription travels with the request, so words that the background lexicon and the small
  // models do not know, such as zebra and okapi, can still be added.
  auto add = [&](const char* word) {
    Send(
        server, kQxAdOnAddWordToLexTranscriptions,
        [&](CQxMessage& m) { m << Dictation() << CQxString(word) << OnePhoneme(); }, kQxLexiconEditorApplication);
    return Next(server);
  };
  // OnDisk opens a second store for the lookup, so the answer tells what the file holds at the
  // moment the reply leaves, not what the server's cached copy holds.
  server.on_disk = [&] { return OnDisk("zebra") != 0; };
  EXPECT_EQ(QxAdaptationReply(add("zebra").GetFunctionID()), kQxAdTranscribedWordToLexAdded);
  // The one-element vector checks two things: a single reply was delivered, and the word was
  // already in the file by then.
  EXPECT_EQ(server.seen, std::vector<bool>{true});

  // BlockSaves puts a folder in the place of each temporary output, so saves fail while the stored
  // files themselves stay readable.
  const auto blocks = BlockSaves();
  // The order of save and reply is settled by now, so the callback returns a constant and the file
  // is not read while saves are blocked.
  server.on_disk = [] { return true; };
  CQxMessage refused = add("okapi");
  // The folders are removed before the first ASSERT, since a failing ASSERT leaves the test at
  // once and would leave them in the store's folder.
  UnblockSaves(blocks);
  ASSERT_EQ(refused.GetFunctionID(), QxAdaptationErrorReply(kQxAdOnAddWordToLexTranscriptions));
  EXPECT_EQ(DiagCode(refused), QXSC_LEXICON_NOT_SAVED);
  EXPECT_EQ(server.Waiting(), 0u) << "one answer only";
  // The file is checked here and the server's own copy by the request below. Both are needed,
  // because a failed save could leave the word in memory, from where a later save would write it.
  EXPECT_EQ(OnDisk("okapi"), 0u);
  EXPECT_EQ(m_context->IsInitialized(), 0u);
  Send(
      server, kQxAdOnIsGraphemeInLex, [](CQxMessage& m) { m << Dictation() << CQxString("okapi"); },
      kQxLexiconEditorApplication);
  CQxMessage checked = Next(server);
  ASSERT_EQ(QxAdaptationReply(checked.GetFunctionID()), kQxAdGraphemeInLexChecked);
  EXPECT_EQ(QxReadRaw<uint32_t>(checked), 0u) << "the unsaved word is gone from the server's copy too";
  // The local server ends with this test body, while m_context lives on until TearDown, so its
  // replies are directed back to the fixture's server.
  m_context->SetReplySender(m_st_server->ReplySender());
}

// Without a context manager the editor's requests and the request after 2 get (45, 5002); the
// server goes on serving the short-term requests.
TEST_F(AdaptationTest, RoutesWithoutAContextManagerAnswer45) {
  RecordingServer<CQxShortTermAdaptationImpl> server(0ul, m_short_term.get());
  // The short-term manager sends its replies through one sender. Without this call the lookups
  // below would be answered into the queue of m_st_server and Next(server) would time out. The
  // last line of the test sets the sender back before the local server is destroyed.
  m_short_term->SetReplySender(server.ReplySender());
  // The first row reaches the missing context manager through the sender's name, the second
  // through request 2.
  const struct {
    unsigned long id;
    const char* client;
  } kRows[] = {{kQxAdOnAddWordToLex, kQxLexiconEditorApplication}, {kQxStOnUseContextManager, "CLIENT"}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(RequestName(row.id));
    Send(server, row.id, [](CQxMessage& m) { m << Dictation() << CQxString("York"); }, row.client);
    CQxMessage reply = Next(server);
    EXPECT_EQ(QxAdaptationReply(reply.GetFunctionID()), kQxAdDiagNoManager);
    EXPECT_EQ(DiagCode(reply), QXAD_NOT_INITIALIZED);
    // This lookup comes from the default client "CLIENT", the same one that sent request 2 in the
    // second row. If the refused request had left a route behind, the lookup would be answered
    // with kQxAdDiagNoManager again.
    Send(server, kQxAdOnIsGraphemeInLex, [](CQxMessage& m) { m << Dictation() << CQxString("cat"); });
    EXPECT_EQ(QxAdaptationReply(Next(server).GetFunctionID()), kQxAdGraphemeInLexChecked);
  }
  m_short_term->SetReplySender(m_st_server->ReplySender());
}

// Request 2 sends the next request of the same client to the context manager; another client's
// request is not rerouted.
TEST_F(AdaptationTest, Request2RoutesOnlyItsOwnClientsNextRequest) {
  Send(
      *m_st_server, kQxStOnUseContextManager, [](CQxMessage& m) { m << Dictation(); }, "A");
  EXPECT_EQ(m_st_server->Waiting(), 0u) << "request 2 has no reply";
  EXPECT_EQ(m_short_term->IsInitialized(), 0u) << "the user lexicon is free for the context manager";
  // B sends its word while the route set by A is pending, so a route kept without its client would
  // send this word to the user lexicon.
  Send(
      *m_st_server, kQxAdOnAddWordToLex, [](CQxMessage& m) { m << Dictation() << CQxString("York"); }, "B");
  EXPECT_EQ(QxAdaptationReply(Next(*m_st_server).GetFunctionID()), kQxAdWordToLexAdded);
  EXPECT_EQ(StoredID("York"), 0u) << "B's word went to the short-term lexicon";

  // A sends request 2 again directly before its word, so the test does not depend on whether the
  // first route outlived B's request.
  Send(
      *m_st_server, kQxStOnUseContextManager, [](CQxMessage& m) { m << Dictation(); }, "A");
  Send(
      *m_st_server, kQxAdOnAddWordToLex, [](CQxMessage& m) { m << Dictation() << CQxString("York"); }, "A");
  EXPECT_EQ(QxAdaptationReply(Next(*m_st_server).GetFunctionID()), kQxAdWordToLexAdded);
  EXPECT_NE(StoredID("York"), 0u) << "A's word went to the user lexicon";
  // This is the same request from the same client, now without a request 2 before it, so it must
  // be served by the short-term manager again.
  Send(
      *m_st_server, kQxAdOnAddWordToLex, [](CQxMessage& m) { m << Dictation() << CQxString("New"); }, "A");
  EXPECT_EQ(QxAdaptationReply(Next(*m_st_server).GetFunctionID()), kQxAdWordToLexAdded);
  EXPECT_EQ(StoredID("New"), 0u) << "only the one request after 2 is rerouted";

  // A request 2 that fails to open its manager sets no route.
  ASSERT_NE(m_store->Lexica().LockUserLexicon(Selection("OfficeLM")), nullptr);
  // The test itself holds the lock on the user lexicon here, so the context manager cannot open.
  // Request 2 has no reply when it succeeds, but a failure is answered with the general error.
  Send(
      *m_st_server, kQxStOnUseContextManager, [](CQxMessage& m) { m << Dictation(); }, "A");
  CQxMessage refused = Next(*m_st_server);
  EXPECT_EQ(QxAdaptationReply(refused.GetFunctionID()), kQxAdDiagGeneral);
  EXPECT_EQ(DiagCode(refused), QXAD_USER_LEXICON_LOCK);
  // The lock has to be released before the next request: while it is held, a wrongly rerouted
  // paris could not reach the user lexicon, and the check for a leftover route would prove
  // nothing.
  m_store->Lexica().UnLockUserLexicon(Selection("OfficeLM"));
  Send(
      *m_st_server, kQxAdOnAddWordToLex, [](CQxMessage& m) { m << Dictation() << CQxString("paris"); }, "A");
  EXPECT_EQ(QxAdaptationReply(Next(*m_st_server).GetFunctionID()), kQxAdWordToLexAdded);
  EXPECT_EQ(StoredID("paris"), 0u);
}

TEST_F(AdaptationTest, AddingWordsAndTexts) {
  // 4: known and added words leave the list; xyz has no transcription in the small models.
  Send(*m_st_server, kQxAdOnAddWordListToLex, [](CQxMessage& m) {
    // The three words take the three possible paths: cat is already in the user lexicon, York gets
    // a transcription from the background lexicon, and xyz gets none and is handed back.
    m << Dictation() << Words({"cat", "York", "xyz"});
    QxWriteRaw<uint32_t>(m, 1);
  });
  CQxMessage rest = Next(*m_st_server);
  ASSERT_EQ(QxAdaptationReply(rest.GetFunctionID()), kQxAdWordListToLexAdded);
  CQxWordList words;
  rest >> words;
  ASSERT_EQ(words.Length(), 1u);
  EXPECT_EQ(words[0].GetSpelling(), "xyz");

  // 5: given transcriptions; 6: phonetic strings, converted first.
  Send(*m_st_server, kQxAdOnAddWordToLexTranscriptions,
       [](CQxMessage& m) { m << Dictation() << CQxString("ba") << OnePhoneme(); });
  EXPECT_EQ(QxAdaptationReply(Next(*m_st_server).GetFunctionID()), kQxAdTranscribedWordToLexAdded);
  // A phonetic string is a list of phoneme names separated by spaces. QQ is no name of the
  // inventory, so the second row gets reply 49 with a code; a code of 0 in a row means a success
  // reply, from which no code is read.
  const struct {
    const char* word;
    const char* phonetic;
    unsigned long reply, code;
  } kStrings[] = {{"bab", "B AA B", 4, 0}, {"bob", "B QQ B", 49, QXAD_BAD_PHONETIC_STRING}};
  for (const auto& row : kStrings) {
    SCOPED_TRACE(row.phonetic);
    Send(*m_st_server, kQxAdOnAddWordToLexPhonetic, [&](CQxMessage& m) {
      CQxChunkValueList<CQxString> strings(0, 4);
      strings.Append(row.phonetic);
      m << Dictation() << CQxString(row.word) << strings;
    });
    CQxMessage reply = Next(*m_st_server);
    EXPECT_EQ(reply.GetFunctionID(), row.reply);
    if (row.code) {
      EXPECT_EQ(DiagCode(reply), row.code);
    }
    // A handler that sent its error and then went on to the success reply would leave a second
    // message in the queue.
    EXPECT_EQ(m_st_server->Waiting(), 0u) << "exactly one reply";
  }
  Send(*m_st_server, kQxAdOnIsGraphemeInLex, [](CQxMessage& m) { m << Dictation() << CQxString("bob"); });
  CQxMessage check = Next(*m_st_server);
  ASSERT_EQ(QxAdaptationReply(check.GetFunctionID()), kQxAdGraphemeInLexChecked);
  EXPECT_EQ(QxReadRaw<uint32_t>(check), 0u) << "a refused string adds nothing";

  // 7: the text's unknown words are added; the rest keeps what could not be.
  Send(*m_st_server, kQxAdOnAddTextToLex, [](CQxMessage& m) { m << Dictation() << Words({"the cat New", "xyz"}); });
  // "the cat New" is one entry of the list but three words of text: the and cat are known, New is
  // added from the background lexicon, and so just xyz remains.
  CQxMessage text = Next(*m_st_server);
  ASSERT_EQ(QxAdaptationReply(text.GetFunctionID()), kQxAdTextToLexAdded);
  // The list still holds xyz from the first request, so the length of 1 below also relies on the
  // extraction replacing the old content.
  text >> words;
  ASSERT_EQ(words.Length(), 1u);
  EXPECT_EQ(words[0].GetSpelling(), "xyz");
  // A text that cannot be split fails with its code, not with 0.
  Send(*m_st_server, kQxAdOnAddTextToLex, [](CQxMessage& m) { m << Dictation() << Words({"bad\x01word"}); });
  // The hex escape ends at the w, which is no hex digit, so the text sent is "bad", control
  // character 1 and "word".
  CQxMessage failed = Next(*m_st_server);
  EXPECT_EQ(QxAdaptationReply(failed.GetFunctionID()), kQxAdDiagAddTextToLex);
  EXPECT_EQ(DiagCode(failed), QXAD_TEXT_SPLIT);
}

TEST_F(AdaptationTest, TextChecks) {
  // A text counts as known when it has words and the lexicon holds each of them: "the zebra" fails
  // through zebra alone, and the empty text is answered with 0.
  const struct {
    const char* text;
    uint32_t known;
  } kTexts[] = {{"", 0}, {"the cat", 1}, {"the zebra", 0}, {"cat", 1}};
  for (const auto& row : kTexts) {
    SCOPED_TRACE(row.text);
    Send(*m_st_server, kQxAdOnIsTextInLex, [&](CQxMessage& m) { m << Dictation() << CQxString(row.text); });
    CQxMessage reply = Next(*m_st_server);
    ASSERT_EQ(QxAdaptationReply(reply.GetFunctionID()), kQxAdTextInLexChecked);
    EXPECT_EQ(QxReadRaw<uint32_t>(reply), row.known);
  }
  // 19: unknown words move to the reply in order; flagged words stay unchecked.
  Send(*m_st_server, kQxAdOnCheckWordList, [](CQxMessage& m) {
    // okapi is in no lexicon of this test, so it is the flag that keeps it out of the reply; zebra
    // and gnu, sent with flags 0, are reported.
    CQxWordList words = Words({"zebra", "cat", "gnu"});
    words.Append(CQxWord("okapi", 0, 0, 0x800000));
    m << Dictation() << words;
  });
  CQxMessage unknown = Next(*m_st_server);
  ASSERT_EQ(QxAdaptationReply(unknown.GetFunctionID()), kQxAdWordListChecked);
  CQxWordList words;
  unknown >> words;
  ASSERT_EQ(words.Length(), 2u);
  EXPECT_EQ(words[0].GetSpelling(), "zebra");
  EXPECT_EQ(words[1].GetSpelling(), "gnu");
  // 14 and 48: the check thread answers with each client word that holds an unknown part, once.
  for (unsigned long id : {kQxAdOnIsWholeTextInLex, kQxAdOnIsWholeTextInLexPreAdaptation}) {
    SCOPED_TRACE(id);
    // "the cat" and sat are known. "zebra gnu" has two unknown parts but is listed once, as the
    // client sent it. Cat differs from the lexicon's cat in case: request 14 reports it, giving
    // two words, while 48 accepts it, giving one.
    Send(*m_st_server, id, [](CQxMessage& m) { m << Dictation() << Words({"the cat", "zebra gnu", "Cat", "sat"}); });
    CQxMessage checked = Next(*m_st_server);
    ASSERT_EQ(QxAdaptationReply(checked.GetFunctionID()), kQxAdWholeTextInLexChecked);
    checked >> words;
    ASSERT_EQ(words.Length(), id == kQxAdOnIsWholeTextInLex ? 2u : 1u) << "48 also accepts words known lower-cased";
    EXPECT_EQ(words[0].GetSpelling(), "zebra gnu");
    // The manager is closed between the two requests, so that the second one opens it afresh. The
    // empty braces send a close request without a body.
    Send(*m_st_server, kQxAdOnCloseAdaptation, {});
    EXPECT_EQ(QxAdaptationReply(Next(*m_st_server).GetFunctionID()), kQxAdAdaptationClosed);
  }
}

TEST_F(AdaptationTest, TokenizedTextAndCharacterSets) {
  Send(*m_st_server, kQxAdOnIsWholeTextInLexTokenize, [](CQxMessage& m) {
    m << Dictation() << Words({"the zebra", "cat"});
  });
  CQxMessage reply = Next(*m_st_server);
  ASSERT_EQ(QxAdaptationReply(reply.GetFunctionID()), kQxAdWholeTextInLexCheckedTokenize);
  CQxWordList unknown, words;
  // Two lists follow each other in the reply: the unknown tokens, then all tokens of the text.
  // Here "the zebra" and "cat" give zebra in the first and the, zebra, cat in the second. Unlike
  // request 14, the unknown part is reported alone and not with the client word around it.
  reply >> unknown >> words;
  ASSERT_EQ(unknown.Length(), 1u);
  EXPECT_EQ(unknown[0].GetSpelling(), "zebra");
  ASSERT_EQ(words.Length(), 3u);
  EXPECT_EQ(words[2].GetFlags() & QXTF_LEXICON_WORD, QXTF_LEXICON_WORD);
  Send(*m_st_server, kQxAdOnGetCharacterSets, [](CQxMessage& m) { m << Dictation(); });
  CQxMessage sets = Next(*m_st_server);
  ASSERT_EQ(QxAdaptationReply(sets.GetFunctionID()), kQxAdCharacterSetsProvided);
  CQxString regular, irregular;
  sets >> regular >> irregular;
  // The stored lexicon was made by the same helper, so a fresh one has the character sets the
  // server should report.
  const CQxLexiconParameters parameters = Lexicon().GetLexiconParameters();
  EXPECT_EQ(regular, parameters.GetRegularCharacters());
  EXPECT_EQ(irregular, parameters.GetIrregularCharacters());
}

// Format strings serve the request that carries them: one client's strings change nothing for another.
TEST_F(AdaptationTest, FormatStringsBelongToTheirRequest) {
  // The order of the rows matters: A sends its strings first, so strings kept in the server would
  // split B's text too. With "," and "." the text gives four tokens; without them it stays one.
  const struct {
    const char* client;
    std::initializer_list<const char*> format_strings;
    std::vector<std::string> tokens;
  } kRows[] = {{"A", {",", "."}, {"cat", ",", "dog", "."}}, {"B", {}, {"cat,dog."}}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.client);
    Send(
        *m_st_server, kQxAdOnTokenizeText,
        [&](CQxMessage& m) {
          CQxFormatStrings strings(0, 4);
          for (const char* s : row.format_strings) strings.Append(s);
          m << Dictation() << CQxString("cat,dog.");
          QxWriteRaw<uint32_t>(m, 1);
          m << strings;
        },
        row.client);
    CQxMessage reply = Next(*m_st_server);
    ASSERT_EQ(QxAdaptationReply(reply.GetFunctionID()), kQxAdTokenizedListProvided);
    CQxWordList tokens;
    reply >> tokens;
    // The length is asserted before the loop, because a shorter list would otherwise be indexed
    // past its end.
    ASSERT_EQ(tokens.Length(), row.tokens.size());
    for (size_t i = 0; i < row.tokens.size(); ++i) EXPECT_EQ(tokens[i].GetSpelling().str(), row.tokens[i]);
  }
}

TEST_F(AdaptationTest, FocusChangeClosesAnOpenAdaptationOnly) {
  CQxMessage focus;
  // No adaptation is open yet, so the focus change has nothing to close and must stay silent.
  m_st_server->OnFocusChangeRequired(focus);
  EXPECT_EQ(m_st_server->Waiting(), 0u);
  Send(*m_st_server, kQxAdOnAdaptLM, [](CQxMessage& m) {
    m << Dictation();
    QxWriteRaw<uint32_t>(m, 0);
    m << Words({"the", "cat"});
  });
  EXPECT_EQ(QxAdaptationReply(Next(*m_st_server).GetFunctionID()), kQxAdLMAdapted);
  // Request 8 left the manager open, so this time the focus change closes it and tells the client
  // with an error reply that no request asked for.
  m_st_server->OnFocusChangeRequired(focus);
  CQxMessage reply = Next(*m_st_server);
  EXPECT_EQ(QxAdaptationReply(reply.GetFunctionID()), kQxAdDiagGeneral);
  EXPECT_EQ(DiagCode(reply), QXAD_FOCUS_LOST);
  EXPECT_EQ(m_short_term->IsInitialized(), 0u);
}

// Request 8 leaves the short-term manager open: a second 8 fails to open it (5001) and closes it;
// request 1 answers with the dictation of the last opening.
TEST_F(AdaptationTest, ShortTermRequest8StaysOpenUntilClosed) {
  // A short-term model made elsewhere (as a dictation makes it) has no id range yet.
  ASSERT_EQ(m_store->LanguageModels().SetShortTermLanguageModel(new CQxShortTermLanguageModel, Selection("AnnaLM"), "Letter"), 1u);
  Send(*m_st_server, kQxAdOnAddWordToLex, [](CQxMessage& m) { m << Dictation() << CQxString("York"); });
  ASSERT_EQ(QxAdaptationReply(Next(*m_st_server).GetFunctionID()), kQxAdWordToLexAdded);
  // Each call sends the same three words, so the count of York in the model tells how many of the
  // calls really adapted it.
  auto adapt = [this] {
    Send(*m_st_server, kQxAdOnAdaptLM, [](CQxMessage& m) {
      m << Dictation();
      QxWriteRaw<uint32_t>(m, 0);
      m << Words({"the", "York", "sat"});
    });
    return Next(*m_st_server);
  };
  EXPECT_EQ(QxAdaptationReply(adapt().GetFunctionID()), kQxAdLMAdapted);
  EXPECT_EQ(m_short_term->IsInitialized(), 1u);
  CQxMessage second = adapt();
  EXPECT_EQ(QxAdaptationReply(second.GetFunctionID()), kQxAdDiagAdaptLM);
  EXPECT_EQ(DiagCode(second), QXAD_ALREADY_INITIALIZED);
  EXPECT_EQ(m_short_term->IsInitialized(), 0u);
  EXPECT_EQ(QxAdaptationReply(adapt().GetFunctionID()), kQxAdLMAdapted);
  // The close request carries no dictation, so the one in its reply can come just from what the
  // manager kept of its last opening.
  Send(*m_st_server, kQxAdOnCloseAdaptation, {});
  CQxMessage closed = Next(*m_st_server);
  ASSERT_EQ(QxAdaptationReply(closed.GetFunctionID()), kQxAdAdaptationClosed);
  CQxRecognitionDictation dictation;
  closed >> dictation;
  EXPECT_EQ(dictation, Dictation());
  const CQxShortTermLanguageModel* model = m_store->LanguageModels().LoadShortTermLanguageModel(Selection("AnnaLM"), "Letter");
  const CQxShortTermLexicon* lexicon = m_store->Lexica().LoadShortTermLexicon(Selection("AnnaLM"), "Letter");
  ASSERT_NE(model, nullptr);
  ASSERT_NE(lexicon, nullptr);
  // adapt ran three times, but the second call was refused while the manager was open, so York is
  // counted by the first and the third: 2.
  EXPECT_EQ(model->GetNgram(lexicon->GetCtxEntryID(CQxGrapheme("York"))).Count(), 2u) << "two adaptations counted";
  m_store->LanguageModels().UnLoadShortTermLanguageModel(Selection("AnnaLM"), "Letter");
  m_store->Lexica().UnLoadShortTermLexicon(Selection("AnnaLM"), "Letter");
}

// Every request the servers know, with a body that is not what it needs, is answered: a client can
// tell a bad request from a slow one. (The short-term server's request 2 has no reply of its own.)
TEST_F(AdaptationTest, EveryRequestWithABadBodyIsAnswered) {
  // The lambda below captures this string by reference, so it must live as long as the list of
  // bodies.
  const std::string noise = QxNoiseBytes(64);
  // The added body starts with a valid dictation, so it gets past the first extraction and tests
  // how a handler reads the fields after it.
  std::vector<QxBadBody> bodies = QxBadBodies();
  bodies.push_back({"a dictation, then noise", [&](CQxMessage& m) {
                      m << Dictation();
                      m.write(noise.data(), noise.size());
                    }});
  // These ids go to both servers, those of kLongTerm to the long-term server alone. A new request
  // belongs in one of the lists, or its answer to a bad body goes unchecked.
  const unsigned long kShared[] = {
      kQxAdOnCloseAdaptation, kQxAdOnAddWordToLex, kQxAdOnAddWordListToLex, kQxAdOnAddWordToLexTranscriptions,
      kQxAdOnAddWordToLexPhonetic, kQxAdOnAddTextToLex, kQxAdOnAdaptLM, kQxAdOnIsTextInLex, kQxAdOnIsGraphemeInLex,
      kQxAdOnIsWholeTextInLex, kQxAdOnIsWholeTextInLexTokenize, kQxAdOnCheckWordList, kQxAdOnTokenizeText,
      kQxAdOnGetCharacterSets, kQxAdOnIsWholeTextInLexPreAdaptation, kQxAdOnAdaptLMLowerCase};
  const unsigned long kLongTerm[] = {
      kQxLtOnWordInfo, kQxLtOnLexEntryInfo, kQxLtOnTextInfo, kQxLtOnStartQuery, kQxLtOnStartQueryNew,
      kQxLtOnNextWord, kQxLtOnLexInfo, kQxLtOnClassInfo, kQxLtOnWordClassInfo, kQxLtOnAddLexiconEntry,
      kQxLtOnChangeWord, kQxLtOnChangeGrapheme, kQxLtOnChangePhonetic, kQxLtOnAddPhonetic, kQxLtOnDeleteVariant,
      kQxLtOnSetGrammarFlag, kQxLtOnGetVariantID, kQxLtOnGetWordFlags, kQxLtOnSetWordFlags,
      kQxLtOnSwitchAutomaticSave, kQxLtOnSaveContext, kQxLtOnAddWordClassEntry, kQxLtOnDeleteWordClassEntry,
      kQxLtOnGetWordClassInfo, kQxLtOnDeleteWord, kQxLtOnReorganize, kQxLtOnAbortThread,
      kQxLtOnReorganizationProgress, kQxLtOnReorganizationUseful};
  // One request; true when it was answered. Worker threads a request started end before the next.
  auto answered = [&](auto& server, unsigned long id, const std::function<void(CQxMessage&)>& fill) {
    Send(server, id, fill);
    const bool any = Next(server, 5000).GetFunctionID() != kNoReply;
    // The wait is limited to 2000 rounds of 5 ms, about 10 seconds. A worker still running could
    // deliver its reply during the next request, which would then look answered when it was not.
    for (int i = 0; i < 2000 && (m_long_term->IsThreadRunning() || m_short_term->IsThreadRunning() ||
                                 m_context->IsThreadRunning());
         ++i) {
      Sleep(5);
    }
    CQxMessage rest;
    // A request may be answered more than once, for example by its worker thread, so what is left
    // is taken out with a timeout of 0 before the next request is sent.
    while (server.Next(&rest, 0)) {
    }
    return any;
  };
  for (const QxBadBody& body : bodies) {
    for (unsigned long id : kShared) {
      SCOPED_TRACE(std::string(body.name) + ", short-term " + RequestName(id));
      EXPECT_TRUE(answered(*m_st_server, id, body.fill));
    }
    SCOPED_TRACE(body.name);
    // Request 11 is known to the short-term server alone and so is sent outside the shared list.
    EXPECT_TRUE(answered(*m_st_server, kQxStOnIsGraphemeInLexOrSTLex, body.fill)) << "short-term 11";
    for (unsigned long id : kShared) {
      SCOPED_TRACE(std::string(body.name) + ", long-term " + RequestName(id));
      EXPECT_TRUE(answered(*m_lt_server, id, body.fill));
    }
    for (unsigned long id : kLongTerm) {
      SCOPED_TRACE(std::string(body.name) + ", long-term " + RequestName(id));
      EXPECT_TRUE(answered(*m_lt_server, id, body.fill));
    }
  }
}

}  // namespace
