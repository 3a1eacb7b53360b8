// Contexts: listing, loading and deleting with the users' selections and the stored objects.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

#include "recognition/store/persistent_object_handler.h"
#include "recognition/store/store_error.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"
#include "recognition/store/tests/store_operations_fixture.h"

namespace {

class ContextsTest : public StoreOperationsTest {
 protected:
  // The default selection of a new context: the context's name for lexicon and language model.
  static CQxContextSelection Own(const char* context) { return Selection(context, context, context, context); }
  static CQxContext NewContext(const char* name) { return CQxContext(name, CQxTopic("Topic"), CQxLanguage("English")); }
  // What is stored for the context: text format data, initial model, lexicon, user model, bitmap.
  std::vector<unsigned long> StoredObjects(const char* context) {
    return {m_manager->LanguageData().ExistTextFormatData(context), m_manager->LanguageModels().ExistInitialLanguageModel(Own(context)),
            m_manager->Lexica().ExistUserLexicon(Own(context)), m_manager->LanguageModels().ExistUserLanguageModel(Own(context)),
            m_manager->Catalog().ExistBitmapObject(context)};
  }
  // Answers 0 both for a missing lexicon and for one without words. The count is taken before the
  // unload, which has to follow because a lexicon left loaded could not be replaced or rolled back
  // by a later CreateContext.
  unsigned long StoredWords(const char* context) {
    const CQxUserLexicon* lexicon = m_manager->Lexica().LoadUserLexicon(Own(context));
    if (!lexicon) return 0;
    unsigned long words = lexicon->GetNumberWords();
    m_manager->Lexica().UnLoadUserLexicon(Own(context));
    return words;
  }
  // Writes an object in its stored form, as ImportContext expects to read it. The stream closes
  // when the function returns, so the file is complete before the caller uses its name.
  template <class T>
  CQxFileName WriteObjectFile(const char* name, const T& object) {
    // Binary mode keeps Windows from turning line feed bytes inside the object into two bytes.
    std::ofstream out(Path(name).GetText(), std::ios::binary);
    QxWriteStoredObject(out, object);
    return CQxFileName(Path(name));
  }
  // The context list can be locked, so it was not left locked.
  void ExpectContextListUnlocked() {
    CQxContextList contexts;
    // Locking succeeds only when nobody else has the lock; the unlock that follows leaves the list
    // as it was found, so the check can be repeated within a test.
    EXPECT_EQ(m_manager->Catalog().LoadLockContextList(contexts), 1u);
    EXPECT_EQ(m_manager->Catalog().UnLockContextList(), 1u);
  }
};

TEST_F(ContextsTest, CreateContextStoresItsObjectsAndListsItsOwnData) {
  // A bitmap file: "BM" and the rest of a 14-byte file header.
  ASSERT_EQ(QxWriteFileAtomically(Path("news.bmp"), std::string("BM\x10\0\0\0\0\0\0\0\x0e\0\0\0", 14)), 1u);
  // Passed by reference: a successful CreateContext adds the context's own lexicon and model to
  // it, and a failed one must leave it alone.
  CQxContext context = NewContext("News");
  ASSERT_EQ(m_manager->CreateContext(CQxTextFormatData(), Lexicon({"headline"}), CQxLogLanguageModel(),
                                     CQxUserLanguageModel(), CQxFileName(Path("news.bmp")), context,
                                     CQxLanguage("English")),
            1u)
      << "code " << Code();
  CQxContext want = NewContext("News");
  // The expected entry is a lexicon and a model, both named after the context and owned by
  // "DasUser".
  CQxLexiconData own("News", "News", "DasUser", 0);
  own.AddLanguageModelData(CQxLanguageModelData("News", "News", "DasUser", 0));
  want.GetLexiconDataList().Add(own);
  EXPECT_TRUE(context == want) << "the caller's context lists its own lexicon and model";
  CQxContextList contexts = StoredContexts();
  ASSERT_EQ(contexts.Length(), 1u);
  EXPECT_TRUE(contexts.Get(0) == want);
  EXPECT_EQ(StoredObjects("News"), (std::vector<unsigned long>{1, 1, 1, 1, 1}));
  EXPECT_EQ(StoredWords("News"), 1u);
  ExpectContextListUnlocked();

  // A second context of the name is refused and changes nothing stored; a missing picture is no failure.
  CQxContext again = NewContext("News");
  // The name is what causes the refusal, not the missing picture: "Sports" below is created with
  // the same missing file.
  EXPECT_EQ(m_manager->CreateContext(CQxTextFormatData(), Lexicon({"other"}), CQxLogLanguageModel(),
                                     CQxUserLanguageModel(), CQxFileName(Path("none.bmp")), again,
                                     CQxLanguage("English")),
            0u);
  EXPECT_EQ(Code(), QXSC_CONTEXT_NOT_SAVED);
  EXPECT_TRUE(again == NewContext("News")) << "a refused context stays as it was";
  EXPECT_TRUE(StoredContexts() == contexts);
  EXPECT_EQ(StoredWords("News"), 1u);
  CQxContext sports = NewContext("Sports");
  EXPECT_EQ(m_manager->CreateContext(CQxTextFormatData(), Lexicon({"goal"}), CQxLogLanguageModel(),
                                     CQxUserLanguageModel(), CQxFileName(Path("none.bmp")), sports,
                                     CQxLanguage("English")),
            1u);
  // The final 0 is the bitmap; the other four objects are stored as usual.
  EXPECT_EQ(StoredObjects("Sports"), (std::vector<unsigned long>{1, 1, 1, 1, 0}));
  ExpectContextListUnlocked();
}

// Each case blocks one step of CreateContext and expects that step's own code. Whatever was stored
// before the blocked step has to be taken back, while the object that blocks it has to survive.
// The store, the caller's context and the lock on the context list must then be as they were.
TEST_F(ContextsTest, CreateContextFailingAtEveryStepLeavesTheStoreAsBefore) {
  // Declared outside the cases because the first one's lambda refers to it and runs only in the
  // loop below.
  CQxContextList held;
  // A fault: an object of the new context that a holder keeps loaded, so it cannot be replaced.
  const struct {
    const char* what;
    // inject sets up the hold before CreateContext runs, and release gives it up again before the
    // store is examined.
    std::function<void(TestManager&)> inject, release;
    unsigned long want_code;
  } kCases[] = {
      {"context list locked", [&](TestManager& m) { m.Catalog().LoadLockContextList(held); },
       [](TestManager& m) { m.Catalog().UnLockContextList(); }, QXSC_CONTEXT_IN_USE},
      {"text format data held",
       [](TestManager& m) {
         // Creating stores the object; loading it without unloading is what makes it held. The
         // other three object cases work in the same way.
         m.LanguageData().CreateTextFormatData(CQxTextFormatData(), "News");
         m.LanguageData().LoadTextFormatData("News");
       },
       [](TestManager& m) { m.LanguageData().UnLoadTextFormatData("News"); }, QXSC_TEXT_FORMAT_IN_USE},
      {"initial model held",
       [](TestManager& m) {
         m.LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), Own("News"));
         m.LanguageModels().LoadInitialLanguageModel(Own("News"));
       },
       [](TestManager& m) { m.LanguageModels().UnLoadInitialLanguageModel(Own("News")); }, QXSC_INITIAL_MODEL_IN_USE},
      {"lexicon held",
       [](TestManager& m) {
         m.Lexica().CreateUserLexicon(CQxUserLexicon(), Own("News"));
         m.Lexica().LoadUserLexicon(Own("News"));
       },
       [](TestManager& m) { m.Lexica().UnLoadUserLexicon(Own("News")); }, QXSC_LEXICON_IN_USE},
      {"user model held",
       [](TestManager& m) {
         m.LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), Own("News"));
         m.LanguageModels().LoadUserLanguageModel(Own("News"));
       },
       [](TestManager& m) { m.LanguageModels().UnLoadUserLanguageModel(Own("News")); }, QXSC_USER_MODEL_IN_USE},
  };
  // The list has to exist before the first case can load and lock it.
  ASSERT_EQ(m_manager->Catalog().CreateContextList(CQxContextList()), 1u);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    c.inject(*m_manager);
    // Taken after the injection, so the planted object counts as part of the state to be kept.
    // With the lexicon held this is {0, 0, 1, 0, 0}: a text format left at 1 would mean an
    // incomplete rollback, a lexicon at 0 that the rollback went too far.
    const std::vector<unsigned long> before = StoredObjects("News");
    CQxContext context = NewContext("News");
    EXPECT_EQ(m_manager->CreateContext(CQxTextFormatData(), Lexicon({"headline"}), CQxLogLanguageModel(),
                                       CQxUserLanguageModel(), CQxFileName(), context, CQxLanguage("English")),
              0u);
    EXPECT_EQ(Code(), c.want_code);
    // Must come before the checks: in the first case the test itself has the context list locked,
    // and ExpectContextListUnlocked could not lock it.
    c.release(*m_manager);
    EXPECT_EQ(StoredContexts().Length(), 0u);
    EXPECT_EQ(StoredObjects("News"), before);
    EXPECT_TRUE(context == NewContext("News"));
    ExpectContextListUnlocked();
    // Remove what the case planted.
    m_manager->LanguageData().DeleteTextFormatData("News");
    // At most one of the four deletions finds anything, which is why their results are not
    // checked. Without them a planted object would still be there when the next case starts.
    m_manager->LanguageModels().DeleteInitialLanguageModel(Own("News"));
    m_manager->Lexica().DeleteUserLexicon(Own("News"));
    m_manager->LanguageModels().DeleteUserLanguageModel(Own("News"));
  }
}

