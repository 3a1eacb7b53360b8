// The long-term server: the language-model adaptation thread (a session that adapts short-term and
// then commits to the long-term model), the busy answers and the abort of a long adaptation, the
// lexicon editing requests, and the reorganisation with its progress.
#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>

#include "platform/telvanport/raw_values.h"
#include "protocols/testing/protocol_printers.h"
#include "recognition/language/tests/adaptation_fixture.h"
#include "recognition/store/store_error.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

namespace {

// Drives the long-term adaptation server with request messages and checks both the replies and
// what is left in the store or on disk. A test packs a request with Send, the server works on the
// one manager m_long_term, and the answers are taken in order with Next, so a reply left unread
// would turn up in a later check. The helpers here build the adaptation requests and read counts
// back. Long jobs run on a thread, which the tests hold with a gate or a holding server to act
// while it is busy. Tests that put in a server of their own hand the manager's replies back to
// m_lt_server before they end.
class LongTermTest : public AdaptationTest {
 protected:
  // The word's unigram count in the stored user model of AnnaLM.
  unsigned long StoredCount(const char* word) {
    // The model counts by word id, so the spelling is first turned into its id through the stored
    // lexicon; StoredID gives 0 for a spelling it does not find.
    const uint16_t id = StoredID(word);
    const CQxUserLanguageModel* model = m_store->LanguageModels().LoadUserLanguageModel(Selection("AnnaLM"));
    // A model that cannot be loaded gives a value no test expects, so it is not mistaken for a
    // count of 0.
    if (!model) return 0xFFFFFFFF;
    // The count is copied out before the unload, because the model is held only between the load
    // and the unload.
    unsigned long count = model->GetNgram(id).Count();
    m_store->LanguageModels().UnLoadUserLanguageModel(Selection("AnnaLM"));
    return count;
  }
  void AdaptLM(CQxShortTermAdaptationImpl& server, const CQxWordList& text, uint32_t prepend = 0) {
    // The fields go out in a fixed order: the dictation, the prepend value as 32 raw bits, then
    // the words. A raw value carries no type, so its width has to match what the server reads.
    Send(server, kQxAdOnAdaptLM, [&](CQxMessage& m) {
      m << Dictation();
      QxWriteRaw<uint32_t>(m, prepend);
      m << text;
    });
  }
  // Same message as for the short-term server; the overload exists because the two servers are
  // different types.
  void AdaptLM(CQxLongTermAdaptationImpl& server, const CQxWordList& text, uint32_t prepend = 0) {
    Send(server, kQxAdOnAdaptLM, [&](CQxMessage& m) {
      m << Dictation();
      QxWriteRaw<uint32_t>(m, prepend);
      m << text;
    });
  }
  // A text of n words from the office lexicon.
  static CQxWordList LongText(unsigned long n) {
    CQxWordList text;
    // The index wraps after eight words. With n = 100 the list runs through the eight words 12
    // times (96) and then takes the first four once more.
    for (unsigned long i = 0; i < n; ++i) text.Append(CQxWord(kOfficeWords[i % 8], 0, 0, 0));
    return text;
  }
  // Works for the short-term and the long-term server alike. The next reply has to be the close's
  // own, so an adaptation reply that was not taken before makes this check fail.
  template <class Server>
  void Close(Server& server) {
    Send(server, kQxAdOnCloseAdaptation, {});
    EXPECT_EQ(QxAdaptationReply(Next(server).GetFunctionID()), kQxAdAdaptationClosed);
  }
};

// The client adapts the dictation's short-term model, closes it, then commits the text to the
// user's long-term model, which the store then holds.
TEST_F(LongTermTest, SessionShortTermThenLongTerm) {
  // One text serves both sessions, so the difference between the counts after the first and after
  // the second comes from the server used, not from the words.
  const CQxWordList text = Words({"the cat sat on a mat"});
  AdaptLM(*m_st_server, text);
  EXPECT_EQ(QxAdaptationReply(Next(*m_st_server).GetFunctionID()), kQxAdLMAdapted);
  Close(*m_st_server);
  // The short-term session has left the stored user model alone. This also fixes the starting
  // value, so the 1 found later must come from the long-term session.
  EXPECT_EQ(StoredCount("cat"), 0u);

  // This call passes 1 for prepend, where the short-term one left it at 0; the pair of the
  // sentence begin and "the" is checked below.
  AdaptLM(*m_lt_server, text, 1);
  EXPECT_EQ(QxAdaptationReply(Next(*m_lt_server).GetFunctionID()), kQxAdLMAdapted);
  // The session is closed before the store is read, so the counts below are those of a finished
  // session.
  Close(*m_lt_server);
  EXPECT_EQ(StoredCount("cat"), 1u);
  EXPECT_EQ(StoredCount("sat"), 1u);
  const CQxUserLanguageModel* model = m_store->LanguageModels().LoadUserLanguageModel(Selection("AnnaLM"));
  // Stops the test here, since the next lines use the pointer.
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetNgram(StoredID("cat"), StoredID("sat")).Count(), 1u);
  EXPECT_EQ(model->GetNgram(ARTIFICIALBEGIN_ID, StoredID("the")).Count(), 1u) << "the text begins a sentence";
  m_store->LanguageModels().UnLoadUserLanguageModel(Selection("AnnaLM"));
  // The models of Anna and Ben use the same word ids, so an id from StoredID can be looked up in
  // either.
  const CQxUserLanguageModel* other = m_store->LanguageModels().LoadUserLanguageModel(Selection("BenLM"));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetNgram(StoredID("cat")).Count(), 0u) << "only the dictation's own model learns";
  m_store->LanguageModels().UnLoadUserLanguageModel(Selection("BenLM"));
}

