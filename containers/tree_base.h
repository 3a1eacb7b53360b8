// CQxTreeBase: a tree of values with up to two children per node. It owns every node reachable from
// its root, copies deeply (each value with T's copy constructor) and deletes whole subtrees; building,
// searching and storing belong to the derived trees. T needs a default and a copy constructor.
#ifndef CONTAINERS_TREE_BASE_H
#define CONTAINERS_TREE_BASE_H

#include "platform/basalk/object.h"

// A node: one value held by value, two children and the parent (null at the root). A node never
// deletes its children; the tree does.
template <class T>
class Node {
 public:
  Node() = default;
  explicit Node(const T& v) : value(v) {}
  // Copies the value only: the new node has no children and no parent.
  Node(const Node& other) : value(other.value) {}
  Node& operator=(const Node&) = delete;
  virtual ~Node() = default;
  virtual unsigned long IsLeaf() const { return firstChild == nullptr && secondChild == nullptr ? 1 : 0; }

  T value{};
  Node* firstChild = nullptr;
  Node* secondChild = nullptr;
  Node* parent = nullptr;
};

template <class T>
class CQxTreeBase : public CQxObject {
 public:
  CQxTreeBase() = default;
  CQxTreeBase(const CQxTreeBase& other) : CQxObject(other) { m_root = Copy(other.m_root); }
  ~CQxTreeBase() override {
    CQxTreeBase::Clear(m_root);
    m_root = nullptr;
  }

  // Replaces the content by a deep copy of the other tree.
  virtual CQxTreeBase& operator=(const CQxTreeBase& other) {
    if (&other == this) return *this;
    Clear();
    m_root = Copy(other.m_root);
    return *this;
  }
  virtual const Node<T>* GetRoot() const { return m_root; }
  virtual Node<T>* GetRoot() { return m_root; }

 protected:
  // Deletes the subtree under node, children first.
  virtual void Clear(Node<T>* node) {
    if (node == nullptr) return;
    Clear(node->firstChild);
    Clear(node->secondChild);
    delete node;
  }

 public:
  virtual void Clear() {
    Clear(m_root);
    m_root = nullptr;
  }

 protected:
  // A deep copy of the subtree under node; its top has no parent. When a value's copy throws,
  // everything copied so far is released and the exception propagates.
  virtual Node<T>* Copy(const Node<T>* node) {
    if (node == nullptr) return nullptr;
    Node<T>* copy = new Node<T>(node->value);
    try {
      copy->firstChild = Copy(node->firstChild);
      if (copy->firstChild != nullptr) copy->firstChild->parent = copy;
      copy->secondChild = Copy(node->secondChild);
      if (copy->secondChild != nullptr) copy->secondChild->parent = copy;
    } catch (...) {
      Clear(copy);
      throw;
    }
    return copy;
  }

  Node<T>* m_root = nullptr;
};

#endif  // CONTAINERS_TREE_BASE_H
