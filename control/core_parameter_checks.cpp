/*
 * Validates core parameters against fixed limits and either returns false or throws, as the caller
 * chooses.
 */
#include "control/core_parameter_checks.h"

#include <string>

#include "control/control_types.h"
#include "platform/basalk/exceptions.h"

namespace {

// Needs no lower bound, as value is unsigned. With raise set, LED 5 throws with "QXCCORE_LED = 5".
bool Check(unsigned long value, unsigned long last, const char* name, bool raise) {
  if (value <= last) return true;
  if (raise) throw CQxSeriousException(kQxControlErrorInvalid, "", "", name + std::to_string(value), "");
  return false;
}

}  // namespace

// Tests the two states by name instead of using Check, which would also let 0 through.
bool QxCheckEnableState(unsigned long value, bool raise) {
  if (value == QXCCORE_ENABLE_ON || value == QXCCORE_ENABLE_OFF) return true;
  if (raise)
    throw CQxSeriousException(kQxControlErrorInvalid, "", "", "QXCCORE_ENABLESTATE = " + std::to_string(value), "");
  return false;
}
bool QxCheckViewMode(unsigned long value, bool raise) { return Check(value, kQxControlViewModeLast, "QXCCORE_VIEWMODE = ", raise); }
bool QxCheckLED(unsigned long value, bool raise) { return Check(value, 4, "QXCCORE_LED = ", raise); }
bool QxCheckFrequency(unsigned long value, bool raise) { return Check(value, 15, "QXCCORE_FREQUENCY = ", raise); }

