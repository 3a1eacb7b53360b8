/*
 * Turns a written word into phonetic strings. CutIntoSegments fills m_segments with grapheme id
 * sequences, SegmentCandidates proposes phoneme sequences for one segment, and Transcribe crosses
 * the proposals of successive segments in m_results before it writes them out as names. Both lists
 * are members that are cleared and refilled, so calls on one object must not overlap. The
 * constructor hands the weights to the two lent models, which a search needs beforehand.
 */
#include "recognition/language/phonetic_transcriber.h"

#include <algorithm>

namespace {
constexpr unsigned kMaxCandidates = CQxPhoneticTranscriber::kCandidatesPerWord;

// False as soon as the target is full; the symbols appended until then stay in it, so the caller
// has to drop the sequence.
bool AppendAll(stt_Sequence* to, const stt_Sequence& from) {
  for (unsigned i = 0; i < from.length; ++i) {
    if (!to->Append(from.ids[i])) return false;
  }
  return true;
}
}  // namespace

CQxPhoneticTranscriber::CQxPhoneticTranscriber(const CQxPhonemeInventory* inventory, CQxPhonotacticModel* phonotactic,
                                               CQxMatchingModel* matching, CQxPhonTransParameters* parameters)
    : m_segments(0, 10),
      m_results(0, 10),
      m_inventory(inventory),
      m_phonotactic(phonotactic),
      m_matching(matching),
      m_parameters(parameters) {
  m_meta = std::make_unique<CQxStatTransMeta>(phonotactic, matching, &parameters->GetHypothesisTable(),
                                              &parameters->GetMetaGraphemes(), &parameters->GetMetaPhonemes(),
                                              kRelativeThreshold);
  phonotactic->SetParameters(&parameters->GetPHMWeights());
  matching->SetParameters(&parameters->GetMMWeights());
}

bool CQxPhoneticTranscriber::CutIntoSegments(const CQxString& word) {
  m_segments.RemoveAll();
  CQxString lower = word;
  lower.toLower();
  const std::string& text = lower.str();
  const CQxSymbolTable& graphemes = m_parameters->GetGraphemeTable();
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of(" -", at);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(at, end - at);
    // Steps over the separator as well. A leading or doubled separator gives an empty piece, which
    // is skipped below.
    at = end + 1;
    piece.erase(std::remove(piece.begin(), piece.end(), '\''), piece.end());
    if (piece.empty()) continue;
    stt_Sequence segment;
    for (std::size_t pos = 0; pos < piece.size();) {
      int best = -1;
      std::size_t best_length = 0;
      for (unsigned long id = 0; id < graphemes.Length(); ++id) {
        const std::string& name = graphemes.GetName(id).str();
        // The strict comparison takes the longest name that fits and, among equal ones, the lowest
        // id. It also passes over an empty name, which would leave pos where it is and loop
        // forever.
        if (name.size() > best_length && piece.compare(pos, name.size(), name) == 0) {
          best = static_cast<int>(id);
          best_length = name.size();
        }
      }
      // There is no backtracking: if the longest symbol leaves a rest that no symbol starts, the
      // word is refused.
      if (best < 0 || !segment.Append(static_cast<unsigned char>(best))) return false;
      pos += best_length;
    }
    m_segments.Add(&segment, 1);
  }
  return true;
}

unsigned long CQxPhoneticTranscriber::CheckWord(const CQxString& word) { return CutIntoSegments(word) ? 1 : 0; }

unsigned CQxPhoneticTranscriber::SegmentCandidates(const stt_Sequence& segment, unsigned k, stt_Sequence out[]) {
  // A single symbol is only looked up; without a reference entry the segment has no candidate, and
  // the search is not tried.
  if (segment.length == 1) {
    const stt_Sequence* reference = m_parameters->GetPhonReferenceTable().Find(segment);
    if (!reference) return 0;
    out[0] = *reference;
    return 1;
  }
  m_meta->SearchNBest(segment);
  return m_meta->ExtractNBest(k, out);
}

unsigned long CQxPhoneticTranscriber::Transcribe(const CQxString& word, CQxChunkValueList<CQxString>& out) {
  out.RemoveAll();
  m_results.RemoveAll();
  if (!CutIntoSegments(word)) return 0;
  const unsigned long segments = m_segments.Length();
  // Keeps the number of combinations at 4 or less: 1 segment gets 4 candidates, 2 get 2 each (2 x
  // 2 = 4), 3 or more get 1. The inner maximum avoids a division by zero for a word without
  // segments.
  const unsigned k = std::max<unsigned>(1, kMaxCandidates / static_cast<unsigned>(std::max<unsigned long>(1, segments)));
  const int silence = m_parameters->GetPhonemeTable().Find("si");
  for (unsigned long s = 0; s < segments; ++s) {
    stt_Sequence candidates[kMaxCandidates];
    unsigned found = SegmentCandidates(m_segments[static_cast<long>(s)], k, candidates);
    if (found == 0) {
      m_results.RemoveAll();
      return 0;
    }
    if (s == 0) {
      m_results.Add(candidates, found);
      continue;
    }
    // Checked from the second segment on, so a phoneme table without "si" still serves words of
    // one segment.
    if (silence < 0) return 0;
    CQxChunkScalarValueList<stt_Sequence> combined(0, 10);
    // Results A, B and candidates x, y give Ax, Ay, Bx, By, so the pair of first choices stays in
    // front. The products go to a separate list because m_results is still being read.
    for (unsigned long r = 0; r < m_results.Length(); ++r) {
      for (unsigned c = 0; c < found; ++c) {
        stt_Sequence joined = m_results[static_cast<long>(r)];
        if (!joined.Append(static_cast<unsigned char>(silence)) || !AppendAll(&joined, candidates[c])) {
          m_results.RemoveAll();
          return 0;
        }
        combined.Add(&joined, 1);
      }
    }
    m_results = combined;
  }
  const CQxSymbolTable& phonemes = m_parameters->GetPhonemeTable();
  for (unsigned long r = 0; r < m_results.Length(); ++r) {
    const stt_Sequence& result = m_results[static_cast<long>(r)];
    std::string text;
    for (unsigned i = 0; i < result.length; ++i) {
      if (result.ids[i] >= phonemes.Length()) {
        out.RemoveAll();
        return 0;
      }
      if (i != 0) text += ' ';
      text += phonemes.GetName(result.ids[i]).str();
    }
    out.Append(CQxString(text));
  }
  return out.Length() != 0 ? 1 : 0;
}
