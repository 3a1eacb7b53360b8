// Linear prediction arithmetic of the cepstral calculator, in double precision: autocorrelation,
// the Levinson-Durbin recursion, the step-up recursion from reflection coefficients, and the
// predictor-to-cepstrum recursion with its lifter. Arrays are indexed from 1 like the coefficients
// (element 0 is unused), so a[k] is the weight of x[n - k] in x[n] ~ sum a[k] x[n - k].
#ifndef RECOGNITION_FEATURES_LPC_CEPSTRUM_H
#define RECOGNITION_FEATURES_LPC_CEPSTRUM_H

constexpr int kQxLpcOrder = 20;

// r[k] = sum over n of x[n] x[n - k], k = 0..order.
void QxAutocorrelation(const double* x, int count, int order, double* r);
// Predictor a[1..order] from r[0..order]. A signal without energy (r[0] <= 0) gives all zeros; when
// the prediction error stops being positive the recursion ends and the higher coefficients stay 0.
void QxLevinsonDurbin(const double* r, int order, double* a);
// Predictor a[1..order] from reflection coefficients k[1..order]: for i = 1..order, a[i] = k[i] and
// a[j] -= k[i] a[i - j] for j < i (with the previous values).
void QxStepUp(const double* k, int order, double* a);
// c[n] = a[n] + sum_{k=1}^{n-1} (k/n) c[k] a[n-k], then the lifter c[n] *= 1 + 10 sin(pi n / 20).
void QxLpcToCepstrum(const double* a, int order, double* c);

#endif  // RECOGNITION_FEATURES_LPC_CEPSTRUM_H