// While the adaptation thread runs, every request that needs the manager is refused with 5030 in its
// own error reply; abort stops the thread, answers nothing more for the adaptation, closes the
// manager and leaves the stored model as it was.
TEST_F(LongTermTest, AbortDuringALongAdaptation) {
  // The closed gate keeps the job on its thread. It has to be shut before the request goes out, or
  // the adaptation could be over before the busy requests arrive.
  m_long_term->gate_open = false;
  AdaptLM(*m_lt_server, LongText(100));
  ASSERT_EQ(m_long_term->IsThreadRunning(), 1u) << "the adaptation runs on its thread";
  // The two requests that add words are refused with an error reply of their own. The entry query
  // and an id that is no request both get the general one, so a client has to look at the code to
  // see that the server is busy.
  const struct {
    unsigned long id, reply;
  } kBusy[] = {{kQxAdOnAddWordToLex, kQxAdDiagAddWordToLex},
               {kQxAdOnAddTextToLex, kQxAdDiagAddWordListToLex},
               {kQxLtOnLexEntryInfo, kQxAdDiagGeneral},
               {kNoSuchRequest, kQxAdDiagGeneral}};
  for (const auto& row : kBusy) {
    SCOPED_TRACE(row.id);
    // The same body goes with each id, so the id alone decides which reply comes back.
    Send(*m_lt_server, row.id, [](CQxMessage& m) { m << Dictation() << CQxString("cat"); });
    CQxMessage reply = Next(*m_lt_server);
    EXPECT_EQ(reply.GetFunctionID(), row.reply);
    EXPECT_EQ(DiagCode(reply), QXAD_BUSY);
  }
  Send(*m_lt_server, kQxLtOnAbortThread, {});
  EXPECT_EQ(QxLongTermAdaptationReply(Next(*m_lt_server).GetFunctionID()), kQxLtThreadAborted);
  EXPECT_EQ(m_long_term->IsInitialized(), 0u);
  // The abort's answer has just been taken, so a late adaptation reply would still be waiting here
  // and be counted.
  EXPECT_EQ(m_lt_server->Waiting(), 0u) << "a stopped adaptation answers nothing";
  EXPECT_EQ(StoredCount("cat"), 0u);
  // The manager is usable again at once.
  Send(*m_lt_server, kQxLtOnLexInfo, [](CQxMessage& m) { m << Dictation(); });
  EXPECT_EQ(QxLongTermAdaptationReply(Next(*m_lt_server).GetFunctionID()), kQxLtLexInfoProvided);
  // The lexicon info request has not left the manager open. This second abort therefore finds
  // nothing to stop and is refused with its own error reply.
  Send(*m_lt_server, kQxLtOnAbortThread, {});
  CQxMessage again = Next(*m_lt_server);
  EXPECT_EQ(QxLongTermAdaptationReply(again.GetFunctionID()), kQxLtDiagAbortThread);
  EXPECT_EQ(DiagCode(again), QXAD_NOT_INITIALIZED);
}

// A running job belongs to the client that started it: another client can neither close nor abort
// it (the busy answer of the request, the job goes on); the starter's close and abort work as ever.
TEST_F(LongTermTest, OnlyTheStarterClosesOrAbortsARunningJob) {
  // A code of 0 stands for a success reply, which has no diagnostic to read. The field job_goes_on
  // says whether the thread must still run after the request.
  const struct {
    const char* name;
    const char* client;
    unsigned long id, reply, code;
    bool job_goes_on;
  } kRows[] = {
      {"starter closes", "A", kQxAdOnCloseAdaptation, kQxAdAdaptationClosed, 0, false},
      {"other client closes", "B", kQxAdOnCloseAdaptation, kQxAdDiagCloseAdaptation, QXAD_BUSY, true},
      {"other client aborts", "B", kQxLtOnAbortThread, kQxLtDiagAbortThread, QXAD_BUSY, true},
      {"starter aborts", "A", kQxLtOnAbortThread, kQxLtThreadAborted, 0, false},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    // Shut again in each pass, because the row where the starter closes leaves the gate open.
    m_long_term->gate_open = false;
    // Sent directly and not through AdaptLM, because the client's name has to go along as the last
    // argument; it makes "A" the owner of the job.
    Send(
        *m_lt_server, kQxAdOnAdaptLM,
        [](CQxMessage& m) {
          m << Dictation();
          QxWriteRaw<uint32_t>(m, 0);
          m << LongText(100);
        },
        "A");
    ASSERT_EQ(m_long_term->IsThreadRunning(), 1u);
    // A close waits for the job: it is let go so that it ends within the wait.
    if (row.id == kQxAdOnCloseAdaptation && !row.job_goes_on) m_long_term->gate_open = true;
    Send(*m_lt_server, row.id, {}, row.client);
    CQxMessage reply = Next(*m_lt_server);
    // The starter's close brings two replies: first the adaptation's result, as the job ends
    // during the wait, then the close's own. In the other rows the first reply is already the
    // answer to the request.
    if (row.id == kQxAdOnCloseAdaptation && !row.job_goes_on) {
      EXPECT_EQ(QxAdaptationReply(reply.GetFunctionID()), kQxAdLMAdapted) << "the job ended within the close's wait";
      reply = Next(*m_lt_server);
    }
    EXPECT_EQ(reply.GetFunctionID(), row.reply);
    if (row.code != 0) {
      EXPECT_EQ(DiagCode(reply), row.code);
    }
    EXPECT_EQ(m_long_term->IsThreadRunning(), row.job_goes_on ? 1u : 0u);
    // A refused request must leave the manager open as well as the thread running; a close or
    // abort that works ends both.
    EXPECT_EQ(m_long_term->IsInitialized(), row.job_goes_on ? 1u : 0u);
    if (!row.job_goes_on) continue;
    // The refused rows leave the job running, so its owner ends it here. Without this the next
    // pass would meet a busy server.
    Send(*m_lt_server, kQxLtOnAbortThread, {}, "A");
    EXPECT_EQ(QxLongTermAdaptationReply(Next(*m_lt_server).GetFunctionID()), kQxLtThreadAborted);
  }
  EXPECT_EQ(m_lt_server->Waiting(), 0u) << "a stopped job answers nothing";
}

