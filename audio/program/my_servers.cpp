/*
 * Appends the decimal id to the prefix: "QXTOPLAYER_" and 7 give "QXTOPLAYER_7".
 */
#include "audio/program/my_servers.h"

#include <string>

CQxString QxAudioCommandName(const char* prefix, unsigned long function_id) {
  return CQxString((std::string(prefix) + std::to_string(function_id)).c_str());
}
