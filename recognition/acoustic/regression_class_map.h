// Regression classes of MLLR adaptation. CQxRegressionClassTree copies the phonetic symbol tree: each
// leaf (a phoneme) is a base class with its own statistics; FinalizeMatrices lets every base class with
// fewer frames than the threshold fall back to its nearest ancestor that has enough, merges the leaf
// statistics below each such node into one class and estimates one transform per distinct node. A node
// whose statistics cannot be inverted hands its base classes on to its parent; when even the root
// cannot be inverted they get the transform that changes nothing, so that no prototype ever receives
// a value that is not a number.
//
// CQxPhoneticRegressionClassMap maps a recognition symbol to its base class through the symbol's
// fall-back id (its monophone), which indexes a table of kMaxLeafIds entries filled from the leaf ids.
#ifndef RECOGNITION_ACOUSTIC_REGRESSION_CLASS_MAP_H
#define RECOGNITION_ACOUSTIC_REGRESSION_CLASS_MAP_H

#include <memory>
#include <vector>

#include "platform/lautmark.h"
#include "recognition/acoustic/mllr_regression_class.h"
#include "recognition/acoustic/phonetic_symbol_tree.h"

class CQxRegressionClassTree : public CQxObject {
 public:
  // The nodes of tree in pre-order; every leaf a base class, left before right.
  explicit CQxRegressionClassTree(const CQxPhSymbolTree& tree);
  CQxString GetObjectType() const override { return "CQxRegressionClassTree"; }

  unsigned long LeafCount() const { return static_cast<unsigned long>(m_leaves.size()); }
  const Symbol& GetLeafSymbol(unsigned long index) const { return m_nodes[m_leaves[index]].symbol; }
  CQxMllrRegressionClass& GetLeaf(unsigned long index) { return *m_nodes[m_leaves[index]].regression_class; }
  // The class that serves base class index (its own until FinalizeMatrices chose a fallback).
  CQxMllrRegressionClass& GetFallback(unsigned long index) { return *m_nodes[m_fallbacks[index]].regression_class; }
  // Every leaf gets a new, empty class; fallbacks back to the leaves; threshold 0.
  void Reset();
  // 0 when the tree holds fewer than threshold frames; else chooses the fallbacks and estimates the
  // transforms (see the file comment): 1.
  uint32_t FinalizeMatrices(uint32_t threshold);
  // Base classes served by another node than their own leaf, and distinct serving nodes.
  uint32_t FallbackCount() const;
  uint32_t ActualClassCount() const;
  // After FinalizeMatrices: whether any base class got a transform estimated from its statistics
  // rather than the one that changes nothing.
  bool DeterminesAnyTransform() const;
  // Writes the statistics text file anew: "tree statistics", the threshold, the number of base
  // classes, the fallback and distinct class counts, an empty line, then per node in pre-order its
  // name, id and frame count, and for a node below the threshold the node it falls back to.
  // Nonzero when written.
  unsigned long WriteStatistics(const CQxFileName& file) const;

 private:
  struct ClassNode {
    Symbol symbol;
    uint32_t frames = 0;
    uint32_t done = 0;
    std::unique_ptr<CQxMllrRegressionClass> regression_class;
    long parent = -1, left = -1, right = -1;
  };
  long CopySubtree(const Node<Symbol>* node, long parent);
  void ResetFallbacks();
  uint32_t CountFrames(long node);
  long FindFallback(long node, uint32_t threshold) const;
  // The merged statistics of every leaf below node, into its class.
  void MergeLeafStatistics(long node, CQxMllrRegressionClass* into) const;
  // Estimates the class of every distinct fallback node, moving failed ones up the tree.
  void CalculateMatrices();

  std::vector<ClassNode> m_nodes;
  std::vector<long> m_leaves;
  std::vector<long> m_fallbacks;
  long m_identity_node = -1;  // the root when even it determined no transform
  uint32_t m_threshold = 0;
};

class CQxRegressionClassMap : public CQxObject {
 public:
  explicit CQxRegressionClassMap(const CQxRecSymInventory& inventory) : m_inventory(inventory) {}
  virtual CQxMllrRegressionClass& GetClass(unsigned long symbol, unsigned long segment, unsigned long proto) = 0;
  virtual CQxMllrRegressionClass& GetFallbackClass(unsigned long symbol, unsigned long segment, unsigned long proto) = 0;
  virtual uint32_t FinalizeMatrices(uint32_t threshold) = 0;
  // After FinalizeMatrices: whether the statistics moved any class away from the identity.
  virtual bool DeterminesAnyTransform() const = 0;
  virtual void Reset() = 0;

 protected:
  const CQxRecSymInventory& m_inventory;
};

class CQxPhoneticRegressionClassMap : public CQxRegressionClassMap {
 public:
  static constexpr unsigned long kMaxLeafIds = 2048;

  // Throws CQxSeriousException (12, "CQxPhoneticRegressionClassMap", "CQxPhoneticRegressionClassMap", "",
  // "Leaf id out of range") for a leaf id of kMaxLeafIds or more.
  CQxPhoneticRegressionClassMap(const CQxRecSymInventory& inventory, const CQxPhSymbolTree& tree);
  CQxString GetObjectType() const override { return "CQxPhoneticRegressionClassMap"; }

  // The base class of the symbol (segment and prototype do not matter). Symbols whose fall-back id
  // names no leaf use the first. Throws CQxSeriousException (12, "GetClass",
  // "CQxPhoneticRegressionClassMap", "", "No regression classes") for an empty tree or a symbol the
  // inventory does not hold.
  CQxMllrRegressionClass& GetClass(unsigned long symbol, unsigned long segment, unsigned long proto) override;
  // The class that serves the symbol's base class.
  CQxMllrRegressionClass& GetFallbackClass(unsigned long symbol, unsigned long segment, unsigned long proto) override;
  uint32_t FinalizeMatrices(uint32_t threshold) override { return m_tree.FinalizeMatrices(threshold); }
  bool DeterminesAnyTransform() const override { return m_tree.DeterminesAnyTransform(); }
  void Reset() override { m_tree.Reset(); }
  CQxRegressionClassTree& GetTree() { return m_tree; }

 private:
  unsigned long BaseClassOf(unsigned long symbol, const char* function) const;

  std::vector<long> m_class_index;
  CQxRegressionClassTree m_tree;
};

#endif  // RECOGNITION_ACOUSTIC_REGRESSION_CLASS_MAP_H
