/*
 * Chooses the strings of a storage key by the data-type index and hands them to Build, which puts
 * the type's code after the names. As the code is the last string, objects of different types with
 * equal names get different keys. An index that a method does not serve goes to Empty, so a key
 * object that is used again never keeps its former strings. The methods hold no state.
 */
#include "recognition/store/key_generator.h"

#include <initializer_list>

#include "recognition/store/data_type.h"

namespace {

// The order of names is part of the key's identity: ("a", "b") and ("b", "a") give different keys.
CQxKey& Build(CQxKey* key, unsigned long index, std::initializer_list<const CQxString*> names) {
  key->Clear();
  for (const CQxString* name : names) key->Append(*name);
  key->Append(CQxString(QxDataTypeCode(index)));
  return *key;
}

CQxKey& Empty(CQxKey* key) {
  key->Clear();
  return *key;
}

}  // namespace

CQxKey& CQxKeyGenerator::MakeContextKey(CQxKey* key, unsigned long index, const CQxContextSelection& s) const {
  switch (index) {
    case QXDT_ULX:
    case QXDT_ILM:
      return Build(key, index, {&s.GetContextName(), &s.GetLexiconName()});
    case QXDT_ULM:
      return Build(key, index, {&s.GetContextName(), &s.GetLexiconName(), &s.GetLanguageModelName()});
    default:
      return Empty(key);
  }
}

CQxKey& CQxKeyGenerator::MakeShortTermKey(CQxKey* key, unsigned long index, const CQxContextSelection& s,
                                          const CQxString& name) const {
  switch (index) {
    case QXDT_SLX:
      return Build(key, index, {&s.GetContextName(), &s.GetLexiconName(), &name});
    case QXDT_SLM:
      return Build(key, index, {&s.GetContextName(), &s.GetLexiconName(), &s.GetLanguageModelName(), &name});
    default:
      return Empty(key);
  }
}

CQxKey& CQxKeyGenerator::MakeAcousticKey(CQxKey* key, unsigned long index, const CQxString& first,
                                         const CQxString& second) const {
  return index == QXDT_ARF ? Build(key, index, {&first, &second}) : Empty(key);
}

// ULX is served here with one name and in MakeContextKey with two; the number of strings keeps the
// two forms apart.
CQxKey& CQxKeyGenerator::MakeNamedKey(CQxKey* key, unsigned long index, const CQxString& name) const {
  switch (index) {
    case QXDT_ADA: case QXDT_ATS: case QXDT_AAD: case QXDT_USR: case QXDT_RCG: case QXDT_SYM: case QXDT_ULX:
    case QXDT_PHI: case QXDT_PHT: case QXDT_FRM: case QXDT_ITR: case QXDT_LOG: case QXDT_BMP: case QXDT_SET:
    case QXDT_BGI:
      return Build(key, index, {&name});
    default:
      return Empty(key);
  }
}

CQxKey& CQxKeyGenerator::MakeListKey(CQxKey* key, unsigned long index) const {
  const char* fixed = nullptr;
  switch (index) {
    // MakeNamedKey builds the same key from this name and QXDT_AAD, so the name is reserved within
    // that type.
    case QXDT_AAD: fixed = "__AcousticalAdaptation__"; break;
    case QXDT_CLI: fixed = "__ContextList__"; break;
    case QXDT_ULI: fixed = "__UserList__"; break;
    case QXDT_LNG: fixed = "__LanguageList__"; break;
    case QXDT_ACT: fixed = "__ActionList__"; break;
    default: return Empty(key);
  }
  CQxString name(fixed);
  return Build(key, index, {&name});
}
