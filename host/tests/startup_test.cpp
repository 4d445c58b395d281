// HostConfig, the start-up thread that builds it, fatal exits and the test build's arguments.
#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "config/host_config.hpp"
#include "startup/config_thread.hpp"
#include "startup/fatal.hpp"
#include "startup/launch_options.hpp"

namespace shotmark {
namespace {

TEST(HostConfig, HoldsTheApplicationSettings) {
  const HostConfig config = buildHostConfig();
  EXPECT_EQ(config.productName, "Shotmark");
  EXPECT_EQ(config.version.major, 0);
  EXPECT_EQ(config.version.minor, 1);
  EXPECT_EQ(config.version.patch, 0);
  EXPECT_EQ(config.version.text(), "0.1.0");
  EXPECT_EQ(config.identifier, "app.shotmark.shotmark");
  EXPECT_TRUE(config.identifier.ends_with(".shotmark"));

  const MainWindowSettings& window = config.mainWindow;
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.page, "index.html");
  EXPECT_EQ(window.title, "Shotmark");
  EXPECT_EQ(window.innerSize, (LogicalSize{1600, 960}));
  EXPECT_EQ(window.minInnerSize, (LogicalSize{1180, 720}));
  // No value means the window has no upper size limit.
  EXPECT_FALSE(window.maxInnerSize.has_value());
  EXPECT_TRUE(window.centred && window.resizable && window.closable && window.decorated &&
              window.pageScripting);
  EXPECT_FALSE(window.maximizedAtStart || window.fullScreenAtStart || window.developerTools);

