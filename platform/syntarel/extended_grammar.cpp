/*
 * Answers questions about a word network by walking sets of states from state 0. Check carries
 * with each state the annotations met on the way, through Close and Advance; IsValid needs only
 * the states and goes through Walk, CloseStates and the generation marks, which reuse their
 * buffers. Single-word and word-pair questions read tables that CreateHash fills from the ids
 * bound at that moment, so it has to run after SetNetwork and after binding. Id 0 means unbound
 * and matches nothing in the id-based walks.
 */
#include "platform/syntarel/extended_grammar.h"

#include <algorithm>

void CQxExtendedGrammar::Close(Frontier* frontier) const {
  std::vector<char> seen(m_net.states.size(), 0);
  for (const auto& entry : *frontier) seen[entry.first] = 1;
  // Depth first, in written order, so that the earlier alternative reaches a state first.
  Frontier closed;
  // Reversed so that the first frontier entry lies on top of the stack; the steps below are pushed
  // backwards for the same reason.
  std::vector<std::pair<uint32_t, std::vector<uint32_t>>> stack(frontier->rbegin(), frontier->rend());
  while (!stack.empty()) {
    auto [state, path] = std::move(stack.back());
    stack.pop_back();
    const auto& steps = m_net.states[state];
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      if (it->kind == 1 || seen[it->target]) continue;
      // Marked when pushed, not when popped, so no state is stacked twice; it keeps the one path
      // it was marked with.
      seen[it->target] = 1;
      std::vector<uint32_t> next = path;
      if (it->kind == 2) next.push_back(it->value);
      stack.emplace_back(it->target, std::move(next));
    }
    closed.emplace_back(state, std::move(path));
  }
  *frontier = std::move(closed);
}

// The targets are closed before returning, so callers can take the next word or look for the final
// state at once. When two states reach the same target, the one earlier in from passes on its
// path.
template <class Accepts>
CQxExtendedGrammar::Frontier CQxExtendedGrammar::Advance(const Frontier& from, Accepts accepts) const {
  Frontier to;
  std::vector<char> seen(m_net.states.size(), 0);
  for (const auto& [state, path] : from) {
    for (const Step& step : m_net.states[state]) {
      if (step.kind != 1 || seen[step.target] || !accepts(step.value)) continue;
      seen[step.target] = 1;
      to.emplace_back(step.target, path);
    }
  }
  Close(&to);
  return to;
}

void CQxExtendedGrammar::FillAnnotations(const std::vector<uint32_t>& path, CQxAnnotationList* annotations) const {
  annotations->Clear();
  for (uint32_t index : path) annotations->Set(m_net.annotations[index].name, m_net.annotations[index].value);
}

// m_marks may stay: NewMarks resets it when the state count differs, and otherwise the old marks
// merely belong to earlier generations.
void CQxExtendedGrammar::SetNetwork(Network network) {
  m_net = std::move(network);
  m_word_indexes_of_id.clear();
  m_first_ids.clear();
  m_id_pairs.clear();
}

void CQxExtendedGrammar::CreateHash() {
  m_word_indexes_of_id.clear();
  m_first_ids.clear();
  m_id_pairs.clear();
  if (m_net.states.empty()) return;
  for (uint32_t w = 0; w < m_net.words.size(); ++w)
    if (m_net.words[w].id != 0) m_word_indexes_of_id[m_net.words[w].id].push_back(w);
  auto words_after = [this](uint32_t state) {
    Frontier f{{state, {}}};
    Close(&f);
    std::vector<uint32_t> ids;
    for (const auto& entry : f)
      for (const Step& step : m_net.states[entry.first])
        if (step.kind == 1 && m_net.words[step.value].id != 0) ids.push_back(m_net.words[step.value].id);
    return ids;
  };
  for (uint32_t id : words_after(0)) m_first_ids.insert(id);
  for (const auto& steps : m_net.states) {
    for (const Step& step : steps) {
      // The kind is tested first because value is a word index only for kind 1.
      if (step.kind != 1 || m_net.words[step.value].id == 0) continue;
      // Closing over the target also finds words behind optional parts: with all words bound, "a"
      // ["b"] "c" yields the pairs a b, a c and b c.
      for (uint32_t next : words_after(step.target)) m_id_pairs.emplace(m_net.words[step.value].id, next);
    }
  }
}

uint32_t CQxExtendedGrammar::IsValidTerminal(uint32_t id) const { return m_word_indexes_of_id.count(id) ? 1 : 0; }

uint32_t CQxExtendedGrammar::IsFirstTerminal(uint32_t id) const { return m_first_ids.count(id) ? 1 : 0; }

uint32_t CQxExtendedGrammar::IsValidTransition(uint32_t a, uint32_t b) const {
  if (a == 0) return IsFirstTerminal(b);
  // A known pair says nothing about longer context: for "a" "b" | "b" "c" both a b and b c are
  // pairs, yet no sentence begins a b c, which IsValid tells.
  return m_id_pairs.count({a, b}) ? 1 : 0;
}

