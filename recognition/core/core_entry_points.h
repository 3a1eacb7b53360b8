// The plain function interface of a recognizer-core library: 24 entry points with the C calling
// convention around one core object, each the like-named operation of the core with the prefix QX.
// The core handle is the first argument of all but the two creators. Shared by the libraries that
// export them and by CQxRecognizerCoreWrapper, which binds them by name in this order.
#ifndef RECOGNITION_CORE_CORE_ENTRY_POINTS_H
#define RECOGNITION_CORE_CORE_ENTRY_POINTS_H

#include "platform/numerel/fixed_vector.h"

class CQxRecognizerParameters;
class CQxPhoneticTree;
class CQxAcousticalReferences;
class CQxLanguageModelInterface;
class CQxRecSymInventory;
class CQxRecognizerStatistics;
class CQxResultWordPath;
class CQxRecognitionResult;

using QxCoreHandle = void*;
using QxFeatureVector = CQxVector<unsigned char, 32>;

extern "C" {
using QXCreateRecognizerCore_t = QxCoreHandle (*)();
using QXCreateRecognizerCoreByRcgParams_t = QxCoreHandle (*)(const CQxRecognizerParameters*);
using QXDeleteRecognizerCore_t = void (*)(QxCoreHandle);
using QXInstallRecognizerParameters_t = void (*)(QxCoreHandle, const CQxRecognizerParameters*);
using QXUninstallRecognizerParameters_t = void (*)(QxCoreHandle);
using QXInitRecognizerCore_t = void (*)(QxCoreHandle, CQxPhoneticTree*, CQxAcousticalReferences*,
                                        CQxLanguageModelInterface*, CQxRecSymInventory*, unsigned long,
                                        unsigned long, unsigned long, unsigned long);
using QXVoid_t = void (*)(QxCoreHandle);
using QXSetArtificialBegin_t = void (*)(QxCoreHandle, unsigned long);
using QXSetPruningThreshold_t = void (*)(QxCoreHandle, const long*);
using QXProcessFrame_t = unsigned long (*)(QxCoreHandle, const char*, unsigned long, const unsigned long*);
using QXProcessFeature_t = unsigned long (*)(QxCoreHandle, const QxFeatureVector*, const unsigned long*);
using QXSetStatistics_t = void (*)(QxCoreHandle, const CQxRecognizerStatistics*);
using QXGetStatistics_t = void (*)(QxCoreHandle, CQxRecognizerStatistics*);
using QXGetPreview_t = CQxResultWordPath* (*)(QxCoreHandle);
using QXGetResult_t = CQxRecognitionResult* (*)(QxCoreHandle);
}

// The names in binding order.
inline constexpr const char* kQxCoreEntryPoints[24] = {
    "QXCreateRecognizerCore", "QXCreateRecognizerCoreByRcgParams", "QXDeleteRecognizerCore",
    "QXInstallRecognizerParameters", "QXUninstallRecognizerParameters", "QXInitRecognizerCore",
    "QXSetDynamicThresholdMode", "QXResetDynamicThresholdMode", "QXStartDict", "QXSetArtificialBegin",
    "QXSetPruningThreshold", "QXProcessFrame", "QXProcessFeature", "QXStopDict", "QXStopDict_Fr",
    "QXResetStatistics", "QXSetStatistics", "QXUpdateStatistics", "QXGetStatistics", "QXGetPreview",
    "QXGetResult", "QXGetFinalResult", "QXSetPhonemRecognitionMode", "QXResetPhonemRecognitionMode",
};

#endif  // RECOGNITION_CORE_CORE_ENTRY_POINTS_H
