/*
 * Plain loops over caller-owned arrays that keep no state between calls. Samples go through
 * autocorrelation and Levinson-Durbin to a predictor, reflection coefficients reach one by the
 * step-up recursion, and either predictor can then be turned into a cepstrum.
 */
#include "recognition/features/lpc_cepstrum.h"

#include <cmath>
#include <numbers>

void QxAutocorrelation(const double* x, int count, int order, double* r) {
  for (int k = 0; k <= order; ++k) {
    double sum = 0;
    for (int n = k; n < count; ++n) sum += x[n] * x[n - k];
    r[k] = sum;
  }
}

void QxLevinsonDurbin(const double* r, int order, double* a) {
  // This buffer limits order to kQxLpcOrder. The copy is needed because a[j] and a[i - j] are both
  // rewritten in the same pass.
  double previous[kQxLpcOrder + 1];
  for (int i = 0; i <= order; ++i) a[i] = 0;
  double error = r[0];
  for (int i = 1; i <= order && error > 0; ++i) {
    double acc = r[i];
    for (int j = 1; j < i; ++j) acc -= a[j] * r[i - j];
    const double k = acc / error;
    for (int j = 1; j < i; ++j) previous[j] = a[j];
    a[i] = k;
    for (int j = 1; j < i; ++j) a[j] = previous[j] - k * previous[i - j];
    error *= 1 - k * k;
  }
}

void QxStepUp(const double* k, int order, double* a) {
  double previous[kQxLpcOrder + 1];
  for (int i = 0; i <= order; ++i) a[i] = 0;
  for (int i = 1; i <= order; ++i) {
    for (int j = 1; j < i; ++j) previous[j] = a[j];
    a[i] = k[i];
    for (int j = 1; j < i; ++j) a[j] = previous[j] - k[i] * previous[i - j];
  }
}

void QxLpcToCepstrum(const double* a, int order, double* c) {
  c[0] = 0;
  for (int n = 1; n <= order; ++n) {
    double sum = a[n];
    for (int k = 1; k < n; ++k) sum += static_cast<double>(k) / n * c[k] * a[n - k];
    c[n] = sum;
  }
  // The lifter needs its own loop, since the recursion above reads the unliftered c[k]. Its factor
  // is 11 at n = 10 and returns to 1 at n = 20.
  for (int n = 1; n <= order; ++n) c[n] *= 1 + 10 * std::sin(std::numbers::pi * n / 20);
}
