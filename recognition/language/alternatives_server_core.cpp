/*
 * Finds alternative wordings for a stretch of a recognition result. The best word path becomes a
 * linear word graph, the words in the stretch are copied into a smaller graph, and the calculator
 * lists paths through it. Those paths are cut to the stretch, stripped of repeats and turned into
 * word lists. If too few remain, a second pass also admits words that run past the end of the
 * stretch. The path lists hold raw pointers, so each path must sit in exactly one list when the
 * lists are freed.
 */
#include "recognition/language/alternatives_server_core.h"

#include <algorithm>
#include <functional>
#include <map>

#include "recognition/language/alternatives_errors.h"
#include "recognition/core/result_graphemizer.h"

namespace {

// Copies the words that keep() accepts, with the nodes they touch in their order, into *to.
void CopyWords(const CQxRecognitionResultBase& from, const std::function<bool(const CQxResultWord&)>& keep,
               CQxRecognitionResultBase* to) {
  to->ClearResult();
  std::map<unsigned long, unsigned long> nodes;  // index in from -> index in to
  const unsigned long n = from.GetNumNodes();
  // First pass: marks both end nodes of each accepted word. The zeros are placeholders until the
  // nodes are added.
  for (unsigned long i = 0; i < n; ++i) {
    const CQxResultNode* node = from.GetNode(i);
    if (node == nullptr) continue;
    for (unsigned long k = 0; k < node->GetNumWords(); ++k) {
      const CQxResultWord& w = *node->GetWord(k);
      const unsigned long start = from.GetIndex(w.GetStartNode());
      if (start < i && keep(w)) nodes[start] = nodes[i] = 0;
    }
  }
  // The map runs in ascending order of the old index, so the nodes keep their order: old nodes 2,
  // 5 and 7 are added first, second and third.
  for (auto& [index, copied] : nodes) copied = to->AddNode(from.GetNode(index)->GetTime(), from.GetNode(index)->GetOffset());
  for (const auto& [index, copied] : nodes) {
    const CQxResultNode* node = from.GetNode(index);
    for (unsigned long k = 0; k < node->GetNumWords(); ++k) {
      const CQxResultWord& w = *node->GetWord(k);
      const unsigned long start = from.GetIndex(w.GetStartNode());
      // Repeats the test of the first pass, so keep() must give the same answer both times;
      // nodes.at(start) then always finds its entry.
      if (start >= index || !keep(w)) continue;
      CQxResultWord* added = to->AddWord(nodes.at(start), copied, w.GetWordID32(), nullptr);
      added->SetTimes(w.GetStartTime(), w.GetEndTime());
      added->SetScore(w.GetScore());
      added->SetTotal(w.GetTotal());
    }
  }
}

}  // namespace

// Makes a chain in which word k runs from node k to node k + 1, so n words give n + 1 nodes. An
// empty path leaves the graph empty.
void QxWordGraphOf(const CQxRecognitionResult& result, CQxRecognitionResultBase* graph) {
  graph->ClearResult();
  const CQxResultWordPath& path = result.GetBestWordPath();
  if (path.Length() == 0) return;
  graph->AddNode(path[0].GetStartTime(), 0);
  for (unsigned long k = 0; k < path.Length(); ++k) {
    // Node times must rise strictly, so a word that ends no later than the previous node is pushed
    // one unit on: a start at 10 and two words both ending at 50 give nodes at 10, 50 and 51. The
    // words keep their own times.
    const unsigned long end = graph->AddNode(std::max(path[k].GetEndTime(), graph->GetNode(k)->GetTime() + 1), 0);
    CQxResultWord* w = graph->AddWord(k, end, path[k].GetWordID32(), nullptr);
    w->SetTimes(path[k].GetStartTime(), path[k].GetEndTime());
    w->SetScore(path[k].GetScore());
    w->SetTotal(path[k].GetTotal());
  }
}

