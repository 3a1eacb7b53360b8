// The adaptation servers end to end: the broker starts the recognition server on demand; this test,
// as the client that holds each server's focus, adds a new word to a dictation through the
// short-term server, checks it, adapts the dictation's short-term model, then commits the text to
// the user's long-term model through the long-term server. After the programs end, the store holds
// the adapted user model that the next dictation loads.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/telvanport/raw_values.h"
#include "protocols/testing/protocol_printers.h"
#include "recognition/language/long_term_adaptation_server.h"
#include "recognition/language/short_term_adaptation_server.h"
#include "recognition/language/testing/english_transcription_store.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"
#include "recognition/store/testing/store_installation_fixture.h"

namespace {

constexpr unsigned long kWaitMs = QxReplyClient::kWaitMs;
// FillStore has to create its context, lexicon, language model, topic and language under these
// same names ("Office", "OfficeLex", "AnnaLM", "Topic", "English"), because both the stored models
// and the reads at the end of the test go by this selection.
const CQxContextSelection kSelection("Desk", "OfficeLex", "AnnaLM", "Office", "English", "Topic");
const CQxRecognitionDictation kDictation("Letter", CQxUser("Anna", 1), kSelection);

class AdaptationServersTest : public QxStoreInstallationTest {
 protected:
  AdaptationServersTest() : QxStoreInstallationTest("ads", {"Mediast.exe", "Auralith.exe"}) {}
  void SetUp() override {
    QxStoreInstallationTest::SetUp();
    // Both servers are recorded against one executable, so the broker can start it for either
    // name. A failed assertion here ends SetUp, and gtest then does not run the test body.
    for (const char* server : {kQxShortTermAdaptationServerName, kQxLongTermAdaptationServerName}) {
      ASSERT_TRUE(m_install->RecordServer(server, "Auralith.exe"));
    }
  }

  CQxFileName Data() const { return CQxFileName(DataFolder()); }

  // The English inventory and transcription settings, and a context whose lexicon knows a few words.
  void FillStore() {
    // This manager is local and is destroyed when FillStore returns, before the test starts the
    // broker.
    CQxPersistentDataManager store(Data(), Data());
    ASSERT_TRUE(QxStoreEnglishTranscription(store, m_folder));
    CQxContext context("Office", CQxTopic("Topic"), CQxLanguage("English"));
    CQxLexiconData lexicon_data("OfficeLex", "Office", "DasUser", 0);
    // The entries nest: the model goes into the lexicon data, that into the context, and the
    // context into the list, which is stored in one call.
    lexicon_data.AddLanguageModelData(CQxLanguageModelData("AnnaLM", "OfficeLex", "Anna", 0));
    context.GetLexiconDataList().Add(lexicon_data);
    CQxContextList contexts;
    contexts.Add(context);
    ASSERT_EQ(store.Catalog().CreateContextList(contexts), 1u);
    ASSERT_EQ(store.LanguageData().CreateTextFormatData(CQxTextFormatData(), "Office"), 1u);
    CQxUserLexicon lexicon;
    // "hello" is left out on purpose, so that the later request to add it meets a word the lexicon
    // lacks.
    for (const char* word : {"please", "send", "the", "report"}) {
      CQxPhonemeSequenceList variants;
      // Each word gets the same one-phoneme variant. The test recognises no speech, so only the
      // spellings matter to its checks.
      const signed char code = QxEnglishPhonemeCode("AH");
      variants.AppendCopy(CQxPhonemeSequence(&code, 1));
      uint16_t id = 0;
      // AddEntry reports success as 0, whereas the Create calls of the store report it as 1.
      ASSERT_EQ(lexicon.AddEntry(id, CQxGrapheme(word), variants, 0), 0);
    }
    ASSERT_EQ(store.Lexica().CreateUserLexicon(lexicon, kSelection), 1u);
    ASSERT_EQ(store.LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), kSelection), 1u);
    // The user model is stored fresh from its default constructor, so the counts checked at the
    // end come from adaptation alone.
    ASSERT_EQ(store.LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), kSelection), 1u);
  }

  // The callback writes the request's arguments into the message. Requests without arguments pass
  // {}, which makes an empty std::function.
  CQxMessage Ask(const char* server, unsigned long id, const std::function<void(CQxMessage&)>& fill) {
    return m_client->Ask(server, id, fill);
  }
  // The connection has to stand before focus is taken. The function returns void because the
  // ASSERT macros need that.
  void Connect(const char* server) {
    ASSERT_EQ(m_client->ConnectServer(server, kWaitMs), kQxServerConnected);
    ASSERT_TRUE(m_client->TakeFocus(server));
  }
  // The whole text travels as a single CQxWord, spaces included. The "the report" pair counted at
  // the end shows that it is split into words after it is sent.
  static CQxWordList Text(const char* text) {
    CQxWordList words;
    words.Append(CQxWord(text, 0, 0, 0));
    return words;
  }
};

