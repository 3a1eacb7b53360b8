// CQxMixtureStatistic<T>: what the mixture trainer gathers about one segment in one iteration: per
// mixture component the frames' count, sum and sum of absolute deviations from a reference mean, the
// same for the whole segment (total), the segment's kind and which components are to split. Values
// are feature values (byte − 128).
#ifndef RECOGNITION_ACOUSTIC_MIXTURE_STATISTIC_H
#define RECOGNITION_ACOUSTIC_MIXTURE_STATISTIC_H

#include <cstdint>
#include <vector>

#include "platform/numerel.h"

template <typename T>
struct CQxMixtureComponent {
  uint32_t count = 0;
  CQxMatrix<T> sum, mean, deviation;  // 1 × D each

  explicit CQxMixtureComponent(unsigned long dimension = 0)
      : sum(1, dimension), mean(1, dimension), deviation(1, dimension) {}
};

template <typename T>
struct CQxMixtureStatistic {
  enum Flag { kSilence = 0, kMono = 1, kDummy = 2 };

  std::vector<CQxMixtureComponent<T>> components;
  uint32_t flags[3] = {0, 0, 0};
  std::vector<uint32_t> split_flags;  // one per component while a split is planned
  CQxMixtureComponent<T> total;
};

#endif  // RECOGNITION_ACOUSTIC_MIXTURE_STATISTIC_H
