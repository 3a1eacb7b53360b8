// A resource store in memory for the resource-set tests: it hands out small real objects (synthetic
// acoustic models, a lexicon of two words, empty language models), records every call, keeps the net
// count of what each resource holds (loads, blocks, freezes, locks), and makes one chosen call fail.
#ifndef RECOGNITION_MANAGERS_TESTING_FAKE_RESOURCE_STORE_H
#define RECOGNITION_MANAGERS_TESTING_FAKE_RESOURCE_STORE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "recognition/core/testing/synthetic_models.h"
#include "recognition/managers/resource_store.h"

// Stands in for the store behind the resource sets by answering each request from its own members,
// so the language, context and other selecting arguments make no difference to which object comes
// back. Requests that hand out a pointer go through Take, which counts a hold under a key such as
// "load:references", and their releases go through Give, which takes one hold off the same key.
// Calls that fill, replace or save something ask Fails directly and count no hold. The pointers
// point into the store, so it must outlive its users. A test usually picks a failure with FailAt,
// runs the code, then looks at Held, Count and calls.
class FakeResourceStore : public CQxResourceStore {
 public:
  FakeResourceStore() : models(QxSyntheticModels::Make(3)) {
    // The two words mirror each other: "ab" is phonemes 2, 3 and "ba" is 3, 2, so they differ only
    // in phoneme order.
    const signed char first[] = {2, 3}, second[] = {3, 2};
    for (auto [spelling, phonemes] : {std::pair{"ab", first}, std::pair{"ba", second}}) {
      CQxPhonemeSequenceList variants;
      variants.AppendCopy(CQxPhonemeSequence(phonemes, 2));
      uint16_t id = 0;
      user_lexicon.AddEntry(id, spelling, variants, 0);
    }
  }

  // The call `name` fails on its occurrence-th use (1-based); a failed call changes no count.
  void FailAt(const std::string& name, int occurrence) { fail_name = name, fail_occurrence = occurrence; }
  // Counters that are not back to 0, as "what:resource=n".
  std::vector<std::string> Held() const {
    // Three loads and two unloads of the references leave "load:references=1". The entries come in
    // the key order of the map, not in the order of the calls, and an empty list means that
    // nothing is held.
    std::vector<std::string> held;
    for (const auto& [what, n] : counts)
      if (n != 0) held.push_back(what + "=" + std::to_string(n));
    return held;
  }
  int Count(const std::string& what) const {
    // Looks the key up without inserting it, which keeps the method const; a resource never taken
    // counts as 0.
    auto it = counts.find(what);
    return it == counts.end() ? 0 : it->second;
  }

