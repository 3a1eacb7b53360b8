#include "recognition/acoustic/phonetic_symbol_tree.h"

#include <istream>
#include <ostream>

#include "platform/basalk/exceptions.h"
#include "platform/basalk/stream_io.h"
#include "recognition/acoustic/record_header.h"

namespace {

constexpr QxRecordForm kForm = {"Symbol Tree", 1, 1, 0, "operator>>", "CQxPhSymbolTree", "", ""};

[[noreturn]] void Refuse(std::istream& in) {
  in.setstate(std::ios::failbit);
  throw CQxSeriousException(0, "operator>>", "CQxPhSymbolTree", "", "");
}

CQxString Shifted(const CQxString& name, int offset) {
  CQxString copy = name;
  char* bytes = copy.GetBuffer();
  for (unsigned long i = 0; i < copy.Length(); ++i)
    bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) + offset);
  return copy;
}

void WriteSymbol(std::ostream& out, const Symbol& symbol) {
  QxWriteU32(out, symbol.GetId());
  out << Shifted(symbol.GetName(), kQxSymbolNameOffset);
}

bool ReadSymbol(std::istream& in, Symbol* symbol) {
  uint32_t id = 0;
  CQxString name;
  if (!QxReadU32(in, &id) || !(in >> name)) return false;
  *symbol = Symbol(id, Shifted(name, -kQxSymbolNameOffset));
  return true;
}

}  // namespace

const Symbol& QxNullSymbol() {
  static const Symbol kNull(0xFFFFFFFFu, "");
  return kNull;
}

const Symbol& QxRootSymbol() {
  static const Symbol kRoot(0, "TOP");
  return kRoot;
}

CQxPhSymbolTree::~CQxPhSymbolTree() = default;

void CQxPhSymbolTree::SetRoot(Node<Symbol>* node) {
  Clear();
  m_root = node;
  if (m_root != nullptr) m_root->parent = nullptr;
}

void CQxPhSymbolTree::WriteNode(std::ostream& out, const Node<Symbol>* node) const {
  if (node == nullptr) {
    WriteSymbol(out, QxNullSymbol());
    return;
  }
  WriteSymbol(out, node->value);
  WriteNode(out, node->firstChild);
  WriteNode(out, node->secondChild);
}

Node<Symbol>* CQxPhSymbolTree::ReadNode(std::istream& in, uint32_t depth) {
  Symbol symbol;
  if (!ReadSymbol(in, &symbol) || symbol == QxNullSymbol()) return nullptr;
  if (depth >= kQxMaxSymbolTreeDepth) Refuse(in);
  Node<Symbol>* node = new Node<Symbol>(symbol);
  try {
    node->firstChild = ReadNode(in, depth + 1);
    if (node->firstChild != nullptr) node->firstChild->parent = node;
    node->secondChild = ReadNode(in, depth + 1);
    if (node->secondChild != nullptr) node->secondChild->parent = node;
    // The trees are full: an inner node with one child is no tree of ours.
    if (in && (node->firstChild == nullptr) != (node->secondChild == nullptr)) Refuse(in);
  } catch (...) {
    Clear(node);
    throw;
  }
  return node;
}

std::ostream& operator<<(std::ostream& out, const CQxPhSymbolTree& tree) {
  QxWriteRecordHeader(out, kForm);
  tree.WriteNode(out, tree.m_root);
  return out;
}

std::istream& operator>>(std::istream& in, CQxPhSymbolTree& tree) {
  tree.Clear();
  QxReadRecordHeader(in, kForm);
  tree.SetRoot(tree.ReadNode(in, 0));
  return in;
}
