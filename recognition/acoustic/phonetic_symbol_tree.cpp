/*
 * Moves a binary tree of numbered names between memory, a hand-editable text form and a compact
 * binary form. Import and Export handle the text through ImportNode and ExportNode, while the
 * stream operators handle the binary form through ReadNode and WriteNode. All four helpers recurse
 * in the same pre-order, and each reader relies on the order its writer uses. The tree owns its
 * nodes, so a reader that throws must leave each node either linked into the tree or freed.
 */
#include "recognition/acoustic/phonetic_symbol_tree.h"

#include <cstdlib>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/basalk/exceptions.h"
#include "platform/basalk/file_system.h"
#include "platform/basalk/stream_io.h"
#include "recognition/acoustic/record_header.h"

namespace {

// First and current version are both 1, so no other version is accepted; a refused header throws
// the same exception as Refuse.
constexpr QxRecordForm kPhoneticSymbolTreeForm = {"Symbol Tree", 1, 1, 0, "operator>>", "CQxPhSymbolTree", "", ""};

[[noreturn]] void Refuse(std::istream& in) {
  in.setstate(std::ios::failbit);
  throw CQxSeriousException(0, "operator>>", "CQxPhSymbolTree", "", "");
}

constexpr std::size_t kMaxToken = 255;
const char kLabelMark[] = "->";

[[noreturn]] void FailImport() { throw CQxSeriousException(0, "Import", "CQxPhSymbolTree", "", ""); }

// A symbol named a with id 7 becomes "->a/7", which RemoveLabel takes apart again.
std::string Label(const Symbol& symbol) {
  return kLabelMark + symbol.GetName().str() + "/" + std::to_string(symbol.GetId());
}

// Tokens end at any whitespace, so tabs and line ends count alike. At the end of the input the
// token is empty and failbit is set, which the callers notice.
std::string ReadToken(std::istream& in) {
  std::string token;
  in >> token;
  if (token.size() > kMaxToken) FailImport();
  return token;
}

// Going through unsigned char makes the shift wrap modulo 256, so the opposite offset restores
// each byte: with 3, "TOP" becomes "WRS" and byte 254 becomes 1.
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
  // Frees the old tree first, so node must not be part of it.
  Clear();
  m_root = node;
  if (m_root != nullptr) m_root->parent = nullptr;
}

// "->a/7" gives name "a" and id 7, while "->a" and "->a/b/7" throw. Both arguments are written
// only after the split has succeeded; a part after the slash without digits gives id 0.
uint32_t CQxPhSymbolTree::RemoveLabel(CQxString& name, uint32_t& id) const {
  const std::string& text = name.str();
  if (text.compare(0, 2, kLabelMark) != 0) return 0;
  std::string rest = text.substr(2);
  std::size_t slash = rest.find('/');
  if (slash == std::string::npos || rest.find('/', slash + 1) != std::string::npos)
    throw CQxSeriousException(0, "RemoveLabel", "CQxPhSymboTree", "", "");
  id = static_cast<uint32_t>(std::strtoul(rest.c_str() + slash + 1, nullptr, 10));
  name = CQxString(rest.substr(0, slash));
  return 1;
}

// A label closes the branch without reading anything, since leaves have no line. For an inner node
// the line holds its own name and both children, as in "TOP VOW ->s/7"; the line of VOW follows
// before anything of the right subtree.
void CQxPhSymbolTree::ImportNode(std::istream& in, Node<Symbol>* node, uint32_t depth) {
  CQxString name = node->value.GetName();
  uint32_t id = node->value.GetId();
  if (RemoveLabel(name, id)) {
    node->value = Symbol(id, name);
    return;
  }
  if (depth >= kQxMaxSymbolTreeDepth || ReadToken(in) != name.str()) FailImport();
  // Children are linked in at once, so a later failure leaves them reachable from m_root and Clear
  // can free them.
  node->firstChild = new Node<Symbol>(Symbol(0, ReadToken(in)));
  node->firstChild->parent = node;
  node->secondChild = new Node<Symbol>(Symbol(0, ReadToken(in)));
  node->secondChild->parent = node;
  // Tests failure, not end of input, so a last line without a line end is still accepted.
  if (!in) FailImport();
  ImportNode(in, node->firstChild, depth + 1);
  ImportNode(in, node->secondChild, depth + 1);
}

void CQxPhSymbolTree::Import(const CQxFileName& file) {
  Clear();
  // The root stands before the file is read, so a file that cannot be read leaves a tree of just
  // "TOP".
  m_root = new Node<Symbol>(QxRootSymbol());
  std::string text;
  if (!QxReadWholeFile(file.GetOSString(), &text)) FailImport();
  std::istringstream in(text);
  ImportNode(in, m_root, 0);
}

void CQxPhSymbolTree::ExportNode(std::ostream& out, const Node<Symbol>* node) const {
  if (node == nullptr || node->IsLeaf()) return;
  const Node<Symbol>* left = node->firstChild;
  const Node<Symbol>* right = node->secondChild;
  out << node->value.GetName().str() << "\t\t";
  // The third tab after an inner child only lines up the columns; ReadToken skips any number of
  // them.
  if (left != nullptr) out << (left->IsLeaf() ? Label(left->value) + "\t\t" : left->value.GetName().str() + "\t\t\t");
  if (right != nullptr) out << (right->IsLeaf() ? Label(right->value) : right->value.GetName().str());
  out << "\r\n";
  ExportNode(out, left);
  ExportNode(out, right);
}

void CQxPhSymbolTree::Export(const CQxFileName& file) const {
  std::ostringstream out;
  ExportNode(out, m_root);
  if (!QxWriteFileAtomically(file.GetOSString(), out.str()))
    throw CQxSeriousException(0, "Export", "CQxPhSymbolTree", "", "");
}

// Null symbols mark the missing children, so no counts are needed: a root with two leaves is
// written as 3 node symbols and 4 null symbols.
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
  // A failed read ends the subtree just like a null symbol; the caller can tell them apart by the
  // stream's state.
  if (!ReadSymbol(in, &symbol) || symbol == QxNullSymbol()) return nullptr;
  // Tested after the null check, so a leaf on the deepest allowed level can still read its two
  // null children.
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
    // This node is not linked to a parent yet, so it must be freed here together with the children
    // already attached to it.
    Clear(node);
    throw;
  }
  return node;
}

std::ostream& operator<<(std::ostream& out, const CQxPhSymbolTree& tree) {
  QxWriteRecordHeader(out, kPhoneticSymbolTreeForm);
  tree.WriteNode(out, tree.m_root);
  return out;
}

std::istream& operator>>(std::istream& in, CQxPhSymbolTree& tree) {
  // Clearing before the header is read leaves the tree empty when the header is refused.
  tree.Clear();
  QxReadRecordHeader(in, kPhoneticSymbolTreeForm);
  tree.SetRoot(tree.ReadNode(in, 0));
  return in;
}
