/*
 * Groups symbols into regression classes arranged as a tree and decides which node's transform
 * serves each leaf. Statistics are gathered in the leaves; FinalizeMatrices then counts frames,
 * picks for each leaf the nearest node with enough of them, and has CalculateMatrices estimate the
 * transforms. m_fallbacks runs parallel to m_leaves and holds the chosen node indices.
 * CQxPhoneticRegressionClassMap leads from a symbol number to a leaf of this tree.
 */
#include "recognition/acoustic/regression_class_map.h"

#include <algorithm>
#include <sstream>

#include <set>

CQxRegressionClassTree::CQxRegressionClassTree(const CQxPhSymbolTree& tree) { CopySubtree(tree.GetRoot(), -1); }

// Nodes are stored in pre-order, so the root is index 0. A tree TOP(VOW(a, e), s) gives TOP 0, VOW
// 1, a 2, e 3, s 4, and m_leaves becomes {2, 3, 4}.
long CQxRegressionClassTree::CopySubtree(const Node<Symbol>* node, long parent) {
  if (!node) return -1;
  const long index = static_cast<long>(m_nodes.size());
  m_nodes.emplace_back();
  m_nodes[index].symbol = node->value;
  m_nodes[index].parent = parent;
  // The results go through locals and m_nodes is indexed afresh afterwards, because the recursion
  // appends nodes and may move the vector's storage.
  const long left = CopySubtree(node->firstChild, index);
  const long right = CopySubtree(node->secondChild, index);
  m_nodes[index].left = left;
  m_nodes[index].right = right;
  if (left < 0 && right < 0) {
    m_nodes[index].regression_class = std::make_unique<CQxMllrRegressionClass>();
    m_leaves.push_back(index);
    m_fallbacks.push_back(index);
  }
  return index;
}

// Gives the leaves empty statistics for a new pass; inner nodes keep their old classes and counts
// until FinalizeMatrices clears them.
void CQxRegressionClassTree::Reset() {
  m_threshold = 0;
  m_identity_node = -1;
  ResetFallbacks();
  for (long leaf : m_leaves) m_nodes[leaf].regression_class = std::make_unique<CQxMllrRegressionClass>();
}

void CQxRegressionClassTree::ResetFallbacks() { m_fallbacks = m_leaves; }

// Stores the sum in each node on the way up, which FindFallback and WriteStatistics rely on.
uint32_t CQxRegressionClassTree::CountFrames(long node) {
  ClassNode& n = m_nodes[node];
  if (n.left < 0 && n.right < 0)
    n.frames = n.regression_class->GetFrameCount();
  else
    n.frames = (n.left >= 0 ? CountFrames(n.left) : 0) + (n.right >= 0 ? CountFrames(n.right) : 0);
  return n.frames;
}

// Climbs until a node has enough frames, or stops at the root whatever its count. With threshold
// 100 and counts a 30, VOW 80 and TOP 200, leaf a ends at TOP.
long CQxRegressionClassTree::FindFallback(long node, uint32_t threshold) const {
  while (m_nodes[node].frames < threshold && m_nodes[node].parent >= 0) node = m_nodes[node].parent;
  return node;
}

// Adds up the leaves below node, including those that keep a transform of their own; classes of
// inner nodes in between are not used, so no frame counts twice.
void CQxRegressionClassTree::MergeLeafStatistics(long node, CQxMllrRegressionClass* into) const {
  const ClassNode& n = m_nodes[node];
  if (n.left < 0 && n.right < 0) {
    into->Add(*n.regression_class);
    return;
  }
  if (n.left >= 0) MergeLeafStatistics(n.left, into);
  if (n.right >= 0) MergeLeafStatistics(n.right, into);
}

// Leaf statistics are left in place, so it can be called again with another threshold. On 0 each
// leaf is its own fallback and no transform has been estimated.
uint32_t CQxRegressionClassTree::FinalizeMatrices(uint32_t threshold) {
  ResetFallbacks();
  for (ClassNode& n : m_nodes) {
    n.done = 0;
    if (n.left >= 0 || n.right >= 0) {
      n.regression_class.reset();
      n.frames = 0;
    }
  }
  m_threshold = threshold;
  m_identity_node = -1;
  // The empty test must come first, since CountFrames(0) needs a root.
  if (m_nodes.empty() || CountFrames(0) < threshold) return 0;
  for (size_t i = 0; i < m_leaves.size(); ++i) m_fallbacks[i] = FindFallback(m_leaves[i], threshold);
  CalculateMatrices();
  return 1;
}

