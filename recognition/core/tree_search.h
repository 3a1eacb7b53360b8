// CQxTreeSearch: the time-synchronous beam search of the recognizer core. Tokens pass through copies
// (instances) of the phonetic tree, one per context word; acoustic distances come from the frame
// scorer, transition penalties from the acoustic model, smeared lookahead from the tree, exact
// penalties at word ends from the language model; the beam adapts to a target number of active
// nodes; word ends go into the word lattice.
//
// The lattice and the language model are template parameters so that the search can be run against
// small test doubles: Lattice offers FrameStarts(time, best), AddWord(word, back, score, total) → a
// new Lattice::Word*, BestPath(time, best word) and FinalBestPath(time, best word, &last word id);
// Penalties offers GetPenalty(history Lattice::Word*, unsigned short word) → unsigned short (asked here
// for the silence that ends an utterance), MayFollow(history Lattice::Word*, unsigned short word,
// unsigned short* penalty, uint32_t* key) → nonzero when the word may follow that path at all (a word
// end it refuses is dropped: it takes no word end's place), and then the word's penalty after the path
// and a key of that path with the word, equal for two paths that go on alike (every later word may
// follow both or neither, at one penalty, and the utterance may end after both or neither); one call a
// word end, so that a grammar walks the path once. And MayEndUtterance(last Lattice::Word*) → nonzero
// when the utterance may end after that path.
//
// Paths that end in one word in one frame share one word end when their keys are equal (the cheaper
// one takes it), and the paths after a word go through one tree instance per key; paths whose keys
// differ keep their own word ends and instances, so that a cheaper path that cannot go on with the
// words said takes nothing from one that can. A model with one key for every path (dictation's) has
// one word end per word a frame and one instance per context word. The context word's end at the
// start has key 0.
//
// Scores are non-negative costs relative to the best score of the previous frame; kDead marks no
// path. It lies far above any score a path reaches in one frame (a distance is at most 8191, and a
// word entry adds its penalties), so a frame that costs every path much loses none of them.
// Every pool is sized at Install and bounded, never written past the end; a full pool keeps the
// better hypotheses, and every record dropped is counted (Overflows()):
// - nodes and tokens: the frame's worse nodes go, and a limit keeps later nodes out unless better;
// - word-end candidates and each word-end list: a newcomer that costs less than the list's costliest
//   record takes its place (a replaced word end is no longer pending), else it is dropped;
// - instances: a newcomer (walked first) whose best token costs less than the costliest best token
//   of the kept instances takes that instance's place (its nodes and tokens go), else its own nodes
//   and tokens go; word-end candidates already found in either stay.
// Nothing allocates per frame.
#ifndef RECOGNITION_CORE_TREE_SEARCH_H
#define RECOGNITION_CORE_TREE_SEARCH_H

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/lautmark.h"
#include "recognition/core/frame_scorer.h"
#include "recognition/core/phonetic_tree.h"
#include "recognition/core/search_pool.h"
#include "recognition/records/recognizer_parameters.h"
#include "recognition/core/search_settings.h"

template <class Lattice, class Penalties>
class CQxTreeSearch {
 public:
  using Word = typename Lattice::Word;
  static constexpr int32_t kDead = 1 << 24;
  static constexpr uint32_t kMaxStates = 64;

  // Sizes the pools from the parameter set (capacities are records per frame); throws std::bad_alloc.
  void Install(const CQxRecognizerParameters& p) {
    using P = CQxRecognizerParameters;
    for (auto& pool : m_instances) pool.Allocate(p.Get(P::kInstanceCapacity));
    for (auto& pool : m_nodes) pool.Allocate(p.Get(P::kActiveNodeCapacity));
    for (auto& pool : m_tokens) pool.Allocate(p.Get(P::kTokenCapacity));
    m_work.Allocate(p.Get(P::kWorkListCapacity));
    for (auto& pool : m_word_ends) pool.Allocate(p.Get(P::kWordEndCapacity));
    m_candidates.Allocate(p.Get(P::kCandidateCapacity));
  }

  // The bytes that Install allocates for a parameter set.
  static uint64_t PoolBytes(const CQxRecognizerParameters& p) {
    using P = CQxRecognizerParameters;
    return 2 * (uint64_t{p.Get(P::kInstanceCapacity)} * sizeof(Instance) +
                uint64_t{p.Get(P::kActiveNodeCapacity)} * sizeof(ActiveNode) +
                uint64_t{p.Get(P::kTokenCapacity)} * sizeof(Token) +
                uint64_t{p.Get(P::kWordEndCapacity)} * sizeof(WordEnd)) +
           uint64_t{p.Get(P::kWorkListCapacity)} * sizeof(Expansion) +
           uint64_t{p.Get(P::kCandidateCapacity)} * sizeof(Candidate);
  }

