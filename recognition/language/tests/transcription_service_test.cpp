// The phonetic transcription service over a real store, the background-lexicon library and the small
// hand-built models: the request/reply table of its server protocol, the input collector's library
// binding, missing and corrupt model files, and calls from several threads.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <thread>

#include "platform/telvanport/raw_values.h"
#include "recognition/language/phonetic_transcription_requests.h"
#include "recognition/language/tests/transcription_service_fixture.h"
#include "recognition/store/stored_language_data.h"

namespace {

using Sequences = std::vector<std::vector<signed char>>;
using Strings = std::vector<std::string>;

// Puts the server's manager and its request handler on top of the stored English settings and
// models. Requests go in as messages and replies come back through a callback into m_replies, so
// the protocol is tested without a broker or a second process.
class RequestsTest : public TranscriptionServiceTest {
 protected:
  // The base SetUp has to run first: it creates m_store, and the manager is given a bare pointer
  // to it.
  void SetUp() override {
    TranscriptionServiceTest::SetUp();
    m_manager = std::make_unique<CQxPhoneticTranscriptionServerManager>(m_store.get());
    m_requests = std::make_unique<CQxPhoneticTranscriptionRequests>(
        m_manager.get(), [this](const CQxMessage& reply) { m_replies.push_back(reply); });
  }
  // Reverse of SetUp, because each object holds a bare pointer to the one made before it: the
  // handler goes before the manager, and the manager before the base class drops the store.
  void TearDown() override {
    m_requests.reset();
    m_manager.reset();
    TranscriptionServiceTest::TearDown();
  }
  // Sends one request and returns the replies that arrived while OnReceived was running; replies
  // to the previous request are cleared first. An empty fill sends a request without a body. Each
  // reply is Reset so that the caller can read it from its start.
  std::vector<CQxMessage> Ask(unsigned long id, const std::function<void(CQxMessage&)>& fill) {
    CQxMessage request;
    request.SetFunctionID(id);
    if (fill) fill(request);
    m_replies.clear();
    m_requests->OnReceived(request);
    for (CQxMessage& reply : m_replies) reply.Reset();
    return m_replies;
  }
  // Reads a transcription list reply, whose body is the word followed by the sequences. The word
  // has to be read to reach the list, though it is not compared. Reading moves through the
  // message, so call this once per reply.
  static Sequences SequencesOf(CQxMessage& m) {
    CQxString word;
    CQxPhonemeSequenceList list;
    m >> word >> list;
    Sequences out;
    for (unsigned long i = 0; i < list.Length(); ++i) {
      const CQxPhonemeSequence& s = *list[static_cast<long>(i)];
      out.emplace_back();
      for (unsigned long k = 0; k < s.Length(); ++k) out.back().push_back(s[static_cast<long>(k)]);
    }
    return out;
  }
  // Reads a QXPTS_GET_PHONETIC reply, which holds the list of strings alone, with no word in front
  // of it as in the transcription list reply.
  static Strings StringsOf(CQxMessage& m) {
    CQxChunkValueList<CQxString> list;
    m >> list;
    Strings out;
    for (unsigned long i = 0; i < list.Length(); ++i) out.push_back(list[static_cast<long>(i)].str());
    return out;
  }

