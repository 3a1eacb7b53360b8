/*
 * Holds the grammars in the order they were added and puts two kinds of question to the active
 * ones: which grammar an utterance matches, and what a word costs during the search. Matching runs
 * from the newest grammar and leaves the index it stopped at in m_matched for GetGrammarIndex. The
 * search questions turn a path of result words into ids through PathIds and leave m_matched alone.
 * Removing a grammar moves the later indexes down without adjusting m_matched, so the index is to
 * be read before the list changes.
 */
#include "recognition/managers/grammar_handler.h"

#include <vector>

#include "recognition/lexica/lexicon_ids.h"

CQxGrammarHandler::CQxGrammarHandler() : CQxGrammarHandler(20, 1500, 100, 1000) {}

CQxGrammarHandler::CQxGrammarHandler(const uint16_t& valid_bigram, const uint16_t& invalid_bigram,
                                     const uint16_t& valid_unigram, const uint16_t& invalid_unigram)
    : m_valid_bigram(valid_bigram),
      m_invalid_bigram(invalid_bigram),
      m_valid_unigram(valid_unigram),
      m_invalid_unigram(invalid_unigram) {}

CQxGrammarHandler::~CQxGrammarHandler() {
  // The list holds bare pointers, so the objects are deleted here before it is emptied.
  for (unsigned long i = 0; i < m_grammars.Length(); ++i) delete m_grammars.Get(i);
  m_grammars.Clear();
}

long CQxGrammarHandler::FindGrammarIndex(const CQxString& name) const {
  for (unsigned long i = 0; i < m_grammars.Length(); ++i)
    if (m_grammars.Get(i)->GetName() == name) return static_cast<long>(i);
  return -1;
}

CQxGrammarLanguageModel* CQxGrammarHandler::FindGrammar(const CQxString& name) const {
  const long i = FindGrammarIndex(name);
  return i < 0 ? nullptr : m_grammars.Get(static_cast<unsigned long>(i));
}

CQxGrammarLanguageModel* CQxGrammarHandler::AddGrammar(uint32_t* code, CQxGrammarStringList* messages,
                                                       const CQxString& name, const CQxTokenList& tokens) {
  // Lookups by name stop at the first hit, so a second grammar of the same name could never be
  // reached. The test comes before anything is allocated or written to the outputs.
  if (FindGrammarIndex(name) >= 0) return nullptr;
  auto* grammar = new CQxGrammarLanguageModel(tokens);
  grammar->SetName(name);
  // The caller's list may already hold messages, so failure is judged by growth and not by *code:
  // a list that came with 3 entries and still has 3 means success.
  const unsigned long before = messages->Length();
  CQxGrammarBuilder builder(grammar, tokens);
  *code = builder.GetError(messages);
  if (messages->Length() != before) {
    delete grammar;
    return nullptr;
  }
  // From here on the handler owns the grammar; the returned pointer is good only until
  // RemoveGrammar or the destructor deletes it.
  m_grammars.Add(&grammar, 1);
  return grammar;
}

void CQxGrammarHandler::GetIDsToRemove(const CQxGrammarLanguageModel& grammar, CQxGrammarIDList* ids) const {
  // The iterator wants a non-const grammar; the loop only reads through it.
  for (CQxGrammarWordIter it(const_cast<CQxGrammarLanguageModel*>(&grammar)); it.IsValid(); ++it) {
    const uint32_t id = it.GetID();
    // Id 0 marks a word that is not bound to a lexicon entry, so there is nothing to remove for
    // it.
    if (id == 0) continue;
    bool used = false;
    for (unsigned long i = 0; i < m_grammars.Length() && !used; ++i) {
      const CQxGrammarLanguageModel* other = m_grammars.Get(i);
      // The grammar itself is left out of the comparison, so the result is the same whether it is
      // still in the list or, as in RemoveGrammar, already taken out.
      used = other != &grammar && other->GetActive() && other->IsValidTerminal(id);
    }
    if (!used) ids->Append(id);
  }
}

