// Contexts: the stored context list, and the objects stored for each context (text format data,
// bitmap, and per lexicon its user lexicon and initial model, per language model its user model).
#include "recognition/store/object_file.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/reserved_owners.h"
#include "recognition/store/store_error.h"

unsigned long CQxPersistentDataManager::GetContextList(CQxContextList& out) {
  CQxPersistentManagerLock lock(m_lock);
  if (ExistContextList()) return LoadContextList(out);
  out.RemoveAll();
  return CreateContextList(out);
}

unsigned long CQxPersistentDataManager::LoadContext(CQxContext& out, const CQxString& name) {
  CQxPersistentManagerLock lock(m_lock);
  CQxContextList contexts;
  LoadContextList(contexts);
  return CopyNamed(contexts, name, QXSC_NO_CONTEXT, out);
}

unsigned long CQxPersistentDataManager::DeleteContext(const CQxString& name) {
  CQxPersistentManagerLock lock(m_lock);
  CQxContextList contexts;
  if (!LoadLockContextList(contexts)) return 0;
  long index = contexts.Find(name);
  if (index < 0) {
    UnLockContextList();
    m_error.SetErrorID(QXSC_NO_CONTEXT);
    return 0;
  }
  CQxUserList users;
  if (!LoadLockUserList(users)) {
    KeepingError([&] { UnLockContextList(); });
    return 0;
  }
  const CQxContext context = contexts.Get(static_cast<unsigned long>(index));
  contexts.Delete(static_cast<unsigned long>(index));
  for (long u = static_cast<long>(users.Length()) - 1; u >= 0; --u) {
    CQxUser& user = users.Get(static_cast<unsigned long>(u));
    CQxNamedSet<CQxContextSelection>& selections = user.GetContextSelectionList();
    for (long s = static_cast<long>(selections.Length()) - 1; s >= 0; --s) {
      if (selections.Get(static_cast<unsigned long>(s)).GetContextName() == name)
        selections.Delete(static_cast<unsigned long>(s));
    }
    if (user.GetDefaultContextSelection().GetContextName() == name && selections.Length() != 0)
      user.SetDefaultContextSelection(selections.Get(0));
  }
  SaveUserList(users);
  UnLockUserList();
  SaveContextList(contexts);
  UnLockContextList();

  // The lists no longer name the context. A deletion counts as done when nothing is stored under the
  // key afterwards: a cached copy that some holder still uses goes when its last hold does.
  CQxContextSelection selection(name, "", "", name, context.GetLanguage().GetName(), context.GetTopic().GetName());
  const CQxNamedSet<CQxLexiconData>& lexica = context.GetLexiconDataList();
  for (long l = static_cast<long>(lexica.Length()) - 1; l >= 0; --l) {
    const CQxLexiconData& lexicon = lexica.Get(static_cast<unsigned long>(l));
    selection.SetLexiconName(lexicon.GetName());
    bool all_gone = true;
    const CQxNamedSet<CQxLanguageModelData>& models = lexicon.GetLanguageModelDataList();
    for (long m = static_cast<long>(models.Length()) - 1; m >= 0 && all_gone; --m) {
      selection.SetLanguageModelName(models.Get(static_cast<unsigned long>(m)).GetName());
      DeleteUserLanguageModel(selection);
      all_gone = !ExistUserLanguageModel(selection);
    }
    DeleteUserLexicon(selection);
    if (ExistUserLexicon(selection)) all_gone = false;
    DeleteInitialLanguageModel(selection);
    if (ExistInitialLanguageModel(selection)) all_gone = false;
    if (!all_gone) break;
  }
  DeleteTextFormatData(name);
  DeleteBitmapObject(name);
  m_error.ClearErrorCode();
  return 1;
}

unsigned long CQxPersistentDataManager::CreateContext(const CQxTextFormatData& text_format,
                                                      const CQxUserLexicon& lexicon,
                                                      const CQxLogLanguageModel& initial_language_model,
                                                      const CQxUserLanguageModel& user_language_model,
                                                      const CQxFileName& bitmap_file, CQxContext& context,
                                                      const CQxLanguage& language) {
  const CQxString name = context.GetName();
  const CQxContextSelection selection =
      CQxContextSelectionGenerator::GetDefaultContextSelection(name, language, context.GetTopic());
  if (!ExistContextList()) CreateContextList(CQxContextList());
  CQxContextList contexts;
  if (!LoadLockContextList(contexts)) return 0;
  // What is already stored; a failure deletes it again, each deletion keeping the failure's error.
  enum Stored { kNothing, kTextFormat, kInitialModel, kLexicon, kUserModel, kBitmap };
  Stored stored = kNothing;
  auto fail = [&]() {
    KeepingError([&] {
      if (stored >= kBitmap) DeleteBitmapObject(name);
      if (stored >= kUserModel) DeleteUserLanguageModel(selection);
      if (stored >= kLexicon) DeleteUserLexicon(selection);
      if (stored >= kInitialModel) DeleteInitialLanguageModel(selection);
      if (stored >= kTextFormat) DeleteTextFormatData(name);
      UnLockContextList();
    });
    return 0ul;
  };
  if (contexts.Find(name) >= 0) {
    m_error.SetErrorID(QXSE_CONTEXT_EXISTS);
    return fail();
  }
  if (!CreateTextFormatData(text_format, name)) return fail();
  stored = kTextFormat;
  if (!CreateInitialLanguageModel(initial_language_model, selection)) return fail();
  stored = kInitialModel;
  if (!CreateUserLexicon(lexicon, selection)) return fail();
  stored = kLexicon;
  if (!CreateUserLanguageModel(user_language_model, selection)) return fail();
  stored = kUserModel;
  // A missing or unreadable picture is no failure.
  CQxBitmap bitmap;
  if (bitmap_file != CQxFileName() && bitmap.Load(bitmap_file)) {
    if (!CreateBitmapObject(bitmap, name)) return fail();
    stored = kBitmap;
  }
  CQxContext listed = context;
  CQxLexiconData own_lexicon(selection.GetLexiconName(), name, kQxContextOwner, 0);
  own_lexicon.AddLanguageModelData(
      CQxLanguageModelData(selection.GetLanguageModelName(), selection.GetLexiconName(), kQxContextOwner, 0));
  listed.GetLexiconDataList().Add(own_lexicon);
  contexts.Insert(listed);
  if (!SaveContextList(contexts)) return fail();
  UnLockContextList();
  context = listed;
  return 1;
}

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
    unreadable = QXSE_LEXICON_FILE;
  } else if (user_language_model_file != CQxFileName() &&
             !QxReadObjectFile(user_language_model_file, user_language_model)) {
    unreadable = QXSE_USER_MODEL_FILE;
  }
  if (unreadable != QXSE_NONE) {
    CQxPersistentManagerLock lock(m_lock);
    m_error.ClearErrorCode();
    m_error.SetErrorID(unreadable);
    return 0;
  }
  return CreateContext(text_format, lexicon, initial_language_model, user_language_model, bitmap_file, context,
                       language);
}
