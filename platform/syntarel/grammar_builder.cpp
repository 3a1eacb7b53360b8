/*
 * Turns a token list into a word network in three stages: Parser builds a tree per rule,
 * CheckReferences proves that all references resolve and none is circular, and Emitter expands the
 * first rule into states and steps. The order matters, because Emitter follows references without
 * checks of its own and would not end on a circle. Each stage reports failure by throwing
 * BuildError with a token index, which the constructor catches and turns into a line and column.
 * Trees refer to tokens by index, so the token list must outlive them.
 */
#include "platform/syntarel/grammar_builder.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/syntarel/grammar_tokenizer.h"

namespace {

// Words and rule references keep only their token index and have no children. A choice has one
// child per alternative, a sequence one per item, an optional exactly one. The parser fills nodes
// by position, so the order of the members matters.
struct Node {
  enum Kind { kWords, kRule, kSequence, kChoice, kOptional, kAnnotations } kind;
  unsigned long token = 0;  // where it was written
  std::vector<std::unique_ptr<Node>> children;
  std::vector<std::pair<CQxString, CQxString>> annotations;  // kAnnotations
};

struct Rule {
  unsigned long name_token;
  std::unique_ptr<Node> body;
};

struct BuildError {
  uint32_t code;
  unsigned long token;  // index, or the token count for "at the end"
  std::string what;
};

// Recursive descent: each Parse method starts with m_pos on its first token, or just after the
// bracket that its caller consumed, and leaves it behind its last one. After a throw the parser is
// not usable further, as m_pos and m_depth are not restored.
class Parser {
 public:
  explicit Parser(const CQxTokenList& tokens) : m_tokens(tokens) {}

  // Rules in written order; throws BuildError.
  std::vector<std::pair<CQxString, Rule>> ParseGrammar() {
    std::vector<std::pair<CQxString, Rule>> rules;
    // Caught here because Emitter reads rule 0 without asking whether there is one.
    if (m_tokens.Length() == 0) throw BuildError{QXGR_ERROR_EMPTY, 0, "the grammar has no rule"};
    while (m_pos < m_tokens.Length()) {
      if (IsKind(QXGR_TOKEN_KEYWORD) && Text() == "inline") ++m_pos;
      if (!IsKind(QXGR_TOKEN_RULE_NAME)) Fail("expected a rule name");
      const unsigned long name_token = m_pos++;
      const CQxString& name = m_tokens[name_token].GetText();
      for (const auto& r : rules)
        if (r.first == name) throw BuildError{QXGR_ERROR_DUPLICATE, name_token, "rule defined twice"};
      Expect("=");
      std::unique_ptr<Node> body = ParseChoice();
      Expect(".");
      rules.emplace_back(name, Rule{name_token, std::move(body)});
    }
    return rules;
  }

 private:
  bool AtEnd() const { return m_pos >= m_tokens.Length(); }
  bool IsKind(uint32_t kind) const { return !AtEnd() && m_tokens[m_pos].GetKind() == kind; }
  bool IsSymbol(const char* s) const { return IsKind(QXGR_TOKEN_SYMBOL) && Text() == s; }
  // Does not check for the end; callers test IsKind first.
  const CQxString& Text() const { return m_tokens[m_pos].GetText(); }
  [[noreturn]] void Fail(const std::string& what) const {
    throw BuildError{QXGR_ERROR_SYNTAX, m_pos, AtEnd() ? what + " at the end" : what};
  }
  void Expect(const char* symbol) {
    if (!IsSymbol(symbol)) Fail(std::string("expected \"") + symbol + "\"");
    ++m_pos;
  }

  std::unique_ptr<Node> ParseChoice() {
    // Bounds the recursion through ParseSequence and ParseItem. The rule body itself counts as
    // level one; annotation brackets do not pass here and are not counted.
    if (++m_depth > kQxMaxGrammarDepth) throw BuildError{QXGR_ERROR_TOO_LARGE, m_pos, "brackets nested too deep"};
    auto choice = std::make_unique<Node>(Node{Node::kChoice, m_pos, {}, {}});
    choice->children.push_back(ParseSequence());
    while (IsSymbol("|")) {
      ++m_pos;
      choice->children.push_back(ParseSequence());
    }
    --m_depth;
    return choice;
  }

  std::unique_ptr<Node> ParseSequence() {
    auto sequence = std::make_unique<Node>(Node{Node::kSequence, m_pos, {}, {}});
    // Runs at least once, so an empty alternative such as "a" | followed by a full stop is a
    // syntax error. The condition must list every token that can begin an item, or ParseItem's
    // cases would go unused after the first.
    do {
      sequence->children.push_back(ParseItem());
    } while (IsKind(QXGR_TOKEN_QUOTED) || IsKind(QXGR_TOKEN_RULE_NAME) || IsSymbol("(") || IsSymbol("["));
    return sequence;
  }

