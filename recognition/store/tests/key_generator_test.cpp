// Key shapes per data type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recognition/store/data_type.h"
#include "recognition/store/key_generator.h"

namespace {

// Checks which strings the key generator puts into a key for a given maker method and data type,
// and that keys compare by their strings in order. Strings turns a key into a plain vector, so
// that one comparison covers count, order and content and a mismatch prints readably. The shape
// test is driven by a table whose form column picks the maker method.
std::vector<std::string> Strings(const CQxKey& key) {
  std::vector<std::string> out;
  for (unsigned long i = 0; i < key.Length(); ++i) out.push_back(key.Get(i).str());
  return out;
}

using Shape = std::vector<std::string>;

TEST(KeyGeneratorTest, ShapesPerDataType) {
  const CQxKeyGenerator generator;
  // All six values differ, so a key shows which were used. ULX in the CONTEXT form takes "Ctx" and
  // "Lex", ULM adds "LM", and "Sel" and "Topic" turn up in no expected key.
  const CQxContextSelection selection("Sel", "Lex", "LM", "Ctx", "English", "Topic");
  enum Form { NAMED, LIST, CONTEXT, SHORT_TERM, ACOUSTIC };
  const struct {
    Form form;
    unsigned long index;
    // Empty where the form does not serve the data type. The key must then end up with no strings
    // at all, so "left over" has to go in these cases too.
    Shape want;
  } kCases[] = {
      {ACOUSTIC, QXDT_ARF, {"Anna", "English", "ARF"}},
      {ACOUSTIC, QXDT_ULX, {}},
      {NAMED, QXDT_ADA, {"N", "ADA"}},
      {NAMED, QXDT_AAD, {"N", "AAD"}},
      {LIST, QXDT_AAD, {"__AcousticalAdaptation__", "AAD"}},
      {LIST, QXDT_CLI, {"__ContextList__", "CLI"}},
      {LIST, QXDT_ULI, {"__UserList__", "ULI"}},
      {LIST, QXDT_LNG, {"__LanguageList__", "LNG"}},
      {LIST, QXDT_ACT, {"__ActionList__", "ACT"}},
      {LIST, QXDT_SET, {}},
      {NAMED, QXDT_ULX, {"N", "ULX"}},
      {CONTEXT, QXDT_ULX, {"Ctx", "Lex", "ULX"}},
      {CONTEXT, QXDT_ILM, {"Ctx", "Lex", "ILM"}},
      {CONTEXT, QXDT_ULM, {"Ctx", "Lex", "LM", "ULM"}},
      {CONTEXT, QXDT_SLX, {}},
      {SHORT_TERM, QXDT_SLX, {"Ctx", "Lex", "N", "SLX"}},
      {SHORT_TERM, QXDT_SLM, {"Ctx", "Lex", "LM", "N", "SLM"}},
      {SHORT_TERM, QXDT_ULX, {}},
      {NAMED, QXDT_BGI, {"N", "BGI"}},
      {NAMED, QXDT_CTX, {}},
      {NAMED, QXDT_SLX, {}},
      {NAMED, QXDT_ACT, {}},
      {NAMED, 25, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("form " + std::to_string(c.form) + " index " + std::to_string(c.index));
    CQxKey key;
    key.Append(CQxString("left over"));  // a key is rebuilt from scratch
    switch (c.form) {
      case NAMED: generator.MakeNamedKey(&key, c.index, "N"); break;
      case LIST: generator.MakeListKey(&key, c.index); break;
      case CONTEXT: generator.MakeContextKey(&key, c.index, selection); break;
      case SHORT_TERM: generator.MakeShortTermKey(&key, c.index, selection, "N"); break;
      case ACOUSTIC: generator.MakeAcousticKey(&key, c.index, "Anna", "English"); break;
    }
    EXPECT_EQ(Strings(key), c.want);
  }
}

TEST(KeyGeneratorTest, EqualityIsOrderedStringEquality) {
  const CQxKeyGenerator generator;
  CQxKey a, b;
  generator.MakeAcousticKey(&a, QXDT_ARF, "Anna", "English");
  // Count and last string stay the same, so order alone makes the difference.
  generator.MakeAcousticKey(&b, QXDT_ARF, "English", "Anna");
  EXPECT_FALSE(a == b) << "the same strings in another order are another key";
  generator.MakeAcousticKey(&b, QXDT_ARF, "Anna", "English");
  EXPECT_TRUE(a == b);
}

}  // namespace