uint32_t CQxGrammarHandler::RemoveGrammar(const CQxString& name, CQxGrammarIDList* ids) {
  const long i = FindGrammarIndex(name);
  if (i < 0) return 0;
  CQxGrammarLanguageModel* grammar = m_grammars.Get(static_cast<unsigned long>(i));
  m_grammars.Delete(static_cast<unsigned long>(i));
  // The ids are read from the grammar object, so this must come before the delete although the
  // grammar has already left the list.
  if (grammar->GetActive()) GetIDsToRemove(*grammar, ids);
  delete grammar;
  return 1;
}

uint32_t CQxGrammarHandler::ActivateGrammar(const CQxString& name, uint32_t flag) {
  CQxGrammarLanguageModel* grammar = FindGrammar(name);
  if (grammar == nullptr) return 0;
  grammar->SetActive(flag);
  return 1;
}

uint32_t CQxGrammarHandler::IsGrammarActive(const CQxString& name, uint32_t* flag) const {
  const CQxGrammarLanguageModel* grammar = FindGrammar(name);
  if (grammar == nullptr) return 0;
  *flag = grammar->GetActive();
  return 1;
}

template <class Accepts>
uint32_t CQxGrammarHandler::CheckNewestFirst(Accepts accepts) {
  // A failed check also leaves 0, which is the oldest grammar's index too; only the return value
  // tells the two apart.
  m_matched = 0;
  // The index is tested before it is decremented, so three grammars are visited as 2, 1, 0 and an
  // empty list ends at once without the unsigned index wrapping.
  for (unsigned long i = m_grammars.Length(); i-- > 0;) {
    const CQxGrammarLanguageModel* grammar = m_grammars.Get(i);
    if (grammar->GetActive() && accepts(*grammar)) {
      m_matched = static_cast<long>(i);
      return 1;
    }
  }
  return 0;
}

uint32_t CQxGrammarHandler::Check(const CQxGrammarIDList& ids, CQxAnnotationList* annotations) {
  return CheckNewestFirst([&](const CQxGrammarLanguageModel& g) { return g.Check(ids, annotations) != 0; });
}

uint32_t CQxGrammarHandler::Check(const CQxGrammarStringList& words, CQxAnnotationList* annotations) {
  return CheckNewestFirst([&](const CQxGrammarLanguageModel& g) { return g.Check(words, annotations) != 0; });
}

uint32_t CQxGrammarHandler::Check(const CQxString& text, CQxAnnotationList* annotations) {
  // The added blank closes the last word: "select all" becomes "select all " with blanks at 6 and
  // 10, which gives "select" (start 0, length 6) and "all" (start 7, length 3). Empty text gives
  // no words.
  const CQxString padded = text + CQxString(" ");
  CQxGrammarStringList words;
  unsigned long start = 0;
  for (unsigned long i = 0; i < padded.Length(); ++i) {
    if (padded[i] != ' ') continue;
    // Only a blank at index 0 is skipped; two blanks in a row further on give an empty word
    // between them.
    if (i > 0) words.Append(CQxString(padded.GetText() + start, i - start));
    start = i + 1;
  }
  return Check(words, annotations);
}

uint32_t CQxGrammarHandler::IsValid(const CQxGrammarIDList& ids) const {
  for (unsigned long i = m_grammars.Length(); i-- > 0;) {
    const CQxGrammarLanguageModel* grammar = m_grammars.Get(i);
    if (grammar->GetActive() && grammar->IsValid(ids)) return 1;
  }
  return 0;
}

long CQxGrammarHandler::GetGrammarIndex(CQxString* name) const {
  // m_matched is never negative, so the cast is harmless; the test covers an empty list and one
  // that has become shorter since the last Check.
  if (static_cast<unsigned long>(m_matched) < m_grammars.Length())
    *name = m_grammars.Get(static_cast<unsigned long>(m_matched))->GetName();
  return m_matched;
}

uint32_t CQxGrammarHandler::GetGrammarNames(CQxGrammarStringList* names) const {
  for (unsigned long i = 0; i < m_grammars.Length(); ++i) names->Append(m_grammars.Get(i)->GetName());
  return 1;
}

uint32_t CQxGrammarHandler::GetGrammarCommands(const CQxString& name, CQxGrammarStringList* commands) const {
  const CQxGrammarLanguageModel* grammar = FindGrammar(name);
  if (grammar == nullptr) return 0;
  // The number of sentences multiplies with each choice in a grammar (three places of ten words
  // make 1000), hence the cap. A list that reaches it still returns 1.
  grammar->Expand(commands, kMaxCommands);
  return 1;
}

