// CQxExtendedGrammar: one built command grammar (syntax in platform/syntarel.h) as a word network: the
// rules expanded into states joined by word, annotation and empty steps, from one start state to one
// final state. Rules cannot recurse, so the network has no cycles and its sentences are finite.
// Words are the distinct spellings of the grammar; each can be bound to a lexicon id (through
// CQxGrammarWordIter), and the id-based questions answer from the hash that CreateHash builds after
// binding. The grammar is filled by CQxGrammarBuilder; a default-constructed one accepts nothing.
#ifndef PLATFORM_SYNTAREL_EXTENDED_GRAMMAR_H
#define PLATFORM_SYNTAREL_EXTENDED_GRAMMAR_H

#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "containers/chunk_scalar_value_list.h"
#include "containers/chunk_value_list.h"
#include "platform/basalk.h"
#include "platform/tessary/annotation_list.h"
#include "platform/tessary/token_list.h"

using CQxGrammarIDList = CQxChunkScalarValueList<uint32_t>;
using CQxGrammarStringList = CQxChunkValueList<CQxString>;

class CQxExtendedGrammar : public CQxObject {
 public:
  CQxExtendedGrammar() = default;
  // Keeps the tokens for the builder.
  explicit CQxExtendedGrammar(const CQxTokenList& tokens) : m_tokens(tokens) {}
  CQxString GetObjectType() const override { return "CQxExtendedGrammar"; }

  virtual void SetName(const CQxString& name) { m_name = name; }
  virtual const CQxString& GetName() const { return m_name; }
  virtual CQxString& GetName() { return m_name; }

  const CQxTokenList& GetTokens() const { return m_tokens; }

  // Builds the id look-ups (terminals, first words, word pairs) from the bound ids; call it after
  // binding and again after any change of an id. Words bound to id 0 take part in nothing.
  void CreateHash();

  // Id questions (after CreateHash):
  // 1 when the ids are the beginning of a sentence (a whole sentence included; an empty list too).
  // Asked by the recognizer for every path it extends: it works in scratch space of the grammar
  // and allocates nothing once that has grown, so one grammar answers one thread at a time.
  uint32_t IsValid(const CQxGrammarIDList& ids) const;
  // The same from the same walk, and *key a key of the states that the ids lead to, equal for id
  // lists after which the same words may follow and the same sentences end (a hash of the set of
  // states: different sets rarely share a key); *key is 0 when no sentence begins with the ids.
  uint32_t IsValid(const CQxGrammarIDList& ids, uint32_t* key) const;
  // 1 when id is a word of the grammar.
  uint32_t IsValidTerminal(uint32_t id) const;
  // 1 when b may follow a directly in some sentence; a = 0 stands for the start of a sentence.
  uint32_t IsValidTransition(uint32_t a, uint32_t b) const;
  // 1 when a sentence may begin with b.
  uint32_t IsFirstTerminal(uint32_t id) const;
  // 1 when the ids form a whole sentence; *annotations then holds that sentence's annotations (the
  // earliest written alternative wins when several paths fit). *annotations is untouched on 0.
  uint32_t Check(const CQxGrammarIDList& ids, CQxAnnotationList* annotations) const;
  // The same for spellings (no binding needed).
  uint32_t Check(const CQxGrammarStringList& words, CQxAnnotationList* annotations) const;

  // Appends the sentences, words joined by one blank, in written order, at most max; the count
  // appended. A sentence of no words is not listed.
  unsigned long Expand(CQxGrammarStringList* sentences, unsigned long max) const;

  unsigned long GetWordCount() const { return static_cast<unsigned long>(m_net.words.size()); }

  // The network as the builder makes it. A step's kind: 0 empty, 1 word (value = word index), 2
  // annotation (value = annotation index). State 0 starts; every step leads to a later state.
  struct Step {
    uint8_t kind;
    uint32_t value;
    uint32_t target;
  };
  struct Word {
    CQxString spelling;
    uint32_t id = 0;
  };
  struct Annotation {
    CQxString name, value;
  };
  struct Network {
    std::vector<std::vector<Step>> states;
    uint32_t final_state = 0;
    std::vector<Word> words;
    std::vector<Annotation> annotations;
  };
  // Replaces the network (and forgets the hash).
  void SetNetwork(Network network);

 private:
  friend class CQxGrammarWordIter;

  // A set of live states with the annotations each collected on its way.
  using Frontier = std::vector<std::pair<uint32_t, std::vector<uint32_t>>>;

  // The states reachable from `from` through empty and annotation steps, in written order, each once.
  void Close(Frontier* frontier) const;
  // Moves every state over a word step for which accepts(word index) holds.
  template <class Accepts>
  Frontier Advance(const Frontier& from, Accepts accepts) const;
  void FillAnnotations(const std::vector<uint32_t>& path, CQxAnnotationList* annotations) const;
  // Adds to *states every state reachable from them through empty and annotation steps.
  void CloseStates(std::vector<uint32_t>* states) const;
  // Leaves in m_current the states that the ids lead to through word steps and the steps after them
  // (none when no sentence begins with them).
  void Walk(const CQxGrammarIDList& ids) const;
  // A new generation of state marks: no state is marked afterwards.
  void NewMarks() const;

  CQxString m_name;
  CQxTokenList m_tokens;
  Network m_net;
  // From CreateHash.
  std::unordered_map<uint32_t, std::vector<uint32_t>> m_word_indexes_of_id;
  std::set<uint32_t> m_first_ids;
  std::set<std::pair<uint32_t, uint32_t>> m_id_pairs;
  // Scratch of IsValid: a state is marked when its mark equals the generation.
  mutable std::vector<uint32_t> m_marks;
  mutable uint32_t m_generation = 0;
  mutable std::vector<uint32_t> m_current, m_next, m_stack;
};

#endif  // PLATFORM_SYNTAREL_EXTENDED_GRAMMAR_H