TEST_F(AdaptationServersTest, NewWordThenShortTermThenLongTermAdaptation) {
  FillStore();
  ASSERT_TRUE(StartBroker());
  m_client = std::make_unique<QxReplyClient>("ADSTESTCLIENT", "adaptation servers test");
  ASSERT_EQ(m_client->Register(kWaitMs), 1u);

  Connect(kQxShortTermAdaptationServerName);
  // hello is new to the lexicon: transcribed from the English background lexicon.
  CQxMessage added = Ask(kQxShortTermAdaptationServerName, kQxAdOnAddWordToLex,
                         [](CQxMessage& m) { m << kDictation << CQxString("hello"); });
  // Outcomes are told by the reply's function id. The kQxAd ids are used with both servers, the
  // kQxSt and kQxLt ids with one server each.
  EXPECT_EQ(QxAdaptationReply(added.GetFunctionID()), kQxAdWordToLexAdded);
  CQxMessage checked = Ask(kQxShortTermAdaptationServerName, kQxStOnIsGraphemeInLexOrSTLex,
                           [](CQxMessage& m) { m << kDictation << CQxString("hello"); });
  // This check is fatal because the flag is read from the message next, and another reply need not
  // carry one.
  ASSERT_EQ(QxShortTermAdaptationReply(checked.GetFunctionID()), kQxStGraphemeInLexOrSTLexChecked);
  unsigned long known = 0;
  checked >> known;
  EXPECT_EQ(known, 1u);
  CQxMessage short_term = Ask(kQxShortTermAdaptationServerName, kQxAdOnAdaptLM, [](CQxMessage& m) {
    m << kDictation;
    // The request is read in the order it is written: dictation, a value of exactly 32 bits, then
    // the text. The short-term request sends 0 here and the long-term one sends 1.
    QxWriteRaw<uint32_t>(m, 0);
    m << Text("hello please send the report");
  });
  EXPECT_EQ(QxAdaptationReply(short_term.GetFunctionID()), kQxAdLMAdapted);
  EXPECT_EQ(QxAdaptationReply(Ask(kQxShortTermAdaptationServerName, kQxAdOnCloseAdaptation, {}).GetFunctionID()), kQxAdAdaptationClosed);
  // Only the focus is given up here; the connection stays until both servers are disconnected
  // together below.
  m_client->GiveUpFocus(kQxShortTermAdaptationServerName);

  Connect(kQxLongTermAdaptationServerName);
  CQxMessage long_term = Ask(kQxLongTermAdaptationServerName, kQxAdOnAdaptLM, [](CQxMessage& m) {
    m << kDictation;
    QxWriteRaw<uint32_t>(m, 1);
    m << Text("please send the report");
  });
  EXPECT_EQ(QxAdaptationReply(long_term.GetFunctionID()), kQxAdLMAdapted);
  EXPECT_EQ(QxAdaptationReply(Ask(kQxLongTermAdaptationServerName, kQxAdOnCloseAdaptation, {}).GetFunctionID()), kQxAdAdaptationClosed);
  CQxMessage info = Ask(kQxLongTermAdaptationServerName, kQxLtOnWordInfo,
                        [](CQxMessage& m) { m << kDictation << CQxString("hello"); });
  EXPECT_EQ(QxLongTermAdaptationReply(info.GetFunctionID()), kQxLtDiagWordInfo) << "hello went to the dictation, not to the user lexicon";
  m_client->GiveUpFocus(kQxLongTermAdaptationServerName);
  m_client->DisconnectServer(kQxShortTermAdaptationServerName);
  m_client->DisconnectServer(kQxLongTermAdaptationServerName);
  m_client->Unregister();
  m_client.reset();
  // The programs end before the store is opened again, so the checks read finished data and not
  // data a server may still be writing.
  m_install->EndPrograms(kWaitMs, true);

  // What the next dictation loads: the user model holds the committed text.
  CQxPersistentDataManager store(Data(), Data());
  // The lexicon is needed as well as the model because n-grams are looked up by word id. Both
  // loads are paired with an unload below, after which the pointers must not be used.
  const CQxUserLexicon* lexicon = store.Lexica().LoadUserLexicon(kSelection);
  const CQxUserLanguageModel* model = store.LanguageModels().LoadUserLanguageModel(kSelection);
  ASSERT_NE(lexicon, nullptr);
  ASSERT_NE(model, nullptr);
  const uint16_t send = lexicon->GetCtxEntryID(CQxGrapheme("send")), report = lexicon->GetCtxEntryID(CQxGrapheme("report"));
  // "send" and "report" each occur once in the long-term text and once in the short-term text. A
  // count of 2 would mean that the short-term text had reached the user model too.
  EXPECT_EQ(model->GetNgram(send).Count(), 1u);
  EXPECT_EQ(model->GetNgram(report).Count(), 1u);
  EXPECT_EQ(model->GetNgram(lexicon->GetCtxEntryID(CQxGrapheme("the")), report).Count(), 1u);
  store.LanguageModels().UnLoadUserLanguageModel(kSelection);
  store.Lexica().UnLoadUserLexicon(kSelection);
}

}  // namespace
