/*
 * Keeps a prefix tree of pronunciations as nested child arrays and edits it in place. Lookups and
 * insertions descend through FindChild, which takes the first child with a symbol, so among
 * homophone siblings only the first can have children. To fill a tree, set the no-word id, add the
 * words, then call SetNumbers and Smear. After that, penalty and lookahead hold amounts charged
 * along the path, and AddWordAndSmear, not AddWord, fits further words in.
 */
#include "recognition/core/phonetic_tree.h"

#include <algorithm>
#include <climits>
#include <ostream>
#include <vector>

namespace {

bool CarriesWord(const TRE_NODE_t& node, unsigned long no_word) { return node.word_id != no_word; }

}  // namespace

namespace {

std::unique_ptr<CQxIncMemoryManager<TRE_NODE_t>> NewNodeManager() {
  return std::make_unique<CQxIncMemoryManager<TRE_NODE_t>>(5000, 10);
}

}  // namespace

CQxPhoneticTree::CQxPhoneticTree(unsigned long) : m_nodes(NewNodeManager()) {}

CQxPhoneticTree::~CQxPhoneticTree() { FreeChildren(&m_root); }

void CQxPhoneticTree::FreeChildren(TRE_NODE_t* node) {
  for (uint32_t i = 0; i < node->child_count; ++i) FreeChildren(&node->children[i]);
  // The children's own arrays must go first, as this array holds the only pointers to them.
  m_nodes->Free(node->children, node->child_count);
  node->children = nullptr;
  node->child_count = 0;
}

// The arrays go back to the manager they came from before it is replaced. m_edits is not reset, so
// a search can tell that its nodes are gone.
void CQxPhoneticTree::Clear() {
  ++m_edits;
  FreeChildren(&m_root);
  m_nodes = NewNodeManager();
  m_root = TRE_NODE_t{};
  m_no_word = 0;
}

// Must come before the first word: AppendChild stamps new nodes with this id, and nodes stamped
// with an earlier one would count as word ends. Nodes store it in 16 bits, so it has to fit.
void CQxPhoneticTree::SetNoWordID(const unsigned long& id) {
  m_no_word = id;
  m_root.word_id = static_cast<uint16_t>(id);
}

TRE_NODE_t* CQxPhoneticTree::FindChild(TRE_NODE_t* parent, uint32_t symbol) {
  for (uint32_t i = 0; i < parent->child_count; ++i)
    if (parent->children[i].symbol == symbol) return &parent->children[i];
  return nullptr;
}

// The parent lies in another array (or is the root) and stays put, so callers may go on using it.
TRE_NODE_t* CQxPhoneticTree::AppendChild(TRE_NODE_t* parent, uint32_t symbol) {
  ++m_edits;
  m_nodes->Reallocate(&parent->children, parent->child_count, parent->child_count + 1);
  TRE_NODE_t& child = parent->children[parent->child_count++];
  child = TRE_NODE_t{};
  child.symbol = symbol;
  child.word_id = static_cast<uint16_t>(m_no_word);
  return &child;
}

unsigned long CQxPhoneticTree::AddWord(unsigned long word_id, unsigned short variant_id, const CQxSymbolList& symbols,
                                       long penalty) {
  const unsigned long n = symbols.Length();
  if (n == 0 || n > kMaxDepth) return 0;
  TRE_NODE_t* parent = nullptr;
  TRE_NODE_t* node = &m_root;
  unsigned long depth = 0;
  for (; depth < n; ++depth) {
    TRE_NODE_t* child = FindChild(node, static_cast<uint32_t>(symbols.Get(depth)));
    if (!child) break;
    parent = node;
    node = child;
  }
  // The whole path exists. A node without a word simply takes it; otherwise the last symbol is
  // appended once more under parent, which is set because n is at least 1.
  if (depth == n) {
    if (!CarriesWord(*node, m_no_word)) {
      node->word_id = static_cast<uint16_t>(word_id);
      node->variant_id = variant_id;
      node->penalty = static_cast<int32_t>(penalty);
      node->lookahead = 0;
      return 1;
    }
    node = parent;  // a homophone: a sibling with the same symbol
    --depth;
  }
  for (; depth < n; ++depth) {
    node = AppendChild(node, static_cast<uint32_t>(symbols.Get(depth)));
    // Inner nodes may hold the penalty too: SmearUp reads it only at leaves and word ends, and
    // SmearDown sets it to 0 where no word ends.
    node->penalty = static_cast<int32_t>(penalty);
  }
  node->word_id = static_cast<uint16_t>(word_id);
  node->variant_id = variant_id;
  return 1;
}