// Compares word ids only, so the same words with different times count as the same path.
bool CQxAlternativesServerCore::IsSamePath(const CQxResultWordPath& a, const CQxResultWordPath& b) const {
  if (a.Length() != b.Length()) return false;
  for (unsigned long i = 0; i < a.Length(); ++i)
    if (a[i].GetWordID() != b[i].GetWordID()) return false;
  return true;
}

void CQxAlternativesServerCore::CutToSpan(CQxResultWordPathList& out, const CQxResultWordPathList& paths, int32_t d,
                                          int32_t e) const {
  // The tolerance shrinks with short stretches. For d = 100 and e = 300, t is 80 and u is 30; for
  // d = 100 and e = 140 both are 20. Signed arithmetic lets d - t fall below zero without
  // wrapping.
  const int32_t t = std::min<int32_t>((e - d) / 2, 80);
  const int32_t u = std::min<int32_t>(t, 30);
  out.DeleteAllObjects();
  for (unsigned long p = 0; p < paths.Length(); ++p) {
    const CQxResultWordPath& path = *paths.Get(p);
    const long n = static_cast<long>(path.Length());
    auto start_of = [&](long i) { return static_cast<int32_t>(path[i].GetStartTime()); };
    auto end_of = [&](long i) { return static_cast<int32_t>(path[i].GetEndTime()); };
    // Looks for the first word that starts within t of d and ends after d. With d = 100 and t = 80
    // it may start from 20 to 180. A path without such a word is dropped.
    long s = 0;
    while (s < n && !(start_of(s) >= d - t && start_of(s) <= d + t && end_of(s) > d)) ++s;
    if (s == n) continue;
    // Searches from the back for a word that ends within t of e and starts before e - u. With e =
    // 300, t = 80 and u = 30 it ends from 220 to 380 and starts before 270. It may be the first
    // word itself.
    long l = n - 1;
    while (l >= s && !(end_of(l) >= e - t && end_of(l) <= e + t && start_of(l) < e - u)) --l;
    if (l < s) continue;
    auto* cut = new CQxResultWordPath;
    for (long i = s; i <= l; ++i) cut->Append(path[i]);
    cut->SetWeight(path.GetWeight());
    out.Insert(cut, -1);
  }
}

// Moves paths from one list to the other until count is reached; repeats stay behind for the
// caller to free. From A, B, A, C with count 3, out gets A, B, C and paths keeps the second A.
void CQxAlternativesServerCore::SelectDistinct(CQxResultWordPathList& out, CQxResultWordPathList& paths,
                                               unsigned long count) const {
  out.DeleteAllObjects();
  unsigned long p = 0;
  while (p < paths.Length() && out.Length() < count) {
    CQxResultWordPath* path = paths.Get(p);
    bool seen = false;
    for (unsigned long k = 0; k < out.Length() && !seen; ++k) seen = IsSamePath(*out.Get(k), *path);
    if (seen) {
      ++p;
      continue;
    }
    out.Insert(path, -1);
    // Takes the pointer out of the list, as out now holds the path. The next path slides into
    // position p, so p stays.
    paths.Delete(p);
  }
}

unsigned long CQxAlternativesServerCore::CreateWordLists(CQxWordListList& out, const CQxResultWordPathList& paths) const {
  if (m_lexicon == nullptr) {
    out.DeleteAllObjects();
    return QXALT_NO_WORD_LIST;
  }
  const CQxResultGraphemizer graphemizer(*m_lexicon);
  for (unsigned long p = 0; p < paths.Length(); ++p) {
    auto* list = new CQxWordList;
    try {
      graphemizer.CreateWordList(*list, *paths.Get(p));
    } catch (...) {
      // The unfinished list is not yet in out and needs its own delete; the finished ones go too,
      // so the caller gets all lists or none.
      delete list;
      out.DeleteAllObjects();
      return QXALT_NO_WORD_LIST;
    }
    out.Insert(list, -1);
  }
  return 0;
}

