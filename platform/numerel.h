// Matrix library: dense float and double matrices, symmetric matrices with their inverse, one-row
// vectors, and the fixed-size byte vector that carries one feature frame to the recognizer core. This
// header gathers its concept headers.
#ifndef PLATFORM_NUMEREL_H
#define PLATFORM_NUMEREL_H

#include "platform/numerel/matrix.h"
#include "platform/numerel/fixed_vector.h"
#include "platform/numerel/symmetric_matrix.h"

#endif  // PLATFORM_NUMEREL_H
