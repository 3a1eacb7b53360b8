// Language imports from a small prepared language folder whose objects the test writes with their
// own stream operators: what each import files, where it stops on a bad file, the language list and
// the refusal of language names that cannot be folder names.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "platform/tessary.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_lexica.h"
#include "recognition/store/tests/store_operations_fixture.h"

namespace {

// Runs whole and partial language imports on small source files and checks what ends up in the
// store, in the Lemmora folder and in the language list. SetUp serialises real objects into a
// source folder and gathers the file names in m_files; a test may swap one name before it calls
// Import. The results are read back through the manager's acoustics, language data, lexica and
// catalog parts. An import stores its objects in a fixed order and updates the language list last,
// so the tests can tell from what exists how far it got.
const char* const kPhonemeNames[] = {"si", "AA", "B"};

// Gives the bytes an object writes for itself. They serve as source files for the imports and as a
// means to compare two objects by content.
template <class T>
std::string StreamForm(const T& object) {
  std::ostringstream out(std::ios::binary);
  out << object;
  return out.str();
}

class LanguageImportsTest : public StoreOperationsTest {
 protected:
  // The members stand in the order of the ImportLanguage arguments, and SetUp fills them by
  // position. A member moved here without the same move in SetUp would swap files silently, as all
  // have one type.
  struct LanguageFiles {
    CQxFileName female, male, phonemes, symbols, mm, phm, tbl, first_training, lexicon, recognizer;
  };

  void SetUp() override {
    StoreOperationsTest::SetUp();
    ASSERT_TRUE(CQxFileSystemDirectory(Path("source")).CreateOnDisk());
    const CQxPhonemeInventory phonemes(kPhonemeNames, 3);
    // Two segments here and three in the male file, so a mix-up of the two shows after the import.
    Write("female.arf", StreamForm(CQxAcousticalReferences(2)));
    Write("male.arf", StreamForm(CQxAcousticalReferences(3)));
    Write("phonemes.phi", StreamForm(phonemes));
    Write("symbols.sym", StreamForm(CQxRecSymInventory(&phonemes)));
    Write("stt.mm", "mm data");
    Write("stt.phm", "phm data");
    Write("stt.tbl", "tbl data");
    Write("training.lex", StreamForm(Lexicon({"hello", "world"})));
    Write("recognizer.rcg", StreamForm(CQxRecognizerParameters::Defaults()));
    // first.txt is named but not written: the imports have to succeed without it.
    m_files = {Source("female.arf"), Source("male.arf"), Source("phonemes.phi"), Source("symbols.sym"),
               Source("stt.mm"),     Source("stt.phm"),  Source("stt.tbl"),      Source("first.txt"),
               Source("training.lex"), Source("recognizer.rcg")};
    m_training.SetLanguageName("English");
    m_training.SetTrainingTextPath("C:\\texts\\");
    m_training.SetTrainingLexiconFileName("training.lex");
  }

  // An ASSERT in a helper leaves the helper alone, so after a failed write the test is marked as
  // failed but the caller runs on.
  void Write(const char* name, const std::string& bytes) {
    ASSERT_EQ(QxWriteFileAtomically(Path(std::string("source\\") + name), bytes), 1u) << name;
  }
  CQxFileName Source(const char* name) const { return CQxFileName(Path(std::string("source\\") + name)); }

  // The imported training lexicon is filed under this context selection, not under the bare
  // language name, so the tests need the same selection to find it.
  static CQxContextSelection Training(const char* language) {
    return CQxContextSelectionGenerator::GetInitialTrainingContextSelection(CQxLanguage(language));
  }

  // The manager is a parameter because the bad file test gives each case a store of its own. The
  // training parameters are the fixture's m_training in all calls.
  unsigned long Import(CQxPersistentDataManager& manager, const char* language, const LanguageFiles& f) {
    return manager.ImportLanguage(CQxLanguage(language), f.female, f.male, f.phonemes, f.symbols, f.mm, f.phm, f.tbl,
                                  f.first_training, f.lexicon, f.recognizer, m_training);
  }
  // Joins the names in list order with a semicolon after each, for example "German;English;"; an
  // empty list gives an empty text.
  static std::string Languages(CQxPersistentDataManager& manager) {
    CQxChunkValueList<CQxString> names;
    manager.GetLanguageList(names);
    std::string text;
    for (unsigned long i = 0; i < names.Length(); ++i) text += names.Get(i).str() + ";";
    return text;
  }
  static void ListLanguages(CQxPersistentDataManager& manager, std::initializer_list<const char*> names) {
    CQxLanguageList languages;
    for (const char* name : names) languages.Insert(CQxLanguage(name));
    ASSERT_EQ(manager.Catalog().CreateLanguageList(languages), 1u);
  }

