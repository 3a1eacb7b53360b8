// The tracer writes the lines of the categories in its mask into the data root's log folder, with
// texts from elsewhere taken as they stand.
#include "clients/dictalink/mv_tracer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "recognition/store/persistent_data_root.h"
#include "testing/registry_root.h"
#include "testing/scratch_folder.h"

namespace {

// Points the data root at a scratch folder through a private registry, traces under three masks in
// turn and then reads the log back once. Lines of categories inside the mask must be there, the
// others must not, and a text full of percent signs must come out unchanged.
TEST(MvTracerTest, LinesOfTheMaskGoToTheDataRootsLogWithForeignTextsAsTheyStand) {
  QxPrivateRegistryRoot registry("dictalink-tracer");
  QxScratchFolder scratch("dictalink-tracer");
  CQxRegistryKey root(kQxDefaultRegistryRoot, 0), store;
  ASSERT_TRUE(root.OpenSubKey(kQxPersistentDataServerKey, store, 1));
  ASSERT_TRUE(store.SetValue(kQxDataRootValue, scratch.Path("")));
  EXPECT_EQ(CQxMvTracer::GetLogFile().str(), scratch.Path("LOG\\dictalink.log").str());

  CQxMvTracer::Initialization(CQxMvTracer::kErrors);
  {
    CQxMvTracer trace("CQxTest::Scope");  // scopes are not in the mask
    // Passed as an argument and not as the format: its percent signs must not be expanded.
    const char* window_text = "100% %s%n%x";
    trace.Log(CQxMvTracer::kErrors, "window text %s, %lu", window_text, 7ul);
    trace.Log(CQxMvTracer::kScopes, "%s", "not in the mask");
  }
  CQxMvTracer::Initialization(CQxMvTracer::kScopes);
  { CQxMvTracer trace("CQxTest::Other"); }
  CQxMvTracer::Initialization(0);
  { CQxMvTracer("CQxTest::Silent").Log(CQxMvTracer::kErrors, "%s", "nothing"); }

  // Opened in binary mode so that the "\r\n" line ends reach the comparison as they were written.
  std::ifstream in(CQxMvTracer::GetLogFile().str(), std::ios::binary);
  std::stringstream log;
  log << in.rdbuf();
  const std::string text = log.str();
  EXPECT_NE(text.find("CQxTest::Scope: window text 100% %s%n%x, 7\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("CQxTest::Other: entered\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("CQxTest::Scope: entered"), std::string::npos) << text;
  EXPECT_EQ(text.find("not in the mask"), std::string::npos) << text;
  EXPECT_EQ(text.find("nothing"), std::string::npos) << text;
}

}  // namespace