void CQxRegressionClassTree::CalculateMatrices() {
  for (size_t i = 0; i < m_leaves.size(); ++i) {
    long node = m_fallbacks[i];
    // Several leaves can share a node; done makes sure that its transform is estimated only once.
    while (!m_nodes[node].done) {
      ClassNode& n = m_nodes[node];
      if (n.left >= 0 || n.right >= 0) {
        n.regression_class = std::make_unique<CQxMllrRegressionClass>();
        MergeLeafStatistics(node, n.regression_class.get());
      }
      if (n.regression_class->CalculateT()) {
        n.done = 1;
        break;
      }
      if (n.parent < 0) {
        // Even all the frames together do not determine a transform: leave the prototypes as they are.
        n.regression_class->SetIdentityTransform();
        n.done = 1;
        m_identity_node = node;
        break;
      }
      // Too little or too uniform data for this node: its base classes use the parent's frames too.
      for (long& fallback : m_fallbacks)
        if (fallback == node) fallback = n.parent;
      node = n.parent;
    }
  }
}

uint32_t CQxRegressionClassTree::FallbackCount() const {
  uint32_t n = 0;
  for (size_t i = 0; i < m_leaves.size(); ++i) n += m_fallbacks[i] != m_leaves[i] ? 1 : 0;
  return n;
}

// Counts distinct nodes: for leaves {2, 3, 4} with fallbacks {0, 0, 4} this gives 2, and
// FallbackCount gives 2 as well.
uint32_t CQxRegressionClassTree::ActualClassCount() const {
  return static_cast<uint32_t>(std::set<long>(m_fallbacks.begin(), m_fallbacks.end()).size());
}

unsigned long CQxRegressionClassTree::WriteStatistics(const CQxFileName& file) const {
  std::ostringstream text;
  text << "tree statistics\n"
       << "class threshold : " << m_threshold << "\n"
       << "base class count : " << m_leaves.size() << "\n"
       << "fallback count : " << FallbackCount() << " actual class count : " << ActualClassCount() << "\n\n";
  for (size_t i = 0; i < m_nodes.size(); ++i) {
    const ClassNode& n = m_nodes[i];
    text << n.symbol.GetName().GetText() << "\t" << n.symbol.GetId() << "\tCount: " << n.frames;
    // Names the node that the frame counts alone lead to; moves made by CalculateMatrices after a
    // failed estimate show only in the totals above.
    if (n.frames < m_threshold) text << "\t" << m_nodes[FindFallback(static_cast<long>(i), m_threshold)].symbol.GetName().GetText();
    text << "\n";
  }
  return QxWriteFileAtomically(file.GetOSString(), text.str());
}

// Has meaning only after FinalizeMatrices returned 1; until then m_identity_node is -1, which no
// leaf's fallback equals.
bool CQxRegressionClassTree::DeterminesAnyTransform() const {
  return std::any_of(m_fallbacks.begin(), m_fallbacks.end(), [this](long node) { return node != m_identity_node; });
}

CQxPhoneticRegressionClassMap::CQxPhoneticRegressionClassMap(const CQxRecSymInventory& inventory,
                                                             const CQxPhSymbolTree& tree)
    : CQxRegressionClassMap(inventory), m_class_index(kMaxLeafIds, 0), m_tree(tree) {
  for (unsigned long i = 0; i < m_tree.LeafCount(); ++i) {
    const uint32_t id = m_tree.GetLeafSymbol(i).GetId();
    if (id >= kMaxLeafIds)
      throw CQxSeriousException(12, "CQxPhoneticRegressionClassMap", "CQxPhoneticRegressionClassMap", "",
                                "Leaf id out of range");
    // If two leaves share an id, the later one wins. Ids without a leaf keep the initial 0 and so
    // fall into the first class.
    m_class_index[id] = static_cast<long>(i);
  }
}

// Looks up the leaf by the symbol's fallback id, not its own number; an id beyond the table gives
// class 0. function only names the caller in the exception.
unsigned long CQxPhoneticRegressionClassMap::BaseClassOf(unsigned long symbol, const char* function) const {
  const CQxRecognitionSymbol* s = m_inventory.GetSymbolPtr(symbol);
  if (m_tree.LeafCount() == 0 || !s)
    throw CQxSeriousException(12, function, "CQxPhoneticRegressionClassMap", "", "No regression classes");
  const unsigned long id = s->GetFallBackID();
  return id < kMaxLeafIds ? static_cast<unsigned long>(m_class_index[id]) : 0;
}

// Only the symbol selects the class; the other two arguments are ignored, so they cannot split a
// symbol's statistics.
CQxMllrRegressionClass& CQxPhoneticRegressionClassMap::GetClass(unsigned long symbol, unsigned long, unsigned long) {
  return m_tree.GetLeaf(BaseClassOf(symbol, "GetClass"));
}

CQxMllrRegressionClass& CQxPhoneticRegressionClassMap::GetFallbackClass(unsigned long symbol, unsigned long,
                                                                        unsigned long) {
  return m_tree.GetFallback(BaseClassOf(symbol, "GetFallbackClass"));
}