uint16_t CQxGrammarHandler::GetUnigramPenalty(uint16_t w) {
  // The order does not matter here: whichever active grammar has the word, the penalty is the
  // same.
  for (unsigned long i = 0; i < m_grammars.Length(); ++i) {
    const CQxGrammarLanguageModel* grammar = m_grammars.Get(i);
    if (grammar->GetActive() && grammar->IsValidTerminal(w)) return m_valid_unigram;
  }
  return m_invalid_unigram;
}

uint16_t CQxGrammarHandler::GetBigramPenalty(uint16_t a, uint16_t w) {
  for (unsigned long i = 0; i < m_grammars.Length(); ++i) {
    const CQxGrammarLanguageModel* grammar = m_grammars.Get(i);
    // This is the grammar language model's own test, so when a is a grammar's artificial begin, w
    // must be able to begin a sentence.
    if (grammar->GetActive() && grammar->IsValidTransition(a, w)) return m_valid_bigram;
  }
  return m_invalid_bigram;
}

namespace {

// The ids of the path that ends with last, in spoken order.
CQxGrammarIDList PathIds(const CQxResultWord* last) {
  // Back pointers lead from the last word to the first: for "undo that" the id of "that" is
  // collected first, and the second loop restores the spoken order. A null path gives an empty
  // list, which MayFollow relies on for an utterance's first word.
  std::vector<uint32_t> backwards;
  for (const CQxResultWord* w = last; w != nullptr; w = w->GetBackPtr()) backwards.push_back(w->GetWordID());
  CQxGrammarIDList ids;
  for (auto it = backwards.rbegin(); it != backwards.rend(); ++it) ids.Append(*it);
  return ids;
}

}  // namespace

uint32_t CQxGrammarHandler::IsSentence(const CQxResultWord* last) const {
  if (last == nullptr) return 0;
  const CQxGrammarIDList ids = PathIds(last);
  // Check needs a list for annotations; here only its yes or no counts. The grammars are asked
  // directly and not through CheckNewestFirst, which would change m_matched in the middle of a
  // search.
  CQxAnnotationList scratch;
  for (unsigned long i = 0; i < m_grammars.Length(); ++i) {
    const CQxGrammarLanguageModel* grammar = m_grammars.Get(i);
    if (grammar->GetActive() && grammar->Check(ids, &scratch)) return 1;
  }
  return 0;
}

uint16_t CQxGrammarHandler::GetPenalty(CQxResultWord* previous, uint16_t w) {
  // The core asks for the silence after a path only where the utterance ends. No grammar has silence
  // as a word, so without this every path would end at the same cost, a phrase's beginning ("select
  // to") as cheaply as a whole phrase.
  if (w == SILENCE_ID) return IsSentence(previous) ? m_valid_bigram : m_invalid_bigram;
  // MayFollow leaves the penalty untouched when it refuses, so the invalid one must be in place
  // before the call.
  uint16_t penalty = m_invalid_bigram;
  uint32_t key = 0;
  MayFollow(previous, w, &penalty, &key);
  return penalty;
}

uint32_t CQxGrammarHandler::MayFollow(CQxResultWord* previous, uint16_t w, uint16_t* penalty, uint32_t* key) {
  CQxGrammarIDList ids = PathIds(previous);
  ids.Append(w);
  uint32_t follows = 0, hash = 0;
  for (unsigned long i = 0; i < m_grammars.Length(); ++i) {
    const CQxGrammarLanguageModel* grammar = m_grammars.Get(i);
    if (!grammar->GetActive()) continue;
    uint32_t states = 0;
    // The loop does not stop at the first grammar that accepts, because the key must cover the
    // states in all active grammars.
    if (grammar->IsValidPath(ids, &states)) follows = 1;
    // A refusing grammar adds 0 but still multiplies, so its place counts: states 0 then 5 give 5,
    // while 5 then 0 give 5 times the factor. The unsigned arithmetic wraps by definition.
    hash = hash * 0x9E3779B1u + states;
  }
  if (!follows) return 0;
  *penalty = m_valid_bigram;
  *key = hash;
  return 1;
}