  std::unique_ptr<CQxPhoneticTranscriptionServerManager> m_manager;
  std::unique_ptr<CQxPhoneticTranscriptionRequests> m_requests;
  std::vector<CQxMessage> m_replies;
};

// Used in rows that must run with whatever switches the rows before them left behind.
constexpr unsigned long kKeep = kQxKeepSourceSwitches;
constexpr unsigned long kNone = 99;  // no reply of its own

// Body of word, language and flags, in the order the requests read them. The lambda copies only
// the pointers, so the texts must outlive it, as literals do. An empty language means the current
// one.
auto Word(const char* word, const char* language, unsigned long flags) {
  return [=](CQxMessage& m) { m << CQxString(word) << CQxString(language) << flags; };
}
// Adds the mode that QXPTS_GET_PHONETIC reads last. The row "body cut short" sends that request
// with Word instead, so the read of the mode runs past the end.
auto WordMode(const char* word, const char* language, unsigned long flags, unsigned long mode) {
  return [=](CQxMessage& m) { m << CQxString(word) << CQxString(language) << flags << mode; };
}

// One manager serves the whole table, so a row's result can depend on the rows above it. For
// example, flags 1 turn statistics off, the next row keeps them off with kKeep, and flags 3 turn
// them on again. Moving or inserting a row can change what later rows should expect.
TEST_F(RequestsTest, RequestReplyTable) {
  // What the small models give for "ab", best first. AA B is expected twice: equal phoneme
  // sequences are not merged, and the comparison counts both.
  const Sequences ab = {Codes({"AA", "B"}), Codes({"AA", "B"}), Codes({"AA"})};
  // Rows run in order: the switches and the language persist between requests.
  const struct {
    const char* what;
    unsigned long request;
    std::function<void(CQxMessage&)> body;
    // An error reply comes before the request's own reply and does not replace it: the grapheme
    // check with statistics off expects QXPT_STT_DISABLED first and then its normal reply holding
    // 0.
    unsigned long want_error;  // 0: no error reply
    unsigned long want_reply;  // kNone: no reply of its own
    // Left empty where the reply's function ID is all that is checked.
    std::function<void(CQxMessage&)> check;
  } kCases[] = {
      {"set language", QXPTS_SET_LANGUAGE, [](CQxMessage& m) { m << CQxString("English"); }, 0, QXPTS_SET_LANGUAGE,
       [](CQxMessage& r) {
         CQxString language;
         r >> language;
         EXPECT_EQ(language, "English");
       }},
      {"two words from the background lexicon", QXPTS_GET_TRANSCRIPTION_LIST, Word("New York", "", kKeep), 0,
       QXPTS_GET_TRANSCRIPTION_LIST,
       [](CQxMessage& r) {
         // The phoneme si joins the two words. New has two pronunciations in the lexicon, but only
         // the first, N UW, is expected in the joined sequence.
         std::vector<signed char> want = Codes({"N", "UW", "si", "Y", "AO", "R", "K"});
         EXPECT_EQ(SequencesOf(r), Sequences{want});
       }},
      {"lower-cased for the background lexicon", QXPTS_GET_TRANSCRIPTION_LIST, Word("Paris", "English", kKeep), 0,
       QXPTS_GET_TRANSCRIPTION_LIST,
       [](CQxMessage& r) { EXPECT_EQ(SequencesOf(r), Sequences{Codes({"P", "AE", "R", "IH", "S"})}); }},
      {"unknown word, statistics off", QXPTS_GET_TRANSCRIPTION_LIST, Word("ab", "English", 1), 0,
       QXPTS_GET_TRANSCRIPTION_LIST, [](CQxMessage& r) { EXPECT_EQ(SequencesOf(r), Sequences{}); }},
      {"the switch stays off", QXPTS_GET_TRANSCRIPTION_LIST, Word("ab", "", kKeep), 0, QXPTS_GET_TRANSCRIPTION_LIST,
       [](CQxMessage& r) { EXPECT_EQ(SequencesOf(r), Sequences{}); }},
      {"unknown word, statistics on", QXPTS_GET_TRANSCRIPTION_LIST, Word("ab", "English", 3), 0,
       QXPTS_GET_TRANSCRIPTION_LIST, [&](CQxMessage& r) { EXPECT_EQ(SequencesOf(r), ab); }},
      {"capitals spelt out in mode 1", QXPTS_GET_PHONETIC, WordMode("AB", "", kKeep, 1), 0, QXPTS_GET_PHONETIC,
       [](CQxMessage& r) { EXPECT_EQ(StringsOf(r), Strings{"AA si B"}); }},
      {"mode 0 takes a plain word", QXPTS_GET_PHONETIC, WordMode("ab", "", kKeep, 0), 0, QXPTS_GET_PHONETIC,
       [](CQxMessage& r) { EXPECT_EQ(StringsOf(r), (Strings{"AA B", "AA B", "AA"})); }},
      {"mode 0 skips an inner capital", QXPTS_GET_PHONETIC, WordMode("aB", "", kKeep, 0), 0, QXPTS_GET_PHONETIC,
       [](CQxMessage& r) { EXPECT_EQ(StringsOf(r), Strings{}); }},
      {"from the background lexicon as strings", QXPTS_GET_PHONETIC, WordMode("New", "", kKeep, 2), 0,
       QXPTS_GET_PHONETIC, [](CQxMessage& r) { EXPECT_EQ(StringsOf(r), (Strings{"N UW", "N Y UW"})); }},
      {"transcribable", QXPTS_IS_GRAPHEME_TRANSCRIBABLE, Word("abc", "", kKeep), 0, QXPTS_IS_GRAPHEME_TRANSCRIBABLE,
       [](CQxMessage& r) { EXPECT_EQ(QxReadRaw<uint32_t>(r), 1u); }},
      {"not transcribable", QXPTS_IS_GRAPHEME_TRANSCRIBABLE, Word("a1", "", kKeep), 0, QXPTS_IS_GRAPHEME_TRANSCRIBABLE,
       [](CQxMessage& r) { EXPECT_EQ(QxReadRaw<uint32_t>(r), 0u); }},
      {"valid phonetic string", QXPTS_IS_PHONETIC_VALID, Word("AA  B", "", kKeep), 0, QXPTS_IS_PHONETIC_VALID,
       [](CQxMessage& r) { EXPECT_EQ(QxReadRaw<uint32_t>(r), 1u); }},
      {"invalid phonetic string is no error", QXPTS_IS_PHONETIC_VALID, Word("AA XX", "", kKeep), 0,
       QXPTS_IS_PHONETIC_VALID, [](CQxMessage& r) { EXPECT_EQ(QxReadRaw<uint32_t>(r), 0u); }},
      {"statistics off", QXPTS_DISABLE_STT, {}, 0, QXPTS_DISABLE_STT, {}},
      {"grapheme check needs statistics", QXPTS_IS_GRAPHEME_TRANSCRIBABLE, Word("ab", "", kKeep), QXPT_STT_DISABLED,
       QXPTS_IS_GRAPHEME_TRANSCRIBABLE, [](CQxMessage& r) { EXPECT_EQ(QxReadRaw<uint32_t>(r), 0u); }},
      {"statistics on", QXPTS_ENABLE_STT, {}, 0, QXPTS_ENABLE_STT, {}},
      {"background lexicon off", QXPTS_ENABLE_LEMMORA, [](CQxMessage& m) { QxWriteRaw<uint32_t>(m, 0); },
       0, QXPTS_ENABLE_LEMMORA, {}},
      {"a known word from statistics only", QXPTS_GET_PHONETIC, WordMode("aa", "", kKeep, 2), 0, QXPTS_GET_PHONETIC,
       [](CQxMessage& r) { EXPECT_EQ(StringsOf(r), Strings{"AA AA"}); }},
      {"language without settings", QXPTS_GET_TRANSCRIPTION_LIST, Word("ab", "German", kKeep), QXPT_NO_MODELS,
       QXPTS_GET_TRANSCRIPTION_LIST, [](CQxMessage& r) { EXPECT_EQ(SequencesOf(r), Sequences{}); }},
      {"no language after that", QXPTS_GET_TRANSCRIPTION_LIST, Word("ab", "", kKeep), QXPT_NOT_INITIALISED,
       QXPTS_GET_TRANSCRIPTION_LIST, {}},
      {"body cut short", QXPTS_GET_PHONETIC, Word("ab", "English", kKeep), kQxMessageReadPastEnd, kNone, {}},
      {"unknown request", 42, {}, 0, kNone, {}},
  };
  // A failed ASSERT leaves the whole test, not just the row. That suits a table in which later
  // rows build on the state left by earlier ones.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<CQxMessage> replies = Ask(c.request, c.body);
    // Index at which the request's own reply is expected: 0 normally, 1 when an error reply comes
    // first.
    std::size_t next = 0;
    if (c.want_error) {
      ASSERT_GT(replies.size(), 0u);
      ASSERT_EQ(replies[0].GetFunctionID(), QXPTR_ERROR);
      EXPECT_EQ(QxReadRaw<uint32_t>(replies[0]), c.want_error);
      next = 1;
    }
    if (c.want_reply == kNone) {
      // With no reply of its own, the count must equal the error replies alone: one for the body
      // cut short, none for the unknown request.
      EXPECT_EQ(replies.size(), next);
      continue;
    }
    // The exact count also catches surplus replies. A language without settings gives two, the
    // error and then an empty list.
    ASSERT_EQ(replies.size(), next + 1);
    ASSERT_EQ(replies[next].GetFunctionID(), c.want_reply);
    if (c.check) c.check(replies[next]);
    EXPECT_EQ(m_manager->GetLastError(), 0) << "the error reply clears the last error";
  }
}