// One file at a time is missing or unreadable while the others are good. The import must fail with
// the code for that file and store nothing, however many files it could read.
TEST_F(ContextsTest, ImportContextReadsEveryFileBeforeStoringAnything) {
  const CQxFileName text_format = WriteObjectFile("frm.bin", CQxTextFormatData());
  const CQxFileName initial = WriteObjectFile("ilm.bin", CQxLogLanguageModel());
  const CQxFileName lexicon = WriteObjectFile("ulx.bin", Lexicon({"headline"}));
  const CQxFileName user = WriteObjectFile("ulm.bin", CQxUserLanguageModel());
  ASSERT_EQ(QxWriteFileAtomically(Path("garbage.bin"), "no lexicon here"), 1u);
  // "missing.bin" is not written anywhere, whereas "garbage.bin" exists but holds no lexicon; both
  // have to give the same code.
  const CQxFileName missing(Path("missing.bin")), garbage(Path("garbage.bin"));
  const struct {
    const char* what;
    // In the order of ImportContext's parameters, with the lexicon ahead of the initial model; the
    // types are all the same, so the compiler would not notice two swapped files.
    CQxFileName text_format, lexicon, initial, user;
    unsigned long want_code;
  } kCases[] = {
      {"text format file missing", missing, lexicon, initial, user, QXSC_TEXT_FORMAT_NOT_LOADED},
      {"initial model file missing", text_format, lexicon, missing, user, QXSC_INITIAL_MODEL_NOT_LOADED},
      {"lexicon file missing", text_format, missing, initial, user, QXSC_LEXICON_NOT_LOADED},
      {"lexicon file unreadable", text_format, garbage, initial, user, QXSC_LEXICON_NOT_LOADED},
      {"user model file missing", text_format, lexicon, initial, missing, QXSC_USER_MODEL_NOT_LOADED},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    CQxContext context = NewContext("News");
    EXPECT_EQ(m_manager->ImportContext(c.text_format, c.lexicon, c.initial, c.user, CQxFileName(), context,
                                       CQxLanguage("English")),
              0u);
    EXPECT_EQ(Code(), c.want_code);
    // In the last case three good files come before the missing user model, and still none of
    // their objects may be stored.
    EXPECT_EQ(StoredObjects("News"), (std::vector<unsigned long>{0, 0, 0, 0, 0}));
    EXPECT_EQ(StoredContexts().Find("News"), -1);
  }
  // Without a user model file the context gets an empty user model.
  CQxContext context = NewContext("News");
  // An empty file name stands for "no file given" and is accepted for the user model and the
  // picture. A name whose file is missing is an error for the user model, as the last case above
  // shows.
  ASSERT_EQ(m_manager->ImportContext(text_format, lexicon, initial, CQxFileName(), CQxFileName(), context,
                                     CQxLanguage("English")),
            1u)
      << "code " << Code();
  EXPECT_EQ(StoredObjects("News"), (std::vector<unsigned long>{1, 1, 1, 1, 0}));
  // One word is what the lexicon written to "ulx.bin" holds, so the stored lexicon is the imported
  // one and not an empty replacement.
  EXPECT_EQ(StoredWords("News"), 1u);
  EXPECT_GE(StoredContexts().Find("News"), 0);
}

