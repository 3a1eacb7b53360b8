/*
 * Joins endpoint names into channel names and reads the in-process switch from the machine-wide
 * registry.
 */
#include "platform/telvancore/channel_name.h"

CQxString QXCreateCommChannelName(const CQxString& a, const CQxString& b) { return a + CQxString(">") + b; }

unsigned long QXIsDirectTelvan() {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), broker;
  unsigned long value = 0;
  // Without a broker key the switch counts as off.
  if (!root.OpenSubKey(kQxBrokerKey, broker, 0)) return 0;
  broker.GetValue(kQxUseDirectTelvanValue, value);
  return value ? 1 : 0;
}
