// The platform options of the graphics screen: what the adapter detection
// finds, and where screenshots go.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/options/Options.h"
#include "support/TestSupport.h"

namespace {

using platform::Adapter;

// With no --adapter option the detection reports VGA. The rows mix "--name value" with
// "--name=value" because both spellings must parse alike.
TEST(GraphicsOptions, AdapterAndEndScreenshotReachThePlatform) {
  struct Case { std::vector<std::string> args; Adapter adapter; };
  const std::string dir = testing_support::MakeTempDir("opts");
  const Case cases[] = {
      {{"--display", "none"}, Adapter::Vga},
      {{"--display=none", "--adapter", "cga"}, Adapter::Cga},
      {{"--display", "none", "--adapter=none", "--screenshot", dir + "/end.png"}, Adapter::None},
  };
  for (const Case& c : cases) {
    platform::PlatformOptions o;
    std::string error;
    ASSERT_EQ(platform::ParseOptions(c.args, o, error), platform::OptionsResult::Run) << error;
    auto p = platform::MakePlatform(o, error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->DetectAdapter(), c.adapter);
    // Shutdown comes before the screenshot checks, since the picture is of the screen at the end
    // of the run and its path is read back only then.
    p->Shutdown();
    // The path must equal the option in the rows without --screenshot too, where o.screenshot
    // keeps its default.
    EXPECT_EQ(p->LastScreenshot(), o.screenshot);
  }
  EXPECT_TRUE(std::filesystem::exists(dir + "/end.png"));
}

TEST(GraphicsOptions, UnknownAdapterIsRefused) {
  platform::PlatformOptions o;
  std::string error;
  EXPECT_EQ(platform::ParseOptions({"--adapter", "ega"}, o, error), platform::OptionsResult::Error);
  // The message has to quote the refused value.
  EXPECT_NE(error.find("ega"), std::string::npos);
}

}  // namespace
