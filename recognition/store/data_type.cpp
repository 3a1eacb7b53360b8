/*
 * Translates a data type's index into its three-letter code.
 */
#include "recognition/store/data_type.h"

namespace {

// The order must follow the QxDataType values: index 11, QXDT_ULX, gives "ULX".
constexpr const char* kCodes[kQxDataTypeCount] = {"ARF", "ADA", "ATS", "AAD", "CTX", "CLI", "USR", "ULI", "LNG",
                                                  "RCG", "SYM", "ULX", "SLX", "ILM", "ULM", "SLM", "PHI", "PHT",
                                                  "FRM", "ITR", "LOG", "BMP", "SET", "ACT", "BGI"};

}  // namespace

const char* QxDataTypeCode(unsigned long index) { return index < kQxDataTypeCount ? kCodes[index] : nullptr; }
