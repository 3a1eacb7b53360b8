// Selections: a user gets a new context selection that shares a context's lexicon and language
// model, or his own copies of them. Every step that can fail is undone in reverse order, each undo
// keeping the error of the step that failed.
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/persistent_manager_lock.h"
#include "recognition/store/store_error.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

namespace {

// Names the temporary selection that the copying methods read from. They never add it to a user's
// list, so it does not appear among his selections.
constexpr const char* kSourceSelectionName = "OldSel";

CQxContextSelection MakeSelection(const CQxString& name, const CQxString& lexicon, const CQxString& model,
                                  const CQxString& context) {
  return CQxContextSelection(name, lexicon, model, context, "", "");
}

// Language and topic come from the context itself, so callers can add them only after GetIndexes
// has located it.
void TakeLanguageAndTopic(const CQxContext& context, CQxContextSelection* selection) {
  selection->SetLanguageName(context.GetLanguage().GetName());
  selection->SetTopicName(context.GetTopic().GetName());
}

}  // namespace

// Searches from the outside in: context and user in their lists, the lexicon within that context,
// the language model within that lexicon. A model of the same name under another lexicon therefore
// does not count. The first miss sets its error and returns 0.
unsigned long CQxPersistentDataManager::GetIndexes(long& context_index, long& user_index, long& lexicon_index,
                                                   long& language_model_index, const CQxString& context_name,
                                                   const CQxString& lexicon_name,
                                                   const CQxString& language_model_name,
                                                   const CQxString& user_name, CQxContextList& contexts,
                                                   CQxUserList& users) {
  CQxPersistentManagerLock lock(m_lock);
  long c = contexts.Find(context_name);
  long u = users.Find(user_name);
  if (c < 0 || u < 0) {
    m_error.SetErrorID(QXSC_NO_CONTEXT_OR_USER);
    return 0;
  }
  const CQxNamedSet<CQxLexiconData>& lexica = contexts.Get(static_cast<unsigned long>(c)).GetLexiconDataList();
  long l = lexica.Find(lexicon_name);
  if (l < 0) {
    m_error.SetErrorID(QXSC_NO_LEXICON);
    return 0;
  }
  long m = lexica.Get(static_cast<unsigned long>(l)).GetLanguageModelDataList().Find(language_model_name);
  if (m < 0) {
    m_error.SetErrorID(QXSC_NO_LANGUAGE_MODEL);
    return 0;
  }
  // Written only after all four searches succeed. With the context at 2, the user at 0 and the
  // lexicon at 1 but no such model, the caller's variables keep their old values.
  context_index = c;
  user_index = u;
  lexicon_index = l;
  language_model_index = m;
  return 1;
}

// Copies two objects as a unit: the target ends up with both the user lexicon and the initial
// language model, or the method returns 0. The source objects are loaded only for the copy and are
// released on the success and failure paths alike.
unsigned long CQxPersistentDataManager::CopyLexiconAndInitLM(const CQxContextSelection& source,
                                                             const CQxContextSelection& target) {
  CQxPersistentManagerLock lock(m_lock);
  const CQxUserLexicon* lexicon = Lexica().LoadUserLexicon(source);
  if (!lexicon) return 0;
  const CQxLogLanguageModel* model = LanguageModels().LoadInitialLanguageModel(source);
  unsigned long stored = 0;
  // A missing source model stops the copy before the target lexicon is created, so there is
  // nothing to delete in that case.
  if (model && Lexica().CreateUserLexicon(*lexicon, target)) {
    stored = LanguageModels().CreateInitialLanguageModel(*model, target);
    // The lexicon was already created; without this deletion a failed model copy would leave it
    // behind with no initial model.
    if (!stored) KeepingError([&] { Lexica().DeleteUserLexicon(target); });
  }
  // Reached with the lexicon loaded but perhaps no model, hence the test. Releasing runs under
  // KeepingError so that the caller still sees why the copy failed.
  KeepingError([&] {
    if (model) LanguageModels().UnLoadInitialLanguageModel(source);
    Lexica().UnLoadUserLexicon(source);
  });
  return stored;
}

