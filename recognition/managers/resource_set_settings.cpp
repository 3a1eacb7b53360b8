/*
 * Reads the tuning numbers of three resource sets from the registry through one small key wrapper.
 * Each Load opens the key afresh and passes its fields, which already hold their defaults, as
 * in-out values, so a number that is missing or too large simply leaves the field as it was. The
 * wrapper's read variants differ only in when they write back.
 */
#include "recognition/managers/resource_set_settings.h"

namespace {
constexpr unsigned long kMax16 = 65535;
constexpr unsigned long kMax32 = 0xFFFFFFFFul;
}  // namespace

CQxRecognitionServerKey::CQxRecognitionServerKey() {
  CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE);
  root.OpenSubKey(kQxRecognitionServerKey, m_key, 0);
}

bool CQxRecognitionServerKey::Read(const char* name, unsigned long max, unsigned long* value) const {
  unsigned long stored = 0;
  // The limit itself is accepted: with kMax16, 65535 is taken and 65536 is refused. The caller's
  // value is assigned only after all three tests pass.
  if (!IsOpen() || !m_key.GetValue(name, stored) || stored > max) return false;
  *value = stored;
  return true;
}

void CQxRecognitionServerKey::ReadAndStore(const char* name, unsigned long max, unsigned long* value) {
  Read(name, max, value);
  // The write does not depend on the read's result, so a refused number is replaced: a stored
  // 70000 for ValidFlipFlopBigramPenalty becomes the default 20.
  if (IsOpen()) m_key.SetValue(name, *value);
}

void CQxRecognitionServerKey::ReadOrStore(const char* name, unsigned long max, unsigned long* value) {
  if (!Read(name, max, value) && IsOpen()) m_key.SetValue(name, *value);
}

bool CQxRecognitionServerKey::Read(const char* name, CQxString* value) const {
  return IsOpen() && m_key.GetValue(name, *value);
}

void CQxDictationSetSettings::Load() {
  CQxRecognitionServerKey key;
  key.ReadOrStore(kQxCommandPenaltyValue, kMax16, &command_penalty);
  key.ReadOrStore(kQxMaximalClassWordCountValue, kMax16, &maximal_class_word_count);
}

void CQxWordListSetSettings::Load() {
  CQxRecognitionServerKey key;
  key.ReadAndStore(kQxPruningFactorValue, kMax32, &pruning_factor);
  key.ReadAndStore(kQxUseFlipFlopValue, kMax32, &use_flip_flop);
  // The switch just read selects the group; the other group's fields keep their defaults and their
  // registry values are neither read nor written.
  if (use_flip_flop) {
    key.ReadAndStore(kQxValidFlipFlopBigramPenaltyValue, kMax16, &valid_bigram);
    key.ReadAndStore(kQxInvalidFlipFlopBigramPenaltyValue, kMax16, &invalid_bigram);
    key.ReadAndStore(kQxValidFlipFlopUnigramPenaltyValue, kMax16, &valid_unigram);
    key.ReadAndStore(kQxInvalidFlipFlopUnigramPenaltyValue, kMax16, &invalid_unigram);
    key.ReadAndStore(kQxFlipFlopIterationsValue, kMax32, &iterations);
  } else {
    key.ReadAndStore(kQxAdaptationNumberValue, kMax32, &adaptation_number);
  }
}

void CQxCommandSetSettings::Load() {
  CQxRecognitionServerKey key;
  key.ReadAndStore(kQxValidCommandBigramPenaltyValue, kMax16, &valid_bigram);
  key.ReadAndStore(kQxInvalidCommandBigramPenaltyValue, kMax16, &invalid_bigram);
  key.ReadAndStore(kQxValidCommandUnigramPenaltyValue, kMax16, &valid_unigram);
  key.ReadAndStore(kQxInvalidCommandUnigramPenaltyValue, kMax16, &invalid_unigram);
}