  // Binds the models; builds the per-symbol tables. The tree must stay unchanged until the next Bind.
  void Bind(const CQxPhoneticTree& tree, const CQxRecSymInventory& symbols, CQxFrameScorer& scorer, Lattice& lattice,
            Penalties& penalties, uint32_t word_id_range, uint32_t silence_id, uint32_t no_word_id) {
    m_tree = &tree;
    m_scorer = &scorer;
    m_lattice = &lattice;
    m_penalties = &penalties;
    m_silence = silence_id;
    m_no_word = no_word_id;
    m_range = word_id_range;
    m_monophones = symbols.NumberOfMonophones();
    m_segments = symbols.DefSegCount();
    const uint32_t s = symbols.GetNumOfRecSyms();
    m_last_state.resize(s);
    m_fallback.resize(s);
    for (uint32_t i = 0; i < s; ++i) {
      m_last_state[i] = static_cast<uint32_t>(symbols.GetSymbolPtr(i)->GetLastState());
      m_fallback[i] = static_cast<uint32_t>(symbols.GetSymbolPtr(i)->GetFallBackID());
    }
    m_lookahead.assign(s, 0);
    m_pending.assign(static_cast<size_t>(word_id_range) + 1, 0);
    m_instances_of.assign(static_cast<size_t>(word_id_range) + 1, InstancesOf{});
  }

  void SetSettings(const QxSearchSettings& settings) { m_settings = settings; }
  QxSearchSettings& Settings() { return m_settings; }
  void SetPhonemeMode(bool on) { m_phoneme_mode = on; }
  void SetDynamicThresholdMode(bool on) { m_dynamic_mode = on; }

  // Starts an utterance after the context word.
  void Start(uint32_t context_word) {
    m_context = context_word;
    m_beam = m_settings.max_beam;
    std::fill(m_lookahead.begin(), m_lookahead.end(), 0);
    std::fill(m_pending.begin(), m_pending.end(), 0);
    std::fill(m_instances_of.begin(), m_instances_of.end(), InstancesOf{});
    m_instance_count[0] = m_instance_count[1] = 0;
    m_node_count[0] = m_node_count[1] = 0;
    m_token_count[0] = m_token_count[1] = 0;
    m_current = 0;
    m_end_count[0] = m_end_count[1] = 0;
    m_end_worst[0] = m_end_worst[1] = kNone;
    m_candidate_count = 0;
    m_candidate_worst = kNone;
    m_pruned = 0;
    m_prev_best = 0;
    m_best = 0;
    m_best_back = nullptr;
    m_frame = 1;
    m_overflows = 0;
    if (context_word <= m_range && !m_word_ends[kListB].empty()) {
      m_word_ends[kListB][0] = {context_word, 0, 0, nullptr, 0, 0};
      m_end_count[kListB] = 1;
      Pend(Encode(kListB, 0));
    }
  }

  // One search frame at search time t: lookahead (odd frames), step, beam adaptation, word ends and
  // (when applied) the dynamic-threshold rule.
  void Frame(uint32_t t, bool apply_dynamic_rule) {
    if (m_frame & 1) UpdateLookahead();
    Step(t);
    AdaptBeam();
    HandleWordEnds(t);
    if (apply_dynamic_rule && m_dynamic_mode) DynamicThreshold();
    ++m_frame;
  }

  // Ends the utterance: of the kept word ends after which the language model lets the utterance end,
  // the one that costs least with its penalty of the sentence end (the silence after its word) closes
  // the lattice (without kept word ends, the frame's best when it may end there); with none the
  // utterance has no words. The last word becomes the context of the next utterance.
  void Stop() {
    int32_t best = INT32_MAX;
    Word* back = nullptr;
    if (m_end_count[kListA] + m_end_count[kListB] == 0) {
      if (m_penalties->MayEndUtterance(m_best_back)) back = m_best_back;
    } else {
      for (int list = 0; list < 2; ++list)
        for (uint32_t i = 0; i < m_end_count[list]; ++i) {
          const WordEnd& we = m_word_ends[list][i];
          if (we.total >= kDead) continue;  // not in the lattice
          if (!m_penalties->MayEndUtterance(we.back)) continue;
          const int32_t total = we.total + m_penalties->GetPenalty(we.back, static_cast<unsigned short>(m_silence));
          if (total < best) best = total, back = we.back;
        }
    }
    uint32_t last = 0;
    m_lattice->FinalBestPath(m_oldest_time, back, &last);
    m_context = last;
  }

  uint32_t ContextWord() const { return m_context; }
  int32_t Beam() const { return m_beam; }
  uint32_t FrameCounter() const { return m_frame; }
  uint32_t Overflows() const { return m_overflows; }
  int32_t Lookahead(uint32_t symbol) const { return m_lookahead[symbol]; }
  // The frame's figures for the statistics: instances, nodes, states, candidates, kept word ends.
  void Figures(uint32_t (&out)[5]) const {
    const int c = m_current;
    out[0] = m_instance_count[c];
    out[1] = m_node_count[c];
    out[2] = m_token_count[c];  // one token per state
    out[3] = m_candidate_count;
    out[4] = m_end_count[kListA] + m_end_count[kListB] - m_pruned;
  }