TEST_F(ContextsTest, EmptyStoreGetsAnEmptyContextList) {
  CQxContextList contexts;
  // An entry that is not in the store: GetContextList has to replace the caller's list, not add to
  // it.
  contexts.Add(Context("stale", {}));
  EXPECT_EQ(m_manager->GetContextList(contexts), 1u);
  EXPECT_EQ(contexts.Length(), 0u);
  // Asking for the list has also created an empty one in the store.
  EXPECT_EQ(m_manager->Catalog().ExistContextList(), 1u);
  CQxContext context;
  EXPECT_EQ(m_manager->LoadContext(context, "News"), 0u);
  EXPECT_EQ(Code(), QXSC_NO_CONTEXT);
}

TEST_F(ContextsTest, DeleteUnknownContextReportsItAndUnlocks) {
  ASSERT_EQ(m_manager->Catalog().CreateContextList(CQxContextList()), 1u);
  EXPECT_EQ(m_manager->DeleteContext("News"), 0u);
  EXPECT_EQ(Code(), QXSC_NO_CONTEXT);
  CQxContextList contexts;
  // Succeeds only if the failed deletion gave back the lock on the context list.
  EXPECT_EQ(m_manager->Catalog().LoadLockContextList(contexts), 1u);
}

// Deleting "News" touches three places: the context list, the selections of all users that name
// it, and the stored objects. Anna keeps a selection in another context and Bob does not, which
// gives the two outcomes for a user's default.
TEST_F(ContextsTest, DeleteContextUpdatesSelectionsAndDeletesEvenHeldObjects) {
  CQxContextList contexts;
  contexts.Add(Context("News", {{"News", "DasUser", {{"News", "DasUser"}, {"Mine", "Anna"}}}}));
  contexts.Add(Context("Sports", {{"Sports", "DasUser", {{"Sports", "DasUser"}}}}));
  ASSERT_EQ(m_manager->Catalog().CreateContextList(contexts), 1u);
  CQxUserList users;
  users.Add(User("Anna", 1, {Selection("a1", "News", "News", "News"), Selection("a2", "News", "News", "Mine"),
                             Selection("a3", "Sports", "Sports", "Sports")}));
  users.Add(User("Bob", 0, {Selection("b1", "News", "News", "News")}));
  ASSERT_EQ(m_manager->Catalog().CreateUserList(users), 1u);
  const CQxContextSelection news = Selection("x", "News", "News", "News");
  // Same context and lexicon as the selection above but another language model, so the deletion
  // must cover every model listed in the context, not only the one named after it.
  const CQxContextSelection mine = Selection("x", "News", "News", "Mine");
  ASSERT_EQ(m_manager->LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), news), 1u);
  ASSERT_EQ(m_manager->LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), mine), 1u);
  ASSERT_EQ(m_manager->LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), news), 1u);
  ASSERT_EQ(m_manager->Lexica().CreateUserLexicon(CQxUserLexicon(), news), 1u);
  ASSERT_EQ(m_manager->LanguageData().CreateTextFormatData(CQxTextFormatData(), "News"), 1u);
  // A recognizer still holds one model: deleting it from storage is what counts.
  ASSERT_NE(m_manager->LanguageModels().LoadUserLanguageModel(mine), nullptr);

  EXPECT_EQ(m_manager->DeleteContext("News"), 1u);
  CQxContextList after = StoredContexts();
  EXPECT_EQ(after.Find("News"), -1);
  EXPECT_GE(after.Find("Sports"), 0);
  CQxUserList users_after = StoredUsers();
  const CQxUser& anna = users_after.Get(static_cast<unsigned long>(users_after.Find("Anna")));
  // "a1" and "a2" named the deleted context, so only "a3" is left and has to be the default now.
  ASSERT_EQ(anna.GetContextSelectionList().Length(), 1u);
  EXPECT_TRUE(anna.GetDefaultContextSelection() == anna.GetContextSelectionList().Get(0));
  const CQxUser& bob = users_after.Get(static_cast<unsigned long>(users_after.Find("Bob")));
  EXPECT_EQ(bob.GetContextSelectionList().Length(), 0u);
  // Bob's only selection is gone and there is nothing to choose a new default from, so the name of
  // the deleted context stays in his default.
  EXPECT_EQ(bob.GetDefaultContextSelection().GetContextName(), CQxString("News"))
      << "a user without selections keeps his default";
  EXPECT_EQ(m_manager->LanguageModels().ExistUserLanguageModel(mine), 0u);
  EXPECT_EQ(m_manager->LanguageModels().ExistUserLanguageModel(news), 0u);
  EXPECT_EQ(m_manager->LanguageModels().ExistInitialLanguageModel(news), 0u);
  EXPECT_EQ(m_manager->Lexica().ExistUserLexicon(news), 0u);
  EXPECT_EQ(m_manager->LanguageData().ExistTextFormatData("News"), 0u);
  // The hold taken before the deletion still has to be given back, although the model is no longer
  // in storage.
  m_manager->LanguageModels().UnLoadUserLanguageModel(mine);
}

}  // namespace
