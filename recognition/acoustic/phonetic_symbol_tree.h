// CQxPhSymbolTree: a binary tree of named symbols that groups the phonemes of a language; inner nodes
// stand for phoneme groups, leaves for single phonemes (id = phoneme number). MLLR builds its
// regression classes from it; the tree travels inside the MLLR training parameters in binary form.
// Binary form: version header (1, "Symbol Tree"), then the root in pre-order: a missing node as the
// null symbol, a node as its symbol followed by its left and right subtree (a leaf by two null
// symbols). A symbol is its id (u32) and its name as a CQxString whose bytes are raised by
// kQxSymbolNameOffset (mod 256) on the way out and lowered again on the way in.
// Text form, for trees prepared by hand: one line per inner node in pre-order, its name, two tabs,
// then each child: an inner child as its name, a leaf as its label "->name/id" (the left child
// followed by three or two tabs). Leaves have no line of their own; the root is "TOP".
#ifndef RECOGNITION_ACOUSTIC_PHONETIC_SYMBOL_TREE_H
#define RECOGNITION_ACOUSTIC_PHONETIC_SYMBOL_TREE_H

#include <cstdint>
#include <iosfwd>

#include "containers/tree_base.h"
#include "platform/basalk/file_name.h"

inline constexpr unsigned char kQxSymbolNameOffset = 3;
// Deepest node the reader builds; a phoneme tree is far shallower, a deeper stream is refused.
inline constexpr uint32_t kQxMaxSymbolTreeDepth = 512;

// A numbered name: inner nodes of a tree read from text have id 0, leaves the phoneme number.
class Symbol {
 public:
  Symbol() = default;
  Symbol(uint32_t id, const CQxString& name) : m_id(id), m_name(name) {}
  Symbol(const Symbol&) = default;
  Symbol& operator=(const Symbol&) = default;
  virtual ~Symbol() = default;

  // Equal when both the id and the name are equal.
  virtual unsigned long operator==(const Symbol& other) const {
    return m_id == other.m_id && m_name == other.m_name ? 1 : 0;
  }
  virtual uint32_t GetId() const { return m_id; }
  virtual const CQxString& GetName() const { return m_name; }

 private:
  uint32_t m_id = 0;
  CQxString m_name;
};

// Marks a missing node in the binary form: id 0xFFFFFFFF, empty name.
const Symbol& QxNullSymbol();
// The root of an imported tree: id 0, "TOP".
const Symbol& QxRootSymbol();

class CQxPhSymbolTree : public CQxTreeBase<Symbol> {
 public:
  CQxPhSymbolTree() = default;
  CQxPhSymbolTree(const CQxPhSymbolTree& other) = default;
  ~CQxPhSymbolTree() override;
  CQxPhSymbolTree& operator=(const CQxPhSymbolTree& other) = default;

  // Makes node the root, replacing (and freeing) the tree; the tree owns it from now on.
  void SetRoot(Node<Symbol>* node);

  // Replaces the tree by the text file. A line that does not begin with its node's name, a line
  // missing, a token over 255 characters or nesting deeper than kQxMaxSymbolTreeDepth: CQxSeriousException
  // (0, "Import", "CQxPhSymbolTree", "", ""); a bad label throws RemoveLabel's. The tree then holds
  // what was built before the failure.
  virtual void Import(const CQxFileName& file);
  // Writes the text form (an empty file for a tree without inner nodes), replacing the file
  // atomically; CQxSeriousException (0, "Export", "CQxPhSymbolTree", "", "") when it cannot be written.
  virtual void Export(const CQxFileName& file) const;
  // A label "->name/id" becomes name and id (1); any other name is left alone (0). A label that does
  // not split into two parts at one "/" throws CQxSeriousException (0, "RemoveLabel", "CQxPhSymboTree").
  virtual uint32_t RemoveLabel(CQxString& name, uint32_t& id) const;

  friend std::ostream& operator<<(std::ostream& out, const CQxPhSymbolTree& tree);
  // Clears the tree, then reads it. Another data name or version, an inner node with one child, or
  // a tree deeper than kQxMaxSymbolTreeDepth: failbit and CQxSeriousException (0, "operator>>",
  // "CQxPhSymbolTree", "", "") with the tree left empty. A short stream sets failbit and keeps the
  // nodes read before it.
  friend std::istream& operator>>(std::istream& in, CQxPhSymbolTree& tree);

 protected:
  // Reads the line of node (unless it is a leaf) and its children's lines; depth is that of node.
  virtual void ImportNode(std::istream& in, Node<Symbol>* node, uint32_t depth);
  virtual void ExportNode(std::ostream& out, const Node<Symbol>* node) const;
  // Reads one subtree (null for a missing node); depth is that of the node to read.
  virtual Node<Symbol>* ReadNode(std::istream& in, uint32_t depth);
  virtual void WriteNode(std::ostream& out, const Node<Symbol>* node) const;
};

#endif  // RECOGNITION_ACOUSTIC_PHONETIC_SYMBOL_TREE_H
