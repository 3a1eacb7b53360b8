// Fixture of the transcription service tests: a store in a private folder holding the English
// phoneme inventory and the transcription settings of "English", which name the small hand-built
// models (small_models.h) in the folder's "stt", the background-lexicon library of the programs'
// folder, and a background lexicon of New, York and paris in the folder.
#ifndef RECOGNITION_LANGUAGE_TESTS_TRANSCRIPTION_SERVICE_FIXTURE_H
#define RECOGNITION_LANGUAGE_TESTS_TRANSCRIPTION_SERVICE_FIXTURE_H

#include <memory>
#include <vector>

#include "background-lexicon/tools/bld_writer.h"
#include "platform/lautmark/english_phonemes.h"
#include "recognition/language/testing/small_models.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_language_data.h"
#include "testing/scratch_folder.h"

// Phoneme codes of DESIGN's English table, by name.
inline signed char Code(const char* name) { return QxEnglishPhonemeCode(name); }
inline std::vector<signed char> Codes(std::initializer_list<const char*> names) {
  std::vector<signed char> codes;
  for (const char* name : names) codes.push_back(Code(name));
  return codes;
}

class TranscriptionServiceTest : public QxScratchFolderTest {
 protected:
  TranscriptionServiceTest() : QxScratchFolderTest("qxlanguage-") {}

  void SetUp() override {
    QxScratchFolderTest::SetUp();
    m_store = std::make_unique<CQxPersistentDataManager>(CQxFileName(m_folder), CQxFileName(m_folder));
    std::vector<const char*> names;
    for (const QxEnglishPhoneme& p : kQxEnglishPhonemes) names.push_back(p.name);
    ASSERT_EQ(m_store->LanguageData().CreatePhonemeInventory(CQxPhonemeInventory(names.data(), names.size()), "English"), 1u);
    std::vector<CQxBldWord> words = {{"New", {Bytes({"N", "UW"}), Bytes({"N", "Y", "UW"})}},
                                     {"York", {Bytes({"Y", "AO", "R", "K"})}},
                                     {"paris", {Bytes({"P", "AE", "R", "IH", "S"})}}};
    std::string image, error;
    ASSERT_TRUE(BuildBackgroundLexicon(words, CQxBldInformation(), CQxBldWriterOptions(), &image, &error)) << error;
    ASSERT_TRUE(QxWriteFileAtomically(Path("test.BLD"), image));
    ASSERT_TRUE(CQxFileSystemDirectory(Path("stt\\")).CreateOnDisk());
    WriteModels(BuildTblFile(SmallTables()), EmptyPhonotacticFile(), EmptyMatchingFile());
    CQxPhoneticTranscriptionData settings;
    settings.SetLanguageName("English");
    settings.SetSttDataPath(Path("stt\\"));
    settings.SetLemmoraDllFileName(QxGetProgramFolder() + CQxString("Lemmora.dll"));
    settings.SetLemmoraDataPath(Path("test.BLD"));
    SaveSettings(settings);
  }
  void TearDown() override {
    m_store.reset();
    QxScratchFolderTest::TearDown();
  }

  void SaveSettings(const CQxPhoneticTranscriptionData& settings) {
    ASSERT_EQ(m_store->LanguageData().CreatePhonTransParameters(settings, settings.GetLanguageName()), 1u);
  }
  // Replaces the model files that are given (an empty text removes the file).
  void WriteModels(const std::string& tbl, const std::string& phm, const std::string& mm) {
    const struct {
      const char* name;
      const std::string& bytes;
    } kFiles[] = {{"stt\\English.TBL", tbl}, {"stt\\English.PHM", phm}, {"stt\\English.MM", mm}};
    for (const auto& file : kFiles) {
      if (file.bytes.empty()) {
        CQxFileSystemFile(CQxFileName(Path(file.name))).DeleteFromDisk();
      } else {
        ASSERT_TRUE(QxWriteFileAtomically(Path(file.name), file.bytes));
      }
    }
  }
  static std::string Bytes(std::initializer_list<const char*> names) {
    std::string bytes;
    for (const char* name : names) bytes += static_cast<char>(Code(name));
    return bytes;
  }

  std::unique_ptr<CQxPersistentDataManager> m_store;
};

#endif  // RECOGNITION_LANGUAGE_TESTS_TRANSCRIPTION_SERVICE_FIXTURE_H