// Loads the source model, creates the target from it and releases the source whether or not the
// creation worked. The result is that of the creation alone; a failing release does not change it.
unsigned long CQxPersistentDataManager::CopyUserLanguageModel(const CQxContextSelection& source,
                                                              const CQxContextSelection& target) {
  CQxPersistentManagerLock lock(m_lock);
  const CQxUserLanguageModel* model = LanguageModels().LoadUserLanguageModel(source);
  if (!model) return 0;
  unsigned long stored = LanguageModels().CreateUserLanguageModel(*model, target);
  KeepingError([&] { LanguageModels().UnLoadUserLanguageModel(source); });
  return stored;
}

// Adds a selection that names the existing lexicon and language model, so nothing is copied and
// only the user list is written. The names are checked first on lists read without a catalog lock;
// the user list is then read again under its lock, changed and saved.
unsigned long CQxPersistentDataManager::ShareSelection(const CQxString& context_name, const CQxString& lexicon_name,
                                                       const CQxString& language_model_name,
                                                       const CQxString& user_name, const CQxString& selection_name) {
  CQxPersistentManagerLock lock(m_lock);
  CQxContextSelection selection = MakeSelection(selection_name, lexicon_name, language_model_name, context_name);
  CQxContextList contexts;
  CQxUserList users;
  Catalog().LoadContextList(contexts);
  Catalog().LoadUserList(users);
  long c = 0, u = 0, l = 0, m = 0;
  if (!GetIndexes(c, u, l, m, context_name, lexicon_name, language_model_name, user_name, contexts, users)) return 0;
  TakeLanguageAndTopic(contexts.Get(static_cast<unsigned long>(c)), &selection);
  if (!Catalog().LoadLockUserList(users)) return 0;
  // Add changes only the list in memory, so after a refusal releasing the lock is all the undo
  // needed.
  if (!users.Get(static_cast<unsigned long>(u)).GetContextSelectionList().Add(selection)) {
    KeepingError([&] { Catalog().UnLockUserList(); });
    m_error.SetErrorID(QXSC_SELECTION_REFUSED);
    return 0;
  }
  if (!Catalog().SaveUserList(users)) {
    Catalog().UnLockUserList();
    m_error.SetErrorID(QXSC_USER_NOT_SAVED);
    return 0;
  }
  Catalog().UnLockUserList();
  return 1;
}