void CQxPhoneticTree::SetNumbers() {
  std::vector<uint32_t> counters(kMaxDepth + 1, 0);
  struct Item { TRE_NODE_t* node; uint32_t depth; };
  std::vector<Item> stack{{&m_root, 0}};
  while (!stack.empty()) {
    const Item item = stack.back();
    stack.pop_back();
    // The root gets 70000, and the second node visited at depth 2 gets 210001. Depths keep
    // separate ranges as long as none has more than 70000 nodes.
    item.node->number = kDepthStride * (item.depth + 1) + counters[item.depth]++;
    for (uint32_t i = item.node->child_count; i-- > 0;) stack.push_back({&item.node->children[i], item.depth + 1});
  }
}

namespace {

// Bottom-up: lookahead := the smallest value of the children; returns the node's value.
int32_t SmearUp(TRE_NODE_t* node, unsigned long no_word) {
  if (node->child_count == 0) {
    node->lookahead = 0;
    return node->penalty;
  }
  int32_t smallest = INT32_MAX;
  for (uint32_t i = 0; i < node->child_count; ++i) smallest = std::min(smallest, SmearUp(&node->children[i], no_word));
  node->lookahead = smallest;
  // The lookahead covers only what lies below the node, but the parent's charge must also allow
  // for a word that ends here.
  return CarriesWord(*node, no_word) ? std::min(smallest, node->penalty) : smallest;
}

// Top-down with the amount already charged.
void SmearDown(TRE_NODE_t* node, int32_t charged, unsigned long no_word) {
  node->penalty = CarriesWord(*node, no_word) ? charged : 0;
  if (node->child_count == 0) return;
  // Turns the smallest total below the node into the increment over what was already charged.
  node->lookahead -= charged;
  for (uint32_t i = 0; i < node->child_count; ++i) SmearDown(&node->children[i], charged + node->lookahead, no_word);
}

}  // namespace

// Expects unigram penalties in the word ends, not the charged amounts an earlier Smear left there.
// Example: word A costs 20 and word A B costs 50. SmearUp gives the root lookahead 20 and A 50;
// SmearDown then gives A penalty 20 and lookahead 30, and B penalty 50.
void CQxPhoneticTree::Smear() {
  SmearUp(&m_root, m_no_word);
  SmearDown(&m_root, 0, m_no_word);
}

unsigned long CQxPhoneticTree::AddWordAndSmear(unsigned long word_id, unsigned short variant_id,
                                               const CQxSymbolList& symbols, long penalty_long) {
  const unsigned long n = symbols.Length();
  if (n == 0 || n > kMaxDepth) return 0;
  const int32_t p = static_cast<int32_t>(penalty_long);
  // The existing path, root first.
  std::vector<TRE_NODE_t*> path{&m_root};
  for (unsigned long d = 0; d < n; ++d) {
    TRE_NODE_t* child = FindChild(path.back(), static_cast<uint32_t>(symbols.Get(d)));
    if (!child) break;
    path.push_back(child);
  }
  // The path holds the root and one node per matched symbol, so n + 1 entries mean that every
  // symbol was found.
  const bool whole = path.size() == n + 1;
  const bool fill_end = whole && !CarriesWord(*path.back(), m_no_word);
  // Nodes whose children gain the new word: every node on the path above where it is attached.
  const size_t lowered = whole ? path.size() - 1 : path.size();
  int32_t charged = 0;
  for (size_t i = 0; i < lowered; ++i) {
    TRE_NODE_t* node = path[i];
    if (node->child_count == 0) {  // a word end that gets its first child
      node->lookahead = p - charged;
      charged = p;
      continue;
    }
    // If the new word is cheaper than the total charged on entering the children, this node
    // charges less and the children's lookaheads make up the difference, so totals further down
    // stay the same. In the example at Smear, adding A C at 10 sets the root to 10 and A to
    // penalty 10, lookahead 40; the next pass lowers A's lookahead to 0 and B's penalty to 10.
    const int32_t excess = charged + node->lookahead - p;
    if (excess > 0) {
      node->lookahead = p - charged;
      for (uint32_t c = 0; c < node->child_count; ++c) {
        TRE_NODE_t& child = node->children[c];
        if (CarriesWord(child, m_no_word)) child.penalty = p;
        if (child.child_count != 0) child.lookahead += excess;
      }
    }
    charged += node->lookahead;
  }
  if (fill_end) {
    TRE_NODE_t* end = path.back();
    end->word_id = static_cast<uint16_t>(word_id);
    end->variant_id = variant_id;
    end->penalty = charged;
  } else {
    // Appends the unmatched symbols; for a homophone this is the last symbol's parent, and one
    // sibling is added.
    TRE_NODE_t* node = path[lowered - 1];
    for (size_t d = lowered - 1; d < n; ++d) {
      node = AppendChild(node, static_cast<uint32_t>(symbols.Get(d)));
      node->penalty = 0;
      if (d + 1 == n) {
        node->penalty = charged;
      } else {
        // The first new inner node charges the rest up to p and later ones 0: with 20 charged and
        // p = 50 they get 30, 0, 0, and the word end takes back 50.
        node->lookahead = p - charged;
        charged = p;
      }
    }
    node->word_id = static_cast<uint16_t>(word_id);
    node->variant_id = variant_id;
  }
  SetNumbers();
  return 1;
}