  LanguageFiles m_files;
  CQxInitialTrainingParamters m_training;
};

TEST_F(LanguageImportsTest, FullImportFilesEveryObjectAndListsTheLanguage) {
  // Parameters with a Lemmora path are stored before the import, which must fill in the language
  // name and the STT path without losing that path.
  CQxPhoneticTranscriptionData before;
  before.SetLemmoraDataPath("C:\\bld\\English");
  ASSERT_EQ(m_manager->LanguageData().CreatePhonTransParameters(before, "English"), 1u);

  ASSERT_EQ(Import(*m_manager, "English", m_files), 1u) << "code " << Code();
  EXPECT_EQ(m_manager->GetErrorRecord().GetErrorID(), 0u);

  const struct {
    const char* owner;
    // Matches the segment counts SetUp wrote: male 3, female 2.
    unsigned long segments;
  } kReferences[] = {{"Male", 3}, {"Female", 2}};
  for (const auto& r : kReferences) {
    SCOPED_TRACE(r.owner);
    const CQxAcousticalReferences* references = m_manager->Acoustics().LoadAcousticalReferences(r.owner, "English");
    ASSERT_NE(references, nullptr);
    EXPECT_EQ(references->GetNumOfSegments(), r.segments);
    // The references come back as a pointer into the manager's data, so the load is paired with an
    // unload under the same owner and language. Objects loaded into a local variable need no such
    // call.
    m_manager->Acoustics().UnLoadAcousticalReferences(r.owner, "English");
  }
  CQxRecSymInventory symbols;
  ASSERT_EQ(m_manager->LanguageData().LoadRecSymInventory(symbols, "English"), 1u);
  const CQxPhonemeInventory written(kPhonemeNames, 3);
  // The expected inventory is rebuilt from the same phoneme names, and the two are compared by
  // their written bytes.
  EXPECT_EQ(StreamForm(symbols), StreamForm(CQxRecSymInventory(&written)));
  const CQxPhonemeInventory* phonemes = m_manager->LanguageData().LoadPhonemeInventory("English");
  ASSERT_NE(phonemes, nullptr);
  EXPECT_EQ(phonemes->GetNumberOfPhonemes(), 3u);
  m_manager->LanguageData().UnLoadPhonemeInventory("English");
  const CQxUserLexicon* lexicon = m_manager->Lexica().LoadUserLexicon(Training("English"));
  ASSERT_NE(lexicon, nullptr);
  EXPECT_EQ(lexicon->GetNumberWords(), 2u);
  m_manager->Lexica().UnLoadUserLexicon(Training("English"));
  CQxRecognizerParameters recognizer;
  ASSERT_EQ(m_manager->Acoustics().LoadRecognizerParameters(recognizer, "English"), 1u);
  EXPECT_EQ(StreamForm(recognizer), StreamForm(CQxRecognizerParameters::Defaults()));
  CQxInitialTrainingParamters training;
  ASSERT_EQ(m_manager->Acoustics().LoadInitialTrainingParameters(training, "English"), 1u);
  EXPECT_TRUE(training == m_training);

  CQxPhoneticTranscriptionData transcription;
  ASSERT_EQ(m_manager->LanguageData().LoadPhonTransParameters(transcription, "English"), 1u);
  EXPECT_EQ(transcription.GetLanguageName(), CQxString("English"));
  // The STT path is the folder with its closing backslash, whereas the Lemmora data path ends in a
  // file name without extension.
  EXPECT_EQ(transcription.GetSttDataPath(), Path("Lemmora\\English\\"));
  EXPECT_EQ(transcription.GetLemmoraDataPath(), CQxString("C:\\bld\\English")) << "other fields keep their values";
  // The sources are called stt.mm, stt.phm and stt.tbl; the copies take the language name instead.
  const struct {
    const char* file;
    const char* bytes;
  } kCopies[] = {{"English.MM", "mm data"}, {"English.PHM", "phm data"}, {"English.TBL", "tbl data"}};
  for (const auto& c : kCopies) {
    EXPECT_EQ(ReadFile(Path(std::string("Lemmora\\English\\") + c.file)), c.bytes) << c.file;
  }
  EXPECT_EQ(Languages(*m_manager), "English;");
}

TEST_F(LanguageImportsTest, ABadFileStopsTheImportWhereItIsRead) {
  const std::string phonemes = StreamForm(CQxPhonemeInventory(kPhonemeNames, 3));
  const std::string recognizer = StreamForm(CQxRecognizerParameters::Defaults());
  // Each case replaces one file (empty bytes: the file is missing) and names how many of the
  // objects below, in import order, are stored before the import stops.
  const struct {
    const char* what;
    // A pointer to member, so that a case can say which of the ten file names it replaces.
    CQxFileName LanguageFiles::*file;
    std::string bytes;
    // Counts into kStored below. With the TBL file missing it is 4: both references, the symbols
    // and the phonemes exist, while the transcription parameters and what follows do not. Note
    // that the symbols are stored before the phonemes, although the phoneme file is the earlier
    // argument.
    int stored;
  } kCases[] = {
      {"male references missing", &LanguageFiles::male, "", 0},
      {"female references of another form", &LanguageFiles::female, "garbage", 1},
      {"symbol inventory missing", &LanguageFiles::symbols, "", 2},
      {"symbol inventory claiming 4 billion symbols", &LanguageFiles::symbols, "\xff\xff\xff\xff\x01\x00\x00", 2},
      {"phoneme inventory cut short", &LanguageFiles::phonemes, phonemes.substr(0, phonemes.size() - 1), 3},
      {"TBL file missing", &LanguageFiles::tbl, "", 4},
      {"training lexicon of another form", &LanguageFiles::lexicon, std::string(300, 'x'), 5},
      {"recognizer parameters cut short", &LanguageFiles::recognizer, recognizer.substr(0, 10), 6},
  };
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const auto& c = kCases[i];
    SCOPED_TRACE(c.what);
    // A fresh store per case. In a shared one, objects from an earlier case would still exist and
    // hide an import that stopped too soon.
    const std::string store = "store" + std::to_string(i) + "\\";
    ASSERT_TRUE(CQxFileSystemDirectory(Path(store)).CreateOnDisk());
    CQxPersistentDataManager manager{CQxFileName(Path(store)), CQxFileName(Path(store))};
    // A list with another language shows more than a missing one would: the failed import may
    // neither add English nor drop German.
    ListLanguages(manager, {"German"});
    LanguageFiles files = m_files;
    // The source folder is shared by all cases, so the name carries the case number. With one
    // common name, the missing symbol inventory of case 2 would find the garbage that case 1
    // wrote.
    const std::string broken = "broken" + std::to_string(i);
    files.*c.file = Source(broken.c_str());
    // Without bytes nothing is written, and the name points to a file that does not exist.
    if (!c.bytes.empty()) Write(broken.c_str(), c.bytes);

    EXPECT_EQ(Import(manager, "English", files), 0u);
    // In import order, so object k must exist exactly when k is below the case's count. The order
    // must change together with the import's, or the counts lose their meaning.
    const std::function<unsigned long()> kStored[] = {
        [&] { return manager.Acoustics().ExistAcousticalReferences("Male", "English"); },
        [&] { return manager.Acoustics().ExistAcousticalReferences("Female", "English"); },
        [&] { return manager.LanguageData().ExistRecSymInventory("English"); },
        [&] { return manager.LanguageData().ExistPhonemeInventory("English"); },
        [&] { return manager.LanguageData().ExistPhonTransParameters("English"); },
        [&] { return manager.Lexica().ExistUserLexicon(Training("English")); },
        [&] { return manager.Acoustics().ExistRecognizerParameters("English"); },
        [&] { return manager.Acoustics().ExistInitialTrainingParameters("English"); },
    };
    for (int k = 0; k < static_cast<int>(std::size(kStored)); ++k) {
      EXPECT_EQ(kStored[k](), k < c.stored ? 1u : 0u) << "object " << k;
    }
    EXPECT_EQ(Languages(manager), "German;") << "the list is not touched";
  }
}