// Takes the model files away in stages, so that each failure has one cause: first no parameters
// file, then a truncated one, then good parameters with a bad matching file after the cached
// models were dropped.
TEST_F(RequestsTest, MissingAndCorruptModelFilesFailWith8006) {
  ASSERT_EQ(m_manager->Init("English"), 1u);
  CQxPhonemeSequenceList out;
  // This call has to succeed first, since it brings the models into the cache that the next steps
  // rely on.
  ASSERT_EQ(m_manager->GetPhoneticTranscription(out, "ab", "", 2, STT_MODE_ALL), 1u);
  // The models stay cached; the parameters are read on every call.
  WriteModels("", "corrupt", "corrupt");
  EXPECT_EQ(m_manager->GetPhoneticTranscription(out, "ab", "", 2, STT_MODE_ALL), 0u);
  EXPECT_EQ(m_manager->GetLastError(), QXPT_NO_MODELS);
  // Cuts the parameters file to its first 300 bytes and removes the other two files, which the
  // cached models make unnecessary here.
  WriteModels(BuildTblFile(SmallTables()).substr(0, 300), "", "");
  EXPECT_EQ(m_manager->GetPhoneticTranscription(out, "ab", "", 2, STT_MODE_ALL), 0u);
  EXPECT_EQ(m_manager->GetLastError(), QXPT_NO_MODELS);
  // Another language drops the models: now the corrupt matching file is read and refused.
  CQxPhoneticTranscriptionData other;
  // Settings with nothing but a name are enough for SetLanguageName to accept the language. No
  // model files exist for it, and none are needed, as nothing is transcribed in it.
  other.SetLanguageName("Other");
  ASSERT_EQ(m_store->LanguageData().CreatePhonTransParameters(other, "Other"), 1u);
  ASSERT_EQ(m_manager->SetLanguageName("Other"), 1u);
  // The first two files are good again, so the failure can come only from the matching file, 300
  // bytes of the value 1.
  WriteModels(BuildTblFile(SmallTables()), EmptyPhonotacticFile(), std::string(300, '\x01'));
  EXPECT_EQ(m_manager->GetPhoneticTranscription(out, "ab", "English", 2, STT_MODE_ALL), 0u);
  // The call returns 0 while the last error is 0 as well, so a caller must test the return value
  // and not rely on the error code alone.
  EXPECT_EQ(m_manager->GetLastError(), 0) << "the matching file's kind is wrong: the format exception's code";
  // The list was passed to the successful call too, so this also shows that no earlier sequences
  // survive a failure.
  EXPECT_EQ(out.Length(), 0u);
}