TRE_NODE_t* CQxPhoneticTree::GetWord(const unsigned long& word_id, const CQxSymbolList& symbols) {
  const unsigned long n = symbols.Length();
  if (n == 0) return nullptr;
  TRE_NODE_t* parent = &m_root;
  for (unsigned long d = 0; d + 1 < n; ++d) {
    parent = FindChild(parent, static_cast<uint32_t>(symbols.Get(d)));
    if (!parent) return nullptr;
  }
  const uint32_t last = static_cast<uint32_t>(symbols.Get(n - 1));
  // Homophones differ only in this last node, so all siblings with the symbol are checked for the
  // id.
  for (uint32_t i = 0; i < parent->child_count; ++i)
    if (parent->children[i].symbol == last && parent->children[i].word_id == word_id) return &parent->children[i];
  return nullptr;
}

unsigned long CQxPhoneticTree::RemoveWord(const unsigned long& word_id, const CQxSymbolList& symbols) {
  const unsigned long n = symbols.Length();
  if (n == 0) return 0;
  std::vector<TRE_NODE_t*> path{&m_root};
  for (unsigned long d = 0; d + 1 < n; ++d) {
    TRE_NODE_t* child = FindChild(path.back(), static_cast<uint32_t>(symbols.Get(d)));
    if (!child) return 0;
    path.push_back(child);
  }
  TRE_NODE_t* end = GetWord(word_id, symbols);
  if (!end) return 0;
  // Other words run through this node, so only its word goes. No array moves, hence no renumbering
  // and no new edit count; the lookaheads stay as they were.
  if (end->child_count != 0) {
    end->word_id = static_cast<uint16_t>(m_no_word);
    end->variant_id = 0;
    end->penalty = 0;
    return 1;
  }
  path.push_back(end);
  size_t keep = 0;  // the last node above the end that serves other words
  // With words A B C and A D, removing A B C keeps A, which has two children, and cuts the branch
  // at B.
  for (size_t i = 1; i + 1 < path.size(); ++i)
    if (path[i]->child_count > 1 || CarriesWord(*path[i], m_no_word)) keep = i;
  ++m_edits;
  TRE_NODE_t* parent = path[keep];
  TRE_NODE_t* branch = path[keep + 1];
  FreeChildren(branch);
  const uint32_t index = static_cast<uint32_t>(branch - parent->children);
  // The later siblings move up in order: a homophone sibling (always after the node its word's
  // path continues through) must not come first, or the words below that node could not be found.
  std::copy(parent->children + index + 1, parent->children + parent->child_count, parent->children + index);
  // The moved siblings took their children pointers along, so only the surplus last slot is
  // dropped.
  m_nodes->Reallocate(&parent->children, parent->child_count, parent->child_count - 1);
  --parent->child_count;
  SetNumbers();
  return 1;
}

std::ostream& operator<<(std::ostream& out, const CQxPhoneticTree& tree) {
  std::vector<const TRE_NODE_t*> stack{&tree.m_root};
  while (!stack.empty()) {
    const TRE_NODE_t* node = stack.back();
    stack.pop_back();
    QxWriteU32(out, node->child_count);
    QxWriteU32(out, node->symbol);
    QxWriteU32(out, node->word_id);
    QxWriteU32(out, node->variant_id);
    QxWriteI32(out, node->penalty);
    QxWriteI32(out, node->lookahead);
    for (uint32_t i = node->child_count; i-- > 0;) stack.push_back(&node->children[i]);
  }
  return out;
}
