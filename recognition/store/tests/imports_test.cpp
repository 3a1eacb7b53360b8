// Imports from a small prepared language folder: background lexica through Lemmora.dll, copied or
// named in place, and the refusal of language names that would leave the import root.
#include <gtest/gtest.h>

#include "background-lexicon/lemmora.h"
#include "background-lexicon/tools/bld_writer.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_lexica.h"
#include "recognition/store/tests/store_operations_fixture.h"

namespace {

// Runs background lexicon imports against a source folder that SetUp fills afresh for each test,
// and checks both the return values and what is left behind. SetUp builds a two-word lexicon and a
// dummy bitmap there, and m_library names the lexicon library in the program folder. The tests
// hand these to the manager from the base fixture, then look at the files under Lemmora and at the
// records read back through the language data and lexica stores. StoreOperationsTest::SetUp has to
// run first, because the manager and the paths come from it.
class ImportsTest : public StoreOperationsTest {
 protected:
  void SetUp() override {
    StoreOperationsTest::SetUp();
    ASSERT_TRUE(CQxFileSystemDirectory(Path("source")).CreateOnDisk());
    std::vector<CQxBldWord> words = {{"hello", {"\x0f\x0b\x16\x1f"}}, {"world", {"\x23\x0c\x16\x0a"}}};
    CQxBldInformation information;
    information.text1 = "Small English";
    std::string image, error;
    ASSERT_TRUE(BuildBackgroundLexicon(words, information, CQxBldWriterOptions(), &image, &error)) << error;
    // The lexicon is written with its extension, but the tests pass Source("small") without one:
    // the import itself finds small.BLD, or the pair .BTD and .BTK.
    ASSERT_EQ(QxWriteFileAtomically(Path("source\\small.BLD"), image), 1u);
    ASSERT_EQ(QxWriteFileAtomically(Path("source\\small.bmp"), std::string("BM") + std::string(40, '\x01')), 1u);
    m_library = CQxFileName(QxGetProgramFolder() + CQxString("Lemmora.dll"));
  }
  CQxFileName Source(const char* name) const { return CQxFileName(Path(std::string("source\\") + name)); }

  CQxFileName m_library;
};

TEST_F(ImportsTest, CopiesOfAOneFileLexiconAreFiledUnderTheLanguage) {
  CQxPhoneticTranscriptionData before;
  before.SetLanguageName("English");
  before.SetSttDataPath("C:\\stt\\");
  // Stored beforehand so the test can tell an update from a replacement: the import must set the
  // Lemmora paths and leave the STT path alone.
  ASSERT_EQ(m_manager->LanguageData().CreatePhonTransParameters(before, "English"), 1u);

  ASSERT_EQ(m_manager->ImportBackgroundLexiconCopies("English", m_library, Source("small"), Source("small.bmp")), 1u);
  EXPECT_TRUE(OnDisk(Path("Lemmora\\English\\English.BLD")));
  EXPECT_TRUE(OnDisk(Path("Lemmora\\English\\English.DLL")));
  EXPECT_FALSE(OnDisk(Path("Lemmora\\English\\English.BTD")));
  CQxPhoneticTranscriptionData parameters;
  ASSERT_EQ(m_manager->LanguageData().LoadPhonTransParameters(parameters, "English"), 1u);
  EXPECT_EQ(parameters.GetSttDataPath(), CQxString("C:\\stt\\")) << "other fields keep their values";
  // The data path is kept without an extension, the DLL path with one.
  EXPECT_EQ(parameters.GetLemmoraDataPath(), Path("Lemmora\\English\\English"));
  EXPECT_EQ(parameters.GetLemmoraDllFileName(), Path("Lemmora\\English\\English.DLL"));
  CQxBackgroundLexiconInfo info;
  ASSERT_EQ(m_manager->Lexica().LoadBackgroundLexiconInfo(info, "English"), 1u);
  EXPECT_EQ(info.GetInfo().GetText(0), CQxString("Small English"));
  EXPECT_EQ(info.GetInfo().GetNumber(CQxLemmoraInfo::FIXED_NUMBER), QXLEMMORA_FIXED_NUMBER);
  EXPECT_FALSE(info.GetBitmap().IsEmpty());
}

TEST_F(ImportsTest, APairOfFilesIsCopiedBoth) {
  // Plain text is enough here, since the files need to be copied but not understood.
  ASSERT_EQ(QxWriteFileAtomically(Path("source\\pair.BTD"), "data"), 1u);
  ASSERT_EQ(QxWriteFileAtomically(Path("source\\pair.BTK"), "keys"), 1u);
  // Lemmora.dll reads only one-file lexica, so the information cannot be read afterwards.
  EXPECT_EQ(m_manager->ImportBackgroundLexiconCopies("German", m_library, Source("pair"), Source("none.bmp")), 0u);
  EXPECT_TRUE(OnDisk(Path("Lemmora\\German\\German.BTD")));
  EXPECT_TRUE(OnDisk(Path("Lemmora\\German\\German.BTK")));
  EXPECT_EQ(m_manager->Lexica().ExistBackgroundLexiconInfo("German"), 0u);
}

TEST_F(ImportsTest, FailuresStoreNoInformation) {
  const struct {
    const char* what;
    // The bitmap is good in all three cases, so a failure comes from the library or the lexicon.
    CQxFileName library, data;
  } kCases[] = {
      {"library without the exports", CQxFileName(QxGetProgramFolder() + CQxString("basalk.dll")), Source("small")},
      {"relative library name", CQxFileName("Lemmora.dll"), Source("small")},
      {"missing lexicon", m_library, Source("missing")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(m_manager->ImportBackgroundLexiconReferences("English", c.library, c.data, Source("small.bmp")), 0u);
    EXPECT_EQ(m_manager->Lexica().ExistBackgroundLexiconInfo("English"), 0u);
  }
  EXPECT_EQ(m_manager->ImportBackgroundLexiconCopies("English", m_library, Source("missing"), Source("small.bmp")), 0u);
}

TEST_F(ImportsTest, LanguageNamesThatLeaveTheImportRootAreRefused) {
  for (const char* name : {"..", "..\\outside", "a/b", "CON"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(m_manager->ImportBackgroundLexiconCopies(name, m_library, Source("small"), Source("small.bmp")), 0u);
    // Other failures return 0 as well; the code shows that the name was the reason.
    EXPECT_EQ(Code(), QXSC_NAME_REFUSED);
  }
  // Joined to the import root, "..\\outside" would lead to a folder beside Lemmora.
  EXPECT_FALSE(OnDisk(Path("outside\\outside.BLD")));
  // Not even the root folder may appear, so names must be checked before folders are created.
  EXPECT_FALSE(CQxFileSystemDirectory(Path("Lemmora")).IsOnDisk());
}

}  // namespace
