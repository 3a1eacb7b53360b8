// qxsttrain: trains the English models of the statistical transcriber from a pronouncing dictionary.
// Usage: qxsttrain <dictionary> <output folder> <language> <held-out words>
// Writes <language>.TBL, .PHM and .MM, and <language>.HELDOUT: the held-out words (every 50th word
// of the dictionary, up to the count given, never trained on), one a line with the phone names of
// their first pronunciation. Words are letters a to z (apostrophes dropped); only each word's first
// pronunciation is used. Runs on the build host; each file is replaced only when written whole.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <unordered_set>

#include "background-lexicon/tools/pronouncing_dictionary.h"
#include "platform/lautmark/english_phonemes.h"
#include "recognition/language/tools/g2p_alignment.h"
#include "recognition/language/tools/stt_model_writer.h"

namespace {

// kStart opens both the letter and the phone string of a word; kEnd closes only the phone string,
// for the phonotactic counts.
constexpr uint8_t kStart = 254, kEnd = 255;
constexpr std::size_t kMaxLetters = 40;
constexpr int kEmIterations = 5;
// Positions count usable words, so the held-out ones are entries 25, 75, 125 and so on.
constexpr std::size_t kHeldOutStride = 50, kHeldOutPhase = 25;
// Chunk inventories: a two-letter chunk or a phone chunk must be seen this often to be kept; a
// pairing must make up this share of its letters' chunks; at most this many pairings per chunk.
constexpr uint32_t kMinChunkCount = 30;
// A letter chunk seen 4000 times keeps only pairings seen at least 20 times.
constexpr double kMinPairShare = 0.005;
constexpr std::size_t kMaxPairsPerChunk = 12;
constexpr std::size_t kMaxMetaSymbols = 250;  // ids 254 and 255 are the search's markers
constexpr unsigned kPhonotacticDepth = 6;
// Group 0 of the matching model serves the first steps of a segment: trained on the first three.
constexpr std::size_t kFirstSteps = 3;
// Both weight lists go into the TBL file as they stand; nothing is estimated from the dictionary.
const std::vector<double> kPhonotacticWeights = {0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2};
const std::vector<double> kMatchingWeights = {0.9, 0.8, 0.1, 0.1};

// The names of the letters, for segments of one letter (spelt-out capitals, single letters).
const char* const kLetterNames[26] = {
    "EY",        "B IY", "S IY", "D IY", "IY",   "EH F", "JH IY", "EY CH", "AY",   "JH EY", "K EY",   "EH L",
    "EH M",      "EH N", "OW",   "P IY", "K Y UW", "AA R", "EH S", "T IY", "Y UW", "V IY",
    "D AH B AH L Y UW", "EH K S", "W AY", "Z IY"};

// spelling keeps the dictionary's apostrophes for the held-out list, while word has the bare
// letters and phone ids used in training.
struct Entry {
  std::string spelling;
  G2pWord word;
};

// Writes to a neighbouring .tmp file and renames it over the target. The inner block closes the
// stream before the rename, and a failed open or write returns earlier, so the existing file stays
// as it was.
bool WriteWhole(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  return !error;
}

// Turns names such as "B IY" into ids. Names must be parted by exactly one blank, since a second
// one would look up an empty name.
SttIds PhoneIds(const char* names) {
  SttIds ids;
  std::string text(names), name;
  for (std::size_t at = 0; at <= text.size(); ++at) {
    // The end of the text acts as a last blank, so the final name is stored too.
    if (at == text.size() || text[at] == ' ') {
      // Codes start one higher than ids; an id is the position in kQxEnglishPhonemes, as
      // HeldOutLine uses it.
      ids.push_back(static_cast<uint8_t>(QxEnglishPhonemeCode(name) - 1));
      name.clear();
    } else {
      name += text[at];
    }
  }
  return ids;
}

// Dictionary words that the transcriber can spell: letters only once apostrophes are dropped.
std::vector<Entry> UsableWords(const std::vector<CQxBldWord>& dictionary) {
  std::vector<Entry> entries;
  std::unordered_set<std::string> seen;
  for (const CQxBldWord& w : dictionary) {
    std::string letters;
    bool usable = !w.strings.empty();
    for (char c : w.spelling) {
      if (c >= 'a' && c <= 'z') letters += c;
      else if (c != '\'') usable = false;
    }
    // The insertion into seen comes last, so rejected words do not block later ones. Spellings
    // that match without apostrophes count as one word: of "it's" and "its", whichever comes first
    // is kept.
    if (!usable || letters.empty() || letters.size() > kMaxLetters || !seen.insert(letters).second) continue;
    Entry e{w.spelling, {letters, {}}};
    for (char code : w.strings[0]) e.word.phones.push_back(static_cast<uint8_t>(code - 1));
    entries.push_back(std::move(e));
  }
  return entries;
}

// An id is the position in meta_graphemes or meta_phonemes, and the two maps are the reverse
// lookup. hypotheses[g] lists the phone chunk ids allowed for letter chunk g, most frequent first.
// Vectors and maps must therefore grow together.
struct Inventories {
  std::vector<std::string> meta_graphemes;  // letter chunks by id
  std::vector<SttIds> meta_phonemes;        // phone chunks by id
  std::map<std::string, uint8_t> grapheme_id;
  std::map<SttIds, uint8_t> phoneme_id;
  std::vector<SttIds> hypotheses;
};

Inventories ChooseInventories(const std::vector<std::vector<G2pChunk>>& alignments) {
  std::map<std::string, uint32_t> letter_counts;
  std::map<SttIds, uint32_t> phone_counts;
  std::map<std::pair<std::string, SttIds>, uint32_t> pair_counts;
  for (const auto& chunks : alignments) {
    for (const G2pChunk& c : chunks) {
      ++letter_counts[c.letters];
      ++phone_counts[c.phones];
      ++pair_counts[{c.letters, c.phones}];
    }
  }
  Inventories inv;
  // The single letters take ids 0 to 25 whether or not they were seen, so the two-letter chunks
  // start at 26.
  for (char c = 'a'; c <= 'z'; ++c) inv.meta_graphemes.push_back(std::string(1, c));
  std::vector<std::pair<uint32_t, std::string>> doubles;
  for (const auto& [letters, count] : letter_counts) {
    if (letters.size() == 2 && count >= kMinChunkCount) doubles.push_back({count, letters});
  }
  // Sorting through reverse iterators puts the highest counts first, so the size limit drops the
  // rarest chunks.
  std::sort(doubles.rbegin(), doubles.rend());
  for (const auto& d : doubles) {
    if (inv.meta_graphemes.size() < kMaxMetaSymbols) inv.meta_graphemes.push_back(d.second);
  }
  for (std::size_t i = 0; i < inv.meta_graphemes.size(); ++i) inv.grapheme_id[inv.meta_graphemes[i]] = static_cast<uint8_t>(i);
  inv.hypotheses.resize(inv.meta_graphemes.size());
  for (std::size_t g = 0; g < inv.meta_graphemes.size(); ++g) {
    const std::string& letters = inv.meta_graphemes[g];
    std::vector<std::pair<uint32_t, SttIds>> pairs;
    for (const auto& [key, count] : pair_counts) {
      // The share is measured against this letter chunk, but the minimum count of the phone chunk
      // is taken over all letters it was paired with.
      if (key.first == letters && count >= kMinPairShare * letter_counts[letters] &&
          phone_counts[key.second] >= kMinChunkCount)
        pairs.push_back({count, key.second});
    }
    std::sort(pairs.rbegin(), pairs.rend());
    if (pairs.size() > kMaxPairsPerChunk) pairs.resize(kMaxPairsPerChunk);
    for (const auto& p : pairs) {
      // Phone chunks get their id on first use by a kept pairing, so one that no letter chunk kept
      // has no id. The empty chunk of a silent letter is treated like the others.
      auto found = inv.phoneme_id.find(p.second);
      if (found == inv.phoneme_id.end()) {
        // Once the table is full only pairings with new phone chunks are passed over; those whose
        // phone chunk already has an id are still added.
        if (inv.meta_phonemes.size() >= kMaxMetaSymbols) continue;
        found = inv.phoneme_id.emplace(p.second, static_cast<uint8_t>(inv.meta_phonemes.size())).first;
        inv.meta_phonemes.push_back(p.second);
      }
      inv.hypotheses[g].push_back(found->second);
    }
  }
  return inv;
}

// The word's meta-symbol strings with the start marker; false when a chunk or pairing was not kept.
bool MetaStrings(const Inventories& inv, const std::vector<G2pChunk>& chunks, SttIds* g, SttIds* p) {
  *g = {kStart};
  *p = {kStart};
  for (const G2pChunk& c : chunks) {
    auto gi = inv.grapheme_id.find(c.letters);
    auto pi = inv.phoneme_id.find(c.phones);
    // On false, *g and *p hold only the chunks up to this point and must not be used.
    if (gi == inv.grapheme_id.end() || pi == inv.phoneme_id.end()) return false;
    // Both chunks can have ids and still not be kept as a pair, for instance when the pairing's
    // share was too small.
    const SttIds& allowed = inv.hypotheses[gi->second];
    if (std::find(allowed.begin(), allowed.end(), pi->second) == allowed.end()) return false;
    g->push_back(gi->second);
    p->push_back(pi->second);
  }
  return true;
}

std::string HeldOutLine(const Entry& e) {
  std::string line = e.spelling;
  for (uint8_t id : e.word.phones) line += std::string(" ") + kQxEnglishPhonemes[id].name;
  return line + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: qxsttrain <dictionary> <output folder> <language> <held-out words>\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::vector<CQxBldWord> dictionary;
  std::string error;
  if (!in || !ReadPronouncingDictionary(in, &dictionary, &error)) {
    std::cerr << "qxsttrain: cannot read " << argv[1] << ": " << error << "\n";
    return 1;
  }
  const std::filesystem::path folder = argv[2];
  const std::string language = argv[3];
  const std::size_t held_out_count = static_cast<std::size_t>(std::stoul(argv[4]));

  std::vector<Entry> entries = UsableWords(dictionary);
  std::vector<G2pWord> training;
  std::string held_out;
  std::size_t held = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // With 200 words asked for, the last one held out is entry 9975; later entries at these
    // positions go into training.
    if (i % kHeldOutStride == kHeldOutPhase && held < held_out_count) {
      held_out += HeldOutLine(entries[i]);
      ++held;
    } else {
      training.push_back(entries[i].word);
    }
  }
  G2pAligner aligner;
  aligner.Train(training, kEmIterations);
  std::vector<std::vector<G2pChunk>> alignments;
  for (const G2pWord& w : training) {
    std::vector<G2pChunk> chunks;
    // Words without a possible chunking drop out here, so positions in alignments do not match
    // those in training.
    if (aligner.Align(w, &chunks)) alignments.push_back(std::move(chunks));
  }
  const Inventories inv = ChooseInventories(alignments);