  std::unique_ptr<Node> ParseItem() {
    const unsigned long at = m_pos;
    if (IsKind(QXGR_TOKEN_QUOTED)) {
      ++m_pos;
      return std::make_unique<Node>(Node{Node::kWords, at, {}, {}});
    }
    if (IsKind(QXGR_TOKEN_RULE_NAME)) {
      ++m_pos;
      return std::make_unique<Node>(Node{Node::kRule, at, {}, {}});
    }
    if (IsSymbol("(")) {
      ++m_pos;
      auto group = ParseChoice();
      Expect(")");
      return group;
    }
    if (IsSymbol("[")) {
      ++m_pos;
      // The token after the bracket decides; at still points at the bracket itself.
      if (IsKind(QXGR_TOKEN_ANNOTATION)) return ParseAnnotations(at);
      auto optional = std::make_unique<Node>(Node{Node::kOptional, at, {}, {}});
      optional->children.push_back(ParseChoice());
      Expect("]");
      return optional;
    }
    Fail("expected a quoted word, a rule name, \"(\" or \"[\"");
  }

  std::unique_ptr<Node> ParseAnnotations(unsigned long at) {
    auto node = std::make_unique<Node>(Node{Node::kAnnotations, at, {}, {}});
    while (IsKind(QXGR_TOKEN_ANNOTATION)) {
      const CQxString name = Text();
      ++m_pos;
      Expect("=");
      if (!IsKind(QXGR_TOKEN_NUMBER) && !IsKind(QXGR_TOKEN_QUOTED)) Fail("expected a number or quoted text");
      node->annotations.emplace_back(name, Text());
      ++m_pos;
      // The separator is optional even after the last annotation, so [#A="1";] is accepted.
      if (IsSymbol(";")) ++m_pos;
    }
    Expect("]");
    return node;
  }

  const CQxTokenList& m_tokens;
  unsigned long m_pos = 0;
  unsigned m_depth = 0;
};

using Rules = std::vector<std::pair<CQxString, Rule>>;

// The index of the named rule, or the rule count.
std::size_t RuleIndex(const Rules& rules, const CQxString& name) {
  // A linear search; CheckReferences tests for the rule count, while Emit uses the result as a
  // valid index.
  std::size_t r = 0;
  while (r < rules.size() && rules[r].first != name) ++r;
  return r;
}

// Every reference of every rule (also of rules the top rule does not use) must name a rule, and no
// rule may reach itself. Depth first over the rules; a rule whose references are all checked is done.
void CheckReferences(const CQxTokenList& tokens, const Rules& rules) {
  // Active means on the current chain of references, done means finished. With <a> = <b>. <b> =
  // <a>. the visit of b finds a still active and reports the circle; a second reference to a
  // finished rule is fine.
  enum State : char { kNew, kActive, kDone };
  std::vector<char> state(rules.size(), kNew);
  auto visit = [&](auto& self, std::size_t r, unsigned depth) -> void {
    if (depth > kQxMaxGrammarDepth)
      throw BuildError{QXGR_ERROR_TOO_LARGE, rules[r].second.name_token, "rules nested too deep"};
    state[r] = kActive;
    std::vector<const Node*> nodes{rules[r].second.body.get()};
    while (!nodes.empty()) {
      const Node* node = nodes.back();
      nodes.pop_back();
      for (const auto& child : node->children) nodes.push_back(child.get());
      if (node->kind != Node::kRule) continue;
      const std::size_t target = RuleIndex(rules, tokens[node->token].GetText());
      if (target == rules.size()) throw BuildError{QXGR_ERROR_UNDEFINED, node->token, "rule not defined"};
      if (state[target] == kActive) throw BuildError{QXGR_ERROR_RECURSIVE, node->token, "rule refers back to itself"};
      if (state[target] == kNew) self(self, target, depth + 1);
    }
    state[r] = kDone;
  };
  for (std::size_t r = 0; r < rules.size(); ++r)
    if (state[r] == kNew) visit(visit, r, 1);
}

// Expands the top rule into the grammar's network.
class Emitter {
 public:
  Emitter(const CQxTokenList& tokens, const Rules& rules,
          CQxExtendedGrammar::Network* network)
      : m_tokens(tokens), m_rules(rules), m_net(network) {}

  void EmitTop() {
    // State 0 has to exist before Emit adds steps to it.
    m_net->states.assign(1, {});
    const uint32_t end = Emit(*m_rules[0].second.body, 0);
    m_net->final_state = end;
  }

 private:
  uint32_t NewState() {
    // Bounds the growth from in-place expansion: if <a> is <b> <b>, <b> is <c> <c> and <c> is "x",
    // the one word already takes four states. Callers hold state indexes, not references, because
    // adding a state can move the vector.
    if (m_net->states.size() >= kQxMaxGrammarStates)
      throw BuildError{QXGR_ERROR_TOO_LARGE, m_rules[0].second.name_token, "the grammar expands too far"};
    m_net->states.emplace_back();
    return static_cast<uint32_t>(m_net->states.size() - 1);
  }
  void Step(uint32_t from, uint8_t kind, uint32_t value, uint32_t to) { m_net->states[from].push_back({kind, value, to}); }