 private:
  struct Token {
    int32_t score;
    Word* back;
  };
  // A node of a frame's pool with what the frame's bookkeeping reads again (beam, full pools): its
  // number of tokens (states) and its best token's score, so that only the walk reads the tree node.
  struct ActiveNode {
    const TRE_NODE_t* node;
    uint32_t states;
    int32_t best;
  };
  struct Instance {
    uint32_t context;
    uint32_t key;
    uint32_t node_count;
    uint32_t start_frame;
    uint32_t start_time;
  };
  struct Expansion {
    const TRE_NODE_t* first_child;
    uint32_t child_count;
    Token entry, skip_entry;
  };
  struct WordEnd {
    uint32_t word;
    uint32_t key;
    int32_t total;
    Word* back;
    int32_t acoustic;
    uint32_t next;  // while pending: the code of the word's next pending end (0: none)
  };
  struct Candidate {
    uint32_t context;
    uint32_t key;  // the context's instance's
    uint32_t word;
    int32_t score;
    Word* back;
  };
  enum { kListA = 0, kListB = 1 };
  static constexpr uint32_t kNone = UINT32_MAX;
  static constexpr uint32_t kAnyStates = 0;
  static constexpr uint32_t kPrefetchAhead = 4;

  static uint32_t Encode(int list, uint32_t index) { return (static_cast<uint32_t>(list) << 31) | (index + 1); }
  WordEnd* Decode(uint32_t code) {
    if (code == 0) return nullptr;
    return &m_word_ends[code >> 31][(code & 0x7FFFFFFF) - 1];
  }

  // The pending word ends of a word form a chain from m_pending[word] through their next codes.
  // The code of the word's pending end with the key, 0 when there is none.
  uint32_t PendingCode(uint32_t word, uint32_t key) {
    uint32_t code = m_pending[word];
    while (code != 0 && Decode(code)->key != key) code = Decode(code)->next;
    return code;
  }
  void Pend(uint32_t code) {
    WordEnd* we = Decode(code);
    we->next = m_pending[we->word];
    m_pending[we->word] = code;
  }
  // Takes the word end out of its word's chain; false when it was not pending.
  bool Unpend(uint32_t code) {
    WordEnd* we = Decode(code);
    uint32_t* link = &m_pending[we->word];
    while (*link != 0 && *link != code) link = &Decode(*link)->next;
    if (*link == 0) return false;
    *link = we->next;
    return true;
  }

  // The instances of a context word: their number and the exclusive or of their keys, which is the
  // key of a single one.
  void InstanceStarts(uint32_t context, uint32_t key) {
    ++m_instances_of[context].count;
    m_instances_of[context].keys ^= key;
  }
  void InstanceEnds(uint32_t context, uint32_t key) {
    --m_instances_of[context].count;
    m_instances_of[context].keys ^= key;
  }
  // Whether the current frame has the instance; only once its instances are walked.
  bool HasInstance(uint32_t context, uint32_t key) const {
    const InstancesOf& of = m_instances_of[context];
    if (of.count <= 1) return of.count == 1 && of.keys == key;
    const int c = m_current;
    for (uint32_t i = 0; i < m_instance_count[c]; ++i)
      if (m_instances[c][i].context == context && m_instances[c][i].key == key) return true;
    return false;
  }

  uint32_t Slot(uint32_t symbol, uint32_t state) const { return symbol * m_segments + state / 2; }

  // Appends a record to a bounded pool; false (and counted) when it is full.
  template <class T>
  bool Append(QxSearchPool<T>& pool, uint32_t& count, const T& value) {
    if (count >= pool.size()) {
      ++m_overflows;
      return false;
    }
    pool[count++] = value;
    return true;
  }

  // The index where a record of cost `cost` goes in a bounded list: the next free one, or in a full
  // list the one of the costliest record when the newcomer costs less (that record is replaced:
  // counted, like a refused newcomer). worst caches the costliest record's index (kNone: unknown);
  // the caller resets it whenever a record's cost changes. kNone when the newcomer is refused.
  template <class T, class Cost>
  uint32_t Place(const QxSearchPool<T>& pool, uint32_t& count, uint32_t& worst, int32_t cost, Cost cost_of) {
    if (count < pool.size()) return count++;
    ++m_overflows;
    if (count == 0) return kNone;
    if (worst == kNone) {
      worst = 0;
      for (uint32_t i = 1; i < count; ++i)
        if (cost_of(pool[i]) >= cost_of(pool[worst])) worst = i;
    }
    if (cost >= cost_of(pool[worst])) return kNone;
    return std::exchange(worst, kNone);
  }

  void Candidate_(uint32_t context, uint32_t key, uint32_t word, int32_t score, Word* back) {
    const uint32_t i = Place(m_candidates, m_candidate_count, m_candidate_worst, score,
                             [](const Candidate& c) { return c.score; });
    if (i != kNone) m_candidates[i] = {context, key, word, score, back};
  }

  void Best(int32_t score, Word* back) {
    if (score < m_best) m_best = score, m_best_back = back;
  }

  // Updates one node of the instance of context and key: previous tokens (null for a node entered only
  // now), entries for states 0 and 1. Writes the node and its tokens to the current frame's pools when
  // it stays alive.
  void UpdateNode(const TRE_NODE_t* node, const Token* previous, const Token& entry, const Token& skip_entry,
                  uint32_t context, uint32_t key, uint32_t& instance_nodes) {
    // Nearly every symbol has the full shape (its states fill the delay line): a loop over a known
    // number of states unrolls.
    if (m_last_state[node->symbol] + 1 == CQxFrameScorer::kDelaySlots)
      UpdateNodeOf<CQxFrameScorer::kDelaySlots>(node, previous, entry, skip_entry, context, key, instance_nodes);
    else
      UpdateNodeOf<kAnyStates>(node, previous, entry, skip_entry, context, key, instance_nodes);
  }