// The rows run in order on one store and build on each other: "cat" becomes "kitten" in the fourth
// row, and the variant rows after it use the new spelling. Moving a row can change the replies of
// the later ones.
TEST_F(LongTermTest, EditingRequests) {
  auto ask = [this](unsigned long id, const std::function<void(CQxMessage&)>& body) {
    Send(*m_lt_server, id, [&](CQxMessage& m) {
      m << Dictation();
      // The body may be an empty function, as in the lexicon info row. Calling an empty
      // std::function throws, hence the test.
      if (body) body(m);
    });
    return Next(*m_lt_server);
  };
  // A phoneme sequence is built from a pointer and a length, so &b with 1 is a sequence of one
  // phoneme. The rows capture b by value and point at their own copy.
  const signed char b = ::Code("B");
  const struct {
    const char* name;
    unsigned long id;
    std::function<void(CQxMessage&)> body;
    unsigned long reply, code;
  } kRows[] = {
      {"info of a known word", kQxLtOnWordInfo, [](CQxMessage& m) { m << CQxString("cat"); }, kQxLtWordInfoProvided, 0},
      {"info of an unknown word", kQxLtOnWordInfo, [](CQxMessage& m) { m << CQxString("zebra"); }, kQxLtDiagWordInfo,
       QXAD_UNKNOWN_WORD},
      {"respell onto a taken spelling", kQxLtOnChangeGrapheme,
       [](CQxMessage& m) { m << CQxString("cat") << CQxString("dog"); }, kQxLtDiagChangeGrapheme, QXAD_SPELLING_EXISTS},
      {"respell", kQxLtOnChangeGrapheme, [](CQxMessage& m) { m << CQxString("cat") << CQxString("kitten"); },
       kQxLtGraphemeChanged, 0},
      {"add a variant", kQxLtOnAddPhonetic,
       [b](CQxMessage& m) {
         CQxPhonemeSequenceList list;
         // The request takes a list of sequences even for a single variant, while the variant id
         // request below takes the bare sequence.
         list.AppendCopy(CQxPhonemeSequence(&b, 1));
         m << CQxString("kitten") << list;
       },
       kQxLtPhoneticAdded, 0},
      {"variant id", kQxLtOnGetVariantID, [b](CQxMessage& m) { m << CQxString("kitten") << CQxPhonemeSequence(&b, 1); },
       kQxLtVariantIDProvided, 0},
      {"delete a variant", kQxLtOnDeleteVariant,
       [](CQxMessage& m) {
         m << CQxString("kitten");
         QxWriteRaw<uint16_t>(m, 0);
       },
       kQxLtVariantDeleted, 0},
      {"grammar flag of an unknown word", kQxLtOnSetGrammarFlag,
       [](CQxMessage& m) {
         m << CQxString("zebra");
         QxWriteRaw<uint32_t>(m, 1);
       },
       kQxLtDiagSetGrammarFlag, QXAD_GRAMMAR_FLAG},
      {"mark for deletion", kQxLtOnDeleteWord, [](CQxMessage& m) { m << CQxString("mat"); }, kQxLtWordDeleted, 0},
      {"class entry", kQxLtOnAddWordClassEntry,
       [](CQxMessage& m) {
         // The class number goes out as 16 bits and the value after the name as 32. The class info
         // row asks for the same number 12, so it has to come after this one.
         QxWriteRaw<uint16_t>(m, 12);
         m << CQxString("Animals");
         QxWriteRaw<uint32_t>(m, 1);
       },
       kQxLtWordClassEntryAdded, 0},
      {"class info", kQxLtOnGetWordClassInfo,
       [](CQxMessage& m) { QxWriteRaw<uint16_t>(m, 12); },
       kQxLtWordClassInfoProvided, 0},
      {"lexicon info", kQxLtOnLexInfo, {}, kQxLtLexInfoProvided, 0},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    CQxMessage reply = ask(row.id, row.body);
    EXPECT_EQ(reply.GetFunctionID(), row.reply);
    if (row.code) {
      EXPECT_EQ(DiagCode(reply), row.code);
    }
  }
  // Every edit was saved as the manager closed.
  EXPECT_EQ(StoredID("cat"), 0u);
  // The respelling has moved the word: the old spelling gives id 0 and the new one a real id.
  EXPECT_NE(StoredID("kitten"), 0u);
  EXPECT_EQ(StoredID("mat"), 0u) << "a marked word is no longer found by spelling";
  CQxMessage info = ask(kQxLtOnLexInfo, {});
  ASSERT_EQ(QxLongTermAdaptationReply(info.GetFunctionID()), kQxLtLexInfoProvided);
  // The reply begins with the number of words. Respelling "cat" does not change it and marking
  // "mat" takes one off, so 7 is one less than at the start.
  EXPECT_EQ(QxReadRaw<uint32_t>(info), 7u) << "words";
}

