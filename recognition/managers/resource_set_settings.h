// Settings of the recognition resource sets under "Recognition Server" of the registry root, read at
// each load. A stored number is taken only when it is in range (penalties and counts fit 16 bits);
// otherwise the default stays. Settings marked "stored" are written back after reading, so that the
// registry shows the values in use after the first load; the dictation set's two are written only
// when missing. When the key does not open, the defaults are used and nothing is written.
#ifndef RECOGNITION_MANAGERS_RESOURCE_SET_SETTINGS_H
#define RECOGNITION_MANAGERS_RESOURCE_SET_SETTINGS_H

#include "platform/basalk.h"

inline constexpr const char* kQxRecognitionServerKey = "Recognition Server";
inline constexpr const char* kQxCommandPenaltyValue = "CommandPenalty";
inline constexpr const char* kQxMaximalClassWordCountValue = "MaximalClassWordCount";
inline constexpr const char* kQxPruningFactorValue = "PruningFactor";
inline constexpr const char* kQxUseFlipFlopValue = "UseFlipFlop";
inline constexpr const char* kQxValidFlipFlopBigramPenaltyValue = "ValidFlipFlopBigramPenalty";
inline constexpr const char* kQxInvalidFlipFlopBigramPenaltyValue = "InvalidFlipFlopBigramPenalty";
inline constexpr const char* kQxValidFlipFlopUnigramPenaltyValue = "ValidFlipFlopUnigramPenalty";
inline constexpr const char* kQxInvalidFlipFlopUnigramPenaltyValue = "InvalidFlipFlopUnigramPenalty";
inline constexpr const char* kQxFlipFlopIterationsValue = "FlipFlopIterations";
inline constexpr const char* kQxAdaptationNumberValue = "AdaptationNumber";
inline constexpr const char* kQxValidCommandBigramPenaltyValue = "ValidCommandBigramPenalty";
inline constexpr const char* kQxInvalidCommandBigramPenaltyValue = "InvalidCommandBigramPenalty";
inline constexpr const char* kQxValidCommandUnigramPenaltyValue = "ValidCommandUnigramPenalty";
inline constexpr const char* kQxInvalidCommandUnigramPenaltyValue = "InvalidCommandUnigramPenalty";

// The key "Recognition Server" below the registry root, opened without creating it.
class CQxRecognitionServerKey {
 public:
  CQxRecognitionServerKey();
  bool IsOpen() const { return m_key.IsOpen(); }
  // *value takes the stored number when there is one and it is at most max; true when it did.
  bool Read(const char* name, unsigned long max, unsigned long* value) const;
  // Read, then store the value in use.
  void ReadAndStore(const char* name, unsigned long max, unsigned long* value);
  // Read; store the value in use only when none was taken.
  void ReadOrStore(const char* name, unsigned long max, unsigned long* value);
  // A string value; false (value untouched) when missing.
  bool Read(const char* name, CQxString* value) const;

 private:
  CQxRegistryKey m_key;
};

// Dictation set. The defaults are the language-model interface's own values; 0 leaves them alone.
struct CQxDictationSetSettings {
  unsigned long command_penalty = 512;
  unsigned long maximal_class_word_count = 128;
  void Load();
};

// Word-list set: flip-flop penalties and iterations with use_flip_flop, the adaptation passes
// without it.
struct CQxWordListSetSettings {
  unsigned long pruning_factor = 0;
  unsigned long use_flip_flop = 0;
  unsigned long valid_bigram = 20, invalid_bigram = 1000, valid_unigram = 20, invalid_unigram = 1000;
  unsigned long iterations = 1;
  unsigned long adaptation_number = 20;
  void Load();
};

// Command set: the grammar handler's penalties.
struct CQxCommandSetSettings {
  unsigned long valid_bigram = 100, invalid_bigram = 1000, valid_unigram = 100, invalid_unigram = 1000;
  void Load();
};

#endif  // RECOGNITION_MANAGERS_RESOURCE_SET_SETTINGS_H
