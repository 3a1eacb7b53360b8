// CQxPhoneticTree: the prefix tree over the pronunciations of the active vocabulary. Every path from
// the root spells recognition symbols; a node where a pronunciation ends carries the word. After
// Smear the tree holds the language-model lookahead: entering a node's children charges its
// lookahead increment, and a word end takes back the node's penalty (the amount charged on the way)
// before the exact language-model penalty is added. The recognizer core searches it.
//
// Child arrays come from an incremental memory manager (5000, 10) that the tree owns: adding a child
// grows its parent's array by one with Reallocate, removing one shrinks it, and Clear frees every
// array depth first and starts a fresh manager. Node arrays move when a word is added or removed:
// edit the tree only while no search runs on it (the recognizer managers apply word additions
// between utterances). Words are at most kMaxDepth symbols long. Numbering uses a table of its own
// per call, so trees may be numbered concurrently.
#ifndef RECOGNITION_CORE_PHONETIC_TREE_H
#define RECOGNITION_CORE_PHONETIC_TREE_H

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "containers/chunk_scalar_value_list.h"
#include "containers/inc_memory_manager.h"
#include "platform/basalk.h"

// One tree node (seven 32-bit words).
struct TRE_NODE_t {
  TRE_NODE_t* children;  // contiguous array, null for none
  uint32_t child_count;
  uint32_t symbol;
  uint16_t word_id;      // the tree's no-word id on inner nodes
  uint16_t variant_id;
  int32_t penalty;       // before Smear the unigram penalty; after it the amount charged on the way
  int32_t lookahead;     // charged when the children are entered
  uint32_t number;       // pre-order key: 70000 × (depth + 1) + index within the depth
};

using CQxSymbolList = CQxChunkScalarValueList<unsigned long>;

class CQxPhoneticTree : public CQxObject {
 public:
  static constexpr unsigned long kMaxDepth = 4999;
  static constexpr uint32_t kDepthStride = 70000;

  explicit CQxPhoneticTree(unsigned long unused = 0);
  ~CQxPhoneticTree() override;
  CQxPhoneticTree(const CQxPhoneticTree&) = delete;
  CQxPhoneticTree& operator=(const CQxPhoneticTree&) = delete;
  CQxString GetObjectType() const override { return "CQxPhoneticTree"; }

  // Frees every node; root and no-word id back to 0.
  void Clear();
  const TRE_NODE_t& GetRoot() const { return m_root; }
  unsigned long GetNoWordID() const { return m_no_word; }
  void SetNoWordID(const unsigned long& id);

  // Adds a pronunciation. 1 on success; 0 (tree unchanged) for an empty or too long symbol list.
  unsigned long AddWord(unsigned long word_id, unsigned short variant_id, const CQxSymbolList& symbols, long penalty);
  unsigned long AddSilence(unsigned long word_id, const CQxSymbolList& symbols) { return AddWord(word_id, 0, symbols, 0); }
  // Adds a pronunciation to a smeared tree and keeps the smearing and the numbering as a rebuild
  // would make them. 1 on success, 0 as AddWord.
  unsigned long AddWordAndSmear(unsigned long word_id, unsigned short variant_id, const CQxSymbolList& symbols,
                                long penalty);
  // Removes a pronunciation: a node with children only loses its word; otherwise the branch that
  // only served this word is freed and the later siblings move up. Renumbers. 0 when the word is not
  // on that path.
  unsigned long RemoveWord(const unsigned long& word_id, const CQxSymbolList& symbols);
  // The node that ends the pronunciation with this word id (or its homophone sibling); null if none.
  TRE_NODE_t* GetWord(const unsigned long& word_id, const CQxSymbolList& symbols);

  // Counts every change of the node arrays (adding, removing, clearing): a search that started on
  // one count must not go on under another, as the nodes it holds may have moved.
  unsigned long GetEditCount() const { return m_edits; }

  void SetNumbers();
  void Smear();
  void TreeBuilt() {}

  // A dump for diagnosis (no reader): per node in pre-order its child count, symbol, word id,
  // variant id, penalty and lookahead increment, u32 each.
  friend std::ostream& operator<<(std::ostream& out, const CQxPhoneticTree& tree);

 private:
  // Appends a child (the array grows by one; earlier children move) and returns it.
  TRE_NODE_t* AppendChild(TRE_NODE_t* parent, uint32_t symbol);
  static TRE_NODE_t* FindChild(TRE_NODE_t* parent, uint32_t symbol);
  // Frees the node's child arrays, depth first.
  void FreeChildren(TRE_NODE_t* node);

  std::unique_ptr<CQxIncMemoryManager<TRE_NODE_t>> m_nodes;
  TRE_NODE_t m_root{};
  unsigned long m_no_word = 0;
  unsigned long m_edits = 0;
};

#endif  // RECOGNITION_CORE_PHONETIC_TREE_H