TEST_F(RequestsTest, ModelsLoadedAheadServeTheFirstTranscription) {
  // An arbitrary marker: if loading ahead set or cleared the last error, 77 would be gone.
  m_manager->SetLastError(77);
  m_manager->LoadModelsAhead("English");
  // Any call waits for the load; then the models are read, and only the parameters file is needed.
  EXPECT_EQ(m_manager->IsInitialized(), 1u);
  // Removes the phonotactic and matching files. The transcription below can then succeed only with
  // models that were read ahead.
  WriteModels(BuildTblFile(SmallTables()), "", "");
  CQxPhonemeSequenceList out;
  EXPECT_EQ(m_manager->GetLastError(), 77) << "loading ahead leaves the last error alone";
  EXPECT_EQ(m_manager->GetPhoneticTranscription(out, "ab", "English", 2, STT_MODE_ALL), 1u);
  EXPECT_GT(out.Length(), 0u);
  // A language without settings: nothing is read, and its failure is not reported by loading ahead.
  m_manager->SetLastError(77);
  m_manager->LoadModelsAhead("Other");
  EXPECT_EQ(m_manager->GetLastError(), 77);
  // The same missing settings that loading ahead passed over in silence are reported once a
  // transcription asks for the language.
  EXPECT_EQ(m_manager->GetPhoneticTranscription(out, "ab", "Other", 2, STT_MODE_ALL), 0u);
  EXPECT_EQ(m_manager->GetLastError(), QXPT_NO_MODELS);
}