  uint32_t WordIndex(const CQxString& spelling) {
    auto it = m_word_index.find(spelling);
    // All occurrences of a spelling share one entry, so binding its id once covers them all. New
    // entries start unbound with id 0.
    if (it != m_word_index.end()) return it->second;
    m_net->words.push_back({spelling, 0});
    return m_word_index[spelling] = static_cast<uint32_t>(m_net->words.size() - 1);
  }

  // Adds the node's steps starting at from and returns the state where they end, which is where
  // the next item begins. A node without words or annotations can return from itself.
  uint32_t Emit(const Node& node, uint32_t from) {
    switch (node.kind) {
      case Node::kWords: {
        const char* s = m_tokens[node.token].GetText().GetText();
        uint32_t at = from;
        for (const char* p = s; *p;) {
          while (*p == ' ' || *p == '\t') ++p;
          const char* e = p;
          while (*e && *e != ' ' && *e != '\t') ++e;
          // Trailing blanks leave p at the terminator; without this an empty word would be added.
          // A text that is empty or all blanks adds no step.
          if (e == p) break;
          const uint32_t next = NewState();
          Step(at, 1, WordIndex(CQxString(p, static_cast<std::size_t>(e - p))), next);
          at = next;
          p = e;
        }
        return at;
      }
      case Node::kAnnotations: {
        uint32_t at = from;
        for (const auto& [name, value] : node.annotations) {
          const uint32_t next = NewState();
          // Unlike words, annotations are not shared: each expansion of a rule adds its own
          // entries.
          m_net->annotations.push_back({name, value});
          Step(at, 2, static_cast<uint32_t>(m_net->annotations.size() - 1), next);
          at = next;
        }
        return at;
      }
      case Node::kSequence: {
        uint32_t at = from;
        for (const auto& child : node.children) at = Emit(*child, at);
        return at;
      }
      case Node::kChoice: {
        // One alternative needs no joining states. Otherwise "a" | "b" from state 0 makes end 1,
        // starts 2 and 4, and word targets 3 and 5, both leading to 1; a step can thus go to a
        // lower number.
        if (node.children.size() == 1) return Emit(*node.children[0], from);
        const uint32_t end = NewState();
        for (const auto& child : node.children) {
          const uint32_t start = NewState();
          Step(from, 0, 0, start);
          Step(Emit(*child, start), 0, 0, end);
        }
        return end;
      }
      case Node::kOptional: {
        const uint32_t start = NewState();
        Step(from, 0, 0, start);
        const uint32_t end = Emit(*node.children[0], start);
        // The way around the content comes second in from's steps, so Expand lists the sentence
        // with the optional part first.
        Step(from, 0, 0, end);
        return end;
      }
      case Node::kRule: {
        // CheckReferences made sure that the rule exists and the expansion ends.
        return Emit(*m_rules[RuleIndex(m_rules, m_tokens[node.token].GetText())].second.body, from);
      }
    }
    return from;
  }

  const CQxTokenList& m_tokens;
  const Rules& m_rules;
  CQxExtendedGrammar::Network* m_net;
  std::map<CQxString, uint32_t> m_word_index;
};

}  // namespace

CQxGrammarBuilder::CQxGrammarBuilder(CQxExtendedGrammar* grammar, const CQxTokenList& tokens) {
  try {
    Parser parser(tokens);
    const auto rules = parser.ParseGrammar();
    CheckReferences(tokens, rules);
    CQxExtendedGrammar::Network network;
    Emitter(tokens, rules, &network).EmitTop();
    // Reached only when all stages succeed, so the grammar never receives a half-built network.
    grammar->SetNetwork(std::move(network));
  } catch (const BuildError& e) {
    m_code = e.code;
    uint32_t line = 1, column = 1;
    if (tokens.Length() > 0) {
      const CQxToken& t = tokens[e.token < tokens.Length() ? e.token : tokens.Length() - 1];
      line = t.GetLine();
      column = t.GetColumn();
      // An error at the end points just behind the last token. The stored text lacks its two
      // delimiters, so they are added: "on" starting at column 7 gives 7 + 2 + 2 = 11.
      if (e.token >= tokens.Length()) column += t.GetText().Length() + (t.GetKind() == QXGR_TOKEN_QUOTED || t.GetKind() == QXGR_TOKEN_RULE_NAME ? 2 : 0);
    }
    m_message = QxGrammarErrorText(line, column, e.what.c_str());
    // Drops whatever network the grammar held before, so after a failed build it accepts nothing.
    grammar->SetNetwork(CQxExtendedGrammar::Network());
  }
}

uint32_t CQxGrammarBuilder::GetError(CQxGrammarStringList* messages) const {
  // Appends without clearing, and leaves messages alone after a successful build.
  if (m_code != QXGR_OK) messages->Append(m_message);
  return m_code;
}