  // UpdateNode for a node of kStates states (kAnyStates: the symbol's own).
  template <uint32_t kStates>
  void UpdateNodeOf(const TRE_NODE_t* node, const Token* previous, const Token& entry, const Token& skip_entry,
                    uint32_t context, uint32_t key, uint32_t& instance_nodes) {
    const uint32_t last = kStates != kAnyStates ? kStates - 1 : m_last_state[node->symbol];
    constexpr uint32_t kRoom = kStates != kAnyStates ? kStates : kMaxStates;
    const int32_t beam = m_beam, prev_best = m_prev_best, limit = m_limit;
    const int32_t self_loop = m_settings.self_loop_penalty, skip = m_settings.skip_penalty;
    Token cand[kRoom + 2];
#pragma GCC unroll 16
    for (uint32_t j = 0; j < last + 3; ++j) cand[j] = {kDead, nullptr};
    auto relax = [&cand](uint32_t j, int32_t score, Word* back) {
      if (score < cand[j].score) cand[j] = {score, back};
    };
    relax(0, entry.score, entry.back);
    relax(1, skip_entry.score, skip_entry.back);
    if (previous) {
#pragma GCC unroll 16
      for (uint32_t j = 0; j <= last; ++j) {
        const int32_t s = previous[j].score == kDead ? kDead : previous[j].score - prev_best;
        if (s >= beam) continue;
        relax(j + 1, s, previous[j].back);
        relax(j, s + self_loop, previous[j].back);
        relax(j + 2, s + skip, previous[j].back);
      }
    }
    Token tokens[kRoom];
    bool alive = false;
    const uint32_t first_slot = Slot(node->symbol, 0);
#pragma GCC unroll 16
    for (uint32_t j = 0; j <= last; ++j) {
      tokens[j] = {kDead, nullptr};
      if (cand[j].score >= kDead) continue;
      const int32_t score = cand[j].score + m_scorer->Distance(first_slot + j / 2);
      if (score >= limit) continue;
      tokens[j] = {score, cand[j].back};
      alive = true;
    }
    if (tokens[last].score < kDead && node->word_id != m_no_word)
      Candidate_(context, key, node->word_id, tokens[last].score - node->penalty, tokens[last].back);
    if (node->child_count != 0 && cand[last + 1].score < kDead) {
      Expansion e{node->children, node->child_count, {cand[last + 1].score + node->lookahead, cand[last + 1].back},
                  {kDead, nullptr}};
      if (cand[last + 2].score < kDead) e.skip_entry = {cand[last + 2].score + node->lookahead, cand[last + 2].back};
      Append(m_work, m_work_count, e);
    }
    if (!alive) return;
    const int c = m_current;
    if (!HasRoom(last + 1) && (!MakeRoom(instance_nodes, tokens, last + 1) || !HasRoom(last + 1))) {
      ++m_overflows;
      return;
    }
    int32_t best = kDead;
    for (uint32_t j = 0; j <= last; ++j) {
      m_tokens[c][m_token_count[c] + j] = tokens[j];
      if (tokens[j].score < kDead) Best(tokens[j].score, tokens[j].back);
      best = std::min(best, tokens[j].score);
    }
    m_nodes[c][m_node_count[c]++] = {node, last + 1, best};
    m_token_count[c] += last + 1;
    ++instance_nodes;
  }

  bool HasRoom(uint32_t states) const {
    const int c = m_current;
    return m_node_count[c] < m_nodes[c].size() && m_token_count[c] + states <= m_tokens[c].size();
  }

  static int32_t BestOf(const Token* tokens, uint32_t states) {
    int32_t best = kDead;
    for (uint32_t j = 0; j < states; ++j) best = std::min(best, tokens[j].score);
    return best;
  }