// First checks the path rule by itself, then that a collector whose settings name a library
// elsewhere starts without one and still answers its calls in a defined way.
TEST_F(TranscriptionServiceTest, LibraryOnlyFromTheInstallationFolders) {
  const CQxString programs = QxGetProgramFolder();
  const struct {
    const char* what;
    CQxString stored;
    bool accepted;
    // Compared only for accepted names. A bare name is completed with the programs' folder.
    CQxString want;
  } kCases[] = {
      {"bare name", "Lemmora.dll", true, programs + CQxString("Lemmora.dll")},
      {"in the programs' folder", programs + CQxString("LEMMORA.DLL"), true, programs + CQxString("LEMMORA.DLL")},
      {"relative with a folder", "sub\\Lemmora.dll", false, ""},
      {"climbing out", programs + CQxString("..\\Lemmora.dll"), false, ""},
      {"elsewhere", m_folder + CQxString("Lemmora.dll"), false, ""},
      {"no file name", programs, false, ""},
  };
  // The row "climbing out" begins with the programs' folder and must still be refused, so
  // comparing the start of the path would not be enough.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // A marker that must survive a refusal: the output path is written only when the name is
    // accepted.
    CQxString path = "<poison>";
    EXPECT_EQ(QxIsInstallationLibrary(c.stored, &path), c.accepted);
    EXPECT_EQ(path, c.accepted ? c.want : CQxString("<poison>"));
  }
  // A copy outside the installation is never loaded: the collector works without a library.
  ASSERT_TRUE(CopyFileA((programs + CQxString("Lemmora.dll")).GetText(), Path("Lemmora.dll").GetText(), FALSE));
  CQxPhoneticTranscriptionData settings;
  // Loads the stored settings and changes the library name alone, so the lexicon path stays valid
  // and the library is the only difference.
  m_store->LanguageData().LoadPhonTransParameters(settings, "English");
  settings.SetLemmoraDllFileName(Path("Lemmora.dll"));
  SaveSettings(settings);
  CQxPersistentPhoneticInputCollector collector(m_store.get(), "English");
  // A refused library does not make the collector fail to initialise; HasLibrary is what tells the
  // two states apart.
  ASSERT_EQ(collector.IsInitialized(), 1u);
  EXPECT_FALSE(collector.HasLibrary());
  LEMMORAINFO info = {};
  info.longestString = 77;
  EXPECT_EQ(collector.LemmoraGetInfo(info), 1u);
  EXPECT_EQ(info.longestString, 77u) << "no library: the record is left as it is";
  char buffer[100] = {};
  // Unlike LemmoraGetInfo, which returns 1 without a library, a read returns 0 and sets the error.
  EXPECT_EQ(collector.LemmoraRead("New", buffer, 10, 10), 0u);
  EXPECT_EQ(collector.GetLastError(), QXPT_NOT_INITIALISED);
}

TEST_F(TranscriptionServiceTest, CollectorBindsTheLibraryOncePerLanguage) {
  CQxPersistentPhoneticInputCollector collector(m_store.get(), "");
  EXPECT_EQ(collector.Init("English"), 1u);
  ASSERT_TRUE(collector.HasLibrary());
  // Room for 4 entries of 20 bytes. The filler is not zero, so a missing terminator after York's
  // four phoneme bytes would show up as extra characters in the comparison below.
  std::vector<char> buffer(20 * 4, '\x7f');
  ASSERT_EQ(collector.LemmoraRead("York", buffer.data(), 20, 4), 1u);
  EXPECT_EQ(std::string(buffer.data()), std::string(Bytes({"Y", "AO", "R", "K"})));
  // An unknown word gives 0 entries; the return value is the number of pronunciations found, 1 for
  // York.
  EXPECT_EQ(collector.LemmoraRead("Nowhere", buffer.data(), 20, 4), 0u);
  EXPECT_EQ(collector.Init("English"), 1u) << "the current language again";
  collector.Close();
  EXPECT_FALSE(collector.HasLibrary());
  EXPECT_EQ(collector.IsInitialized(), 0u);
  EXPECT_EQ(collector.GetLanguageName(), "");
  // A lexicon the library refuses: the language is not taken.
  CQxPhoneticTranscriptionData settings;
  m_store->LanguageData().LoadPhonTransParameters(settings, "English");
  settings.SetLemmoraDataPath(Path("missing.BLD"));
  SaveSettings(settings);
  // Close left no current language, so this Init reads the changed settings even though the name
  // is the same as before.
  EXPECT_EQ(collector.Init("English"), 0u);
  EXPECT_EQ(collector.GetLastError(), QXPT_LEXICON_REFUSED);
  EXPECT_FALSE(collector.HasLibrary());
  // A library of the installation without the entry point.
  settings.SetLemmoraDataPath(Path("test.BLD"));
  // A bare name passes the installation folder rule, so Init gets as far as looking for the entry
  // point.
  settings.SetLemmoraDllFileName("basalk.dll");
  SaveSettings(settings);
  EXPECT_EQ(collector.Init("English"), 0u);
  EXPECT_EQ(collector.GetLastError(), QXPT_NO_INSTANTIATE);
  EXPECT_FALSE(collector.HasLibrary());
  // Building a collector without a store is allowed; the missing store is reported when a language
  // is asked for.
  CQxPersistentPhoneticInputCollector without_store(nullptr, "");
  EXPECT_EQ(without_store.Init("English"), 0u);
  EXPECT_EQ(without_store.GetLastError(), QXPT_NO_STORE_FOR_LANGUAGE);
}

