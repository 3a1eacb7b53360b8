// A system instance of its own for a test (platform/basalk/instance.h), so that the programs and
// clients it starts run beside those of any other test; every private registry root holds one
// (registry_root.cpp). Write() puts "Kernel\Instance" under the current registry root as
// "<label>-<process id>-<count>,<port base>". The port
// base starts a block of the system's ports that this object holds against every other test of
// the Wine server (a named claim) and that was free on the machine when claimed (each port bound
// once to loopback and let go); blocks are tried from a place that differs between processes, in
// 20000..32767, below the ephemeral ports that Linux hands out to outgoing connections.
#ifndef TESTING_SYSTEM_INSTANCE_H
#define TESTING_SYSTEM_INSTANCE_H

#include <memory>
#include <string>

#include "platform/basalk.h"

class QxOwnSystemInstance {
 public:
  // Claims the port block; label should hold only letters, digits, "-" and "_".
  explicit QxOwnSystemInstance(const std::string& label);
  // Deletes the folders the instance's programs made in the user's local application data
  // ("<name>@..."), then gives the port block back.
  ~QxOwnSystemInstance();
  QxOwnSystemInstance(const QxOwnSystemInstance&) = delete;
  QxOwnSystemInstance& operator=(const QxOwnSystemInstance&) = delete;

  // False (with the reason in Error()) when no port block was free or the setting could not be written.
  bool IsReady() const { return m_error.empty(); }
  // Writes the setting under the current registry root; false when it could not.
  bool Write();
  const std::string& Error() const { return m_error; }
  const CQxString& Setting() const { return m_setting; }
  unsigned long PortBase() const { return m_port_base; }

 private:
  std::string m_error;
  CQxString m_setting;
  unsigned long m_port_base = 0;
  std::unique_ptr<CQxMutex> m_claim;
};

#endif  // TESTING_SYSTEM_INSTANCE_H