  // A full node or token pool: the frame's nodes (the instance being walked has instance_nodes of
  // them at the end) are kept by their best token, the better ones up to half of either pool, and
  // the limit drops the rest and every later token that is not better. Instances left without nodes
  // go. False when the incoming node (tokens) is not better than the limit.
  bool MakeRoom(uint32_t& instance_nodes, Token* tokens, uint32_t states) {
    const int c = m_current;
    const uint32_t n = m_node_count[c];
    int32_t low = BestOf(tokens, states), high = low;
    for (uint32_t i = 0; i < n; ++i) {
      const int32_t best = m_nodes[c][i].best;
      if (best < kDead) low = std::min(low, best), high = std::max(high, best);
    }
    const int64_t range = std::max<int32_t>(high - low, 1);
    uint32_t nodes_in[100] = {}, tokens_in[100] = {};
    for (uint32_t i = 0; i < n; ++i) {
      const ActiveNode& active = m_nodes[c][i];
      const int64_t bucket = active.best >= kDead ? 99 : (active.best - low) * 99 / range;
      ++nodes_in[bucket];
      tokens_in[bucket] += active.states;
    }
    // The best bucket stays whole; later buckets while both pools stay at most half full.
    uint32_t k = 1, kept_nodes = nodes_in[0], kept_tokens = tokens_in[0];
    while (k < 100 && kept_nodes + nodes_in[k] <= m_nodes[c].size() / 2 &&
           kept_tokens + tokens_in[k] <= m_tokens[c].size() / 2)
      kept_nodes += nodes_in[k], kept_tokens += tokens_in[k++];
    // The scores in buckets below k: score - low < k × range / 99.
    m_limit = std::min<int32_t>(m_limit, static_cast<int32_t>(low + (k * range + 98) / 99));

    uint32_t read_node = 0, read_token = 0, write_node = 0, write_token = 0, write_instance = 0;
    auto keep = [&](uint32_t count) {
      uint32_t kept = 0;
      for (uint32_t i = 0; i < count; ++i) {
        const ActiveNode active = m_nodes[c][read_node++];
        const Token* from = &m_tokens[c][read_token];
        read_token += active.states;
        if (active.best >= m_limit) continue;
        Token* to = &m_tokens[c][write_token];  // never after from: copying forward is safe
        for (uint32_t j = 0; j < active.states; ++j)
          to[j] = from[j].score < m_limit ? from[j] : Token{kDead, nullptr};
        write_token += active.states;
        m_nodes[c][write_node++] = active;
        ++kept;
      }
      return kept;
    };
    for (uint32_t i = 0; i < m_instance_count[c]; ++i) {
      Instance instance = m_instances[c][i];
      instance.node_count = keep(instance.node_count);
      if (instance.node_count == 0) {
        InstanceEnds(instance.context, instance.key);
        continue;
      }
      m_instances[c][write_instance++] = instance;
    }
    m_instance_count[c] = write_instance;
    m_worst_instance = kNone;
    instance_nodes = keep(instance_nodes);
    m_node_count[c] = write_node;
    m_token_count[c] = write_token;
    bool alive = false;
    for (uint32_t j = 0; j < states; ++j) {
      if (tokens[j].score >= m_limit) tokens[j] = {kDead, nullptr};
      alive = alive || tokens[j].score < kDead;
    }
    return alive;
  }

  bool MayEnter(const TRE_NODE_t* child, int32_t entry) const {
    const int32_t la = m_lookahead[child->symbol];
    return la < kDead && la + entry < m_beam;
  }

  // Walks one instance of the previous frame: its surviving nodes merged with the expansions in
  // node-number order; moves token past the instance's tokens. Returns the number of nodes it keeps.
  uint32_t WalkInstance(const Instance& instance, const ActiveNode* nodes, const Token*& token) {
    m_work_count = 0;
    m_work_read = 0;
    m_child_index = 0;
    if (const uint32_t code = PendingCode(instance.context, instance.key); code != 0 && (code >> 31) == kListA) {
      Unpend(code);
      const WordEnd* we = Decode(code);
      const TRE_NODE_t& root = m_tree->GetRoot();
      Append(m_work, m_work_count,
             Expansion{root.children, root.child_count, {we->total + root.lookahead, we->back},
                       {we->total + root.lookahead + m_settings.skip_penalty, we->back}});
    }
    uint32_t kept = 0;
    uint32_t i = 0;
    const Token none{kDead, nullptr};
    while (i < instance.node_count || m_work_read < m_work_count) {
      const TRE_NODE_t* child = nullptr;
      const Expansion* e = nullptr;
      if (m_work_read < m_work_count) {
        e = &m_work[m_work_read];
        child = e->first_child + m_child_index;
      }
      const TRE_NODE_t* node = i < instance.node_count ? nodes[i].node : nullptr;
      // The nodes lie scattered in the tree: the next ones are fetched while this one is walked.
      if (i + kPrefetchAhead < instance.node_count) __builtin_prefetch(nodes[i + kPrefetchAhead].node);
      if (node && (!child || node->number < child->number)) {
        UpdateNode(node, token, none, none, instance.context, instance.key, kept);
        token += nodes[i].states;
        ++i;
        continue;
      }
      const Token entry = e->entry, skip = e->skip_entry;
      if (++m_child_index == e->child_count) m_child_index = 0, ++m_work_read;
      const bool enter = MayEnter(child, entry.score);
      if (node && node == child) {
        UpdateNode(node, token, enter ? entry : none, enter ? skip : none, instance.context, instance.key, kept);
        token += nodes[i].states;
        ++i;
      } else if (enter) {
        UpdateNode(child, nullptr, entry, skip, instance.context, instance.key, kept);
      }
    }
    return kept;
  }