TEST_F(LanguageImportsTest, AListedLanguageKeepsTheListAndALockedListFailsTheImport) {
  ListLanguages(*m_manager, {"German"});
  ASSERT_EQ(Import(*m_manager, "English", m_files), 1u);
  EXPECT_EQ(Languages(*m_manager), "German;English;");

  // Removed so that the second import has something visible to restore; otherwise its success
  // would not show that the data were written again.
  ASSERT_EQ(m_manager->Acoustics().DeleteRecognizerParameters("English"), 1u);
  EXPECT_EQ(Import(*m_manager, "English", m_files), 1u);
  EXPECT_EQ(m_manager->Acoustics().ExistRecognizerParameters("English"), 1u) << "the data are stored again";
  EXPECT_EQ(Languages(*m_manager), "German;English;");

  CQxLanguageList held;
  // Loads the list and keeps it locked, which blocks the import at its last step.
  ASSERT_EQ(m_manager->Catalog().LoadLockLanguageList(held), 1u);
  EXPECT_EQ(Import(*m_manager, "French", m_files), 0u) << "the new list cannot be stored";
  // The objects come before the list and are not taken back when the list fails, so French has
  // data in the store without being listed.
  EXPECT_EQ(m_manager->Acoustics().ExistRecognizerParameters("French"), 1u);
  EXPECT_EQ(m_manager->Catalog().UnLockLanguageList(), 1u);
  EXPECT_EQ(Languages(*m_manager), "German;English;");
}

