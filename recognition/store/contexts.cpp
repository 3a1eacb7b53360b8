// Contexts: the stored context list, and the objects stored for each context (text format data,
// bitmap, and per lexicon its user lexicon and initial model, per language model its user model).
#include "platform/tessary/context_selection_generator.h"
#include "recognition/store/object_file.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/persistent_manager_lock.h"
#include "recognition/store/reserved_owners.h"
#include "recognition/store/store_error.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

// On first use there is no stored list yet, so an empty one is stored and handed back; the result
// is that of the load or of the creation.
unsigned long CQxPersistentDataManager::GetContextList(CQxContextList& out) {
  CQxPersistentManagerLock lock(m_lock);
  if (Catalog().ExistContextList()) return Catalog().LoadContextList(out);
  out.RemoveAll();
  return Catalog().CreateContextList(out);
}

unsigned long CQxPersistentDataManager::LoadContext(CQxContext& out, const CQxString& name) {
  CQxPersistentManagerLock lock(m_lock);
  CQxContextList contexts;
  Catalog().LoadContextList(contexts);
  return CopyNamed(contexts, name, QXSC_NO_CONTEXT, out);
}

// Takes the context out of the context list and out of every user's selections while both lists
// are locked, and only then deletes its stored objects. It returns 0 only if a list cannot be
// loaded or the name is unknown. Once the lists are handled, an object that remains stored no
// longer changes the result.
unsigned long CQxPersistentDataManager::DeleteContext(const CQxString& name) {
  CQxPersistentManagerLock lock(m_lock);
  CQxContextList contexts;
  if (!Catalog().LoadLockContextList(contexts)) return 0;
  long index = contexts.Find(name);
  if (index < 0) {
    Catalog().UnLockContextList();
    m_error.SetErrorID(QXSC_NO_CONTEXT);
    return 0;
  }
  CQxUserList users;
  // The context list is already locked here, so this exit has to release it, and the error to
  // report is that of the user list, not one from the unlocking.
  if (!Catalog().LoadLockUserList(users)) {
    KeepingError([&] { Catalog().UnLockContextList(); });
    return 0;
  }
  // A copy, because the next line removes the entry, while its lexica, language and topic are
  // still needed below to name the stored objects.
  const CQxContext context = contexts.Get(static_cast<unsigned long>(index));
  contexts.Delete(static_cast<unsigned long>(index));
  for (long u = static_cast<long>(users.Length()) - 1; u >= 0; --u) {
    CQxUser& user = users.Get(static_cast<unsigned long>(u));
    CQxNamedSet<CQxContextSelection>& selections = user.GetContextSelectionList();
    // Running backwards keeps deletion from moving entries not yet visited: with matches at 1 and
    // 2, deleting 2 and then 1 leaves 0 in place. The signed index makes an empty list start at -1
    // and skip the loop.
    for (long s = static_cast<long>(selections.Length()) - 1; s >= 0; --s) {
      if (selections.Get(static_cast<unsigned long>(s)).GetContextName() == name)
        selections.Delete(static_cast<unsigned long>(s));
    }
    // Checked after the removal, so the first remaining selection cannot name the deleted context.
    if (user.GetDefaultContextSelection().GetContextName() == name && selections.Length() != 0)
      user.SetDefaultContextSelection(selections.Get(0));
  }
  // The users are saved before the contexts, so a stop between the two saves leaves a listed
  // context that nobody selects, not a selection of an unlisted one.
  Catalog().SaveUserList(users);
  Catalog().UnLockUserList();
  Catalog().SaveContextList(contexts);
  Catalog().UnLockContextList();

  // The lists no longer name the context. A deletion counts as done when nothing is stored under the
  // key afterwards: a cached copy that some holder still uses goes when its last hold does.
  CQxContextSelection selection(name, "", "", name, context.GetLanguage().GetName(), context.GetTopic().GetName());
  const CQxNamedSet<CQxLexiconData>& lexica = context.GetLexiconDataList();
  // One selection serves as the key for all deletions; the lexicon and model names are set in it
  // before each use.
  for (long l = static_cast<long>(lexica.Length()) - 1; l >= 0; --l) {
    const CQxLexiconData& lexicon = lexica.Get(static_cast<unsigned long>(l));
    selection.SetLexiconName(lexicon.GetName());
    bool all_gone = true;
    const CQxNamedSet<CQxLanguageModelData>& models = lexicon.GetLanguageModelDataList();
    for (long m = static_cast<long>(models.Length()) - 1; m >= 0 && all_gone; --m) {
      selection.SetLanguageModelName(models.Get(static_cast<unsigned long>(m)).GetName());
      LanguageModels().DeleteUserLanguageModel(selection);
      all_gone = !LanguageModels().ExistUserLanguageModel(selection);
    }
    // The user lexicon and the initial model are kept per lexicon, so they are deleted once, after
    // the loop over its models, and even if that loop ended early.
    Lexica().DeleteUserLexicon(selection);
    if (Lexica().ExistUserLexicon(selection)) all_gone = false;
    LanguageModels().DeleteInitialLanguageModel(selection);
    if (LanguageModels().ExistInitialLanguageModel(selection)) all_gone = false;
    // An object still stored ends the walk after this lexicon; the text format data and the bitmap
    // are deleted all the same.
    if (!all_gone) break;
  }
  LanguageData().DeleteTextFormatData(name);
  Catalog().DeleteBitmapObject(name);
  // Errors from the deletions are dropped, since the lists have already let go of the context.
  m_error.ClearErrorCode();
  return 1;
}

