// Fixture of the tests of the manager's high-level operations: a manager over a private folder, with
// its protected operations opened to the tests, and builders of users, contexts, selections and lexica.
#ifndef RECOGNITION_STORE_TESTS_STORE_OPERATIONS_FIXTURE_H
#define RECOGNITION_STORE_TESTS_STORE_OPERATIONS_FIXTURE_H

#include <memory>

#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/store_error.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_lexica.h"
#include "recognition/store/testing/store_fixture.h"

class TestManager : public CQxPersistentDataManager {
 public:
  using CQxPersistentDataManager::CQxPersistentDataManager;
  using CQxPersistentDataManager::CleanUpContexts;
  using CQxPersistentDataManager::CopyArf;
};

class StoreOperationsTest : public StoreFolderTest {
 protected:
  void SetUp() override {
    StoreFolderTest::SetUp();
    m_manager = std::make_unique<TestManager>(CQxFileName(m_folder), CQxFileName(m_folder));
  }

  // Selection name, context, lexicon, language model, language.
  static CQxContextSelection Selection(const char* name, const char* context, const char* lexicon, const char* model,
                                       const char* language = "English") {
    return CQxContextSelection(name, lexicon, model, context, language, "Topic");
  }
  static CQxUser User(const char* name, unsigned long sex, std::initializer_list<CQxContextSelection> selections) {
    CQxUser user(name, sex);
    for (const CQxContextSelection& s : selections) user.GetContextSelectionList().Add(s);
    if (selections.size() != 0) user.SetDefaultContextSelection(*selections.begin());
    return user;
  }
  // A context whose lexica are {lexicon name, owner, {model name, owner}...}.
  struct ModelSpec {
    const char* name;
    const char* owner;
  };
  struct LexiconSpec {
    const char* name;
    const char* owner;
    std::initializer_list<ModelSpec> models;
  };
  static CQxContext Context(const char* name, std::initializer_list<LexiconSpec> lexica, const char* language = "English") {
    CQxContext context(name, CQxTopic("Topic"), CQxLanguage(language));
    for (const LexiconSpec& l : lexica) {
      CQxLexiconData lexicon(l.name, name, l.owner, 0);
      for (const ModelSpec& m : l.models) lexicon.AddLanguageModelData(CQxLanguageModelData(m.name, l.name, m.owner, 0));
      context.GetLexiconDataList().Add(lexicon);
    }
    return context;
  }
  // A user lexicon of the words, each with a one-phoneme transcription (codes 2, 3, ...).
  static CQxUserLexicon Lexicon(std::initializer_list<const char*> spellings) {
    CQxUserLexicon lexicon;
    signed char code = 2;
    for (const char* spelling : spellings) {
      CQxPhonemeSequenceList transcription;
      transcription.AppendCopy(CQxPhonemeSequence(&code, 1));
      uint16_t id = 0;
      EXPECT_EQ(lexicon.AddEntry(id, CQxGrapheme(spelling), transcription, 0), 0) << spelling;
      ++code;
    }
    return lexicon;
  }
  CQxUserList StoredUsers() {
    CQxUserList users;
    m_manager->Catalog().LoadUserList(users);
    return users;
  }
  CQxContextList StoredContexts() {
    CQxContextList contexts;
    m_manager->Catalog().LoadContextList(contexts);
    return contexts;
  }
  unsigned long Code() { return m_manager->GetError(1); }

  std::unique_ptr<TestManager> m_manager;
};

#endif  // RECOGNITION_STORE_TESTS_STORE_OPERATIONS_FIXTURE_H