  // A new instance for a word end of list B: the root's children entered at once.
  void StartInstance(const WordEnd& we, uint32_t t) {
    const int c = m_current;
    const TRE_NODE_t& root = m_tree->GetRoot();
    const int32_t entry = we.total + root.lookahead;
    uint32_t kept = 0;
    m_work_count = 0;
    for (uint32_t k = 0; k < root.child_count; ++k) {
      const TRE_NODE_t* child = &root.children[k];
      if (k != 0 && !MayEnter(child, entry)) continue;  // the silence node is always entered
      UpdateNode(child, nullptr, {entry, we.back}, {entry + m_settings.skip_penalty, we.back}, we.word, we.key, kept);
    }
    // Children's own exits are ignored here: every child was entered this frame and cannot leave it.
    m_work_count = 0;
    if (kept == 0 || !MakeInstanceRoom(kept)) return;
    m_instances[c][m_instance_count[c]++] = {we.word, we.key, kept, m_frame, t};
    m_worst_instance = kNone;
    InstanceStarts(we.word, we.key);
    Oldest(m_frame, t);
  }

  // The tokens of the current frame's nodes first to last (exclusive).
  uint32_t TokensOf(uint32_t first, uint32_t last) const {
    uint32_t tokens = 0;
    for (uint32_t i = first; i < last; ++i) tokens += m_nodes[m_current][i].states;
    return tokens;
  }

  // The instance just walked, whose kept nodes are the last of the pools, in a full instance pool:
  // the kept instance with the costliest best token gives way when the newcomer's best costs less
  // (its nodes and tokens go), else the newcomer's nodes and tokens go. Either is counted. The
  // word-end candidates of the one that goes stay. True when the newcomer may be appended.
  bool MakeInstanceRoom(uint32_t kept) {
    const int c = m_current;
    if (m_instance_count[c] < m_instances[c].size()) return true;
    ++m_overflows;
    const uint32_t newcomer_states = TokensOf(m_node_count[c] - kept, m_node_count[c]);
    const int32_t newcomer = BestOf(&m_tokens[c][m_token_count[c] - newcomer_states], newcomer_states);
    if (m_instance_count[c] != 0 && m_worst_instance == kNone) {
      const ActiveNode* node = m_nodes[c].data();
      for (uint32_t i = 0; i < m_instance_count[c]; ++i) {
        int32_t best = kDead;
        for (uint32_t k = 0; k < m_instances[c][i].node_count; ++k) best = std::min(best, (node++)->best);
        if (m_worst_instance == kNone || best >= m_worst_best) m_worst_instance = i, m_worst_best = best;
      }
    }
    if (m_instance_count[c] == 0 || newcomer >= m_worst_best) {
      m_node_count[c] -= kept;
      m_token_count[c] -= newcomer_states;
      return false;
    }
    uint32_t first_node = 0;
    for (uint32_t i = 0; i < m_worst_instance; ++i) first_node += m_instances[c][i].node_count;
    const uint32_t first_token = TokensOf(0, first_node);
    const Instance worst = m_instances[c][m_worst_instance];
    const uint32_t states = TokensOf(first_node, first_node + worst.node_count);
    ActiveNode* nodes = m_nodes[c].data();
    Token* tokens = m_tokens[c].data();
    Instance* instances = m_instances[c].data();
    std::copy(nodes + first_node + worst.node_count, nodes + m_node_count[c], nodes + first_node);
    std::copy(tokens + first_token + states, tokens + m_token_count[c], tokens + first_token);
    std::copy(instances + m_worst_instance + 1, instances + m_instance_count[c], instances + m_worst_instance);
    m_node_count[c] -= worst.node_count;
    m_token_count[c] -= states;
    --m_instance_count[c];
    InstanceEnds(worst.context, worst.key);
    m_worst_instance = kNone;
    return true;
  }

  void Oldest(uint32_t frame, uint32_t time) {
    if (frame < m_oldest_frame) m_oldest_frame = frame, m_oldest_time = time;
  }

  void Step(uint32_t t) {
    const int previous = m_current;
    m_current ^= 1;
    const int c = m_current;
    m_instance_count[c] = m_node_count[c] = m_token_count[c] = 0;
    m_prev_best = m_best;
    m_best = kDead;
    m_limit = INT32_MAX;
    m_worst_instance = kNone;
    m_best_back = nullptr;
    m_candidate_count = 0;
    m_candidate_worst = kNone;
    m_scorer->ClearContextDistances();
    m_oldest_frame = m_frame;
    m_oldest_time = t;

    const ActiveNode* nodes = m_nodes[previous].data();
    const Token* tokens = m_tokens[previous].data();
    for (uint32_t n = 0; n < m_instance_count[previous]; ++n) {
      const Instance& instance = m_instances[previous][n];
      const uint32_t kept = WalkInstance(instance, nodes, tokens);
      nodes += instance.node_count;
      if (kept == 0 || !MakeInstanceRoom(kept)) {
        InstanceEnds(instance.context, instance.key);
        continue;
      }
      m_instances[c][m_instance_count[c]++] = {instance.context, instance.key, kept, instance.start_frame,
                                               instance.start_time};
      m_worst_instance = kNone;
      Oldest(instance.start_frame, instance.start_time);
    }
    for (uint32_t i = 0; i < m_end_count[kListB]; ++i) {
      const WordEnd& we = m_word_ends[kListB][i];
      if (Unpend(Encode(kListB, i)) && !HasInstance(we.word, we.key)) StartInstance(we, t);
    }
    // Word ends of list A whose instance died before it could take them are gone with it.
    for (uint32_t i = 0; i < m_end_count[kListA]; ++i) Unpend(Encode(kListA, i));
    if (m_best >= kDead) m_best = 0;  // nothing alive: keep the scale
  }