unsigned long CQxAlternativesServerCore::GetAlternatives(CQxWordListList& out, CQxRecognitionResult& result,
                                                         unsigned long start, unsigned long end,
                                                         unsigned long count) const {
  out.DeleteAllObjects();
  if (start >= end) return QXALT_BAD_SPAN;
  const CQxResultWordPath& best = result.GetBestWordPath();
  if (best.Length() == 0 || m_calculator == nullptr) return 0;
  // The end index is exclusive and both are clamped to the path. With 5 words, 1 to 3 selects
  // words 1 and 2, and 7 to 9 selects the last word. Since end exceeds start, it is at least 1 and
  // the subtraction cannot wrap.
  const unsigned long first = std::min(start, best.Length() - 1), last = std::min(end, best.Length()) - 1;
  const int32_t d = static_cast<int32_t>(best[first].GetStartTime());
  const int32_t e = static_cast<int32_t>(best[std::max(first, last)].GetEndTime());
  CQxRecognitionResultBase graph;
  QxWordGraphOf(result, &graph);
  return GetGraphAlternatives(out, graph, d, e, count);
}

unsigned long CQxAlternativesServerCore::GetGraphAlternatives(CQxWordListList& out,
                                                              const CQxRecognitionResultBase& graph, int32_t d,
                                                              int32_t e, unsigned long count) const {
  out.DeleteAllObjects();
  if (m_calculator == nullptr) return 0;
  // Cutting and removing repeats lose paths, so small requests ask for more than they need: 10
  // asks for 30, while 15 asks for 15.
  const unsigned long work_count = count >= 15 ? count : 30;
  CQxRecognitionResultBase inside;
  CopyWords(graph, [&](const CQxResultWord& w) {
    return static_cast<int32_t>(w.GetStartTime()) >= d && static_cast<int32_t>(w.GetEndTime()) <= e;
  }, &inside);
  CQxResultWordPathList paths(0, 1), cut(0, 1), chosen(0, 1);
  unsigned long code = 0;
  try {
    m_calculator->Calculate(paths, inside, work_count);
    CutToSpan(cut, paths, d, e);
    SelectDistinct(chosen, cut, count);
    if (chosen.Length() < count) {
      // The words from d on that start before e: paths that cross the stretch's end.
      CQxRecognitionResultBase from_start;
      CopyWords(graph, [&](const CQxResultWord& w) {
        return static_cast<int32_t>(w.GetStartTime()) >= d && static_cast<int32_t>(w.GetStartTime()) < e;
      }, &from_start);
      m_calculator->Calculate(paths, from_start, count);
      CutToSpan(cut, paths, d, e);
      // The paths already chosen go in front, so they keep their rank ahead of those from the
      // second pass.
      cut.Insert(static_cast<CQxResultWordPath* const*>(chosen), chosen.Length(), 0);
      // Only empties the list, because cut now holds these paths; SelectDistinct begins by
      // deleting the objects in its output list and would destroy them.
      chosen.Clear();
      SelectDistinct(chosen, cut, count);
    }
    code = CreateWordLists(out, chosen);
  } catch (...) {
    paths.DeleteAllObjects();
    cut.DeleteAllObjects();
    chosen.DeleteAllObjects();
    throw;
  }
  paths.DeleteAllObjects();
  cut.DeleteAllObjects();
  chosen.DeleteAllObjects();
  return code;
}

void CQxAlternativesServerCore::GetBestRescoredPath(CQxResultWordPath& out, CQxRecognitionResult& result) const {
  out.Clear();
  out.SetWeight(0);
  if (result.IsEmpty() || m_calculator == nullptr) return;
  CQxRecognitionResultBase graph;
  QxWordGraphOf(result, &graph);
  CQxResultWordPathList paths(0, 1);
  m_calculator->Calculate(paths, graph, 1);
  // Copied out before the list's paths are deleted. Without a path, out stays empty with weight 0.
  if (paths.Length() > 0) out = *paths.Get(0);
  paths.DeleteAllObjects();
}