// Stores the objects first and lists the context last, so a context in the list has its objects.
// The caller's context is replaced only on success.
unsigned long CQxPersistentDataManager::CreateContext(const CQxTextFormatData& text_format,
                                                      const CQxUserLexicon& lexicon,
                                                      const CQxLogLanguageModel& initial_language_model,
                                                      const CQxUserLanguageModel& user_language_model,
                                                      const CQxFileName& bitmap_file, CQxContext& context,
                                                      const CQxLanguage& language) {
  const CQxString name = context.GetName();
  // This selection is the key of both models and the lexicon, and also supplies the names entered
  // in the list below, so the two must stay in step.
  const CQxContextSelection selection =
      CQxContextSelectionGenerator::GetDefaultContextSelection(name, language, context.GetTopic());
  if (!Catalog().ExistContextList()) Catalog().CreateContextList(CQxContextList());
  CQxContextList contexts;
  if (!Catalog().LoadLockContextList(contexts)) return 0;
  // What is already stored; a failure deletes it again, each deletion keeping the failure's error.
  enum Stored { kNothing, kTextFormat, kInitialModel, kLexicon, kUserModel, kBitmap };
  // Each value implies the ones before it, so the order of the enum must match the order of the
  // steps below. If storing the lexicon fails, the value is still kInitialModel, and the initial
  // model and the text format data are deleted.
  Stored stored = kNothing;
  auto fail = [&]() {
    KeepingError([&] {
      if (stored >= kBitmap) Catalog().DeleteBitmapObject(name);
      if (stored >= kUserModel) LanguageModels().DeleteUserLanguageModel(selection);
      if (stored >= kLexicon) Lexica().DeleteUserLexicon(selection);
      if (stored >= kInitialModel) LanguageModels().DeleteInitialLanguageModel(selection);
      if (stored >= kTextFormat) LanguageData().DeleteTextFormatData(name);
      Catalog().UnLockContextList();
    });
    return 0ul;
  };
  // This has to come before anything is stored: with kNothing, fail only unlocks the list, so the
  // objects of the existing context of that name stay untouched.
  if (contexts.Find(name) >= 0) {
    m_error.SetErrorID(QXSE_CONTEXT_EXISTS);
    return fail();
  }
  if (!LanguageData().CreateTextFormatData(text_format, name)) return fail();
  stored = kTextFormat;
  if (!LanguageModels().CreateInitialLanguageModel(initial_language_model, selection)) return fail();
  stored = kInitialModel;
  if (!Lexica().CreateUserLexicon(lexicon, selection)) return fail();
  stored = kLexicon;
  if (!LanguageModels().CreateUserLanguageModel(user_language_model, selection)) return fail();
  stored = kUserModel;
  // A missing or unreadable picture is no failure.
  CQxBitmap bitmap;
  // A picture that loads but cannot be stored does fail the whole creation.
  if (bitmap_file != CQxFileName() && bitmap.Load(bitmap_file)) {
    if (!Catalog().CreateBitmapObject(bitmap, name)) return fail();
    stored = kBitmap;
  }
  CQxContext listed = context;
  // The context owner on the lexicon and its model is what makes CleanUpContexts keep them even
  // when no user selects them.
  CQxLexiconData own_lexicon(selection.GetLexiconName(), name, kQxContextOwner, 0);
  own_lexicon.AddLanguageModelData(
      CQxLanguageModelData(selection.GetLanguageModelName(), selection.GetLexiconName(), kQxContextOwner, 0));
  listed.GetLexiconDataList().Add(own_lexicon);
  contexts.Insert(listed);
  if (!Catalog().SaveContextList(contexts)) return fail();
  Catalog().UnLockContextList();
  context = listed;
  return 1;
}

// Reads the files into memory before anything is stored, so an unreadable one leaves the store as
// it was. The first one that fails decides the error.
unsigned long CQxPersistentDataManager::ImportContext(const CQxFileName& text_format_file,
                                                      const CQxFileName& lexicon_file,
                                                      const CQxFileName& initial_language_model_file,
                                                      const CQxFileName& user_language_model_file,
                                                      const CQxFileName& bitmap_file, CQxContext& context,
                                                      const CQxLanguage& language) {
  CQxTextFormatData text_format;
  CQxLogLanguageModel initial_language_model;
  CQxUserLexicon lexicon;
  CQxUserLanguageModel user_language_model;
  unsigned long unreadable = QXSE_NONE;
  if (!QxReadObjectFile(text_format_file, text_format)) {
    unreadable = QXSE_TEXT_FORMAT_FILE;
  } else if (!QxReadObjectFile(initial_language_model_file, initial_language_model)) {
    unreadable = QXSE_INITIAL_MODEL_FILE;
  } else if (!QxReadObjectFile(lexicon_file, lexicon)) {
    // The user model file is optional: with an empty file name the default-constructed model is
    // stored.
    unreadable = QXSE_LEXICON_FILE;
  } else if (user_language_model_file != CQxFileName() &&
             !QxReadObjectFile(user_language_model_file, user_language_model)) {
    unreadable = QXSE_USER_MODEL_FILE;
  }
  if (unreadable != QXSE_NONE) {
    // The lock covers only the error record; the files are read without it.
    CQxPersistentManagerLock lock(m_lock);
    m_error.ClearErrorCode();
    m_error.SetErrorID(unreadable);
    return 0;
  }
  return CreateContext(text_format, lexicon, initial_language_model, user_language_model, bitmap_file, context,
                       language);
}
