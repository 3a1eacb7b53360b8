// Range checks of the control core's parameters, shared by the core functions and the view-mode
// handlers: with raise clear only whether the value is valid; with raise set an invalid value raises
// serious 13 with "QXCCORE_VIEWMODE = 15" and the like as parameters.
#ifndef CONTROL_CORE_PARAMETER_CHECKS_H
#define CONTROL_CORE_PARAMETER_CHECKS_H

bool QxCheckEnableState(unsigned long value, bool raise);
bool QxCheckViewMode(unsigned long value, bool raise);
bool QxCheckLED(unsigned long value, bool raise);
bool QxCheckFrequency(unsigned long value, bool raise);

#endif  // CONTROL_CORE_PARAMETER_CHECKS_H