  // k4, k3, pair0 and k6_0 count only the first kFirstSteps chunks of a word, the other matching
  // trees all of them.
  SttCountTree phonotactic, k4, k3, pair0, k6_0, k3_1, pair1, pair1b, k6_1;
  for (const auto& chunks : alignments) {
    SttIds g, p;
    // A word with one chunk or pairing outside the inventories is skipped whole, so no context is
    // counted across a gap.
    if (!MetaStrings(inv, chunks, &g, &p)) continue;
    SttIds closed = p;
    closed.push_back(kEnd);
    for (std::size_t t = 0; t < closed.size(); ++t) {
      SttIds suffix;
      // Paths run from the newest symbol backwards, so one tree holds the counts for every shorter
      // context as well. For closed = {254, 7, 3, 255}, t = 2 adds {3, 7, 254} and t = 3 adds
      // {255, 3, 7, 254}.
      for (std::size_t k = 0; k < kPhonotacticDepth && k <= t; ++k) suffix.push_back(closed[t - k]);
      phonotactic.Add(suffix);
    }
    // Starts at 1 because index 0 is the start marker, which also serves as the left neighbour of
    // the first chunk.
    for (std::size_t j = 1; j < g.size(); ++j) {
      // In each path the phone ids come before the letter ids, oldest first. With g = {254, 2, 5}
      // and p = {254, 7, 3}, j = 2 gives pair {3, 5}, three {3, 2, 5} and four {7, 3, 2, 5}.
      const SttIds pair = {p[j], g[j]}, three = {p[j], g[j - 1], g[j]}, four = {p[j - 1], p[j], g[j - 1], g[j]};
      // pair1 and pair1b receive the same counts; they are written as two records with different
      // ids.
      pair1.Add(pair);
      pair1b.Add(pair);
      k3_1.Add(three);
      if (j <= kFirstSteps) {
        pair0.Add(pair);
        k3.Add(three);
        k4.Add(four);
      }
      // Six symbols reach two chunks back, and at j = 1 the index j - 2 would wrap round. k6_0
      // thus gets only steps 2 and 3.
      if (j >= 2) {
        const SttIds six = {p[j - 2], p[j - 1], p[j], g[j - 2], g[j - 1], g[j]};
        k6_1.Add(six);
        if (j <= kFirstSteps) k6_0.Add(six);
      }
    }
  }

