/*
 * Finds the cheapest word sequences of a word graph in two stages that share one node-indexed copy
 * of the graph. Calculate builds that copy, lets the forward pass price the best way of reaching
 * each word, and follows the back pointers from the best final word to make the first branch of a
 * suffix tree. Each later round searches the whole tree for the cheapest unused predecessor and
 * adds it as a new branch. The leaves are finally turned into paths sorted by weight, and the tree
 * is deleted before the call returns.
 */
#include "recognition/language/bigram_calculator.h"

#include <algorithm>
#include <utility>

#include "containers/inc_memory_manager.h"
#include "containers/integer_map.h"
#include "recognition/models/language_model_interface.h"

// The tree runs backwards in time: children of the root are last words and a leaf is the first
// word of a path. The score leaves out the first word's unigram penalty, which CollectPaths adds.
struct CQxBigramCalculator::TreeNode {
  uint32_t score;  // the suffix from this word to the end, this word's acoustic score included
  CQxResultWord* word;  // null at the root
  TreeNode* parent;
  TreeNode** children = nullptr;
  uint32_t child_count = 0;
  uint32_t capacity = 0;
};

// The graph's valid words by the nodes where they start and end, and the forward costs.
struct CQxBigramCalculator::Graph {
  // Both word lists use the node's position in the result, so a walk by rising position meets a
  // word's predecessors before the word itself.
  explicit Graph(const CQxRecognitionResultBase& result);

  // The valid words ending at a node (empty for a node not in the graph).
  const std::vector<CQxResultWord*>& EndingAt(const CQxResultNode* node) const {
    const unsigned long i = index(node);
    return i == 0 ? none : ending[i - 1];
  }

  CQxIntegerMap<const CQxResultNode*, unsigned long> index;  // node -> its index + 1
  std::vector<std::vector<CQxResultWord*>> starting, ending;
  const std::vector<CQxResultWord*> none;
  unsigned long last = 0;  // index of the last node
  unsigned long word_count = 0;
  // The constructor replaces this map by one sized for the graph's words.
  CQxIntegerMap<CQxResultWord*, uint32_t> cost{13};
};

namespace {

// Children arrays of the suffix trees of every calculator in the process.
CQxIncMemoryManager<void*>& ChildArrays() {
  static CQxIncMemoryManager<void*> arrays(1024, 8);
  return arrays;
}

}  // namespace

CQxBigramCalculator::Graph::Graph(const CQxRecognitionResultBase& result)
    : index(static_cast<unsigned int>(result.GetNumNodes())) {
  const unsigned long n = result.GetNumNodes();
  starting.resize(n);
  ending.resize(n);
  // The sum is an upper bound for sizing the cost map, since words skipped below are counted too.
  // The last node is the last non-null one, so trailing empty slots do not matter.
  unsigned long words = 0;
  for (unsigned long i = 0; i < n; ++i)
    if (const CQxResultNode* node = result.GetNode(i)) words += node->GetNumWords(), last = i;
  for (unsigned long i = 0; i < n; ++i)
    if (const CQxResultNode* node = result.GetNode(i)) index.Bind(node, i + 1);
  cost = CQxIntegerMap<CQxResultWord*, uint32_t>(static_cast<unsigned int>(words));
  for (unsigned long i = 0; i < n; ++i) {
    const CQxResultNode* node = result.GetNode(i);
    if (node == nullptr) continue;
    for (unsigned long k = 0; k < node->GetNumWords(); ++k) {
      CQxResultWord* word = node->GetWord(k);
      // The map gives 0 for a node it does not hold, hence the offset of 1. Keeping only words
      // whose start lies before node i rules out cycles, and both node-order passes depend on
      // that.
      const unsigned long start = index(word->GetStartNode());
      if (start == 0 || start - 1 >= i) continue;
      ending[i].push_back(word);
      starting[start - 1].push_back(word);
      ++word_count;
    }
  }
}

uint32_t CQxBigramCalculator::CountPaths(const CQxRecognitionResultBase& result) { return CountPaths(Graph(result)); }

