// The core wrapper: library choice, binding, forwarding, and the paths without a core.
#include <gtest/gtest.h>

#include <string>

#include "recognition/core/recognizer_core_wrapper.h"
#include "recognition/records/recognizer_parameters.h"
#include "testing/registry_root.h"

namespace {

// Checks the core wrapper from outside, through its return values, its exceptions and the calls
// that reach a recording library. A RecordingLibrary is made first and clears the log; a wrapper
// on the same library then lives and dies in an inner scope, and the log is compared as one
// string, so order and arguments count as well as names. The default constructor is tested apart,
// under a registry root of its own, by the library file it picked.
constexpr const char* kComplete = "qxcore_recording.dll";
constexpr const char* kPartial = "qxcore_partial.dll";

// Keeps a recording library loaded across a wrapper's life (the wrapper unloads its own reference)
// and reads its call log.
class RecordingLibrary {
 public:
  explicit RecordingLibrary(const char* library) : m_dll(QxGetProgramFolder() + library, 1) {
    // The log is a global of the library, so entries from an earlier test could still be there if
    // the library had stayed loaded.
    auto clear = reinterpret_cast<void (*)()>(m_dll.GetFuncAddress("QXTestClearLog"));
    if (clear) clear();
  }
  std::string Log() const {
    // The text is copied into a std::string, so later calls into the library can't change it. A
    // missing export gives "<no log>" rather than an empty string, which would pass for "nothing
    // was called".
    auto log = reinterpret_cast<const char* (*)()>(m_dll.GetFuncAddress("QXTestCallLog"));
    return log ? log() : "<no log>";
  }

 private:
  CQxWindowsDLL m_dll;
};

TEST(RecognizerCoreWrapper, ChoosesTheFastLibraryOnlyWhenProcessorAndSettingAllow) {
  // Both conditions must hold: CPU_TYPE_MMX with 1 gives vocorram.dll, while either one failing
  // gives vocorra.dll.
  constexpr struct { unsigned long cpu, enabled; const char* want; } kCases[] = {
      {CPU_TYPE_MMX, 1, "vocorram.dll"}, {CPU_TYPE_MMX, 0, "vocorra.dll"},
      {CPU_TYPE_PLAIN, 1, "vocorra.dll"}, {CPU_TYPE_PLAIN, 0, "vocorra.dll"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.want);
    EXPECT_STREQ(CQxRecognizerCoreWrapper::ChooseLibrary(c.cpu, c.enabled), c.want);
  }
}

// The default constructor under a test registry root of its own.
class DefaultWrapperTest : public QxRegistryRootTest {
 protected:
  DefaultWrapperTest() : QxRegistryRootTest("core_wrapper") {}
};

TEST_F(DefaultWrapperTest, SettingZeroLoadsThePlainCoreEvenWhereTheFastOneExists) {
  CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE);
  CQxRegistryKey settings;
  ASSERT_TRUE(root.OpenSubKey(CQxRecognizerCoreWrapper::kSettingsKey, settings, 1));
  // The value must be in the registry before the wrapper is constructed, because the constructor
  // picks the library.
  ASSERT_TRUE(settings.SetValue(CQxRecognizerCoreWrapper::kFastEnabledValue, 0ul));
  CQxRecognizerCoreWrapper wrapper;
  EXPECT_TRUE(wrapper.HasCore());
  EXPECT_EQ(wrapper.GetLibraryFileName(), QxGetProgramFolder() + CQxRecognizerCoreWrapper::kPlainLibrary);
}

TEST_F(DefaultWrapperTest, MissingSettingFollowsTheProcessor) {
  CQxRecognizerCoreWrapper wrapper;
  EXPECT_TRUE(wrapper.HasCore());
  // The expected name is computed with the setting as 1, so a missing value must count as enabled.
  // Asking GetCpuType() lets the test hold on either kind of processor.
  EXPECT_EQ(wrapper.GetLibraryFileName(),
            QxGetProgramFolder() + CQxRecognizerCoreWrapper::ChooseLibrary(GetCpuType(), 1));
}

