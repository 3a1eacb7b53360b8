// Bigram rescoring of a word graph: CQxBigramCalculator finds the n cheapest word sequences through a
// recognition's word graph under a language-model interface. Costs are unsigned sums of the words'
// acoustic scores (CQxResultWord::GetScore) and the interface's 16-bit penalties: the first word's
// unigram penalty and a bigram penalty between neighbours; smaller is better.
//
// A path starts with a word whose start node ends no word and ends with a word that ends at the last
// node. The calculator runs a forward pass (each word's cheapest prefix, kept in its back pointer:
// the graph's back pointers are overwritten), takes the cheapest path, and then grows a tree of path
// suffixes: each further path is the cheapest deviation from a suffix already in the tree followed by
// the deviating word's cheapest prefix. Words whose end node does not follow their start node, or
// whose start node is not in the graph, are ignored. No state is kept between calls.
#ifndef RECOGNITION_LANGUAGE_BIGRAM_CALCULATOR_H
#define RECOGNITION_LANGUAGE_BIGRAM_CALCULATOR_H

#include <cstdint>
#include <vector>

#include "containers/ptr_list.h"
#include "platform/tessary/recognition_result_base.h"
#include "platform/tessary/result_word_path.h"

class CQxLanguageModelInterface;

using CQxResultWordPathList = CQxPtrList<CQxResultWordPath*>;

// The calculator that the alternatives core works with.
class CQxAlternativesCalculator : public CQxObject {
 public:
  // Deletes the paths in out, then fills it with at most n paths (the best first); returns their
  // number. The paths hold copies of the graph's words.
  virtual unsigned long Calculate(CQxResultWordPathList& out, CQxRecognitionResultBase& result, unsigned long n) = 0;
  // The path's cost, also stored as its weight.
  virtual uint32_t SetWeight(CQxResultWordPath& path) const = 0;
};

class CQxBigramCalculator : public CQxAlternativesCalculator {
 public:
  // The interface is not owned; its look-ups change its cache, so one calculator serves one thread.
  explicit CQxBigramCalculator(CQxLanguageModelInterface& language_model) : m_language_model(&language_model) {}
  CQxString GetObjectType() const override { return "CQxBigramCalculator"; }

  unsigned long Calculate(CQxResultWordPathList& out, CQxRecognitionResultBase& result, unsigned long n) override;
  // unigram(w1) + sum of (bigram(wi, wi+1) + acoustic(wi)) + acoustic(wk); an empty path weighs 0.
  uint32_t SetWeight(CQxResultWordPath& path) const override;

  // The number of complete paths through the graph (saturating at 0xFFFFFFFF).
  static uint32_t CountPaths(const CQxRecognitionResultBase& result);

 private:
  struct TreeNode;
  struct Graph;

  static uint32_t CountPaths(const Graph& graph);
  void ForwardPass(Graph& graph);
  CQxResultWord* FindBestFinalWord(const Graph& graph) const;
  void AddBranch(CQxResultWord* word, TreeNode* parent);
  void FindBestDeviation(const Graph& graph);
  void CollectPaths(CQxResultWordPathList& out) const;
  static void InsertSorted(CQxResultWordPathList& out, CQxResultWordPath* path);
  static void AppendChild(TreeNode* parent, TreeNode* child);
  void DeleteTree();

  CQxLanguageModelInterface* m_language_model;
  TreeNode* m_best_parent = nullptr;
  TreeNode* m_root = nullptr;
  uint32_t m_best_score = 0xFFFFFFFF;
  CQxResultWord* m_best_word = nullptr;
};

#endif  // RECOGNITION_LANGUAGE_BIGRAM_CALCULATOR_H
