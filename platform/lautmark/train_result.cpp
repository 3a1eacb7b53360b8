/*
 * Streams a training result as eight u32 words, three of its own and then the five adaptation
 * results, in the same order both ways. The reader works on a local result and assigns it only
 * once all eight words have arrived, so a short stream leaves the caller's object unchanged.
 */
#include "platform/lautmark/train_result.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxTrainResult& result) {
  QxWriteU32(out, result.m_iteration);
  QxWriteU32(out, result.m_deleted);
  QxWriteU32(out, result.m_mean_sigma);
  const CQxAcousticalAdResults& a = result.m_ad_results;
  QxWriteU32(out, a.GetFramesTrained());
  QxWriteU32(out, a.GetFramesSilence());
  QxWriteU32(out, a.GetMeanSigma());
  QxWriteU32(out, a.GetMeanScore());
  QxWriteU32(out, a.GetMeanWinLength());
  return out;
}

std::istream& operator>>(std::istream& in, CQxTrainResult& result) {
  CQxTrainResult r;
  uint32_t a[5];
  if (QxReadU32(in, &r.m_iteration) && QxReadU32(in, &r.m_deleted) && QxReadU32(in, &r.m_mean_sigma) &&
      QxReadU32(in, &a[0]) && QxReadU32(in, &a[1]) && QxReadU32(in, &a[2]) && QxReadU32(in, &a[3]) &&
      QxReadU32(in, &a[4])) {
    r.m_ad_results.Set(a[0], a[1], a[2], a[3], a[4]);
    result = r;
  }
  return in;
}
