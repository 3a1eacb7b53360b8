// CQxPhoneticTreeBuilder: fills a phonetic tree from a lexicon interface and a language-model
// interface: silence first (the root's first child), then every (word, variant) pair of the
// recogniser iterator under its unigram penalty; then numbers and smears the tree. It also renews
// the penalties of a built tree and adds a lexicon word to a built tree.
//
// A pronunciation that does not map to recognition symbols, or that is longer than the tree allows,
// cannot be searched: Build leaves it out and counts it, UpdateUnigrams passes over it likewise.
// Inventory, lexicon interface and language-model interface are not owned; none may change while
// the builder works. Trees are edited in place: only between utterances (see phonetic_tree.h).
#ifndef RECOGNITION_CORE_PHONETIC_TREE_BUILDER_H
#define RECOGNITION_CORE_PHONETIC_TREE_BUILDER_H

#include <cstdint>

#include "platform/basalk.h"
#include "platform/lautmark.h"
#include "recognition/lexica/lexicon_interface.h"
#include "recognition/models/language_model_interface.h"
#include "recognition/core/phonetic_tree.h"

class CQxPhoneticTreeBuilder : public CQxObject {
 public:
  CQxPhoneticTreeBuilder(const CQxRecSymInventory& inventory, const CQxLexiconInterface& lexicon,
                         CQxLanguageModelInterface& language_model);
  CQxString GetObjectType() const override { return "CQxPhoneticTreeBuilder"; }

  // Clears the tree and builds it anew. 1 on success; 0 when the silence has no symbols (the tree
  // is left empty then).
  unsigned long Build(CQxPhoneticTree& tree);
  // Takes the three for this and later calls, then builds.
  unsigned long Build(CQxPhoneticTree& tree, const CQxRecSymInventory& inventory, const CQxLexiconInterface& lexicon,
                      CQxLanguageModelInterface& language_model);
  // Pronunciations the last Build left out.
  unsigned long GetSkippedPronunciations() const { return m_skipped; }

  // Gives every word of the lexicon its current unigram penalty and smears again. 0 when a word's
  // pronunciation is not in the tree (the lexicon changed since the build): the tree is unchanged.
  unsigned long UpdateUnigrams(CQxPhoneticTree& tree);

  // Adds every pronunciation of lexicon word id to a built tree, keeping smearing and numbering
  // (CQxPhoneticTree::AddWordAndSmear). 1 when all were added; 0 when one does not fit (the others
  // are added). An id that names no word raises the lexicon's CQxWarningException 1013.
  unsigned long AddWordAndSmear(CQxPhoneticTree& tree, uint16_t id);

 private:
  // The pronunciation's symbols when a tree can hold them (1 to kMaxDepth mapped symbols).
  bool ToSymbols(const CQxPhonemeSequence& phonemes, CQxSymbolList* symbols) const;

  const CQxRecSymInventory* m_inventory;
  const CQxLexiconInterface* m_lexicon;
  CQxLanguageModelInterface* m_language_model;
  unsigned long m_skipped = 0;
};

#endif  // RECOGNITION_CORE_PHONETIC_TREE_BUILDER_H