// Each word gets the number of partial paths that reach its start. With two words from node 0 to 1
// and three from node 1 to 2, the first two count 1 each, the next three 2 each, and the total is
// 6.
uint32_t CQxBigramCalculator::CountPaths(const Graph& graph) {
  if (graph.word_count == 0) return 0;
  // Partial paths up to the end of each word, node by node.
  CQxIntegerMap<CQxResultWord*, uint32_t> count(static_cast<unsigned int>(graph.word_count));
  // Tests for overflow before adding, so a huge graph sticks at the maximum instead of wrapping to
  // a small count that would cut the search short.
  auto add = [](uint32_t a, uint32_t b) { return a > 0xFFFFFFFFu - b ? 0xFFFFFFFFu : a + b; };
  for (unsigned long i = 0; i < graph.starting.size(); ++i) {
    uint32_t into = graph.ending[i].empty() ? 1 : 0;
    for (CQxResultWord* p : graph.ending[i]) into = add(into, count(p));
    for (CQxResultWord* w : graph.starting[i]) count.Bind(w, into);
  }
  uint32_t total = 0;
  for (CQxResultWord* w : graph.ending[graph.last]) total = add(total, count(w));
  return total;
}

// Gives the same sum as the forward pass. For a unigram penalty of 300, acoustic scores of 100 and
// 200 and a bigram penalty of 50 the weight is 300 + (50 + 100) + 200 = 650.
uint32_t CQxBigramCalculator::SetWeight(CQxResultWordPath& path) const {
  const unsigned long k = path.Length();
  uint32_t weight = 0;
  if (k > 0) {
    weight = m_language_model->GetUnigramPenalty(path[0].GetWordID());
    for (unsigned long i = 0; i + 1 < k; ++i)
      weight += m_language_model->GetBigramPenalty(path[i].GetWordID(), path[i + 1].GetWordID()) + path[i].GetScore();
    weight += path[k - 1].GetScore();
  }
  path.SetWeight(weight);
  return weight;
}

// Predecessors ending at node i started at an earlier node, so their costs are already bound when
// they are read here. On equal costs the first predecessor is kept.
void CQxBigramCalculator::ForwardPass(Graph& graph) {
  for (unsigned long i = 0; i < graph.starting.size(); ++i) {
    for (CQxResultWord* w : graph.starting[i]) {
      if (graph.ending[i].empty()) {
        w->SetBackPtr(nullptr);
        graph.cost.Bind(w, m_language_model->GetUnigramPenalty(w->GetWordID()) + w->GetScore());
        continue;
      }
      CQxResultWord* best = nullptr;
      uint32_t best_cost = 0;
      for (CQxResultWord* p : graph.ending[i]) {
        const uint32_t c = graph.cost(p) + m_language_model->GetBigramPenalty(p->GetWordID(), w->GetWordID());
        if (best == nullptr || c < best_cost) best = p, best_cost = c;
      }
      w->SetBackPtr(best);
      graph.cost.Bind(w, best_cost + w->GetScore());
    }
  }
}

// Returns null if no valid word ends at the last node, even when the graph has words elsewhere.
CQxResultWord* CQxBigramCalculator::FindBestFinalWord(const Graph& graph) const {
  CQxResultWord* best = nullptr;
  for (CQxResultWord* w : graph.ending[graph.last])
    if (best == nullptr || graph.cost(w) < graph.cost(best)) best = w;
  return best;
}

void CQxBigramCalculator::AppendChild(TreeNode* parent, TreeNode* child) {
  if (parent->child_count == parent->capacity) {
    // Capacity starts at 8 and doubles: 8, 16, 32. The old array goes back to the pool with the
    // capacity it was allocated with.
    const uint32_t capacity = parent->capacity + (parent->capacity ? parent->capacity : 8);
    void** grown = nullptr;
    ChildArrays().Allocate(&grown, capacity);
    std::copy(parent->children, parent->children + parent->child_count, reinterpret_cast<TreeNode**>(grown));
    if (parent->children) ChildArrays().Free(reinterpret_cast<void**>(parent->children), parent->capacity);
    parent->children = reinterpret_cast<TreeNode**>(grown);
    parent->capacity = capacity;
  }
  parent->children[parent->child_count++] = child;
}

// Follows the back pointers from a word to the start of its cheapest prefix, adding one node per
// word. The scores grow from the parent's, so each node holds the cost of the whole suffix from
// its word on.
void CQxBigramCalculator::AddBranch(CQxResultWord* word, TreeNode* parent) {
  for (; word != nullptr; word = word->GetBackPtr()) {
    uint32_t score = word->GetScore();
    if (parent != m_root)
      score += m_language_model->GetBigramPenalty(word->GetWordID(), parent->word->GetWordID()) + parent->score;
    TreeNode* node = new TreeNode{score, word, parent};
    AppendChild(parent, node);
    parent = node;
  }
}

