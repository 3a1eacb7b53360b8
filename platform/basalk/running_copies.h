// The running copies of a program: processes found by their program file, which no other program can
// take the way it can take a kernel object's name.
#ifndef PLATFORM_BASALK_RUNNING_COPIES_H
#define PLATFORM_BASALK_RUNNING_COPIES_H

#include <vector>

#include "platform/basalk/qx_string.h"

// The ids of the running processes other than this one whose program file is program (an absolute
// path; both made full and compared without letter case).
std::vector<unsigned long> QxOtherProcessesOf(const CQxString& program);

#endif  // PLATFORM_BASALK_RUNNING_COPIES_H