  unsigned long LoadRecognizerParameters(CQxRecognizerParameters& parameters, const CQxString& language) override {
    // Fails also records the call, so it comes first and runs once per request, and a failure
    // leaves the caller's parameters untouched.
    if (Fails("LoadRecognizerParameters")) return 0;
    parameters.SetLanguageName(language);
    return 1;
  }
  const CQxPhonemeInventory* FreezePhonemeInventory(const CQxString&) override {
    return Take("FreezePhonemeInventory", "freeze:phonemes", models.phonemes.get());
  }
  unsigned long UnFreezePhonemeInventory(const CQxString&) override { return Give("UnFreezePhonemeInventory", "freeze:phonemes"); }
  unsigned long LoadRecSymInventory(CQxRecSymInventory& inventory, const CQxString&) override {
    if (Fails("LoadRecSymInventory")) return 0;
    // With empty_symbols set the load still succeeds but delivers an inventory without symbols, a
    // different case from a load that fails.
    inventory = empty_symbols ? CQxRecSymInventory() : *models.symbols;
    return 1;
  }
  const CQxAcousticalReferences* LoadAcousticalReferences(const CQxString&, const CQxString&) override {
    return Take("LoadAcousticalReferences", "load:references", models.references.get());
  }
  unsigned long UnLoadAcousticalReferences(const CQxString&, const CQxString&) override {
    return Give("UnLoadAcousticalReferences", "load:references");
  }
  const CQxAcousticalReferences* FreezeAcousticalReferences(const CQxString&, const CQxString&) override {
    // Hands out the same object as the load but counts under its own key, so an unload cannot make
    // up for a forgotten unfreeze.
    return Take("FreezeAcousticalReferences", "freeze:references", models.references.get());
  }
  unsigned long UnFreezeAcousticalReferences(const CQxString&, const CQxString&) override {
    return Give("UnFreezeAcousticalReferences", "freeze:references");
  }
  const CQxTextFormatData* LoadTextFormatData(const CQxString&) override {
    return Take("LoadTextFormatData", "load:format", &text_format);
  }
  unsigned long UnLoadTextFormatData(const CQxString&) override { return Give("UnLoadTextFormatData", "load:format"); }
  const CQxUserLexicon* LoadUserLexicon(const CQxContextSelection&) override {
    return Take("LoadUserLexicon", "load:lexicon", &user_lexicon);
  }
  CQxUserLexicon* BlockUserLexicon(const CQxContextSelection&) override {
    // The blocked lexicon is the very object that LoadUserLexicon hands out, so changes made
    // through this pointer show at once through loaded ones.
    return Take("BlockUserLexicon", "block:lexicon", &user_lexicon);
  }
  unsigned long UnBlockUserLexicon(const CQxContextSelection&) override { return Give("UnBlockUserLexicon", "block:lexicon"); }
  unsigned long UnLoadUserLexicon(const CQxContextSelection&) override { return Give("UnLoadUserLexicon", "load:lexicon"); }
  const CQxShortTermLexicon* LoadShortTermLexicon(const CQxContextSelection&, const CQxString&) override {
    // Until a lexicon has been set this answers null and counts nothing, though the call is still
    // recorded.
    return Take("LoadShortTermLexicon", "load:st-lexicon", short_term_lexicon.get());
  }
  unsigned long SetShortTermLexicon(CQxShortTermLexicon* lexicon, const CQxContextSelection&, const CQxString&) override {
    // On failure the pointer is not taken over and still belongs to the caller.
    if (Fails("SetShortTermLexicon")) return 0;
    // The store owns the lexicon from here on and deletes the one it replaces, so pointers handed
    // out for the old one are no longer valid.
    short_term_lexicon.reset(lexicon);
    return 1;
  }
  CQxShortTermLexicon* BlockShortTermLexicon(const CQxContextSelection&, const CQxString&) override {
    return Take("BlockShortTermLexicon", "block:st-lexicon", short_term_lexicon.get());
  }
  unsigned long UnBlockShortTermLexicon(const CQxContextSelection&, const CQxString&) override {
    return Give("UnBlockShortTermLexicon", "block:st-lexicon");
  }
  unsigned long UnLoadShortTermLexicon(const CQxContextSelection&, const CQxString&) override {
    return Give("UnLoadShortTermLexicon", "load:st-lexicon");
  }
  const CQxLogLanguageModel* LoadInitialLanguageModel(const CQxContextSelection&) override {
    return Take("LoadInitialLanguageModel", "load:initial", &initial_model);
  }
  CQxLogLanguageModel* BlockInitialLanguageModel(const CQxContextSelection&) override {
    return Take("BlockInitialLanguageModel", "block:initial", &initial_model);
  }
  unsigned long UnBlockInitialLanguageModel(const CQxContextSelection&) override {
    return Give("UnBlockInitialLanguageModel", "block:initial");
  }
  unsigned long UnLoadInitialLanguageModel(const CQxContextSelection&) override {
    return Give("UnLoadInitialLanguageModel", "load:initial");
  }
  const CQxUserLanguageModel* LoadUserLanguageModel(const CQxContextSelection&) override {
    return Take("LoadUserLanguageModel", "load:user", &user_model);
  }
  CQxUserLanguageModel* BlockUserLanguageModel(const CQxContextSelection&) override {
    return Take("BlockUserLanguageModel", "block:user", &user_model);
  }
  unsigned long UnBlockUserLanguageModel(const CQxContextSelection&) override {
    return Give("UnBlockUserLanguageModel", "block:user");
  }
  unsigned long UnLoadUserLanguageModel(const CQxContextSelection&) override {
    return Give("UnLoadUserLanguageModel", "load:user");
  }
  const CQxShortTermLanguageModel* LoadShortTermLanguageModel(const CQxContextSelection&, const CQxString&) override {
    return Take("LoadShortTermLanguageModel", "load:st-model", short_term_model.get());
  }
  unsigned long SetShortTermLanguageModel(CQxShortTermLanguageModel* model, const CQxContextSelection&,
                                          const CQxString&) override {
    if (Fails("SetShortTermLanguageModel")) return 0;
    // Ownership passes as for the short-term lexicon: only a successful call takes the model, and
    // the previous one is deleted.
    short_term_model.reset(model);
    return 1;
  }
  CQxShortTermLanguageModel* BlockShortTermLanguageModel(const CQxContextSelection&, const CQxString&) override {
    return Take("BlockShortTermLanguageModel", "block:st-model", short_term_model.get());
  }
  unsigned long UnBlockShortTermLanguageModel(const CQxContextSelection&, const CQxString&) override {
    return Give("UnBlockShortTermLanguageModel", "block:st-model");
  }
  unsigned long UnLoadShortTermLanguageModel(const CQxContextSelection&, const CQxString&) override {
    return Give("UnLoadShortTermLanguageModel", "load:st-model");
  }
  const CQxUserLexicon* LoadCommandLexicon(const CQxString&) override {
    return Take("LoadCommandLexicon", "load:commands", command_lexicon.get());
  }
  unsigned long CreateCommandLexicon(const CQxUserLexicon& lexicon, const CQxString&) override {
    if (Fails("CreateCommandLexicon")) return 0;
    // Stores a copy, so the caller keeps its own lexicon; an earlier command lexicon is destroyed
    // along with the pointers' target.
    command_lexicon = std::make_unique<CQxUserLexicon>(lexicon);
    return 1;
  }
  unsigned long UnLoadCommandLexicon(const CQxString&) override { return Give("UnLoadCommandLexicon", "load:commands"); }
  CQxUserLexicon* LockCommandLexicon(const CQxString&) override {
    return Take("LockCommandLexicon", "lock:commands", command_lexicon.get());
  }
  unsigned long UnLockCommandLexicon(const CQxString&) override { return Give("UnLockCommandLexicon", "lock:commands"); }
  unsigned long SaveCommandLexicon(const CQxString&) override {
    if (Fails("SaveCommandLexicon")) return 0;
    // Counts successful saves only, while a failed one appears in calls alone.
    ++saves;
    return 1;
  }

