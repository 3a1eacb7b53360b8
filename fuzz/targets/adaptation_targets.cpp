// The adaptation servers "LONGTERMADAPTATIONSERVER" and "SHORTTERMADAPTATIONSERVER": their request
// bodies as the servers read them from frames, over a store holding a context "Office" with its
// lexicon and language models and the build's English transcription data. One pair of servers
// serves every input; state carries over, as in the program. A worker thread a request started ends
// before the next input.
#include <windows.h>

#include <memory>

#include "fuzz/fuzz_frames.h"
#include "fuzz/fuzz_target.h"
#include "recognition/language/lexicon_entries.h"
#include "recognition/language/long_term_adaptation_server.h"
#include "recognition/language/short_term_adaptation_server.h"
#include "recognition/language/testing/english_transcription_store.h"
#include "recognition/language/text_formattor.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

namespace {

// Longest wait for a worker thread after its request.
constexpr unsigned long kAdaptationSettleMs = 5000;

// Wraps either adaptation server and drops what it would deliver, as no client is there to receive
// it. The constructors come from the base. If a base stopped declaring Deliver as virtual with
// this signature, the override would fail to compile instead of silently letting messages out.
template <class Server>
class QuietAdaptationServer : public Server {
 public:
  using Server::Server;

 protected:
  void Deliver(const CQxMessage&) override {}
};

// The lexicon "OfficeLex" and the context "Office" are the names StoreOffice creates, so change
// them in both places. The model is the one part that varies.
CQxContextSelection Selection(const char* model) {
  return CQxContextSelection("Desk", "OfficeLex", model, "Office", "English", "Topic");
}

// The dictation the seeds carry. It uses "AnnaLM", for which the store gets a user language model;
// the initial language model is stored under "OfficeLM".
CQxRecognitionDictation Dictation() { return CQxRecognitionDictation("Letter", CQxUser("Anna", 1), Selection("AnnaLM")); }

// Makes a list with one transcription of a single phoneme. The sequence is built from the address
// of a local code and the length 1, and the list takes a copy of it.
CQxPhonemeSequenceList Transcription(const char* phoneme) {
  CQxPhonemeSequenceList list;
  const signed char code = QxEnglishPhonemeCode(phoneme);
  list.AppendCopy(CQxPhonemeSequence(&code, 1));
  return list;
}

// The context's data; false when the store refused a part.
bool StoreOffice(CQxPersistentDataManager& store) {
  // The English transcription data goes in first, and without it nothing else is attempted.
  if (!QxStoreEnglishTranscription(store, QxGetProgramFolder())) return false;
  CQxContext context("Office", CQxTopic("Topic"), CQxLanguage("English"));
  CQxLexiconData lexicon_data("OfficeLex", "Office", "Anna", 0);
  for (const char* model : {"OfficeLM", "AnnaLM"})
    lexicon_data.AddLanguageModelData(CQxLanguageModelData(model, "OfficeLex", "Anna", 0));
  // The catalog entry is filled from the inside out: both models are in the lexicon data before it
  // joins the context, and the context is complete before it joins the list.
  context.GetLexiconDataList().Add(lexicon_data);
  CQxContextList contexts;
  contexts.Add(context);
  CQxUserLexicon lexicon;
  for (const char* spelling : {"the", "cat", "sat", "on", "a", "mat"}) {
    uint16_t id = 0;
    // All six words get the same transcription "AA", which the variant request for "cat" relies on
    // later. A result other than 0 ends the set-up with false.
    if (lexicon.AddEntry(id, CQxGrapheme(spelling), Transcription("AA"), 0) != 0) return false;
  }
  // The chain stops at the first refusal, so later parts are not created once an earlier one
  // fails. The context list leads because the following calls name its context.
  return store.Catalog().CreateContextList(contexts) && store.LanguageData().CreateTextFormatData(CQxTextFormatData(), "Office") &&
         store.Lexica().CreateUserLexicon(lexicon, Selection("OfficeLM")) &&
         store.LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), Selection("OfficeLM")) &&
         store.LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), Selection("OfficeLM")) &&
         store.LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), Selection("AnnaLM"));
}

// Holds the store, the managers and the two servers for the whole process. The declaration order
// is the construction order: the store, its contents, the transcription manager, the three
// adaptation managers that use both, and last the servers that point to their managers.
class Adaptation {
 public:
  static Adaptation& The() {
    static Adaptation adaptation;
    return adaptation;
  }

