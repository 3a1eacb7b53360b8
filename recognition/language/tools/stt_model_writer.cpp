/*
 * Lays out the transcriber's tables and count trees as byte strings, which the caller writes to
 * disk. Numbers go through U8, U16, U32 and F64, low byte first whatever the host's byte order.
 * Both file builders start with 240 zero bytes and store offsets counted from the start of the
 * file, so a change in any header size must also be made in the first offset. For a model, paths
 * are added to an SttCountTree, Record() turns each tree into bytes, and BuildModelFile joins the
 * records.
 */
#include "recognition/language/tools/stt_model_writer.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <stdexcept>

namespace {

void U8(std::string* out, uint32_t v) { out->push_back(static_cast<char>(v & 0xFF)); }
void U16(std::string* out, uint32_t v) {
  U8(out, v);
  U8(out, v >> 8);
}
void U32(std::string* out, uint32_t v) {
  U16(out, v & 0xFFFF);
  U16(out, v >> 16);
}
// Copies the bit pattern of the double and writes its low half first.
void F64(std::string* out, double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof(bits));
  U32(out, static_cast<uint32_t>(bits));
  U32(out, static_cast<uint32_t>(bits >> 32));
}
// Writes no length; callers put a 16-bit count in front.
void Ids(std::string* out, const SttIds& ids) { out->append(ids.begin(), ids.end()); }

std::string Names(const std::vector<std::string>& names) {
  std::string s;
  U16(&s, static_cast<uint32_t>(names.size()));
  for (const std::string& name : names) {
    U16(&s, static_cast<uint32_t>(name.size()));
    s += name;
  }
  return s;
}

std::string IdLists(const std::vector<SttIds>& lists) {
  std::string s;
  U16(&s, static_cast<uint32_t>(lists.size()));
  for (const SttIds& list : lists) {
    U16(&s, static_cast<uint32_t>(list.size()));
    Ids(&s, list);
  }
  return s;
}

std::string Weights(const std::vector<double>& weights) {
  std::string s;
  U16(&s, static_cast<uint32_t>(weights.size()));
  for (double w : weights) F64(&s, w);
  return s;
}

}  // namespace

// order must name each section 0 to 6 once: one left out would keep offset 0 and its bytes would
// not be written.
std::string BuildTblFile(const SttTables& t, const SttSectionOrder& order) {
  std::string sections[7];
  sections[0] = Names(t.graphemes);
  sections[1] = Names(t.phonemes);
  U16(&sections[2], static_cast<uint32_t>(t.references.size()));
  for (const auto& pair : t.references) {
    U16(&sections[2], static_cast<uint32_t>(pair.first.size()));
    Ids(&sections[2], pair.first);
    U16(&sections[2], static_cast<uint32_t>(pair.second.size()));
    Ids(&sections[2], pair.second);
  }
  sections[3] = IdLists(t.meta_graphemes);
  sections[4] = IdLists(t.meta_phonemes);
  sections[5] = IdLists(t.hypotheses);
  sections[6] = Weights(t.phonotactic_weights) + Weights(t.matching_weights);
  std::string file(240, '\0');
  uint32_t offsets[16] = {};
  // 240 zero bytes and 16 offsets of 4 bytes come first, so the first section starts at 304.
  uint32_t at = 240 + 64;
  for (int section : order) {
    // Stored under the section's number, not its place in the file. If order begins 1, 0, then
    // offsets[1] is 304 and offsets[0] is 304 plus the size of section 1. Entries 7 to 15 stay 0.
    offsets[section] = at;
    at += static_cast<uint32_t>(sections[section].size());
  }
  for (uint32_t offset : offsets) U32(&file, offset);
  for (int section : order) file += sections[section];
  return file;
}

SttCountTree::SttCountTree() : m_nodes(1) {}

// Adding {3, 7} and {3, 9} gives node 3 a count of 2 and its two children 1 each. The root is not
// counted, so an empty path changes nothing.
void SttCountTree::Add(const uint8_t* path, std::size_t n, uint32_t count) {
  uint32_t node = 0;
  for (std::size_t i = 0; i < n; ++i) {
    auto& children = m_nodes[node].children;
    auto it = std::lower_bound(children.begin(), children.end(), path[i],
                               [](const std::pair<uint8_t, uint32_t>& c, uint8_t s) { return c.first < s; });
    uint32_t child;
    if (it != children.end() && it->first == path[i]) {
      child = it->second;
    } else {
      child = static_cast<uint32_t>(m_nodes.size());
      // The link must be stored before the node is pushed: push_back can move m_nodes, after which
      // the reference children is no longer valid.
      children.insert(it, {path[i], child});
      m_nodes.push_back(Node{path[i], 0, {}});
    }
    m_nodes[child].count += count;
    node = child;
  }
}

std::string SttCountTree::Record(uint16_t id, uint32_t min_count) const {
  // A child's count cannot exceed its parent's, so a kept node has all its ancestors kept.
  auto kept = [&](uint32_t node) { return m_nodes[node].count >= min_count; };
  // Breadth first: each level's nodes in parent order, so children of one node are consecutive.
  std::vector<std::vector<uint32_t>> levels;
  std::vector<uint32_t> level;
  for (const auto& c : m_nodes[0].children) {
    if (kept(c.second)) level.push_back(c.second);
  }
  while (!level.empty()) {
    levels.push_back(level);
    std::vector<uint32_t> next;
    for (uint32_t node : level) {
      for (const auto& c : m_nodes[node].children) {
        if (kept(c.second)) next.push_back(c.second);
      }
    }
    level = std::move(next);
  }
  std::string s;
  U16(&s, id);
  U16(&s, 0);
  U32(&s, static_cast<uint32_t>(levels.size()));
  s.append(24, '\0');
  for (const auto& l : levels) U32(&s, static_cast<uint32_t>(l.size()));
  // Nodes are numbered through all levels from 0, so the first child index is the size of the
  // first level. With two nodes there, having 3 and 1 kept children, they store 2 and 5, and the
  // next node with children stores 6.
  uint32_t next_index = levels.empty() ? 0 : static_cast<uint32_t>(levels[0].size());
  for (const auto& l : levels) {
    for (uint32_t node : l) {
      uint32_t children = 0;
      for (const auto& c : m_nodes[node].children) children += kept(c.second) ? 1 : 0;
      // The child count has one byte and the child index three, hence these two limits. A node
      // takes 9 bytes: symbol, 4 of count, child count, 3 of index.
      if (children > 255) throw std::runtime_error("a node has more than 255 children");
      if (next_index > 0xFFFFFF) throw std::runtime_error("too many nodes");
      U8(&s, m_nodes[node].symbol);
      U32(&s, m_nodes[node].count);
      U8(&s, children);
      // A node without kept children stores index 0.
      U16(&s, children ? next_index & 0xFFFF : 0);
      U8(&s, children ? next_index >> 16 : 0);
      next_index += children;
    }
  }
  return s;
}

std::string BuildModelFile(uint32_t kind, const std::vector<std::string>& records) {
  std::string file(240, '\0');
  U32(&file, kind);
  U32(&file, static_cast<uint32_t>(records.size()));
  file.append(24, '\0');
  // 240 zero bytes, kind, record count and 24 more zero bytes make 272, followed by 4 bytes per
  // record: with 8 records the first starts at 304.
  uint32_t at = static_cast<uint32_t>(272 + 4 * records.size());
  for (const std::string& record : records) {
    U32(&file, at);
    at += static_cast<uint32_t>(record.size());
  }
  for (const std::string& record : records) file += record;
  return file;
}
