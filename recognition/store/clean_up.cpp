// Clean-up: removes the user language models, user lexica and contexts that no user's selection
// names any more. What a context brings with it (owner "DasUser") always stays.
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/reserved_owners.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

namespace {

constexpr const char* kAny = "ANY";

// Whether some selection of some user has the context and, through name_of, the given name.
template <class NameOf>
bool AnyUserSelects(const CQxUserList& users, const CQxString& context, const CQxString& name, NameOf name_of) {
  auto matches = [&](const CQxContextSelection& s) { return s.GetContextName() == context && name_of(s) == name; };
  for (unsigned long u = 0; u < users.Length(); ++u) {
    const CQxUser& user = users.Get(u);
    const CQxNamedSet<CQxContextSelection>& selections = user.GetContextSelectionList();
    for (unsigned long i = 0; i < selections.Length(); ++i) {
      if (matches(selections.Get(i))) return true;
    }
  }
  return false;
}

}  // namespace

void CQxPersistentDataManager::CleanUpContexts() {
  CQxUserList users;
  // Without the user list nobody can tell what is selected: treating it as empty would delete every
  // user's lexica and models, so nothing is cleaned up.
  if (!Catalog().LoadUserList(users)) return;
  CQxContextList contexts;
  if (!Catalog().LoadLockContextList(contexts)) return;
  for (long c = static_cast<long>(contexts.Length()) - 1; c >= 0; --c) {
    CQxContext& context = contexts.Get(static_cast<unsigned long>(c));
    const CQxString context_name = context.GetName();
    CQxNamedSet<CQxLexiconData>& lexica = context.GetLexiconDataList();
    for (long l = static_cast<long>(lexica.Length()) - 1; l >= 0; --l) {
      CQxLexiconData& lexicon = lexica.Get(static_cast<unsigned long>(l));
      const CQxString lexicon_name = lexicon.GetName();
      CQxNamedSet<CQxLanguageModelData>& models = lexicon.GetLanguageModelDataList();
      for (long m = static_cast<long>(models.Length()) - 1; m >= 0; --m) {
        const CQxLanguageModelData& model = models.Get(static_cast<unsigned long>(m));
        const CQxString model_name = model.GetName();
        if (model.GetOwnerName() == kQxContextOwner ||
            AnyUserSelects(users, context_name, model_name,
                           [](const CQxContextSelection& s) -> const CQxString& { return s.GetLanguageModelName(); }))
          continue;
        LanguageModels().DeleteUserLanguageModel(CQxContextSelection(kAny, lexicon_name, model_name, context_name, kAny, kAny));
        models.Remove(model_name);
      }
      if (models.Length() != 0 || lexicon.GetOwnerName() == kQxContextOwner ||
          AnyUserSelects(users, context_name, lexicon_name,
                         [](const CQxContextSelection& s) -> const CQxString& { return s.GetLexiconName(); }))
        continue;
      CQxContextSelection selection(kAny, lexicon_name, kAny, context_name, kAny, kAny);
      Lexica().DeleteUserLexicon(selection);
      LanguageModels().DeleteInitialLanguageModel(selection);
      lexica.Remove(lexicon_name);
    }
    if (lexica.Length() == 0) contexts.Remove(context_name);
  }
  Catalog().SaveContextList(contexts);
  Catalog().UnLockContextList();
}
