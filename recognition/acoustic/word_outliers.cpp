/*
 * Finds which words of an aligned block lie unusually far from their prototypes. QxWordOfFrames
 * marks the states each frame can reach, numbers the words among the states and walks back from
 * the last frame to give each frame a word. QxOutlierWords takes that list with the distances,
 * matched by frame index, and compares each word's mean with the median.
 */
#include "recognition/acoustic/word_outliers.h"

#include <algorithm>

std::vector<long> QxWordOfFrames(const CQxPath& path, const CQxSegmentSeq& states, const CQxRecognitionSymbol* silence) {
  const unsigned long frames = path.Length(), count = states.Length();
  if (frames == 0 || count == 0) return {};
  auto matches = [&](unsigned long t, unsigned long s) {
    return path[t].GetRecSymPtr() == states[s].GetRecSymPtr() && path[t].GetSegNr() == states[s].GetSegNr();
  };
  // reached[t * count + s]: frame t can be in state s on a way the alignment can take from the start.
  std::vector<char> reached(static_cast<size_t>(frames) * count, 0);
  for (unsigned long s = 0; s < count && s < 3; ++s) reached[s] = matches(0, s);
  for (unsigned long t = 1; t < frames; ++t) {
    const char* before = &reached[(t - 1) * count];
    char* now = &reached[t * count];
    for (unsigned long s = 0; s < count; ++s)
      now[s] = (before[s] || (s >= 1 && before[s - 1]) || (s >= 2 && before[s - 2])) && matches(t, s);
  }
  // One frame against four states ends here, for example, since the first frame reaches state 2 at
  // most.
  if (!reached[(frames - 1) * count + count - 1]) return {};

  std::vector<long> word_of_state(count);
  long words = 0;
  // Starting as if after silence gives a word in the very first state the number 0. States
  // silence, a, a, silence, b become -1, 0, 0, -1, 1.
  bool after_silence = true;
  for (unsigned long s = 0; s < count; ++s) {
    const bool is_silence = states[s].GetRecSymPtr() == silence;
    if (!is_silence && after_silence) ++words;
    word_of_state[s] = is_silence ? -1 : words - 1;
    after_silence = is_silence;
  }

  std::vector<long> word_of_frame(frames);
  // The walk back prefers staying in a state, then one step, then two. From state 1 with before[1]
  // unset, before[0] must be set, so s - 2 never drops below 0.
  unsigned long s = count - 1;
  for (unsigned long t = frames; t-- > 0;) {
    word_of_frame[t] = word_of_state[s];
    if (t == 0) break;
    const char* before = &reached[(t - 1) * count];
    if (!before[s]) s = before[s - 1] ? s - 1 : s - 2;  // one of them was reached, or frame t could not be in s
  }
  return word_of_frame;
}

CQxWordDistances QxOutlierWords(const std::vector<long>& words, const std::vector<int32_t>& distances,
                                uint32_t ratio_percent) {
  CQxWordDistances result;
  // The lower bound of -1 makes an all-silence list give 0 words; -1, 0, 0, 1 gives 2.
  const long count = words.empty() ? 0 : std::max(-1L, *std::max_element(words.begin(), words.end())) + 1;
  result.means.assign(count, 0.0);
  result.frames.assign(count, 0);
  result.outliers.assign(count, false);
  for (size_t t = 0; t < words.size() && t < distances.size(); ++t) {
    if (words[t] < 0) continue;
    result.means[words[t]] += distances[t];
    ++result.frames[words[t]];
  }
  std::vector<double> spoken;
  for (long w = 0; w < count; ++w) {
    if (result.frames[w] == 0) continue;
    // Up to here means holds the sum of the distances.
    result.means[w] /= result.frames[w];
    spoken.push_back(result.means[w]);
  }
  if (spoken.empty()) return result;
  std::sort(spoken.begin(), spoken.end());
  // Means 10, 20, 30 and 100 give half 2 and median 25; with ratio_percent 200 the limit is 50 and
  // only the last word is marked.
  const size_t half = spoken.size() / 2;
  result.median = spoken.size() % 2 ? spoken[half] : (spoken[half - 1] + spoken[half]) / 2;
  if (ratio_percent == 0 || result.median <= 0) return result;
  const double limit = result.median * ratio_percent / 100.0;
  for (long w = 0; w < count; ++w) result.outliers[w] = result.frames[w] != 0 && result.means[w] > limit;
  return result;
}