// Gives the user his own copy of the language model while the lexicon stays shared. The new model
// must be entered under the lexicon in the context list and named by the selection in the user
// list, so both lists are changed. Locks are taken on users first, then contexts, and released in
// the opposite order.
unsigned long CQxPersistentDataManager::ShareLexCopyLm(const CQxString& context_name, const CQxString& lexicon_name,
                                                       const CQxString& source_language_model_name,
                                                       const CQxString& user_name,
                                                       const CQxString& new_language_model_name,
                                                       unsigned long language_model_data_number,
                                                       const CQxString& selection_name) {
  CQxPersistentManagerLock lock(m_lock);
  CQxContextSelection selection = MakeSelection(selection_name, lexicon_name, new_language_model_name, context_name);
  CQxContextSelection source =
      MakeSelection(kSourceSelectionName, lexicon_name, source_language_model_name, context_name);
  CQxLanguageModelData model_data(new_language_model_name, lexicon_name, user_name, language_model_data_number);

  CQxContextList contexts;
  CQxUserList users_before;
  Catalog().LoadContextList(contexts);
  Catalog().LoadUserList(users_before);
  long c = 0, u = 0, l = 0, m = 0;
  if (!GetIndexes(c, u, l, m, context_name, lexicon_name, source_language_model_name, user_name, contexts,
                  users_before))
    return 0;
  const CQxContext& context = contexts.Get(static_cast<unsigned long>(c));
  // The new name has to be free only within this lexicon, because that is where the model data
  // will be added.
  if (context.GetLexiconDataList().Get(static_cast<unsigned long>(l)).GetLanguageModelDataList().Find(
          new_language_model_name) >= 0) {
    m_error.SetErrorID(QXSC_LANGUAGE_MODEL_EXISTS);
    return 0;
  }
  // Done before the context list is loaded again below, because context refers to an element of
  // contexts.
  TakeLanguageAndTopic(context, &selection);
  TakeLanguageAndTopic(context, &source);

  // A second list receives the new selection, while users_before stays as loaded so that undo can
  // write it back.
  CQxUserList users;
  if (!Catalog().LoadLockUserList(users)) return 0;
  // Undo steps, run from the failed step's entry to the end.
  enum Undo { kRestoreUsers, kUnlockContexts, kDeleteModel, kUnlockUsers };
  // The entries run from the latest step to the earliest, and each test passes for its own entry
  // and those before it. For example, undo(kDeleteModel) has from = 2: it skips the user restore
  // and the context unlock, deletes the copied model and unlocks the users. It returns 0 so that
  // callers can return its result directly.
  auto undo = [&](Undo from) {
    KeepingError([&] {
      if (from <= kRestoreUsers) Catalog().SaveUserList(users_before);
      if (from <= kUnlockContexts) Catalog().UnLockContextList();
      if (from <= kDeleteModel) LanguageModels().DeleteUserLanguageModel(selection);
      Catalog().UnLockUserList();
    });
    return 0ul;
  };
  // Tried in memory before any copying, so a refused selection leaves no new model to delete.
  if (!users.Get(static_cast<unsigned long>(u)).GetContextSelectionList().Add(selection)) {
    m_error.SetErrorID(QXSC_SELECTION_REFUSED);
    return undo(kUnlockUsers);
  }
  if (!CopyUserLanguageModel(source, selection)) return undo(kUnlockUsers);
  if (!Catalog().LoadLockContextList(contexts)) return undo(kDeleteModel);
  // LoadLockContextList has filled contexts again, so the positions are looked up afresh. A
  // missing context leaves lexica null and l at -1, and so ends in the same error as a missing
  // lexicon.
  c = contexts.Find(context_name);
  CQxNamedSet<CQxLexiconData>* lexica = c < 0 ? nullptr : &contexts.Get(static_cast<unsigned long>(c)).GetLexiconDataList();
  l = lexica ? lexica->Find(lexicon_name) : -1;
  if (l < 0) {
    m_error.SetErrorID(QXSC_NO_LEXICON);
    return undo(kUnlockContexts);
  }
  if (!lexica->Get(static_cast<unsigned long>(l)).AddLanguageModelData(model_data)) {
    m_error.SetErrorID(QXSC_LANGUAGE_MODEL_EXISTS);
    return undo(kUnlockContexts);
  }
  // Users are saved before contexts. If this save fails, undo starts after the restore entry; only
  // a failed context save, with the new user list already stored, writes users_before back.
  if (!Catalog().SaveUserList(users)) return undo(kUnlockContexts);
  unsigned long saved = Catalog().SaveContextList(contexts);
  if (!saved) return undo(kRestoreUsers);
  Catalog().UnLockContextList();
  Catalog().UnLockUserList();
  return 1;
}