void CQxExtendedGrammar::NewMarks() const {
  // Raising the generation unmarks all states without touching the vector. When the counter wraps
  // to 0, old marks could match again, hence the full reset.
  if (m_marks.size() != m_net.states.size() || ++m_generation == 0) {
    m_marks.assign(m_net.states.size(), 0);
    m_generation = 1;
  }
}

void CQxExtendedGrammar::CloseStates(std::vector<uint32_t>* states) const {
  NewMarks();
  m_stack.clear();
  for (uint32_t s : *states) {
    m_marks[s] = m_generation;
    m_stack.push_back(s);
  }
  while (!m_stack.empty()) {
    const uint32_t s = m_stack.back();
    m_stack.pop_back();
    for (const Step& step : m_net.states[s]) {
      if (step.kind == 1 || m_marks[step.target] == m_generation) continue;
      m_marks[step.target] = m_generation;
      m_stack.push_back(step.target);
      states->push_back(step.target);
    }
  }
}

uint32_t CQxExtendedGrammar::IsValid(const CQxGrammarIDList& ids) const {
  Walk(ids);
  // Every state the builder makes leads on to the final state, so any state left means that some
  // sentence begins this way.
  return m_current.empty() ? 0 : 1;
}

uint32_t CQxExtendedGrammar::IsValid(const CQxGrammarIDList& ids, uint32_t* key) const {
  Walk(ids);
  // A sum of mixed state numbers: the same set gives the same key in whatever order it was reached.
  uint64_t sum = 0;
  // Mixing separates sets that plain sums would confuse: {1, 4} and {2, 3} both add up to 5. The
  // unsigned arithmetic may wrap.
  for (uint32_t s : m_current) {
    uint64_t z = s + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    sum += z ^ (z >> 31);
  }
  *key = m_current.empty() ? 0 : static_cast<uint32_t>(sum ^ (sum >> 32));
  return m_current.empty() ? 0 : 1;
}

void CQxExtendedGrammar::Walk(const CQxGrammarIDList& ids) const {
  m_current.clear();
  if (m_net.states.empty()) return;
  m_current.assign(1, 0);
  CloseStates(&m_current);
  for (unsigned long i = 0; i < ids.Length() && !m_current.empty(); ++i) {
    const uint32_t id = ids[static_cast<long>(i)];
    NewMarks();
    m_next.clear();
    for (uint32_t s : m_current) {
      for (const Step& step : m_net.states[s]) {
        // Id 0 needs its own test, or it would match every unbound word.
        if (step.kind != 1 || id == 0 || m_net.words[step.value].id != id || m_marks[step.target] == m_generation)
          continue;
        m_marks[step.target] = m_generation;
        m_next.push_back(step.target);
      }
    }
    CloseStates(&m_next);
    m_current.swap(m_next);
  }
}

uint32_t CQxExtendedGrammar::Check(const CQxGrammarIDList& ids, CQxAnnotationList* annotations) const {
  if (m_net.states.empty()) return 0;
  Frontier f{{0, {}}};
  Close(&f);
  for (unsigned long i = 0; i < ids.Length() && !f.empty(); ++i) {
    const uint32_t id = ids[static_cast<long>(i)];
    f = Advance(f, [&](uint32_t w) { return id != 0 && m_net.words[w].id == id; });
  }
  // The frontier is closed, so optional parts and annotations after the last word are already
  // passed, and the final state occurs in it at most once.
  for (const auto& [state, path] : f) {
    if (state != m_net.final_state) continue;
    FillAnnotations(path, annotations);
    return 1;
  }
  return 0;
}

uint32_t CQxExtendedGrammar::Check(const CQxGrammarStringList& words, CQxAnnotationList* annotations) const {
  if (m_net.states.empty()) return 0;
  Frontier f{{0, {}}};
  Close(&f);
  for (unsigned long i = 0; i < words.Length() && !f.empty(); ++i) {
    const CQxString& spelling = words[static_cast<long>(i)];
    f = Advance(f, [&](uint32_t w) { return m_net.words[w].spelling == spelling; });
  }
  for (const auto& [state, path] : f) {
    if (state != m_net.final_state) continue;
    FillAnnotations(path, annotations);
    return 1;
  }
  return 0;
}

unsigned long CQxExtendedGrammar::Expand(CQxGrammarStringList* sentences, unsigned long max) const {
  if (m_net.states.empty() || max == 0) return 0;
  unsigned long count = 0;
  // Depth first over the acyclic network; each entry is a state and the sentence that leads to it.
  std::vector<std::pair<uint32_t, CQxString>> stack{{0, CQxString()}};
  while (!stack.empty() && count < max) {
    auto [state, text] = std::move(stack.back());
    stack.pop_back();
    if (state == m_net.final_state) {
      if (text.Length() > 0) {
        sentences->Append(text);
        ++count;
      }
      continue;
    }
    const auto& steps = m_net.states[state];
    // Pushed backwards so that steps pop in written order: ["a"] "b" gives "a b", then "b". States
    // are not marked here, since each path counts as a sentence; two paths with the same words are
    // listed twice.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      CQxString next = text;
      if (it->kind == 1) {
        if (next.Length() > 0) next += ' ';
        next += m_net.words[it->value].spelling;
      }
      stack.emplace_back(it->target, std::move(next));
    }
  }
  return count;
}
