// Matrix library: dense float and double matrices, one-row vectors, and the fixed-size byte vector
// that carries one feature frame to the recognizer core. This header gathers its concept headers.
#ifndef PLATFORM_NUMEREL_H
#define PLATFORM_NUMEREL_H

#include "platform/numerel/matrix.h"
#include "platform/numerel/fixed_vector.h"

#endif  // PLATFORM_NUMEREL_H
