// The system instance: several whole systems (broker, servers, clients) can run on one machine when
// each has a name of its own. Every machine-wide name the system makes is formed here: the named
// kernel objects (CQxSemaphore, CQxMutex, CQxEvent and CQxSharedMemory pass their names through
// QxInstanceName), the pipes of the messaging layer (QxPipePath) and its TCP ports (QxInstancePort).
//
// Setting: the string value "Instance" of the key "Kernel" under the registry root (so a private root
// or qxrgroot.ini gives an installation its own), read anew on every use, in the form
//   <name>                or   <name>,<port base>
// Absent or empty: the default system, whose names and ports are the well-known ones, so an
// installation without the setting meets every peer it always met.
// - name: each byte outside A-Z, a-z, 0-9, "-" and "_" is written as %XX (two upper-case hex digits),
//   so any name gives one Windows accepts and different names stay different. The name ends at the
//   last comma. With a name, an object name N becomes "<name>@N" (a pipe
//   "\\.\pipe\QxTelvan.<name>@<channel>").
// - port base B (decimal, 1024..65528): the system's well-known ports 1024..1031 become B..B+7 (the
//   broker's 1024 B, the audio socket's 1026 B+2); other ports stay. Without a valid base the
//   well-known ports stay: every program of the system and its peers on other PCs must agree on the
//   ports, so the base is given, never chosen by a program.
#ifndef PLATFORM_BASALK_INSTANCE_H
#define PLATFORM_BASALK_INSTANCE_H

#include "platform/basalk/qx_string.h"

inline constexpr const char* kQxInstanceValue = "Instance";  // under kQxKernelKey
inline constexpr unsigned long kQxFirstSystemPort = 1024;
inline constexpr unsigned long kQxSystemPortCount = 8;

struct QxInstance {
  CQxString name;              // escaped; empty for the default system
  unsigned long port_base = 0;  // 0: the well-known ports
};

// The instance a setting value describes.
QxInstance QxParseInstance(const CQxString& value);
// The setting value for name (used as it is: give only letters, digits, "-" and "_") and port_base
// (0: none).
CQxString QxFormatInstance(const CQxString& name, unsigned long port_base);
// The instance of the effective registry root.
QxInstance QxCurrentInstance();

// The current instance's name for the machine-wide name. An empty name stays empty, and so does a name
// with a namespace (a backslash: "Local\...", "Global\...", see QxOutsideName).
CQxString QxInstanceName(const CQxString& name);
// The current instance's port for the well-known port.
unsigned long QxInstancePort(unsigned long port);

// A name that programs outside the system share (a word processor's extension, the hosts of a driver
// that any program loads): "Local\" then name, the object name in the session's namespace, which is
// where a name without one lies too, so outside programs open it by name alone, whichever the instance.
CQxString QxOutsideName(const CQxString& name);

#endif  // PLATFORM_BASALK_INSTANCE_H