  QxSyntheticModels models;
  bool empty_symbols = false;
  CQxTextFormatData text_format;
  CQxUserLexicon user_lexicon;
  // Null until set, which makes loading and blocking it answer null.
  std::unique_ptr<CQxShortTermLexicon> short_term_lexicon;
  CQxLogLanguageModel initial_model;
  CQxUserLanguageModel user_model;
  std::unique_ptr<CQxShortTermLanguageModel> short_term_model;
  std::unique_ptr<CQxUserLexicon> command_lexicon;
  // Names in call order, including requests that failed and releases that had nothing to release.
  std::vector<std::string> calls;
  int saves = 0;

 private:
  bool Fails(const std::string& name) {
    calls.push_back(name);
    // The use is counted only when the name matches, so uses before FailAt chose that name do not
    // count. With occurrence 2 the first use raises seen to 1 and passes, the second reaches 2 and
    // fails, and the third passes again. The default occurrence 0 never matches, since the count
    // is at least 1 when compared.
    return name == fail_name && ++seen[name] == fail_occurrence;
  }
  // A missing object also answers null, as the store does.
  template <class T>
  T* Take(const std::string& name, const std::string& what, T* object) {
    // Fails is asked before the null check, so a request for a missing object is still recorded
    // and counts as a use.
    if (Fails(name) || object == nullptr) return nullptr;
    ++counts[what];
    return object;
  }
  unsigned long Give(const std::string& name, const std::string& what) {
    calls.push_back(name);
    // A release without a hold answers 0 and leaves the count at 0 rather than going negative, so
    // it shows in the return value, not in Held. Releases do not ask Fails, so the outcome depends
    // on the count alone.
    if (counts[what] == 0) return 0;
    --counts[what];
    return 1;
  }

  std::string fail_name;
  int fail_occurrence = 0;
  // Kept apart from counts because it only grows: choosing the same name again in FailAt goes on
  // from the uses already seen.
  std::map<std::string, int> seen;
  std::map<std::string, int> counts;
};

#endif  // RECOGNITION_MANAGERS_TESTING_FAKE_RESOURCE_STORE_H
