/*
 * Translates lexicon pronunciations into symbol lists and enters them in a phonetic tree with
 * their unigram penalties. ToSymbols applies the same length limits as the tree, so AddWord
 * accepts whatever it lets through and its result needs no check. Build comes first;
 * UpdateUnigrams and AddWordAndSmear then work on the smeared tree through the same stored
 * pointers.
 */
#include "recognition/core/phonetic_tree_builder.h"

#include <utility>
#include <vector>

#include "recognition/core/recogniser_iterator.h"

CQxPhoneticTreeBuilder::CQxPhoneticTreeBuilder(const CQxRecSymInventory& inventory, const CQxLexiconInterface& lexicon,
                                               CQxLanguageModelInterface& language_model)
    : m_inventory(&inventory), m_lexicon(&lexicon), m_language_model(&language_model) {}

bool CQxPhoneticTreeBuilder::ToSymbols(const CQxPhonemeSequence& phonemes, CQxSymbolList* symbols) const {
  if (!m_inventory->PhonSequ2SymSequ(phonemes, *symbols)) return false;
  return symbols->Length() != 0 && symbols->Length() <= CQxPhoneticTree::kMaxDepth;
}

unsigned long CQxPhoneticTreeBuilder::Build(CQxPhoneticTree& tree) {
  // Clear puts the no-word id back to 0, so the id is set after it and before the first word.
  tree.Clear();
  tree.SetNoWordID(m_lexicon->GetNoID());
  m_skipped = 0;
  CQxPhonemeSequence silence;
  if (const CQxUserLexicon* user = m_lexicon->GetUserLexicon()) silence = user->GetSilencePhnTranscription();
  if (silence.Length() == 0) {
    const signed char code = CQxPhonemeInventory::GetSilencePhonemeID();
    silence.Add(&code, 1);
  }
  CQxSymbolList symbols;
  if (!ToSymbols(silence, &symbols)) return 0;
  // Silence costs 0 and the penalties of the pairs are unsigned, so the smallest value under the
  // root is 0 and Smear leaves the root without a charge.
  tree.AddSilence(m_lexicon->GetSilenceID(), symbols);
  for (CQxRecogniserIterator pairs(*m_lexicon, *m_language_model); !pairs.IsEndOfList(); ++pairs) {
    const CQxRecogniserData& pair = pairs.GetValue();
    if (ToSymbols(pair.GetPhonemeSequence(), &symbols))
      tree.AddWord(pair.GetCtxEntryID(), pair.GetVariantID(), symbols, pair.GetUnigramPenalty());
    else
      ++m_skipped;
  }
  tree.SetNumbers();
  tree.Smear();
  tree.TreeBuilt();
  return 1;
}

// Only pointers are kept, so the three objects must outlive every later call that uses them.
unsigned long CQxPhoneticTreeBuilder::Build(CQxPhoneticTree& tree, const CQxRecSymInventory& inventory,
                                            const CQxLexiconInterface& lexicon,
                                            CQxLanguageModelInterface& language_model) {
  m_inventory = &inventory;
  m_lexicon = &lexicon;
  m_language_model = &language_model;
  return Build(tree);
}

unsigned long CQxPhoneticTreeBuilder::UpdateUnigrams(CQxPhoneticTree& tree) {
  // Every node is found before any changes: a tree half renewed would mix unigram penalties with
  // smeared amounts.
  std::vector<std::pair<TRE_NODE_t*, int32_t>> renewed;
  CQxSymbolList symbols;
  for (CQxRecogniserIterator pairs(*m_lexicon, *m_language_model); !pairs.IsEndOfList(); ++pairs) {
    const CQxRecogniserData& pair = pairs.GetValue();
    if (!ToSymbols(pair.GetPhonemeSequence(), &symbols)) continue;
    TRE_NODE_t* node = tree.GetWord(pair.GetCtxEntryID(), symbols);
    if (!node) return 0;
    renewed.emplace_back(node, pair.GetUnigramPenalty());
  }
  // Nothing has moved the nodes since they were found, so the pointers still hold. Smear needs
  // unigram penalties in the word ends; silence, if no pair renews it, still has its charged
  // amount of 0, which equals its penalty.
  for (const auto& [node, penalty] : renewed) node->penalty = penalty;
  tree.Smear();
  return 1;
}

// All variants share the word's one penalty, and each is stored under its index in the list. A
// word without variants adds nothing and returns 1.
unsigned long CQxPhoneticTreeBuilder::AddWordAndSmear(CQxPhoneticTree& tree, uint16_t id) {
  CQxPhonemeSequenceList variants;
  m_lexicon->GetAllPhoneticVariants(id, variants);
  const long penalty = m_language_model->GetUnigramPenalty(id);
  unsigned long all_added = 1;
  CQxSymbolList symbols;
  for (unsigned long v = 0; v < variants.Length(); ++v) {
    if (ToSymbols(*variants.Get(v), &symbols))
      tree.AddWordAndSmear(id, static_cast<unsigned short>(v), symbols, penalty);
    else
      all_added = 0;
  }
  return all_added;
}
