// CQxLMSummary: the totals over a language model's n-grams that its probability formulas need, the id
// range it answers for and the version of the file it came from. It is also the head of every
// language-model file: version header (version 3, "Language Model", 54, 1002) and a 28-byte body
// (flags, LM size, numbers of uni-, bi- and trigrams, their three count sums). Beta, the discounts,
// smallest, largest and the file version are not stored; the models recompute them after loading.
#ifndef RECOGNITION_MODELS_LM_SUMMARY_H
#define RECOGNITION_MODELS_LM_SUMMARY_H

#include <cstdint>
#include <iosfwd>

// Version written by every language-model writer; readers accept 1 to 3.
inline constexpr uint32_t kQxLmFileVersion = 3;
inline constexpr const char* kQxLmDataName = "Language Model";

class CQxLMSummary {
 public:
  CQxLMSummary() = default;
  CQxLMSummary(const CQxLMSummary&) = default;
  CQxLMSummary& operator=(const CQxLMSummary&) = default;
  virtual ~CQxLMSummary();

  int16_t GetFlags() const { return m_flags; }
  uint16_t GetLmSize() const { return m_lm_size; }
  uint32_t GetNumberUnigrams() const { return m_number_unigrams; }
  uint32_t GetNumberBigrams() const { return m_number_bigrams; }
  uint32_t GetNumberTrigrams() const { return m_number_trigrams; }
  uint32_t GetUnigramCountSum() const { return m_unigram_count_sum; }
  uint32_t GetBigramCountSum() const { return m_bigram_count_sum; }
  uint32_t GetTrigramCountSum() const { return m_trigram_count_sum; }
  double GetBeta() const { return m_beta; }
  double GetUnigramDiscountValue() const { return m_unigram_discount; }
  double GetBigramDiscountValue() const { return m_bigram_discount; }
  uint16_t GetSmallest() const { return m_smallest; }
  uint16_t GetLargest() const { return m_largest; }
  uint32_t GetFileVersion() const { return m_file_version; }

  void SetFlags(int16_t v) { m_flags = v; }
  void SetLmSize(uint16_t v) { m_lm_size = v; }
  void SetNumberUnigrams(uint32_t v) { m_number_unigrams = v; }
  void SetNumberBigrams(uint32_t v) { m_number_bigrams = v; }
  void SetNumberTrigrams(uint32_t v) { m_number_trigrams = v; }
  void SetUnigramCountSum(uint32_t v) { m_unigram_count_sum = v; }
  void SetBigramCountSum(uint32_t v) { m_bigram_count_sum = v; }
  void SetTrigramCountSum(uint32_t v) { m_trigram_count_sum = v; }
  void SetBeta(double v) { m_beta = v; }
  void SetUnigramDiscountValue(double v) { m_unigram_discount = v; }
  void SetBigramDiscountValue(double v) { m_bigram_discount = v; }
  void SetSmallest(uint16_t v) { m_smallest = v; }
  void SetLargest(uint16_t v) { m_largest = v; }

  friend std::ostream& operator<<(std::ostream& out, const CQxLMSummary& summary);
  // Throws CQxSeriousException 13 ("operator>>", "Language Model") with the parameters "Wrong filetype"
  // or "Unknown file version". A stream without a version header is read as a bare body and keeps the
  // file version. A stream that ends inside the body keeps the fields read so far (the caller tests it).
  friend std::istream& operator>>(std::istream& in, CQxLMSummary& summary);

 private:
  int16_t m_flags = 0;
  uint16_t m_lm_size = 0;
  uint32_t m_number_unigrams = 0;
  uint32_t m_number_bigrams = 0;
  uint32_t m_number_trigrams = 0;
  uint32_t m_unigram_count_sum = 0;
  uint32_t m_bigram_count_sum = 0;
  uint32_t m_trigram_count_sum = 0;
  double m_beta = 0.0;
  double m_unigram_discount = 0.0;
  double m_bigram_discount = 0.0;
  uint16_t m_smallest = 0;
  uint16_t m_largest = 0;
  uint32_t m_file_version = 0;
};

#endif  // RECOGNITION_MODELS_LM_SUMMARY_H