  void LongTerm(CQxMessage& request) {
    Ask(*m_lt_server, request);
    Settle(*m_long_term);
  }
  // Waits for two managers, because a short-term request can be routed to the context manager and
  // start its worker there.
  void ShortTerm(CQxMessage& request) {
    Ask(*m_st_server, request);
    Settle(*m_short_term);
    Settle(*m_context);
  }

 private:
  // The servers receive their managers through their constructors, so the links back, from manager
  // to reply sender, can be set only here, when both sides exist.
  Adaptation() {
    m_st_server->SetCtxAdaptationManager(m_context.get());
    m_short_term->SetReplySender(m_st_server->ReplySender());
    m_long_term->SetReplySender(m_lt_server->ReplySender());
  }
  // The servers go before the managers their workers reply through.
  ~Adaptation() {
    m_st_server.reset();
    m_lt_server.reset();
  }

  static CQxFileName StoreFolder() {
    const CQxFileName root(CQxString(QxFuzzScratchFolder() + "adaptation\\"));
    CQxFileSystemDirectory(root.GetOSString()).CreateOnDisk();
    return root;
  }

  static void Ask(CQxServerImpl& server, CQxMessage& request) {
    CQxTelvanAddress sender = request.Sender();
    server.OnReceived(sender, request);
  }

  // Polls in steps of 2 ms and adds up the requested sleeps, not the clock: 5000 / 2 gives at most
  // 2500 polls, which may take longer than five seconds. At the limit it returns even if the
  // thread is still running.
  static void Settle(CQxContextAdaptationManager& manager) {
    for (unsigned long waited = 0; manager.IsThreadRunning() && waited < kAdaptationSettleMs; waited += 2) Sleep(2);
  }

  CQxPersistentDataManager m_store{StoreFolder(), StoreFolder()};
  // The initializer is what fills the store. Its place between the store and the managers makes it
  // run after the first is open and before the others are built.
  bool m_stored = StoreOffice(m_store);
  std::unique_ptr<CQxPhoneticTranscriptionServerManager> m_transcription =
      std::make_unique<CQxPhoneticTranscriptionServerManager>(&m_store);
  std::unique_ptr<CQxShortTermAdaptationManager> m_short_term =
      std::make_unique<CQxShortTermAdaptationManager>(&m_store, m_transcription.get());
  std::unique_ptr<CQxCtxAdaptationManager> m_context =
      std::make_unique<CQxCtxAdaptationManager>(&m_store, m_transcription.get());
  std::unique_ptr<CQxLongTermAdaptationManager> m_long_term =
      std::make_unique<CQxLongTermAdaptationManager>(&m_store, m_transcription.get());
  std::unique_ptr<QuietAdaptationServer<CQxShortTermAdaptationImpl>> m_st_server =
      std::make_unique<QuietAdaptationServer<CQxShortTermAdaptationImpl>>(0ul, m_short_term.get());
  std::unique_ptr<QuietAdaptationServer<CQxLongTermAdaptationImpl>> m_lt_server =
      std::make_unique<QuietAdaptationServer<CQxLongTermAdaptationImpl>>(0ul, m_long_term.get());
};

// Puts the two bytes into the body as they lie in memory, without the << operators. The width is
// part of the layout: a 16-bit field written with the 32-bit helper would shift everything after
// it.
void WriteRaw16(CQxMessage& m, uint16_t value) { m.write(&value, sizeof(value)); }
void WriteRaw32(CQxMessage& m, uint32_t value) { m.write(&value, sizeof(value)); }

CQxWordList Words(std::initializer_list<const char*> spellings) {
  CQxWordList words;
  for (const char* spelling : spellings) words.Append(CQxWord(spelling, 0, 0, 0));
  return words;
}

// Whatever the spelling, the phonetics are the text "K AW"; the seeds vary only the word.
CQxLexiconEntry Entry(const char* spelling) {
  CQxLexiconEntry entry;
  entry.spelling = spelling;
  entry.phonetics.Append("K AW");
  return entry;
}

