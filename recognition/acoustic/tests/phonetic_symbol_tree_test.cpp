// The phonetic symbol tree: symbols; its binary form (round trips, the empty tree and a root alone,
// foreign headers, one-child nodes, trees too deep, streams cut short); its text form (Import and
// Export, labels, bad files).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/basalk.h"
#include "recognition/acoustic/phonetic_symbol_tree.h"

namespace {

// Makes a node without children. Its parent link is left alone here; Inner sets it when the leaf
// becomes a child.
Node<Symbol>* Leaf(uint32_t id, const char* name) { return new Node<Symbol>(Symbol(id, name)); }
// Both children must be non-null, since their parent links are set without a check. One-child
// nodes are therefore spelled out as raw bytes in the bad-stream test.
Node<Symbol>* Inner(const Symbol& symbol, Node<Symbol>* left, Node<Symbol>* right) {
  auto* node = new Node<Symbol>(symbol);
  node->firstChild = left;
  node->secondChild = right;
  left->parent = right->parent = node;
  return node;
}

// Pre-order text of a subtree with parent checks: "name/id(left,right)".
std::string Shape(const Node<Symbol>* node, const Node<Symbol>* parent = nullptr) {
  // A missing child prints as a dash, so a node with one child would still show up, for example as
  // "r/0(d/1,-)".
  if (node == nullptr) return "-";
  std::string s = std::string(node->value.GetName().GetText()) + "/" + std::to_string(node->value.GetId());
  // No expected shape contains this mark, so one wrong parent link is enough to fail a comparison.
  // The outermost call compares with null, because a root has no parent.
  if (node->parent != parent) s += "!parent";
  if (node->IsLeaf()) return s;
  return s + "(" + Shape(node->firstChild, node) + "," + Shape(node->secondChild, node) + ")";
}

std::string HeaderBytes() {
  std::ostringstream out;
  out << CQxVersionHeader(1, "Symbol Tree", 54, 1002);
  return out.str();
}

// The name is written exactly as given, without the offset the tree adds to stored names. A caller
// comparing bytes must raise the name first; one that needs just the length need not, as raising
// keeps the byte count.
std::string SymbolBytes(uint32_t id, const std::string& stored_name) {
  std::ostringstream out;
  QxWriteU32(out, id);
  out << CQxString(stored_name);
  return out.str();
}
// Stands in the stream where a child is missing, so a leaf is its own symbol followed by two of
// these.
const std::string kNull = SymbolBytes(0xFFFFFFFF, "");

TEST(PhoneticSymbolTreeTest, SymbolsEqualOnIdAndName) {
  EXPECT_TRUE(Symbol(1, "a") == Symbol(1, "a"));
  EXPECT_FALSE(Symbol(1, "a") == Symbol(2, "a"));
  // The id alone can't identify a symbol: inner nodes such as "vowels" carry id 0, the same as the
  // root.
  EXPECT_FALSE(Symbol(1, "a") == Symbol(1, "b"));
  EXPECT_EQ(QxNullSymbol().GetId(), 0xFFFFFFFFu);
  EXPECT_TRUE(QxRootSymbol() == Symbol(0, "TOP"));
}

TEST(PhoneticSymbolTreeTest, RoundTrips) {
  const struct {
    const char* name;
    Node<Symbol>* (*make)();
    const char* shape;
  } kCases[] = {
      {"empty", [] { return static_cast<Node<Symbol>*>(nullptr); }, "-"},
      {"root alone", [] { return new Node<Symbol>(QxRootSymbol()); }, "TOP/0"},
      {"two levels",
       [] {
         // Children are built before their parent, and the expected text lists the parent first.
         // The later case with a leaf of id 0xFFFFFFFF and name "x" shows that this id alone must
         // not be read as a missing child.
         return Inner(QxRootSymbol(), Inner(Symbol(0, "vowels"), Leaf(2, "AA"), Leaf(3, "AE")), Leaf(1, "si"));
       },
       "TOP/0(vowels/0(AA/2,AE/3),si/1)"},
      {"bytes near the top", [] { return Inner(Symbol(7, "\xfe\xff"), Leaf(0xFFFFFFFF, "x"), Leaf(5, "")); },
       "\xfe\xff/7(x/4294967295,/5)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxPhSymbolTree tree, read;
    tree.SetRoot(c.make());
    // The target starts with another tree, so reading must replace it, even when the stream holds
    // an empty tree.
    read.SetRoot(Leaf(9, "old"));
    std::stringstream io;
    io << tree;
    io >> read;
    // Checked before the peek, which itself changes the stream's state at the end. The peek then
    // proves that the reader consumed exactly what the writer produced.
    ASSERT_FALSE(io.fail());
    EXPECT_EQ(io.peek(), EOF);
    EXPECT_EQ(Shape(read.GetRoot()), c.shape);
  }
}

TEST(PhoneticSymbolTreeTest, StoredFormOfARootAloneAndOfALeaf) {
  CQxPhSymbolTree tree;
  tree.SetRoot(new Node<Symbol>(QxRootSymbol()));
  std::ostringstream out;
  out << tree;
  // Names are stored with each byte raised by the offset.
  std::string top = "TOP";
  // The cast keeps the low eight bits of the sum, so a high byte may wrap around instead of being
  // lost.
  for (char& ch : top) ch = static_cast<char>(ch + kQxSymbolNameOffset);
  EXPECT_EQ(out.str(), HeaderBytes() + SymbolBytes(0, top) + kNull + kNull);
}

TEST(PhoneticSymbolTreeTest, BadStreamsAreRefusedAndLeaveNoOldTree) {
  // A complete leaf, so in the one-child cases the single fault is the null marker beside it.
  const std::string leaf = SymbolBytes(1, "d") + kNull + kNull;
  std::string deep = HeaderBytes();
  // Writes one symbol more than the limit, each the left child of the one before. The stream then
  // ends, but a stream cut short raises no exception (see the next test), so the one expected here
  // must come from the depth check.
  for (uint32_t i = 0; i <= kQxMaxSymbolTreeDepth; ++i) deep += SymbolBytes(i, "n");
  std::ostringstream other;
  // A null marker follows the header, so the stream does not merely end there and the refusal has
  // to come from the version.
  other << CQxVersionHeader(2, "Symbol Tree", 54, 1002) << kNull;
  std::ostringstream foreign;
  foreign << CQxVersionHeader(1, "Budapest", 54, 1002) << kNull;
  const struct {
    const char* name;
    std::string bytes;
  } kCases[] = {
      {"version 2", other.str()},
      {"another data name", foreign.str()},
      {"no header", kNull},
      {"inner node with only a left child", HeaderBytes() + SymbolBytes(0, "r") + leaf + kNull},
      {"inner node with only a right child", HeaderBytes() + SymbolBytes(0, "r") + kNull + leaf},
      {"deeper than the limit", deep},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxPhSymbolTree tree;
    tree.SetRoot(Leaf(9, "old"));
    std::istringstream in(c.bytes);
    try {
      in >> tree;
      ADD_FAILURE() << "no exception";
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetErrorCode(), 0u);
      EXPECT_EQ(e.GetFunctionName(), "operator>>");
      EXPECT_EQ(e.GetClassName(), "CQxPhSymbolTree");
    }
    // The failure is reported twice, by the exception and by the stream state, so callers that
    // test the stream see it too.
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(tree.GetRoot(), nullptr);
  }
}

TEST(PhoneticSymbolTreeTest, CutShortStreamsKeepWhatWasRead) {
  CQxPhSymbolTree tree;
  tree.SetRoot(Inner(QxRootSymbol(), Leaf(1, "a"), Leaf(2, "b")));
  std::ostringstream out;
  out << tree;
  const std::string full = out.str();
  // Starts at the full header, because a bad header is refused with an exception while a cut after
  // it must end quietly with the fail state. The body is seven symbols: root, "a", two null
  // markers, "b", two null markers. Every cut inside it is tried.
  for (std::size_t length = HeaderBytes().size(); length < full.size(); ++length) {
    SCOPED_TRACE(length);
    std::istringstream in(full.substr(0, length));
    CQxPhSymbolTree read;
    in >> read;
    EXPECT_TRUE(in.fail());
    // Once at least one byte follows the root's symbol, the root must have been kept. "TOP" is not
    // raised here, but its length equals that of the stored name.
    if (length > HeaderBytes().size() + SymbolBytes(0, "TOP").size()) {
      ASSERT_NE(read.GetRoot(), nullptr);
      EXPECT_TRUE(read.GetRoot()->value == QxRootSymbol());
    }
  }
}

// A text file of its own per test, removed afterwards.
class SymbolTreeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time from sharing a file.
    m_path = TheOS().GetTempDirectoryName() +
             CQxString("qxsymtree-" + std::to_string(QxGetCurrentProcessId()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
  }
  void TearDown() override { CQxFileSystemFile(CQxFileName(m_path)).DeleteFromDisk(); }
  // The assertion leaves just this helper; the calling test goes on with the failure recorded.
  void Write(const std::string& text) { ASSERT_TRUE(QxWriteFileAtomically(m_path, text)); }
  std::string Read() {
    // Lets a file that could not be read differ from an empty one, which some tests expect.
    std::string text = "<missing>";
    QxReadWholeFile(m_path, &text);
    return text;
  }
  CQxString m_path;
};

// A leaf child is written as "->name/id", an inner child as a bare name with a line of its own
// further down. Ids of inner nodes are not in the text, so "vowels" comes back with id 0.
TEST_F(SymbolTreeFileTest, ImportsAndExportsTheTextForm) {
  const struct {
    const char* name;
    std::string text, shape;
  } kCases[] = {
      {"one line", "TOP\t\t->a/1\t\t->b/2\r\n", "TOP/0(a/1,b/2)"},
      {"inner children in pre-order",
       "TOP\t\tvowels\t\t\tstops\r\nvowels\t\t->AA/2\t\t->AE/3\r\nstops\t\t->B/8\t\t->D/10\r\n",
       "TOP/0(vowels/0(AA/2,AE/3),stops/0(B/8,D/10))"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Write(c.text);
    CQxPhSymbolTree tree;
    tree.SetRoot(Leaf(9, "old"));
    tree.Import(CQxFileName(m_path));
    EXPECT_EQ(Shape(tree.GetRoot()), c.shape);
    // Empties the file, so the comparison below can't succeed on the text that was imported.
    Write("");
    tree.Export(CQxFileName(m_path));
    EXPECT_EQ(Read(), c.text);
  }
}

TEST_F(SymbolTreeFileTest, TreesWithoutInnerNodesExportNothing) {
  // Both trees export as an empty file, which Import refuses, so they do not survive a trip
  // through the text form.
  for (Node<Symbol>* root : {static_cast<Node<Symbol>*>(nullptr), new Node<Symbol>(QxRootSymbol())}) {
    CQxPhSymbolTree tree;
    tree.SetRoot(root);
    Write("old");
    tree.Export(CQxFileName(m_path));
    EXPECT_EQ(Read(), "");
  }
}

TEST_F(SymbolTreeFileTest, BadFilesAreRefused) {
  const std::string long_name(256, 'x');
  const struct {
    const char* name;
    std::string text;
    const char* function;
  } kCases[] = {
      {"empty file", "", "Import"},
      {"first token not TOP", "ROOT\t\t->a/1\t\t->b/2\r\n", "Import"},
      {"line of an inner child missing", "TOP\t\tvowels\t\t\t->b/2\r\n", "Import"},
      {"line of another node", "TOP\t\tvowels\t\t\t->b/2\r\nstops\t\t->a/1\t\t->c/3\r\n", "Import"},
      {"right child missing", "TOP\t\t->a/1\r\n", "Import"},
      {"token too long", "TOP\t\t->" + long_name + "/1\t\t->b/2\r\n", "Import"},
      {"label without a slash", "TOP\t\t->a1\t\t->b/2\r\n", "RemoveLabel"},
      {"label with two slashes", "TOP\t\t->a/1/2\t\t->b/2\r\n", "RemoveLabel"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Write(c.text);
    CQxPhSymbolTree tree;
    try {
      tree.Import(CQxFileName(m_path));
      ADD_FAILURE() << "no exception";
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetErrorCode(), 0u);
      // Tells which step refused the file: Import for the structure of lines and tokens,
      // RemoveLabel for the inside of a label.
      EXPECT_EQ(e.GetFunctionName(), c.function);
    }
    // Unlike the binary reader, which leaves no tree, Import leaves a root behind after a failure,
    // even for an empty file.
    ASSERT_NE(tree.GetRoot(), nullptr) << "the root built before the failure stays";
    EXPECT_TRUE(tree.GetRoot()->value == QxRootSymbol());
  }
  CQxFileSystemFile(CQxFileName(m_path)).DeleteFromDisk();
  CQxPhSymbolTree tree;
  EXPECT_THROW(tree.Import(CQxFileName(m_path)), CQxSeriousException) << "no file";
}

// A label is split in place: "->a/12" gives 1, the name "a" and the id 12. Other text gives 0 and
// both arguments keep their values, which the start id 99 makes visible. An arrow further in, as
// in "a->b/1", does not make a label.
TEST(PhoneticSymbolTreeTest, RemoveLabelSplitsOnlyLabels) {
  CQxPhSymbolTree tree;
  const struct {
    const char* text;
    uint32_t result;
    const char* name;
    uint32_t id;
  } kCases[] = {
      {"->a/12", 1, "a", 12}, {"->/7", 1, "", 7}, {"a->b/1", 0, "a->b/1", 99}, {"TOP", 0, "TOP", 99},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    CQxString name = c.text;
    uint32_t id = 99;
    EXPECT_EQ(tree.RemoveLabel(name, id), c.result);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(id, c.id);
  }
  CQxString bad = "->a";
  uint32_t id = 0;
  try {
    tree.RemoveLabel(bad, id);
    ADD_FAILURE() << "no exception";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetClassName(), "CQxPhSymboTree");
  }
}

}  // namespace