// The lexicon editor's entry requests: entries carry phonetic strings; a query is kept for 22.
TEST_F(LongTermTest, EntriesAndQueries) {
  auto ask = [this](unsigned long id, const std::function<void(CQxMessage&)>& body) {
    Send(*m_lt_server, id, [&](CQxMessage& m) {
      m << Dictation();
      if (body) body(m);
    });
    return Next(*m_lt_server);
  };
  // Builds an entry with one transcription, written as phoneme names with blanks between them. The
  // flags default to 0, so these entries do not need the context's text-format data.
  auto entry = [](const char* spelling, const char* phonetic, uint32_t flags = 0) {
    CQxLexiconEntry e;
    e.spelling = spelling;
    e.phonetics.Append(phonetic);
    e.format_flags = flags;
    return e;
  };
  // Has to come before a query is started, since the server keeps the query afterwards and this
  // request would then find one.
  CQxMessage none = ask(kQxLtOnNextWord, {});
  EXPECT_EQ(QxLongTermAdaptationReply(none.GetFunctionID()), kQxLtDiagNextWord);
  EXPECT_EQ(DiagCode(none), QXAD_NO_QUERY);

  // Two kinds of refusal are told apart: a transcription with an unknown phoneme, where one is
  // enough ("AA QQ"), and a good transcription for a spelling that is taken. The added "cow" and
  // the change of "sat" to "sits" are used by the checks after the loop.
  const struct {
    const char* name;
    unsigned long id;
    std::function<void(CQxMessage&)> body;
    unsigned long reply, code;
  } kRows[] = {
      {"add an entry", kQxLtOnAddLexiconEntry, [&](CQxMessage& m) { m << entry("cow", "K AW"); }, kQxAdWordToLexAdded,
       0},
      {"add an entry with a bad string", kQxLtOnAddLexiconEntry, [&](CQxMessage& m) { m << entry("ox", "AA QQ"); },
       kQxAdDiagAddWordToLex, QXAD_BAD_PHONETIC_STRING},
      {"add a taken spelling", kQxLtOnAddLexiconEntry, [&](CQxMessage& m) { m << entry("cat", "K AE T"); },
       kQxAdDiagAddWordToLex, QXAD_ENTRY_REFUSED},
      {"change with a bad string", kQxLtOnChangeWord,
       [&](CQxMessage& m) { m << CQxString("dog") << entry("hound", "QQ"); }, kQxLtDiagChangeWord,
       QXAD_BAD_PHONETIC_STRING},
      {"change onto a taken spelling", kQxLtOnChangeWord,
       [&](CQxMessage& m) { m << CQxString("dog") << entry("cat", "D AO G"); }, kQxLtDiagChangeWord,
       QXAD_ENTRY_REFUSED},
      {"change", kQxLtOnChangeWord, [&](CQxMessage& m) { m << CQxString("sat") << entry("sits", "S IH T S"); },
       kQxLtWordChanged, 0},
      {"entry of an unknown word", kQxLtOnLexEntryInfo, [](CQxMessage& m) { m << CQxString("zebra"); },
       kQxLtDiagLexEntryInfo, QXAD_UNKNOWN_WORD},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    CQxMessage reply = ask(row.id, row.body);
    EXPECT_EQ(reply.GetFunctionID(), row.reply);
    if (row.code) {
      EXPECT_EQ(DiagCode(reply), row.code);
    }
  }
  EXPECT_NE(StoredID("dog"), 0u) << "a refused change keeps the old word";
  EXPECT_EQ(StoredID("sat"), 0u);
  CQxMessage info = ask(kQxLtOnLexEntryInfo, [](CQxMessage& m) { m << CQxString("cow"); });
  ASSERT_EQ(QxLongTermAdaptationReply(info.GetFunctionID()), kQxLtLexEntryInfoProvided);
  CQxLexiconEntry cow;
  info >> cow;
  EXPECT_EQ(cow.spelling, "cow");
  ASSERT_EQ(cow.phonetics.Length(), 1u);
  // The transcription comes back as the same text that was sent in with the entry.
  EXPECT_EQ(cow.phonetics[0L], "K AW");

  CQxMessage text = ask(kQxLtOnTextInfo, [](CQxMessage& m) { m << Words({"the cow", "zebra sits"}); });
  ASSERT_EQ(QxLongTermAdaptationReply(text.GetFunctionID()), kQxLtTextInfoProvided);
  std::vector<CQxLexiconEntry> entries;
  text >> entries;
  // Four words go in and three entries come back: "the", "cow" and "sits". "zebra" is not in the
  // lexicon and gets no entry, so "sits" is at index 2.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].spelling, "sits");
  EXPECT_EQ(entries[2].phonetics[0L], "S IH T S");

  // Both ways of starting a query have to find the same words; they differ in the form of the
  // entries they return.
  for (unsigned long id : {20ul, 21ul}) {
    SCOPED_TRACE(id);
    CQxMessage query = ask(id, [](CQxMessage& m) {
      CQxChunkValueList<CQxString> prefixes(0, 4);
      prefixes.Append("c");
      prefixes.Append("s");
      m << prefixes;
    });
    ASSERT_EQ(QxLongTermAdaptationReply(query.GetFunctionID()), kQxLtQueryProvided);
    std::vector<std::string> spellings;
    // The reply's id is the same for both requests, so the reader must know from the request which
    // entry type is in the stream. Reading the wrong type would misread the fields.
    if (id == kQxLtOnStartQuery) {
      std::vector<CQxLexiconEntryOld> old;
      query >> old;
      for (const auto& e : old) spellings.push_back(e.spelling.str());
    } else {
      query >> entries;
      for (const auto& e : entries) spellings.push_back(e.spelling.str());
    }
    // The prefixes "c" and "s" match the old word "cat", the added "cow" and "sits". The former
    // "sat" no longer appears, so the query sees the edits made above.
    EXPECT_EQ(spellings, (std::vector<std::string>{"cat", "cow", "sits"}));
  }
  CQxMessage next = ask(kQxLtOnNextWord, {});
  ASSERT_EQ(QxLongTermAdaptationReply(next.GetFunctionID()), kQxLtNextWordInfoProvided);
  EXPECT_EQ(QxReadRaw<uint32_t>(next), 0u) << "the query stands after its last word";
}