TEST_F(TranscriptionServiceTest, EntryGeometryFromTheLexiconIsBounded) {
  // A lexicon whose information claims limits far beyond any entry (no information check, so the
  // block can be edited in place: it follows the 40-byte header).
  std::vector<CQxBldWord> words = {{"York", {Bytes({"Y", "AO", "R", "K"})}}};
  CQxBldWriterOptions options;
  // The last format version before the information check. With a later one, the edit below would
  // no longer match the check.
  options.format_version = kBldVersionWithInfoCheck - 1;
  std::string image, error;
  ASSERT_TRUE(BuildBackgroundLexicon(words, CQxBldInformation(), options, &image, &error)) << error;
  // Sets two neighbouring 32-bit fields, at file offsets 2116 and 2120, to 4294967295 each. Four
  // bytes replace four, so nothing behind them moves.
  for (std::size_t field : {40 + 2076, 40 + 2080}) image.replace(field, 4, "\xff\xff\xff\xff");
  // Replaces the lexicon that the stored settings already name, so it must be written before the
  // collector opens it.
  ASSERT_TRUE(QxWriteFileAtomically(Path("test.BLD"), image));
  CQxPersistentPhoneticInputCollector collector(m_store.get(), "English");
  ASSERT_TRUE(collector.HasLibrary());
  CQxPhoneticTranscriptionServerCore core;
  ASSERT_EQ(core.Init(collector), 1u);
  // Both claimed limits are cut to the core's own maximum. An entry size and count of 4294967295
  // each would give a buffer size that does not fit in 32 bits.
  EXPECT_EQ(core.GetEntrySize(), CQxPhoneticTranscriptionServerCore::kMaxEntrySize);
  EXPECT_EQ(core.GetMaxEntries(), CQxPhoneticTranscriptionServerCore::kMaxEntries);
  CQxPhonemeSequenceList out;
  // The reduced limits must still leave room for real entries: York comes back as one sequence of
  // four phonemes.
  ASSERT_EQ(core.GetPhoneticTranscription(out, "York", collector, STT_MODE_ALL), 1u);
  ASSERT_EQ(out.Length(), 1u);
  EXPECT_EQ(out[0L]->Length(), 4u);
}

// Four threads share one manager and make 25 calls each, mixing words that the lexicon answers
// with words that need the statistical models.
TEST_F(TranscriptionServiceTest, ManagerServesSeveralThreadsAtOnce) {
  CQxPhoneticTranscriptionServerManager manager("English", m_store.get());
  ASSERT_EQ(manager.IsInitialized(), 1u);
  std::vector<std::thread> threads;
  // One counter per thread, so no lock is needed; the counters are read only after the threads are
  // joined.
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it. The rest is captured by
    // reference and outlives the threads, which are joined before the test ends.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) {
        CQxChunkValueList<CQxString> out;
        // Neighbouring threads ask for different words in the same round: at i = 0, threads 0 and
        // 2 ask for York, and threads 1 and 3 for ab.
        const char* word = (i + t) % 2 ? "ab" : "York";
        if (!manager.GetPhonetic(out, word, "", 3, STT_MODE_ALL) || out.Length() == 0) ++wrong[t];
        else if (out[0L] != ((i + t) % 2 ? "AA B" : "Y AO R K")) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