  void AdaptBeam() {
    const int c = m_current;
    const uint32_t n = m_node_count[c];
    const int32_t target = m_settings.target_active_nodes;
    if (m_beam >= m_settings.max_beam && static_cast<int32_t>(n) < target) return;
    const int64_t t2 = 2 * (static_cast<int64_t>(m_beam) + m_best);
    if (t2 <= 0) return;
    uint32_t histogram[100] = {};
    for (uint32_t i = 0; i < n; ++i) {
      const int64_t bucket = static_cast<int64_t>(m_nodes[c][i].best) * 99 / t2;
      ++histogram[std::clamp<int64_t>(bucket, 0, 99)];
    }
    uint32_t sum = 0, i = 0;
    while (i < 100 && static_cast<int32_t>(sum) < target) sum += histogram[i++];
    // At least one bucket beyond the best's own: a beam that ends below it keeps the best path alone.
    const int64_t best_bucket = std::max<int64_t>(int64_t{m_best} * 99 / t2, 0);
    i = std::max<uint32_t>(i, static_cast<uint32_t>(best_bucket) + 3);
    const int64_t beam = t2 * (static_cast<int64_t>(i) - 2) / 99 - m_best;
    m_beam = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(beam, 1), m_settings.max_beam));
  }

  // The pending end of the word and key becomes the better of it and this one; without one this one
  // goes to list A (the instance of its word and key is alive) or B, in a full list in place of its
  // costliest end when this one costs less (that end is no longer pending). Null when it is refused.
  const WordEnd* Offer(const WordEnd& end) {
    if (const uint32_t code = PendingCode(end.word, end.key)) {
      WordEnd* we = Decode(code);
      if (end.total < we->total) {
        const uint32_t next = we->next;
        *we = end;
        we->next = next;
        m_end_worst[code >> 31] = kNone;
      }
      return we;
    }
    const int list = HasInstance(end.word, end.key) ? kListA : kListB;
    const uint32_t kept = m_end_count[list];
    const uint32_t i = Place(m_word_ends[list], m_end_count[list], m_end_worst[list], end.total,
                             [](const WordEnd& e) { return e.total; });
    if (i == kNone) return nullptr;
    if (i < kept) Unpend(Encode(list, i));
    m_word_ends[list][i] = end;
    Pend(Encode(list, i));
    return &m_word_ends[list][i];
  }

  void HandleWordEnds(uint32_t t) {
    m_lattice->FrameStarts(t, static_cast<uint32_t>(m_best));
    // The lists of the previous frame are consumed; start them anew.
    m_end_count[kListA] = m_end_count[kListB] = 0;
    m_end_worst[kListA] = m_end_worst[kListB] = kNone;
    m_pruned = 0;
    int32_t reference = 0x7FFF;
    for (uint32_t i = 0; i < m_candidate_count; ++i) {
      Candidate& cand = m_candidates[i];
      cand.score -= m_best;
      if (cand.score >= m_beam || cand.word == m_silence) {
        if (cand.score < m_beam) reference = std::min(reference, cand.score);
        continue;
      }
      const auto word = static_cast<unsigned short>(cand.word);
      unsigned short penalty = 0;
      uint32_t key = 0;
      if (!m_penalties->MayFollow(cand.back, word, &penalty, &key)) continue;
      const int32_t total = cand.score + penalty + m_settings.word_penalty;
      if (const WordEnd* we = Offer({cand.word, key, total, cand.back, cand.score, 0}))
        reference = std::min(reference, we->total);
    }
    for (int list = 0; list < 2; ++list)
      for (uint32_t i = 0; i < m_end_count[list]; ++i) {
        WordEnd& we = m_word_ends[list][i];
        if (we.total - reference < m_settings.word_end_beam)
          we.back = m_lattice->AddWord(we.word, we.back, static_cast<uint32_t>(we.acoustic),
                                       static_cast<uint32_t>(we.total));
        else
          we.total = kDead;  // not in the lattice: must not re-enter as if it had been
      }
    m_end_worst[kListA] = m_end_worst[kListB] = kNone;
    if (!m_phoneme_mode) {
      for (uint32_t i = m_candidate_count; i-- > 0;) {
        const Candidate& cand = m_candidates[i];
        if (cand.word == m_silence && cand.score < m_beam)
          Offer({cand.context, cand.key, cand.score, cand.back, cand.score, 0});
      }
    }
    for (int list = 0; list < 2; ++list)
      for (uint32_t i = 0; i < m_end_count[list]; ++i) {
        const WordEnd& we = m_word_ends[list][i];
        if (we.total - reference >= m_settings.word_end_beam && Unpend(Encode(list, i))) ++m_pruned;
      }
    m_lattice->BestPath(m_oldest_time, m_best_back);
  }

  void DynamicThreshold() {
    const uint32_t instances = m_instance_count[m_current];
    if (instances <= 5) {
      bool from_start = false;
      for (uint32_t i = 0; i < m_candidate_count && !from_start; ++i) from_start = m_candidates[i].context == m_context;
      if (!from_start && m_beam == m_settings.max_beam) m_beam += m_settings.word_end_beam;
    } else if (instances >= 10 && m_beam > m_settings.max_beam) {
      m_beam = m_settings.max_beam;
    }
  }

  void UpdateLookahead() {
    const uint32_t rows = m_scorer->RowCount();  // the delay line's length (checked at Init)
    const int32_t* row_after[CQxFrameScorer::kDelaySlots];
    for (uint32_t k = 0; k < rows; ++k) row_after[k] = m_scorer->RowAfterCurrent(k);
    int32_t best_final = kDead;
    for (uint32_t m = 0; m < m_monophones; ++m) {
      const uint32_t last = m_last_state[m];
      int32_t v[kMaxStates + 2], next[kMaxStates + 2];
      for (uint32_t j = 0; j <= last + 1; ++j) v[j] = kDead;
      int32_t value = kDead;
      for (uint32_t k = 0; k < rows; ++k) {
        const int32_t* row = row_after[k];
        for (uint32_t j = 0; j <= last; ++j) next[j] = kDead;
        if (k == 0) {
          next[0] = 0;
          if (last >= 1) next[1] = m_settings.skip_penalty;
        } else {
          for (uint32_t j = 0; j <= last; ++j) {
            if (v[j] >= kDead) continue;
            next[j] = std::min(next[j], v[j] + m_settings.self_loop_penalty);
            if (j + 1 <= last) next[j + 1] = std::min(next[j + 1], v[j]);
            if (j + 2 <= last) next[j + 2] = std::min(next[j + 2], v[j] + m_settings.skip_penalty);
          }
        }
        int32_t row_best = kDead;
        for (uint32_t j = 0; j <= last; ++j)
          if (next[j] < kDead) {
            const int32_t d = row[Slot(m, j)];
            next[j] = d >= kDead ? kDead : next[j] + d;
            row_best = std::min(row_best, next[j]);
          }
        for (uint32_t j = 0; j <= last; ++j) {
          if (next[j] < kDead && next[j] - row_best >= m_settings.lookahead_beam) next[j] = kDead;
          v[j] = next[j];
        }
        if (k + 1 >= m_segments && k + 1 < rows && v[last] < kDead)
          value = std::min<int32_t>(value, static_cast<int32_t>(static_cast<int64_t>(v[last]) * rows / (k + 1)));
      }
      for (uint32_t j = 0; j <= last; ++j) value = std::min(value, v[j]);
      m_lookahead[m] = value;
      best_final = std::min(best_final, value);
    }
    for (uint32_t m = 0; m < m_monophones; ++m) {
      const int32_t value = m_lookahead[m];
      int32_t la = value >= kDead ? kDead : std::max(0, value - best_final);
      if (la >= m_settings.lookahead_beam) la = kDead;
      m_lookahead[m] = m == 0 ? 0 : la;
    }
    for (uint32_t s = m_monophones; s < m_lookahead.size(); ++s) m_lookahead[s] = m_lookahead[m_fallback[s]];
  }

  QxSearchSettings m_settings;
  const CQxPhoneticTree* m_tree = nullptr;
  CQxFrameScorer* m_scorer = nullptr;
  Lattice* m_lattice = nullptr;
  Penalties* m_penalties = nullptr;
  uint32_t m_silence = 0, m_no_word = 0, m_range = 0, m_monophones = 0, m_segments = 1;
  std::vector<uint32_t> m_last_state, m_fallback;
  std::vector<int32_t> m_lookahead;
  std::vector<uint32_t> m_pending;  // per word: the code of its first pending end (0: none)
  struct InstancesOf {
    uint32_t count = 0, keys = 0;
  };
  std::vector<InstancesOf> m_instances_of;  // per context word

  // Two generations (previous and current frame) of instances, nodes and tokens.
  QxSearchPool<Instance> m_instances[2];
  QxSearchPool<ActiveNode> m_nodes[2];
  QxSearchPool<Token> m_tokens[2];
  uint32_t m_instance_count[2] = {}, m_node_count[2] = {}, m_token_count[2] = {};
  uint32_t m_worst_instance = kNone;  // in a full instance pool: the one with the costliest best token
  int32_t m_worst_best = 0;           // and that token's score
  int m_current = 0;
  QxSearchPool<Expansion> m_work;
  uint32_t m_work_count = 0, m_work_read = 0, m_child_index = 0;
  QxSearchPool<WordEnd> m_word_ends[2];
  uint32_t m_end_count[2] = {}, m_end_worst[2] = {kNone, kNone};
  QxSearchPool<Candidate> m_candidates;
  uint32_t m_candidate_count = 0, m_candidate_worst = kNone, m_pruned = 0;

  int32_t m_beam = 0, m_prev_best = 0, m_best = 0;
  int32_t m_limit = INT32_MAX;  // after a full pool: the frame's tokens must score below it
  Word* m_best_back = nullptr;
  uint32_t m_frame = 1, m_context = 0, m_oldest_frame = 0, m_oldest_time = 0, m_overflows = 0;
  bool m_phoneme_mode = false, m_dynamic_mode = false;
};

#endif  // RECOGNITION_CORE_TREE_SEARCH_H