// Format flags of a new entry go through the context's text-format data, which must be lockable;
// an entry without flags leaves it alone.
TEST_F(LongTermTest, EntryFlagsNeedTheTextFormatData) {
  // The test takes the lock itself, so the server cannot get it while the rows run.
  ASSERT_NE(m_store->LanguageData().LockTextFormatData("Office"), nullptr);
  const struct {
    const char* spelling;
    uint32_t flags;
    unsigned long reply;
  } kRows[] = {{"cow", 0, kQxAdWordToLexAdded}, {"ox", 0x40000, kQxAdDiagAddWordToLex}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.spelling);
    Send(*m_lt_server, kQxLtOnAddLexiconEntry, [&](CQxMessage& m) {
      CQxLexiconEntry entry;
      entry.spelling = row.spelling;
      // Both rows use the same valid transcription, so a refusal of "ox" can only come from its
      // spelling or its flags.
      entry.phonetics.Append("AA");
      entry.format_flags = row.flags;
      m << Dictation() << entry;
    });
    EXPECT_EQ(Next(*m_lt_server).GetFunctionID(), row.reply);
  }
  // The flag request below needs the text-format data too, so the lock is given back first.
  m_store->LanguageData().UnLockTextFormatData("Office");
  Send(*m_lt_server, kQxLtOnSetWordFlags, [](CQxMessage& m) {
    m << Dictation() << CQxString("ox");
    QxWriteRaw<uint32_t>(m, 0x40000);
  });
  EXPECT_EQ(QxLongTermAdaptationReply(Next(*m_lt_server).GetFunctionID()), kQxLtWordFlagsSet);
  Send(*m_lt_server, kQxLtOnGetWordFlags, [](CQxMessage& m) { m << Dictation() << CQxString("ox"); });
  CQxMessage flags = Next(*m_lt_server);
  ASSERT_EQ(QxLongTermAdaptationReply(flags.GetFunctionID()), kQxLtWordFlagsProvided);
  // The value is read back through the server and must be the one that was set, bit for bit.
  EXPECT_EQ(QxReadRaw<uint32_t>(flags), 0x40000u);
}

// Needs no store or server: the entries go through a string stream alone. Two are written so that
// the second comes out right only if the first was read exactly to its end.
TEST(LexiconEntryStreams, RoundTripAndRefusedCounts) {
  CQxLexiconEntry entry;
  entry.spelling = "cow";
  entry.phonetics.Append("K AW");
  entry.format_flags = 0x40000;
  entry.date = 20000;
  entry.class_id = 7;
  std::stringstream stream;
  stream << std::vector<CQxLexiconEntry>{entry, entry};
  std::vector<CQxLexiconEntry> read;
  stream >> read;
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].spelling, "cow");
  EXPECT_EQ(read[1].format_flags, 0x40000u);
  EXPECT_EQ(read[1].date, 20000u);
  EXPECT_EQ(read[1].class_id, 7u);
  // The byte strings contain zeros, so each is built with its length; without it std::string would
  // stop at the first zero.
  const struct {
    const char* name;
    std::string bytes;
  } kBad[] = {{"count past the limit", std::string("\xff\xff\xff\x00", 4)},
              {"count past the data", std::string("\x02\x00\x00\x00", 4)},
              {"short entry", std::string("\x01\x00\x00\x00\x03\x00\x00\x00cow", 11)}};
  for (const auto& row : kBad) {
    SCOPED_TRACE(row.name);
    std::stringstream bad(row.bytes);
    // Starts with one element, so a failed read that cleared or resized the target would show in
    // the size.
    std::vector<CQxLexiconEntry> untouched(1);
    bad >> untouched;
    EXPECT_TRUE(bad.fail());
    EXPECT_EQ(untouched.size(), 1u);
  }
}