// Prices every unused predecessor at every inner node of the tree. A prefix cost of 400, a bigram
// penalty of 30 and a suffix score of 250 make a complete path of 680.
void CQxBigramCalculator::FindBestDeviation(const Graph& graph) {
  m_best_score = 0xFFFFFFFF;
  m_best_parent = nullptr;
  m_best_word = nullptr;
  // Depth first, children in order, without recursion (paths can be long).
  std::vector<TreeNode*> stack{m_root};
  while (!stack.empty()) {
    TreeNode* node = stack.back();
    stack.pop_back();
    // A leaf's word starts where no word ends, so nothing can precede it.
    if (node->child_count == 0) continue;
    // The children's words all end where this node's word starts.
    for (CQxResultWord* p : graph.EndingAt(node->children[0]->word->GetEndNode())) {
      // Compares graph words, not word ids: two graph words with the same id still lead to
      // separate paths.
      bool taken = false;
      for (uint32_t c = 0; c < node->child_count && !taken; ++c) taken = node->children[c]->word == p;
      if (taken) continue;
      uint32_t candidate = graph.cost(p);
      if (node != m_root)
        candidate += m_language_model->GetBigramPenalty(p->GetWordID(), node->word->GetWordID()) + node->score;
      if (candidate < m_best_score) m_best_score = candidate, m_best_parent = node, m_best_word = p;
    }
    // Pushed in reverse so that the first child is popped first. With the strict comparison above,
    // this order decides between equal candidates.
    for (uint32_t c = node->child_count; c-- > 0;) stack.push_back(node->children[c]);
  }
}

// Goes behind paths of equal weight, so ties stay in tree order: 20 inserted into 10, 20, 30 lands
// at index 2.
void CQxBigramCalculator::InsertSorted(CQxResultWordPathList& out, CQxResultWordPath* path) {
  unsigned long at = 0;
  while (at < out.Length() && out.Get(at)->GetWeight() <= path->GetWeight()) ++at;
  out.Insert(path, static_cast<long>(at));
}

void CQxBigramCalculator::CollectPaths(CQxResultWordPathList& out) const {
  std::vector<TreeNode*> stack{m_root};
  while (!stack.empty()) {
    TreeNode* node = stack.back();
    stack.pop_back();
    if (node->child_count == 0 && node != m_root) {
      auto* path = new CQxResultWordPath;
      // Climbing from leaf to root yields the words in spoken order.
      for (TreeNode* t = node; t != m_root; t = t->parent) path->Append(*t->word);
      path->SetWeight(m_language_model->GetUnigramPenalty(node->word->GetWordID()) + node->score);
      InsertSorted(out, path);
      continue;
    }
    for (uint32_t c = node->child_count; c-- > 0;) stack.push_back(node->children[c]);
  }
}

// Clears the best-candidate pointers along with the root, as they would otherwise point into freed
// nodes or a graph that may be gone by the next call.
void CQxBigramCalculator::DeleteTree() {
  std::vector<TreeNode*> stack;
  if (m_root) stack.push_back(m_root);
  while (!stack.empty()) {
    TreeNode* node = stack.back();
    stack.pop_back();
    for (uint32_t c = 0; c < node->child_count; ++c) stack.push_back(node->children[c]);
    if (node->children) ChildArrays().Free(reinterpret_cast<void**>(node->children), node->capacity);
    delete node;
  }
  m_root = m_best_parent = nullptr;
  m_best_word = nullptr;
}

unsigned long CQxBigramCalculator::Calculate(CQxResultWordPathList& out, CQxRecognitionResultBase& result,
                                             unsigned long n) {
  out.DeleteAllObjects();
  Graph graph(result);
  if (graph.word_count == 0) return 0;
  ForwardPass(graph);
  CQxResultWord* best = FindBestFinalWord(graph);
  if (best == nullptr) return 0;
  m_root = new TreeNode{0, nullptr, nullptr};
  try {
    AddBranch(best, m_root);
    // Every round adds exactly one new path, so there is no point in more rounds than the graph
    // has paths: with n = 30 and 6 paths, 5 rounds follow the first branch.
    const unsigned long limit = std::min<unsigned long>(n, CountPaths(graph));
    for (unsigned long k = 1; k < limit; ++k) {
      FindBestDeviation(graph);
      if (m_best_word == nullptr) break;
      AddBranch(m_best_word, m_best_parent);
    }
    CollectPaths(out);
  } catch (...) {
    DeleteTree();
    throw;
  }
  DeleteTree();
  return out.Length();
}
