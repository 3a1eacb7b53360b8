// CQxRecognizerCoreWrapper: the only road from the recognition server to the recognizer core. It
// loads a core library from the programs' folder by absolute path, binds its 24 entry points by
// name, creates one core inside it and forwards every core operation to it.
//
// A library that does not load, or whose entry points do not all bind, gives no wrapper from the
// default constructor (CQxFatalException 40): a wrapper that could not create a core must not be
// prepared or started. The constructor from parameters never throws; its wrapper may be without a
// core (HasCore() 0): the forwarding operations then do nothing and answer 0 or null, and GetPreview
// raises CQxSeriousException 40 instead of reading through no core.
//
// Result ownership: GetResult and GetFinalResult answer the core's own result object, valid until
// the next call into the core; callers that keep a result copy or concatenate it.
#ifndef RECOGNITION_CORE_RECOGNIZER_CORE_WRAPPER_H
#define RECOGNITION_CORE_RECOGNIZER_CORE_WRAPPER_H

#include <memory>

#include "platform/basalk.h"
#include "recognition/core/core_entry_points.h"

class CQxRecognizerCoreWrapper : public CQxObject {
 public:
  static constexpr const char* kPlainLibrary = "vocorra.dll";
  static constexpr const char* kFastLibrary = "vocorram.dll";
  static constexpr const char* kSettingsKey = "Recognition Server";
  static constexpr const char* kFastEnabledValue = "MMXEnabled (if possible)";
  static constexpr unsigned long kErrorNoCoreLibrary = 40;

  // Chooses the fast library when the processor has the instructions and the setting allows it
  // (a missing value allows it), else the plain one; throws CQxFatalException 40 without a core.
  CQxRecognizerCoreWrapper();
  // Loads the plain library and creates a core installed with the parameters; never throws.
  explicit CQxRecognizerCoreWrapper(const CQxRecognizerParameters& parameters);
  // Load the named library from the programs' folder; the first throws as the default constructor,
  // the second never throws, as the constructor from parameters.
  explicit CQxRecognizerCoreWrapper(const char* library_file);
  CQxRecognizerCoreWrapper(const char* library_file, const CQxRecognizerParameters& parameters);
  ~CQxRecognizerCoreWrapper() override;
  CQxRecognizerCoreWrapper(const CQxRecognizerCoreWrapper&) = delete;
  CQxRecognizerCoreWrapper& operator=(const CQxRecognizerCoreWrapper&) = delete;
  CQxString GetObjectType() const override { return "CQxRecognizerCoreWrapper"; }

  // The library the default constructor takes for a processor type and the setting's value.
  static const char* ChooseLibrary(unsigned long cpu_type, unsigned long fast_enabled);

  bool HasCore() const { return m_core != nullptr; }
  const CQxString& GetLibraryFileName() const;

  void Install(const CQxRecognizerParameters& parameters);
  void Uninstall();
  void Init(CQxPhoneticTree& tree, CQxAcousticalReferences& references, CQxLanguageModelInterface& language_model,
            CQxRecSymInventory& symbols, unsigned long word_id_range, unsigned long artificial_begin,
            unsigned long silence, unsigned long no_word);
  void SetArtificialBegin(unsigned long word_id);
  void SetPruningThreshold(const long& threshold);
  void StartDict();
  void SetDynamicThresholdMode();
  void ResetDynamicThresholdMode();
  void SetPhonemRecognitionMode();
  void ResetPhonemRecognitionMode();
  unsigned long ProcessFrame(const char* samples, unsigned long length, const unsigned long& time_ms);
  unsigned long ProcessFeature(const QxFeatureVector& feature, const unsigned long& time_ms);
  void StopDict();
  void StopDict_Fr();
  CQxResultWordPath& GetPreview();
  CQxRecognitionResult* GetResult();
  CQxRecognitionResult* GetFinalResult();
  void ResetStatistics();
  void SetStatistics(const CQxRecognizerStatistics& statistics);
  void UpdateStatistics();
  void GetStatistics(CQxRecognizerStatistics& statistics);

 private:
  // Loads the library; binds; nonzero when all 24 entry points are bound.
  bool LoadAndBind(const char* library_file);
  void CallVoid(int index);

  std::unique_ptr<CQxWindowsDLL> m_library;
  QxCoreHandle m_core = nullptr;
  void* m_entry[24] = {};
};

#endif  // RECOGNITION_CORE_RECOGNIZER_CORE_WRAPPER_H