// Automatic save is on unless switched off, as the other tests rely on. The switch request carries
// no dictation, just the 32-bit value.
TEST_F(LongTermTest, AutomaticSaveOffKeepsEditsUntilSave) {
  Send(*m_lt_server, kQxLtOnSwitchAutomaticSave, [](CQxMessage& m) { QxWriteRaw<uint32_t>(m, 0); });
  EXPECT_EQ(QxLongTermAdaptationReply(Next(*m_lt_server).GetFunctionID()), kQxLtAutomaticSaveSwitched);
  Send(*m_lt_server, kQxLtOnChangeGrapheme,
       [](CQxMessage& m) { m << Dictation() << CQxString("dog") << CQxString("hound"); });
  EXPECT_EQ(QxLongTermAdaptationReply(Next(*m_lt_server).GetFunctionID()), kQxLtGraphemeChanged);
  // The unsaved edit stays in the cached lexicon.
  EXPECT_EQ(OnDisk("hound"), 0u);
  Send(*m_lt_server, kQxLtOnSaveContext, [](CQxMessage& m) { m << Dictation(); });
  EXPECT_EQ(QxLongTermAdaptationReply(Next(*m_lt_server).GetFunctionID()), kQxLtContextSaved);
  // The save request alone, with no further edit, has brought the respelling to disk.
  EXPECT_NE(OnDisk("hound"), 0u);
}

// With automatic save on, the client told that an edit succeeded finds it on disk: a program killed
// after the reply keeps it.
TEST_F(LongTermTest, AnEditIsOnDiskBeforeItsReply) {
  // A second server on the same manager. The manager answers through its reply sender, so that has
  // to be pointed at this server or the replies would go to m_lt_server.
  DiskCheckingServer<CQxLongTermAdaptationImpl> server(0ul, m_long_term.get());
  m_long_term->SetReplySender(server.ReplySender());
  const struct {
    const char* name;
    unsigned long id;
    std::function<void(CQxMessage&)> body;
    const char* word;
    unsigned long reply;
  } kRows[] = {
      {"own edit", kQxLtOnChangeGrapheme, [](CQxMessage& m) { m << CQxString("dog") << CQxString("hound"); }, "hound",
       kQxLtGraphemeChanged},
      {"shared request", kQxAdOnAddWordToLexTranscriptions,
       [](CQxMessage& m) { m << CQxString("zebra") << OnePhoneme(); }, "zebra", kQxAdTranscribedWordToLexAdded},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    server.seen.clear();
    // Set before the request is sent, because the check is made as the reply is delivered and not
    // after Next has returned it.
    server.on_disk = [&] { return OnDisk(row.word) != 0; };
    Send(server, row.id, [&](CQxMessage& m) {
      m << Dictation();
      row.body(m);
    });
    EXPECT_EQ(Next(server).GetFunctionID(), row.reply);
    // One element means one reply, and true means that the word was already on disk at that
    // moment.
    EXPECT_EQ(server.seen, std::vector<bool>{true});
  }
  // The local server is destroyed at the end of the test while the manager lives on, so the
  // manager must not keep its reply sender.
  m_long_term->SetReplySender(m_lt_server->ReplySender());
}

// A save that cannot write (here: every temporary output of the store's folders is taken by a
// folder) answers the request's error reply with the store's code; neither the file nor the
// server's copy keeps the edit, and the lexicon opens again once the store can write.
TEST_F(LongTermTest, AFailedSaveAnswersTheErrorAndChangesNothing) {
  const auto blocks = BlockSaves();
  Send(*m_lt_server, kQxLtOnChangeGrapheme,
       [](CQxMessage& m) { m << Dictation() << CQxString("dog") << CQxString("hound"); });
  // The reply is awaited before the folders are freed, so the save has failed by then. The folders
  // are freed before the first ASSERT, which could otherwise leave the test with saving still
  // blocked.
  CQxMessage reply = Next(*m_lt_server);
  UnblockSaves(blocks);
  ASSERT_EQ(reply.GetFunctionID(), QxAdaptationErrorReply(kQxLtOnChangeGrapheme));
  EXPECT_EQ(DiagCode(reply), QXSC_LEXICON_NOT_SAVED);
  EXPECT_EQ(m_lt_server->Waiting(), 0u) << "one answer only";
  EXPECT_EQ(OnDisk("hound"), 0u);
  EXPECT_NE(OnDisk("dog"), 0u);
  Send(*m_lt_server, kQxLtOnWordInfo, [](CQxMessage& m) { m << Dictation() << CQxString("hound"); });
  CQxMessage info = Next(*m_lt_server);
  EXPECT_EQ(QxLongTermAdaptationReply(info.GetFunctionID()), kQxLtDiagWordInfo);
  EXPECT_EQ(DiagCode(info), QXAD_UNKNOWN_WORD) << "the unsaved edit is gone from the server's copy too";
  // The old spelling is found again, so the copy has gone back to the state before the edit and
  // not merely lost a word.
  Send(*m_lt_server, kQxLtOnWordInfo, [](CQxMessage& m) { m << Dictation() << CQxString("dog"); });
  EXPECT_EQ(QxLongTermAdaptationReply(Next(*m_lt_server).GetFunctionID()), kQxLtWordInfoProvided);
  // Checked a second time because the two requests since then opened the lexicon with the store
  // writable again, and neither may write the refused edit.
  EXPECT_EQ(OnDisk("hound"), 0u);
}