// Gives the user his own lexicon, initial language model and user language model. It follows the
// same order as ShareLexCopyLm, with one more copying step and therefore one more undo entry.
unsigned long CQxPersistentDataManager::CopySelection(const CQxString& context_name,
                                                      const CQxString& source_lexicon_name,
                                                      const CQxString& source_language_model_name,
                                                      const CQxString& user_name, const CQxString& new_lexicon_name,
                                                      unsigned long lexicon_data_number,
                                                      const CQxString& new_language_model_name,
                                                      unsigned long language_model_data_number,
                                                      const CQxString& selection_name) {
  CQxPersistentManagerLock lock(m_lock);
  CQxContextSelection selection =
      MakeSelection(selection_name, new_lexicon_name, new_language_model_name, context_name);
  CQxContextSelection source =
      MakeSelection(kSourceSelectionName, source_lexicon_name, source_language_model_name, context_name);
  CQxLexiconData lexicon_data(new_lexicon_name, context_name, user_name, lexicon_data_number);
  // The model data is nested in the lexicon data here, so the single Add to the context's lexicon
  // list below enters both.
  lexicon_data.AddLanguageModelData(
      CQxLanguageModelData(new_language_model_name, new_lexicon_name, user_name, language_model_data_number));

  CQxContextList contexts;
  CQxUserList users_before;
  Catalog().LoadContextList(contexts);
  Catalog().LoadUserList(users_before);
  long c = 0, u = 0, l = 0, m = 0;
  if (!GetIndexes(c, u, l, m, context_name, source_lexicon_name, source_language_model_name, user_name, contexts,
                  users_before))
    return 0;
  const CQxContext& context = contexts.Get(static_cast<unsigned long>(c));
  // Checking the lexicon name is enough: the new model belongs to the new lexicon, which holds no
  // other models yet.
  if (context.GetLexiconDataList().Find(new_lexicon_name) >= 0) {
    m_error.SetErrorID(QXSC_LEXICON_EXISTS);
    return 0;
  }
  TakeLanguageAndTopic(context, &selection);
  TakeLanguageAndTopic(context, &source);

  CQxUserList users;
  if (!Catalog().LoadLockUserList(users)) return 0;
  // Undo steps, run from the failed step's entry to the end.
  enum Undo { kRestoreUsers, kUnlockContexts, kDeleteModel, kDeleteLexicon, kUnlockUsers };
  // If copying the user language model fails, undo(kDeleteLexicon) has from = 3: it deletes the
  // new lexicon and initial model and unlocks the users, but leaves alone the user model that was
  // not created.
  auto undo = [&](Undo from) {
    KeepingError([&] {
      if (from <= kRestoreUsers) Catalog().SaveUserList(users_before);
      if (from <= kUnlockContexts) Catalog().UnLockContextList();
      if (from <= kDeleteModel) LanguageModels().DeleteUserLanguageModel(selection);
      // One entry covers two deletions because CopyLexiconAndInitLM creates both objects or
      // reports failure.
      if (from <= kDeleteLexicon) {
        Lexica().DeleteUserLexicon(selection);
        LanguageModels().DeleteInitialLanguageModel(selection);
      }
      Catalog().UnLockUserList();
    });
    return 0ul;
  };
  if (!users.Get(static_cast<unsigned long>(u)).GetContextSelectionList().Add(selection)) {
    m_error.SetErrorID(QXSC_SELECTION_REFUSED);
    return undo(kUnlockUsers);
  }
  // This failure needs only the user unlock, since the method removes its own partial copy.
  if (!CopyLexiconAndInitLM(source, selection)) return undo(kUnlockUsers);
  if (!CopyUserLanguageModel(source, selection)) return undo(kDeleteLexicon);
  if (!Catalog().LoadLockContextList(contexts)) return undo(kDeleteModel);
  // Only the context is looked up again in the reloaded list; the source lexicon's entry is not
  // needed for adding a new one.
  c = contexts.Find(context_name);
  if (c < 0) {
    m_error.SetErrorID(QXSC_NO_CONTEXT_OR_USER);
    return undo(kUnlockContexts);
  }
  if (!contexts.Get(static_cast<unsigned long>(c)).GetLexiconDataList().Add(lexicon_data)) {
    m_error.SetErrorID(QXSC_LEXICON_EXISTS);
    return undo(kUnlockContexts);
  }
  if (!Catalog().SaveUserList(users)) return undo(kUnlockContexts);
  // By now the stored user list names the new selection, so a failure here must run the whole
  // undo, beginning with the old user list.
  if (!Catalog().SaveContextList(contexts)) return undo(kRestoreUsers);
  Catalog().UnLockContextList();
  Catalog().UnLockUserList();
  return 1;
}
