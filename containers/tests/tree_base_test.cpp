// The tree template: deep copies with parent links, subtree deletion, and the node's own copy.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "containers/tree_base.h"

namespace {

// Counts live values; a copy of the value "boom" throws.
struct Symbol {
  static inline int s_live = 0;
  std::string name;
  Symbol() { ++s_live; }
  explicit Symbol(std::string n) : name(std::move(n)) { ++s_live; }
  Symbol(const Symbol& o) : name(o.name) {
    // The throw comes before the count goes up, because no destructor runs for an object whose
    // constructor threw; counting first would leave s_live one too high.
    if (name == "boom") throw std::runtime_error("copy refused");
    ++s_live;
  }
  ~Symbol() { --s_live; }
};

// A derived tree builds itself node by node, as the symbol trees do.
class SymbolTree : public CQxTreeBase<Symbol> {
 public:
  // Overwrites m_root without deleting an earlier root, so call it on an empty tree only. The
  // temporary Symbol is copied into the node and dies at once, leaving one live value.
  Node<Symbol>* SetRoot(const char* name) { return m_root = new Node<Symbol>(Symbol(name)); }
  static Node<Symbol>* AddChild(Node<Symbol>* parent, const char* name, bool first) {
    auto* child = new Node<Symbol>(Symbol(name));
    child->parent = parent;
    (first ? parent->firstChild : parent->secondChild) = child;
    return child;
  }
};

class TreeBase : public ::testing::Test {
 protected:
  // Runs after the locals of the test body are destroyed, so a node that a tree failed to delete
  // shows up here as a count above 0.
  void TearDown() override { EXPECT_EQ(Symbol::s_live, 0); }
};

TEST_F(TreeBase, EmptyTree) {
  SymbolTree tree;
  tree.Clear();
  EXPECT_EQ(tree.GetRoot(), nullptr);
  SymbolTree copy(tree);
  EXPECT_EQ(copy.GetRoot(), nullptr);
}

TEST_F(TreeBase, DeepCopyWithParentLinks) {
  // Lives on the heap so that it can be deleted before the copies are examined; a node shared with
  // it would then be gone.
  auto* source = new SymbolTree;
  Node<Symbol>* root = source->SetRoot("r");
  SymbolTree::AddChild(root, "a", true);
  SymbolTree::AddChild(root, "b", false);
  SymbolTree copy(*source);
  SymbolTree assigned;
  // Gives the assignment old content to release; if it were dropped without deletion, TearDown
  // would count it.
  assigned.SetRoot("old");
  assigned = *source;
  const Node<Symbol>* old_root = source->GetRoot();
  *source = *source;  // self-assignment: nothing deleted or copied
  EXPECT_EQ(source->GetRoot(), old_root);
  delete source;
  for (SymbolTree* tree : {&copy, &assigned}) {
    const Node<Symbol>* r = tree->GetRoot();
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r, old_root);
    EXPECT_EQ(r->parent, nullptr);
    EXPECT_EQ(r->value.name, "r");
    EXPECT_EQ(r->IsLeaf(), 0u);
    ASSERT_NE(r->firstChild, nullptr);
    ASSERT_NE(r->secondChild, nullptr);
    EXPECT_EQ(r->firstChild->value.name, "a");
    EXPECT_EQ(r->secondChild->value.name, "b");
    EXPECT_EQ(r->firstChild->parent, r);
    EXPECT_EQ(r->secondChild->parent, r);
    EXPECT_EQ(r->firstChild->IsLeaf(), 1u);
  }
}

TEST_F(TreeBase, NodeCopyTakesTheValueOnly) {
  Node<Symbol> parent(Symbol("p"));
  Node<Symbol> child(Symbol("c"));
  // A node on the stack may be linked as a child because a node's destructor leaves its children
  // alone.
  parent.firstChild = &child;
  Node<Symbol> copy(parent);
  EXPECT_EQ(copy.value.name, "p");
  EXPECT_EQ(copy.firstChild, nullptr);
  EXPECT_EQ(copy.IsLeaf(), 1u);
  EXPECT_EQ(parent.IsLeaf(), 0u);
}

TEST_F(TreeBase, FailedCopyReleasesWhatWasBuilt) {
  SymbolTree source;
  Node<Symbol>* root = source.SetRoot("r");
  SymbolTree::AddChild(SymbolTree::AddChild(root, "a", true), "a1", true);
  // The value is named only after construction, since Node(Symbol("boom")) would copy the value
  // and throw right here.
  auto* boom = new Node<Symbol>();
  boom->value.name = "boom";
  boom->parent = root;
  root->secondChild = boom;
  int before = Symbol::s_live;
  // Four values are live before the copy. Copy duplicates r, a and a1, reaching seven, then throws
  // at boom. The copy's destructor does not run after a failed constructor, so the catch block in
  // Copy has to bring the count back to four.
  EXPECT_THROW(SymbolTree copy(source), std::runtime_error);
  EXPECT_EQ(Symbol::s_live, before);
}

}  // namespace
