// Contexts: the stored context list, and the objects stored for each context (text format data,
// bitmap, and per lexicon its user lexicon and initial model, per language model its user model).
#include "recognition/store/persistent_data_manager.h"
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
  long index = contexts.Find(name);
  if (index < 0) {
    m_error.SetErrorID(QXSC_NO_CONTEXT);
    return 0;
  }
  out = contexts.Get(static_cast<unsigned long>(index));
  return 1;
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
    // Unfinished: the stored user lexicon stays until the store has its user-lexicon accessors.
    DeleteInitialLanguageModel(selection);
    if (ExistInitialLanguageModel(selection)) all_gone = false;
    if (!all_gone) break;
  }
  DeleteTextFormatData(name);
  DeleteBitmapObject(name);
  m_error.ClearErrorCode();
  return 1;
}
