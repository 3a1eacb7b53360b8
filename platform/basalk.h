// Kernel library: the root class, strings, file names, exceptions, version headers, locks and wait
// objects, threads, shared memory, registry keys, ini files, log files, run-time loading of libraries,
// process start and stop, and the operating-system query. Every program and library of the system
// stands on it; this header gathers the kernel's concept headers.
#ifndef PLATFORM_BASALK_H
#define PLATFORM_BASALK_H

#include "platform/basalk/object.h"
#include "platform/basalk/qx_string.h"
#include "platform/basalk/stream_io.h"
#include "platform/basalk/message_box.h"
#include "platform/basalk/exceptions.h"
#include "platform/basalk/version_header.h"
#include "platform/basalk/file_name.h"
#include "platform/basalk/file_system.h"
#include "platform/basalk/ini_file.h"
#include "platform/basalk/sync_objects.h"
#include "platform/basalk/thread.h"
#include "platform/basalk/shared_memory.h"
#include "platform/basalk/registry_key.h"
#include "platform/basalk/windows_dll.h"
#include "platform/basalk/process.h"
#include "platform/basalk/the_os.h"
#include "platform/basalk/log_file.h"
#include "platform/basalk/temp_file.h"

#endif  // PLATFORM_BASALK_H
