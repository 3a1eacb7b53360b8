// Error codes of the alternatives service, carried as the manager's last error and in error replies
// (from the protocol header).
#ifndef RECOGNITION_LANGUAGE_ALTERNATIVES_ERRORS_H
#define RECOGNITION_LANGUAGE_ALTERNATIVES_ERRORS_H

#include "protocols/alternatives_protocol.h"

#endif  // RECOGNITION_LANGUAGE_ALTERNATIVES_ERRORS_H