// The bodies both servers read after the dictation (context_adaptation_server.h).
void AddSharedSeeds(const char* server, std::vector<std::string>* seeds) {
  // Writes the dictation itself, so a callback adds just what follows it. A request without a
  // dictation cannot be built with this helper.
  auto add = [&](unsigned long id, const std::function<void(CQxMessage&)>& body) {
    CQxMessage m = QxFuzzRequest(id, server);
    m << Dictation();
    body(m);
    seeds->push_back(QxEncodeFrame(m));
  };
  add(kQxAdOnCloseAdaptation, [](CQxMessage&) {});
  add(kQxAdOnAddWordToLex, [](CQxMessage& m) { m << CQxString("York"); });
  // Here the number follows the words; in the language model requests below it comes before them.
  add(kQxAdOnAddWordListToLex, [](CQxMessage& m) {
    m << Words({"New", "York"});
    WriteRaw32(m, 1);
  });
  add(kQxAdOnAddWordToLexTranscriptions, [](CQxMessage& m) { m << CQxString("cow") << Transcription("AW"); });
  // The pronunciation travels as text here, while the request above sends it as phoneme codes.
  add(kQxAdOnAddWordToLexPhonetic, [](CQxMessage& m) {
    CQxChunkValueList<CQxString> strings(0, 4);
    strings.Append("K AW");
    m << CQxString("cow") << strings;
  });
  // "the" and "cat" are in the stored lexicon and "paris" is not, so known and new words meet in
  // one text.
  add(kQxAdOnAddTextToLex, [](CQxMessage& m) { m << Words({"the", "paris", "cat"}); });
  for (unsigned long id : {kQxAdOnAdaptLM, kQxAdOnAdaptLMLowerCase})
    add(id, [](CQxMessage& m) {
      WriteRaw32(m, 1);
      m << Words({"the", "cat", "sat"});
    });
  // Both words are stored, but "the cat" is not an entry itself, so a lookup of the whole text and
  // one word by word can differ.
  for (unsigned long id : {kQxAdOnIsTextInLex, kQxAdOnIsGraphemeInLex})
    add(id, [](CQxMessage& m) { m << CQxString("the cat"); });
  for (unsigned long id : {kQxAdOnIsWholeTextInLex, kQxAdOnIsWholeTextInLexPreAdaptation,
                           kQxAdOnIsWholeTextInLexTokenize, kQxAdOnCheckWordList})
    add(id, [](CQxMessage& m) { m << Words({"the", "York"}); });
  // The text holds a digit and a full stop so that the tokenizer meets more than plain words. The
  // body order is text, number, format list.
  add(kQxAdOnTokenizeText, [](CQxMessage& m) {
    m << CQxString("the cat sat on 2 mats.");
    WriteRaw32(m, 1);
    CQxFormatStrings formats(0, 4);
    formats.Append("dd.mm.yyyy");
    m << formats;
  });
  add(kQxAdOnGetCharacterSets, [](CQxMessage&) {});
}

