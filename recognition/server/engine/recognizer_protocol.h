// The recognizer protocol under its former path, for the files that still include it from here.
#ifndef RECOGNITION_SERVER_ENGINE_RECOGNIZER_PROTOCOL_H
#define RECOGNITION_SERVER_ENGINE_RECOGNIZER_PROTOCOL_H

#include "protocols/recognizer_protocol.h"

#endif  // RECOGNITION_SERVER_ENGINE_RECOGNIZER_PROTOCOL_H