TEST(RecognizerCoreWrapper, MissingLibraryOrMissingEntryPointGivesNoWrapper) {
  for (const char* library : {"no_such_core.dll", kPartial}) {
    SCOPED_TRACE(library);
    try {
      CQxRecognizerCoreWrapper wrapper(library);
      // FAIL() records the failure and returns from the test, so it isn't caught below and the
      // remaining library is not tried.
      FAIL() << "constructed";
    } catch (const CQxFatalException& e) {
      EXPECT_EQ(e.GetErrorCode(), CQxRecognizerCoreWrapper::kErrorNoCoreLibrary);
      EXPECT_EQ(e.GetFunctionName(), "CQxRecognizerCoreWrapper");
      EXPECT_EQ(e.GetClassName(), "CQxRecognizerCoreWrapper");
    }
  }
}

TEST(RecognizerCoreWrapper, LibraryLackingTheLastEntryPointLeavesAWrapperWithoutCore) {
  RecordingLibrary recording(kPartial);
  {
    CQxRecognizerParameters parameters;
    // Given parameters, the constructor doesn't throw for the partial library, unlike the
    // one-argument form above; HasCore() is how a caller finds out.
    CQxRecognizerCoreWrapper wrapper(kPartial, parameters);
    EXPECT_FALSE(wrapper.HasCore());
    EXPECT_EQ(wrapper.GetResult(), nullptr);
    EXPECT_EQ(wrapper.GetFinalResult(), nullptr);
    // The recording library would answer 1, so 0 shows that the wrapper answered by itself.
    EXPECT_EQ(wrapper.ProcessFeature(QxFeatureVector(), 10), 0u);
    wrapper.StartDict();
    // Without a core GetPreview throws, where GetResult and GetFinalResult return null.
    EXPECT_THROW(wrapper.GetPreview(), CQxSeriousException);
  }
  EXPECT_EQ(recording.Log(), "");  // nothing called, no delete of a core that never was
}

TEST(RecognizerCoreWrapper, ForwardsEveryOperationWithItsArguments) {
  RecordingLibrary recording(kComplete);
  {
    CQxRecognizerCoreWrapper wrapper(kComplete);
    ASSERT_TRUE(wrapper.HasCore());
    CQxRecognizerParameters parameters;
    wrapper.Install(parameters);
    wrapper.SetArtificialBegin(42);
    const long threshold = 1234;
    wrapper.SetPruningThreshold(threshold);
    wrapper.SetDynamicThresholdMode();
    wrapper.ResetPhonemRecognitionMode();
    wrapper.StartDict();
    QxFeatureVector feature;
    // The library logs only element 0 of the vector, so this 7 and the time 30 appear as
    // "QXProcessFeature 7 30;".
    feature[0] = 7;
    EXPECT_EQ(wrapper.ProcessFeature(feature, 30), 1u);
    wrapper.StopDict_Fr();
    EXPECT_NE(wrapper.GetFinalResult(), nullptr);
    wrapper.Uninstall();
  }
  // The log is read after the inner scope has closed; read earlier, it would lack the destructor's
  // QXDeleteRecognizerCore.
  EXPECT_EQ(recording.Log(),
            "QXCreateRecognizerCore;QXInstallRecognizerParameters;QXSetArtificialBegin 42;QXSetPruningThreshold 1234;"
            "QXSetDynamicThresholdMode;QXResetPhonemRecognitionMode;QXStartDict;QXProcessFeature 7 30;QXStopDict_Fr;"
            "QXGetFinalResult;QXUninstallRecognizerParameters;QXDeleteRecognizerCore;");
}

TEST(RecognizerCoreWrapper, ConstructorFromParametersCreatesTheCoreWithThem) {
  RecordingLibrary recording(kComplete);
  {
    CQxRecognizerParameters parameters;
    CQxRecognizerCoreWrapper wrapper(kComplete, parameters);
    EXPECT_TRUE(wrapper.HasCore());
  }
  // No QXInstallRecognizerParameters may appear: the parameters go in with the creating call
  // itself.
  EXPECT_EQ(recording.Log(), "QXCreateRecognizerCoreByRcgParams;QXDeleteRecognizerCore;");
}

}  // namespace