// Marked words leave the lexicon and every model of the lexicon; progress notices come in order.
TEST_F(LongTermTest, ReorganisationDropsMarkedWordsFromLexiconAndModels) {
  // Gives "dog" and "ran" a count of 1 in two models of the same lexicon. Each session is closed
  // before the next one picks another model.
  for (const char* model : {"OfficeLM", "BenLM"}) {
    Send(*m_lt_server, kQxAdOnAdaptLM, [&](CQxMessage& m) {
      m << CQxRecognitionDictation("Letter", CQxUser("Ben", 1), Selection(model));
      QxWriteRaw<uint32_t>(m, 0);
      m << Words({"the dog ran"});
    });
    EXPECT_EQ(QxAdaptationReply(Next(*m_lt_server).GetFunctionID()), kQxAdLMAdapted);
    Close(*m_lt_server);
  }
  // The id has to be taken now: once the word is marked, its spelling gives 0, and the models
  // could no longer be asked about it.
  const uint16_t dog = StoredID("dog");
  Send(*m_lt_server, kQxLtOnDeleteWord, [](CQxMessage& m) { m << Dictation() << CQxString("dog"); });
  EXPECT_EQ(QxLongTermAdaptationReply(Next(*m_lt_server).GetFunctionID()), kQxLtWordDeleted);
  Send(*m_lt_server, kQxLtOnReorganizationUseful, [](CQxMessage& m) { m << Dictation(); });
  CQxMessage useful = Next(*m_lt_server);
  ASSERT_EQ(QxLongTermAdaptationReply(useful.GetFunctionID()), kQxLtReorganizationUsefulProvided);

  Send(*m_lt_server, kQxLtOnReorganize, [](CQxMessage& m) { m << Dictation(); });
  std::vector<unsigned long> progress;
  bool started = false;
  // Notices are collected until some other reply comes. An error reply, or the empty one Next
  // gives when nothing arrives, also ends the loop and fails the check, so the test cannot hang
  // here.
  for (;;) {
    CQxMessage reply = Next(*m_lt_server);
    if (reply.GetFunctionID() == kQxLtReorganizationStarted) {
      started = true;
    } else if (reply.GetFunctionID() == kQxAdRegistrationProgress) {
      CQxProgress p;
      reply >> p;
      progress.push_back(p.GetPercent());
    } else {
      EXPECT_EQ(QxLongTermAdaptationReply(reply.GetFunctionID()), kQxLtReorganized);
      break;
    }
  }
  EXPECT_TRUE(started);
  // The full run with a word to drop. With nothing to drop just 10, 15 and 95 are reported, so the
  // steps from 25 to 85 belong to the dropping.
  EXPECT_EQ(progress, (std::vector<unsigned long>{10, 15, 25, 35, 60, 70, 75, 85, 95}));
  // The thread answers just before it ends.
  for (int i = 0; i < 100 && m_long_term->IsThreadRunning(); ++i) Sleep(20);
  // The request is refused because no thread is left; sent earlier, it could still meet the ending
  // thread, which is why the loop above waits up to 2 seconds (100 times 20 ms).
  Send(*m_lt_server, kQxLtOnReorganizationProgress, {});
  CQxMessage late = Next(*m_lt_server);
  EXPECT_EQ(QxLongTermAdaptationReply(late.GetFunctionID()), kQxLtDiagReorganizationProgress);
  EXPECT_EQ(DiagCode(late), QXAD_NO_THREAD);
  Close(*m_lt_server);
  for (const char* model : {"OfficeLM", "BenLM"}) {
    SCOPED_TRACE(model);
    const CQxUserLanguageModel* lm = m_store->LanguageModels().LoadUserLanguageModel(Selection(model));
    ASSERT_NE(lm, nullptr);
    // Asked by the id saved earlier. The count of "ran" next to it shows that just the marked word
    // was taken out of the model.
    EXPECT_EQ(lm->GetNgram(dog).Count(), 0u);
    EXPECT_EQ(lm->GetNgram(StoredID("ran")).Count(), 1u);
    m_store->LanguageModels().UnLoadUserLanguageModel(Selection(model));
  }
  const CQxUserLexicon* lexicon = m_store->Lexica().LoadUserLexicon(Selection("OfficeLM"));
  ASSERT_NE(lexicon, nullptr);
  EXPECT_EQ(lexicon->GetNumberWords(), 7u);
  // The marks are used up with the words, so a second reorganisation would have nothing to drop.
  EXPECT_EQ(lexicon->GetDeletionIndex().Length(), 0u);
  m_store->Lexica().UnLoadUserLexicon(Selection("OfficeLM"));
}

// A long-term server that holds the reorganisation thread in its progress notice of 15 % (after the
// copy, before the lexicon's choice) until the test lets it go or a second has passed.
class HeldReorganisationServer : public RecordingServer<CQxLongTermAdaptationImpl> {
 public:
  using RecordingServer<CQxLongTermAdaptationImpl>::RecordingServer;
  // Called on the test's thread. The condition is checked under the lock before waiting, so a
  // notice that came earlier is not missed; false means that the notice did not come within 20
  // seconds.
  bool WaitUntilHeld() {
    std::unique_lock<std::mutex> lock(m_gate);
    return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_held; });
  }

 protected:
  void Deliver(const CQxMessage& reply) override {
    // Reading the progress moves the message's read position, so it is done on a copy and the
    // reply is passed on untouched.
    CQxMessage copy = reply;
    CQxProgress progress;
    // The id is tested first, so the progress is read only from a message that holds one; the
    // comma reads it and then compares.
    if (copy.GetFunctionID() == kQxAdRegistrationProgress && (copy >> progress, progress.GetPercent() == 15)) {
      std::unique_lock<std::mutex> lock(m_gate);
      m_held = true;
      m_changed.notify_all();
      // The wait releases m_gate while it sleeps, which lets WaitUntilHeld see m_held. It ends by
      // itself after a second, so an abort that waits for this thread is not blocked for good.
      m_changed.wait_for(lock, std::chrono::seconds(1));
    }
    // The notice is recorded after the hold, so the 15 % still stands before the abort's answer in
    // the list of replies.
    RecordingServer<CQxLongTermAdaptationImpl>::Deliver(reply);
  }

 private:
  // Guards m_held, which the replying thread sets and the test's thread reads.
  std::mutex m_gate;
  std::condition_variable m_changed;
  bool m_held = false;
};