TEST_F(LanguageImportsTest, TrainingFilesNeverReadTheFirstTrainingFile) {
  // No name, a missing file, a missing folder, a folder in place of a file and a device name:
  // opening any of these as a text file would fail or misbehave, yet the import must return 1.
  const CQxFileName kFirstFiles[] = {CQxFileName(), Source("missing.txt"), CQxFileName("C:\\no\\such\\folder\\x.txt"),
                                     CQxFileName(Path("source\\")), CQxFileName("CON")};
  for (const CQxFileName& first : kFirstFiles) {
    SCOPED_TRACE(first.GetOSString().str());
    // Clears the lexicon of the previous round, so that its existence afterwards is due to this
    // import. The result is not checked because the first round has nothing to delete.
    m_manager->Lexica().DeleteUserLexicon(Training("English"));
    ASSERT_EQ(m_manager->Lexica().ExistUserLexicon(Training("English")), 0u);
    EXPECT_EQ(m_manager->ImportTrainingFiles(CQxLanguage("English"), first, m_files.lexicon), 1u);
    EXPECT_EQ(m_manager->Lexica().ExistUserLexicon(Training("English")), 1u);
  }
  // The lexicon file, in contrast, is required.
  EXPECT_EQ(m_manager->ImportTrainingFiles(CQxLanguage("German"), m_files.first_training, Source("missing.lex")), 0u);
  EXPECT_EQ(m_manager->Lexica().ExistUserLexicon(Training("German")), 0u);
}

TEST_F(LanguageImportsTest, InitialTrainingDataStoresTheLexiconThenTheParameters) {
  const CQxLanguage english("English");
  ASSERT_EQ(m_manager->ImportInitialTrainingData(english, m_files.lexicon, m_training), 1u);
  EXPECT_EQ(m_manager->Lexica().ExistUserLexicon(Training("English")), 1u);
  CQxInitialTrainingParamters stored;
  ASSERT_EQ(m_manager->Acoustics().LoadInitialTrainingParameters(stored, "English"), 1u);
  EXPECT_TRUE(stored == m_training);

  EXPECT_EQ(m_manager->ImportInitialTrainingData(CQxLanguage("German"), Source("missing.lex"), m_training), 0u);
  // The lexicon goes first, so its failure keeps the parameters from being stored at all.
  EXPECT_EQ(m_manager->Acoustics().ExistInitialTrainingParameters("German"), 0u);

  // While a user holds the lexicon, the new one cannot replace it: the import fails and the
  // parameters stay as they were.
  ASSERT_NE(m_manager->Lexica().LockUserLexicon(Training("English")), nullptr);
  CQxInitialTrainingParamters changed = m_training;
  // A different path makes the new parameters distinguishable from the stored ones; with equal
  // values an unwanted overwrite would pass unnoticed.
  changed.SetTrainingTextPath("C:\\other\\");
  EXPECT_EQ(m_manager->ImportInitialTrainingData(english, m_files.lexicon, changed), 0u);
  ASSERT_EQ(m_manager->Acoustics().LoadInitialTrainingParameters(stored, "English"), 1u);
  EXPECT_TRUE(stored == m_training);
  // A result of 1 shows that the failed import has not released the user's lock.
  EXPECT_EQ(m_manager->Lexica().UnLockUserLexicon(Training("English")), 1u);
}

TEST_F(LanguageImportsTest, LanguageNamesThatCannotBeFolderNamesAreRefused) {
  // The empty name would give no folder of its own, ".." and "..\\outside" lead out of the import
  // root, "a/b" is two levels, and CON is a reserved device name on Windows.
  for (const char* name : {"", "..", "..\\outside", "a/b", "CON"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Import(*m_manager, name, m_files), 0u);
    EXPECT_EQ(Code(), QXSC_NAME_REFUSED);
    EXPECT_EQ(m_manager->Acoustics().ExistAcousticalReferences("Male", name), 0u) << "refused before anything is stored";
    // The STT import can be called by itself, so it has to refuse the name too and not rely on
    // ImportLanguage.
    EXPECT_EQ(m_manager->ImportSttFiles(CQxLanguage(name), m_files.mm, m_files.phm, m_files.tbl), 0u);
    EXPECT_EQ(Code(), QXSC_NAME_REFUSED);
  }
  EXPECT_FALSE(CQxFileSystemDirectory(Path("Lemmora")).IsOnDisk());
  EXPECT_FALSE(CQxFileSystemDirectory(Path("outside")).IsOnDisk());
  // No list was created before, so a refused import must not leave even an empty one.
  EXPECT_EQ(m_manager->Catalog().ExistLanguageList(), 0u);
}

}  // namespace