  SttTables tables;
  // Names are stored in id order: letter ids are c - 'a' here, in the chunks and in the
  // references, and phone ids follow kQxEnglishPhonemes.
  for (char c = 'a'; c <= 'z'; ++c) tables.graphemes.push_back(std::string(1, c));
  for (const QxEnglishPhoneme& phoneme : kQxEnglishPhonemes) tables.phonemes.push_back(phoneme.name);
  for (const std::string& letters : inv.meta_graphemes) {
    SttIds ids;
    for (char c : letters) ids.push_back(static_cast<uint8_t>(c - 'a'));
    tables.meta_graphemes.push_back(ids);
  }
  tables.meta_phonemes = inv.meta_phonemes;
  tables.hypotheses = inv.hypotheses;
  for (int letter = 0; letter < 26; ++letter)
    tables.references.push_back({{static_cast<uint8_t>(letter)}, PhoneIds(kLetterNames[letter])});
  tables.phonotactic_weights = kPhonotacticWeights;
  tables.matching_weights = kMatchingWeights;

  const std::string phm = BuildModelFile(1, {phonotactic.Record(0)});
  // The trees with four and six symbols drop nodes seen only once, with all below them; the
  // shorter ones keep every node.
  const std::string mm = BuildModelFile(2, {k4.Record(0x0000, 2), k3.Record(0x0001), pair0.Record(0x0002),
                                            k6_0.Record(0x0005, 2), k3_1.Record(0x0101), pair1.Record(0x0102),
                                            pair1b.Record(0x0104), k6_1.Record(0x0105, 2)});
  std::filesystem::create_directories(folder);
  // All contents are built before the first file is written, so an exception thrown by Record()
  // leaves earlier output untouched.
  const struct {
    const char* extension;
    std::string bytes;
  } kFiles[] = {{".TBL", BuildTblFile(tables)}, {".PHM", phm}, {".MM", mm}, {".HELDOUT", held_out}};
  for (const auto& file : kFiles) {
    if (!WriteWhole(folder / (language + file.extension), file.bytes)) {
      std::cerr << "qxsttrain: cannot write " << (folder / (language + file.extension)) << "\n";
      return 1;
    }
  }
  std::cout << "qxsttrain: " << alignments.size() << " words aligned, " << held << " held out, "
            << inv.meta_graphemes.size() << " letter chunks, " << inv.meta_phonemes.size() << " phone chunks\n";
  return 0;
}