// An abort while the reorganisation thread works on its copy: the thread stops at its next step and
// answers nothing more, the stored lexicon is as it was and every lock is released.
TEST_F(LongTermTest, AbortDuringAReorganisation) {
  // Without a marked word the run would have nothing to drop, and the check below that the mark is
  // still there would mean nothing.
  Send(*m_lt_server, kQxLtOnDeleteWord, [](CQxMessage& m) { m << Dictation() << CQxString("dog"); });
  ASSERT_EQ(QxLongTermAdaptationReply(Next(*m_lt_server).GetFunctionID()), kQxLtWordDeleted);
  HeldReorganisationServer server(0ul, m_long_term.get());
  m_long_term->SetReplySender(server.ReplySender());
  Send(server, kQxLtOnReorganize, [](CQxMessage& m) { m << Dictation(); });
  // The abort must not be sent before the thread is known to be in its 15 % notice; otherwise the
  // list of replies would depend on timing.
  ASSERT_TRUE(server.WaitUntilHeld());
  // The abort returns once the thread has ended: every reply is in by then.
  Send(server, kQxLtOnAbortThread, {});
  std::vector<unsigned long> replies;
  // A wait of 0 takes what is already there and ends with kNoReply.
  for (CQxMessage reply = Next(server, 0); reply.GetFunctionID() != kNoReply; reply = Next(server, 0)) {
    replies.push_back(reply.GetFunctionID());
  }
  EXPECT_EQ(replies, (std::vector<unsigned long>{kQxLtReorganizationStarted, kQxAdRegistrationProgress,
                                                 kQxAdRegistrationProgress, kQxLtThreadAborted}))
      << "started, 10 %, 15 %, aborted";
  EXPECT_EQ(m_long_term->IsInitialized(), 0u);
  // Put back before the last request, which goes to m_lt_server again and expects its reply there.
  m_long_term->SetReplySender(m_lt_server->ReplySender());
  const CQxUserLexicon* lexicon = m_store->Lexica().LoadUserLexicon(Selection("OfficeLM"));
  ASSERT_NE(lexicon, nullptr);
  EXPECT_EQ(lexicon->GetDeletionIndex().Length(), 1u) << "the marked word is still there";
  m_store->Lexica().UnLoadUserLexicon(Selection("OfficeLM"));
  // A lock can be had only if nobody holds it, so getting each one shows that the aborted thread
  // let go of it. Each is given back at once.
  for (const char* model : {"OfficeLM", "AnnaLM", "BenLM"}) {
    EXPECT_NE(m_store->LanguageModels().LockUserLanguageModel(Selection(model)), nullptr) << model << " left locked";
    m_store->LanguageModels().UnLockUserLanguageModel(Selection(model));
  }
  // The initial model has a lock of its own, apart from the user models, and is checked in the
  // same way.
  EXPECT_NE(m_store->LanguageModels().LockInitialLanguageModel(Selection("OfficeLM")), nullptr);
  m_store->LanguageModels().UnLockInitialLanguageModel(Selection("OfficeLM"));
  Send(*m_lt_server, kQxLtOnLexInfo, [](CQxMessage& m) { m << Dictation(); });
  EXPECT_EQ(QxLongTermAdaptationReply(Next(*m_lt_server).GetFunctionID()), kQxLtLexInfoProvided) << "the lexicon can be opened again";
}

// No word is marked, so the thread goes from the 15 % notice straight to 95 and still ends with
// the normal final reply.
TEST_F(LongTermTest, ReorganisationWithNothingToDropSavesNothing) {
  Send(*m_lt_server, kQxLtOnReorganize, [](CQxMessage& m) { m << Dictation(); });
  std::vector<unsigned long> progress;
  for (;;) {
    CQxMessage reply = Next(*m_lt_server);
    if (reply.GetFunctionID() == kQxLtReorganizationStarted) continue;
    // Whatever is neither the start nor a progress notice ends the loop, so an error reply fails
    // the check at once.
    if (reply.GetFunctionID() != kQxAdRegistrationProgress) {
      EXPECT_EQ(QxLongTermAdaptationReply(reply.GetFunctionID()), kQxLtReorganized);
      break;
    }
    CQxProgress p;
    reply >> p;
    progress.push_back(p.GetPercent());
  }
  EXPECT_EQ(progress, (std::vector<unsigned long>{10, 15, 95}));
  // The manager stays open after a reorganisation, even one that changed nothing, so the session
  // is closed as usual.
  Close(*m_lt_server);
}

}  // namespace