std::vector<std::string> LongTermSeeds() {
  const char* const kServer = kQxLongTermAdaptationServerName;
  std::vector<std::string> seeds;
  AddSharedSeeds(kServer, &seeds);
  auto add = [&](unsigned long id, const std::function<void(CQxMessage&)>& body) {
    CQxMessage m = QxFuzzRequest(id, kServer);
    m << Dictation();
    body(m);
    seeds.push_back(QxEncodeFrame(m));
  };
  // "cat" is a stored word, so these requests have an entry to work on. State carries over, so a
  // deletion that succeeds is still in force for later inputs.
  for (unsigned long id : {kQxLtOnWordInfo, kQxLtOnLexEntryInfo, kQxLtOnGetWordFlags, kQxLtOnDeleteWord})
    add(id, [](CQxMessage& m) { m << CQxString("cat"); });
  add(kQxLtOnTextInfo, [](CQxMessage& m) { m << Words({"the", "dog"}); });
  // The prefix "c" fits the stored "cat", which gives the query something to find.
  for (unsigned long id : {kQxLtOnStartQuery, kQxLtOnStartQueryNew})
    add(id, [](CQxMessage& m) {
      CQxChunkValueList<CQxString> prefixes(0, 4);
      prefixes.Append("c");
      prefixes.Append("");
      m << prefixes;
    });
  // Nothing follows the dictation, so whatever else such a request works from, a running query for
  // instance, must already be held by the server.
  for (unsigned long id : {kQxLtOnNextWord, kQxLtOnLexInfo, kQxLtOnClassInfo, kQxLtOnWordClassInfo, kQxLtOnSaveContext,
                           kQxLtOnReorganize, kQxLtOnReorganizationUseful})
    add(id, [](CQxMessage&) {});
  add(kQxLtOnAddLexiconEntry, [](CQxMessage& m) { m << Entry("cow"); });
  // First the stored spelling, then the complete entry that takes its place.
  add(kQxLtOnChangeWord, [](CQxMessage& m) { m << CQxString("mat") << Entry("mats"); });
  add(kQxLtOnChangeGrapheme, [](CQxMessage& m) { m << CQxString("sat") << CQxString("seat"); });
  // The 16-bit number stands between the word and the phoneme sequence; the delete-variant request
  // further down has the same word and number but no sequence.
  add(kQxLtOnChangePhonetic, [](CQxMessage& m) {
    m << CQxString("cat");
    WriteRaw16(m, 0);
    const signed char code = QxEnglishPhonemeCode("K");
    m << CQxPhonemeSequence(&code, 1);
  });
  add(kQxLtOnAddPhonetic, [](CQxMessage& m) { m << CQxString("cat") << Transcription("K"); });
  add(kQxLtOnDeleteVariant, [](CQxMessage& m) {
    m << CQxString("cat");
    WriteRaw16(m, 0);
  });
  for (unsigned long id : {kQxLtOnSetGrammarFlag, kQxLtOnSetWordFlags})
    add(id, [](CQxMessage& m) {
      m << CQxString("cat");
      WriteRaw32(m, 1);
    });
  // "AA" is the transcription StoreOffice gave to "cat", so the sequence asked for matches one
  // that was stored.
  add(kQxLtOnGetVariantID, [](CQxMessage& m) {
    const signed char code = QxEnglishPhonemeCode("AA");
    m << CQxString("cat") << CQxPhonemeSequence(&code, 1);
  });
  // The number 7 is used again by the two class requests below, so they refer to the class this
  // one adds.
  add(kQxLtOnAddWordClassEntry, [](CQxMessage& m) {
    CQxWordClassInfo info;
    info.class_id = 7;
    info.name = "Names";
    info.editable = 1;
    m << info;
  });
  for (unsigned long id : {kQxLtOnDeleteWordClassEntry, kQxLtOnGetWordClassInfo})
    add(id, [](CQxMessage& m) { WriteRaw16(m, 7); });
  // The requests without a dictation.
  for (unsigned long id : {kQxLtOnReorganizationProgress, kQxLtOnAbortThread})
    seeds.push_back(QxEncodeFrame(QxFuzzRequest(id, kServer)));
  // Built by hand because add would put a dictation in front of the number.
  CQxMessage save = QxFuzzRequest(kQxLtOnSwitchAutomaticSave, kServer);
  WriteRaw32(save, 0);
  seeds.push_back(QxEncodeFrame(save));
  return seeds;
}

std::vector<std::string> ShortTermSeeds() {
  const char* const kServer = kQxShortTermAdaptationServerName;
  std::vector<std::string> seeds;
  AddSharedSeeds(kServer, &seeds);
  // The helper that adds the dictation is local to AddSharedSeeds, so the dictation is written out
  // here and in the seeds below.
  CQxMessage check = QxFuzzRequest(kQxStOnIsGraphemeInLexOrSTLex, kServer);
  check << Dictation() << CQxString("cat");
  seeds.push_back(QxEncodeFrame(check));
  CQxMessage route = QxFuzzRequest(kQxStOnUseContextManager, kServer);
  route << Dictation();
  seeds.push_back(QxEncodeFrame(route));
  // From the lexicon editor, whose requests go to the context manager.
  CQxMessage editor = QxFuzzRequest(kQxAdOnAddWordToLex, kServer);
  // Sender() is assigned in place, and this has to happen before the frame is encoded. Id and body
  // equal those of the shared "York" seed, so the sender alone makes the difference.
  editor.Sender() = CQxTelvanAddress(kQxLexiconEditorApplication, kServer, "obj");
  editor << Dictation() << CQxString("York");
  seeds.push_back(QxEncodeFrame(editor));
  return seeds;
}

// The flag is a template argument, so each value yields a separate function with the plain
// signature a target takes. Both use the same Adaptation object and therefore the same store.
template <bool kLongTerm>
QxFuzzResult ReadAdaptationRequest(std::istream& in) {
  CQxMessage message;
  if (!QxFuzzDecodeFrame(QxFuzzReadAll(in), &message)) return std::nullopt;
  if (kLongTerm)
    Adaptation::The().LongTerm(message);
  else
    Adaptation::The().ShortTerm(message);
  return std::string();
}

}  // namespace

QX_FUZZ_TARGET(long_term_requests, "messages/long-term-adaptation-requests", LongTermSeeds,
               &ReadAdaptationRequest<true>);
QX_FUZZ_TARGET(short_term_requests, "messages/short-term-adaptation-requests", ShortTermSeeds,
               &ReadAdaptationRequest<false>);