  // 32 by 32 pixels at four bytes each, red, green, blue and alpha, make 4096 bytes.
  EXPECT_EQ(config.defaultWindowIcon.rgba.size(), 4096u);
  int opaque = 0;
  // Starts at byte 3 and steps by 4, so only the alpha bytes are looked at, and fully opaque
  // pixels are counted.
  for (std::size_t i = 3; i < config.defaultWindowIcon.rgba.size(); i += 4) {
    opaque += config.defaultWindowIcon.rgba[i] == 0xFF;
  }
  // More than 512 of the 1024 pixels must be opaque, so a blank or mostly transparent icon fails.
  EXPECT_GT(opaque, 32 * 32 / 2) << "the icon artwork fills most of its square";
}

TEST(ConfigThread, BuildsOnANamedThreadWithAnEightMebibyteStack) {
  const pthread_t caller = pthread_self();
  std::size_t stackSize = 0;
  std::string name;
  bool otherThread = false;
  // The callback runs on the start-up thread and records what it sees there in the captured
  // locals. They are read only after the call has returned the outcome.
  const ConfigOutcome outcome = buildConfigOnStartupThread([&] {
    pthread_attr_t attributes;
    // Asks the running thread for its real attributes, so the test sees the stack that was
    // actually granted. The attributes object must be destroyed afterwards.
    EXPECT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    EXPECT_EQ(pthread_attr_getstacksize(&attributes, &stackSize), 0);
    pthread_attr_destroy(&attributes);
    char buffer[32] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    name = buffer;
    otherThread = !pthread_equal(caller, pthread_self());
    return buildHostConfig();
  });
  ASSERT_TRUE(std::holds_alternative<HostConfig>(outcome));
  EXPECT_EQ(std::get<HostConfig>(outcome).productName, "Shotmark");
  EXPECT_EQ(stackSize, 8u * 1024 * 1024);
  // Linux limits a thread name to 15 characters plus the terminator. This one is exactly 15 long,
  // so a longer name could not be set.
  EXPECT_EQ(name, "shotmark-config");
  EXPECT_TRUE(otherThread);
}

TEST(ConfigThread, ReportsFailures) {
  // An exception thrown while building must come back as a failure carrying its text, not escape
  // from the thread. The lambda spells out its return type because a body that only throws would
  // otherwise deduce void.
  const ConfigOutcome thrown =
      buildConfigOnStartupThread([]() -> HostConfig { throw std::runtime_error("no memory"); });
  ASSERT_TRUE(std::holds_alternative<StartupFailure>(thrown));
  EXPECT_EQ(std::get<StartupFailure>(thrown).message,
            "Shotmark: building the application configuration failed during creation: no memory");

  // A stack no system can map: the thread cannot start.
  const ConfigOutcome unstarted = buildConfigOnStartupThread(buildHostConfig, std::size_t{1} << 60);
  ASSERT_TRUE(std::holds_alternative<StartupFailure>(unstarted));
  // The message names 8MiB even though this call asked for far more, since that part of the text
  // is fixed. Only the start is compared because the system's own reason follows it.
  EXPECT_TRUE(std::get<StartupFailure>(unstarted).message.starts_with(
      "unable to create thread with 8MiB stack: "))
      << std::get<StartupFailure>(unstarted).message;
}

// The death test runs the call in a child process, so the exit does not end the test run, and the
// text is matched against what the child wrote to standard error.
TEST(Fatal, ExitsWithStatus101AndTheMessage) {
  EXPECT_EXIT(fatal("Failed to setup app: no display"), ::testing::ExitedWithCode(101),
              "Failed to setup app: no display");
}

TEST(TestArguments, Parse) {
  using Args = std::vector<std::string_view>;
  const auto parse = [](Args args) { return parseTestArguments(args); };

  const auto none = parse({});
  ASSERT_TRUE(std::holds_alternative<LaunchOptions>(none));
  EXPECT_FALSE(std::get<LaunchOptions>(none).automation);
  EXPECT_FALSE(std::get<LaunchOptions>(none).injectScriptPath.has_value());
  // Parsed test arguments mark the options as a test build even when none are given, unlike the
  // default and released options below.
  EXPECT_TRUE(std::get<LaunchOptions>(none).testBuild);

  EXPECT_FALSE(std::get<LaunchOptions>(none).applicationId.has_value());
  EXPECT_TRUE(std::get<LaunchOptions>(none).commandLine.empty());

  // Repeating a flag is accepted, a value runs from the equals sign to the end of the argument
  // with its spaces, and the remaining arguments become the command line in their given order.
  const auto all = parse({"--automation", "--inject-script=/tmp/a b.js", "--automation",
                          "--application-id=app.shotmark.test1", "song.wav", "/x/b.shotmark"});
  ASSERT_TRUE(std::holds_alternative<LaunchOptions>(all));
  const LaunchOptions& options = std::get<LaunchOptions>(all);
  EXPECT_TRUE(options.automation);
  EXPECT_EQ(options.injectScriptPath, "/tmp/a b.js");
  EXPECT_EQ(options.applicationId, "app.shotmark.test1");
  EXPECT_EQ(options.commandLine, (std::vector<std::string>{"song.wav", "/x/b.shotmark"}));

  // Files come after the options or after "--", which lets a file's name start with "--".
  const auto files = parse({"a.wav", "--", "--odd.wav", "-b.wav"});
  ASSERT_TRUE(std::holds_alternative<LaunchOptions>(files));
  EXPECT_EQ(std::get<LaunchOptions>(files).commandLine,
            (std::vector<std::string>{"a.wav", "--odd.wav", "-b.wav"}));

  // An option that needs a value is refused both when the value is empty and when the equals sign
  // is missing. An unknown option is an error even after a file name, so it is not taken for a
  // file.
  for (const Args& bad : {Args{"--inject-script="}, Args{"--inject-script"}, Args{"--verbose"},
                          Args{"--application-id="}, Args{"song.wav", "--automatic"}}) {
    EXPECT_TRUE(std::holds_alternative<ArgumentError>(parse(bad))) << bad.back();
  }
}

TEST(LaunchOptions, TheReleasedProgramHandsEveryArgumentOn) {
  using Args = std::vector<std::string_view>;
  // Here "--help" is not interpreted or rejected but passed through in its place, as any file name
  // would be.
  const LaunchOptions options = releaseOptions(Args{"--help", "song.wav"});
  EXPECT_EQ(options.commandLine, (std::vector<std::string>{"--help", "song.wav"}));
  EXPECT_FALSE(options.testBuild);
}

// A default-constructed value must leave the test hooks off, so code that sets nothing gets the
// released behaviour.
TEST(LaunchOptions, ReleaseDefaultsUseNoTestHooks) {
  const LaunchOptions release;
  EXPECT_FALSE(release.automation);
  EXPECT_FALSE(release.injectScriptPath.has_value());
  EXPECT_FALSE(release.testBuild);
}

}  // namespace
}  // namespace shotmark
