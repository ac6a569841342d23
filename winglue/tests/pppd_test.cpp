/*
 * Builds small trees of files that imitate /sys/class/net, the run directories and /proc, points
 * PppdDialup at them through PppdOptions, and checks which link it finds, what name it gives it
 * and whether it would hang it up. The signal tests use a real child process or replace the
 * options' isPppd and sendSignal hooks, so that no pppd is needed. The last test takes the options
 * from the environment instead and follows them to a link placed in the tree.
 */
#include "winglue/PppdDialup.h"

#include "support/env_var.h"
#include "support/glue_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

using namespace winglue;
using namespace std::string_literals;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

const std::string pppUp = "512\n";
// Differs only in the lowest bit from the 0x1090 of the interface that is still negotiating below.
// Cases without a flags file still expect a link.
const std::string upFlags = "0x1091\n";

// Every path lies inside the fixture, so the interfaces and processes of the machine running the
// tests have no influence. The empty program list means that usable() can only be satisfied by a
// link until a test adds a program.
PppdOptions fixtureOptions(const GlueFixture& fixture) {
    PppdOptions options;
    options.sysClassNet = fixture.path("sys/class/net");
    options.runDirs = {fixture.path("run"), fixture.path("var/run")};
    options.procDir = fixture.path("proc");
    options.linkFile = fixture.path("run/dialmeter/link");
    options.pppdPrograms = {};
    return options;
}

// A process that is certainly not pppd, for the signal tests.
pid_t startSleeper() {
    // Returns 0 when the process cannot be started, which callers must check before using the pid.
    // Callers must also reap the child.
    pid_t pid = 0;
    char program[] = "/bin/sleep";
    // Bounds the child's life if a test stops before ending it.
    char seconds[] = "30";
    char* argv[] = {program, seconds, nullptr};
    if (::posix_spawn(&pid, program, nullptr, nullptr, argv, nullptr) != 0)
        return 0;
    return pid;
}

// An empty expected means that no connection is to be reported.
struct LinkCase {
    const char* behaviour;
    Files files;
    std::optional<PppLink> expected;
};

TEST(PppdDialupTest, FindsTheLinkAndItsName) {
    // A link file that names this interface and a live pppd wins over ppp-NAME.pid: "my-isp" is
    // expected, not "MyISP". With no usable name, the interface's own name serves. The pid in the
    // result comes from the pid files, so the last case expects 0 although its link file says
    // 4321. That pid is reported even when the process is bash, which only costs the name from its
    // command line. The s suffix keeps the NULs between the arguments, where a plain literal would
    // end at the first.
    const LinkCase cases[] = {
        {"link name from ppp-NAME.pid",
         {{"sys/class/net/eth0/type", "1\n"},
          {"sys/class/net/ppp0/type", pppUp},
          {"sys/class/net/ppp0/flags", upFlags},
          {"var/run/ppp-MyISP.pid", "4321\nppp0\n"}},
         PppLink{"ppp0", "MyISP", 4321}},
        {"peer name from the command line of a verified pppd",
         {{"sys/class/net/ppp0/type", pppUp},
          {"run/ppp0.pid", "4321\n"},
          {"proc/4321/comm", "pppd\n"},
          {"proc/4321/cmdline", "/usr/sbin/pppd\0call\0Telkom\0nodetach\0"s}},
         PppLink{"ppp0", "Telkom", 4321}},
        {"command line of a process that is not pppd is ignored",
         {{"sys/class/net/ppp0/type", pppUp},
          {"run/ppp0.pid", "4321\n"},
          {"proc/4321/comm", "bash\n"},
          {"proc/4321/cmdline", "pppd\0call\0Telkom\0"s}},
         PppLink{"ppp0", "ppp0", 4321}},
        {"any interface name of type 512, no pid file",
         {{"sys/class/net/dsl-provider/type", pppUp}},
         PppLink{"dsl-provider", "dsl-provider", 0}},
        {"a link name of another interface is not taken",
         {{"sys/class/net/ppp1/type", pppUp}, {"run/ppp-Other.pid", "55\nppp0\n"}},
         PppLink{"ppp1", "ppp1", 0}},
        {"an interface still negotiating (not up) is no connection",
         {{"sys/class/net/ppp0/type", pppUp}, {"sys/class/net/ppp0/flags", "0x1090\n"}},
         std::nullopt},
        {"no ppp interface at all", {{"sys/class/net/lo/type", "772\n"}}, std::nullopt},
        {"the hooks' link file names its interface's link",
         {{"sys/class/net/ppp0/type", pppUp},
          {"var/run/ppp-MyISP.pid", "4321\nppp0\n"},
          {"proc/4321/comm", "pppd\n"},
          {"run/dialmeter/link", "name=my-isp\ninterface=ppp0\npid=4321\n"}},
         PppLink{"ppp0", "my-isp", 4321}},
        {"control characters in a name become '_', whichever file gave it",
         {{"sys/class/net/ppp0/type", pppUp}, {"var/run/ppp-My\tISP.pid", "4321\nppp0\n"}},
         PppLink{"ppp0", "My_ISP", 4321}},
        {"a verified pppd's peer with a CR",
         {{"sys/class/net/ppp0/type", pppUp},
          {"run/ppp0.pid", "4321\n"},
          {"proc/4321/comm", "pppd\n"},
          {"proc/4321/cmdline", "/usr/sbin/pppd\0call\0Tel\rkom\0"s}},
         PppLink{"ppp0", "Tel_kom", 4321}},
        {"a link file of another interface is not taken",
         {{"sys/class/net/ppp1/type", pppUp},
          {"proc/4321/comm", "pppd\n"},
          {"run/dialmeter/link", "name=my-isp\ninterface=ppp0\npid=4321\n"}},
         PppLink{"ppp1", "ppp1", 0}},
        {"a link file whose pppd is gone is left over from a failed dial",
         {{"sys/class/net/ppp0/type", pppUp},
          {"run/ppp0.pid", "5000\n"},
          {"proc/5000/comm", "pppd\n"},
          {"proc/5000/cmdline", "/usr/sbin/pppd\0/dev/ttyS0\0"s},
          {"run/dialmeter/link", "name=my-isp\ninterface=ppp0\npid=4321\n"}},
         PppLink{"ppp0", "ppp0", 5000}},
        {"a link file naming a process that is not pppd is no link",
         {{"sys/class/net/ppp0/type", pppUp},
          {"proc/4321/comm", "bash\n"},
          {"run/dialmeter/link", "name=my-isp\ninterface=ppp0\npid=4321\n"}},
         PppLink{"ppp0", "ppp0", 0}},
        {"a link file without a pid is no link",
         {{"sys/class/net/ppp0/type", pppUp}, {"run/dialmeter/link", "name=my-isp\ninterface=ppp0\n"}},
         PppLink{"ppp0", "ppp0", 0}},
        {"a link file's name with a CR",
         {{"sys/class/net/ppp0/type", pppUp},
          {"proc/4321/comm", "pppd\n"},
          {"run/dialmeter/link",
           "name=provider\r12-01-2026 10:00:10.00 - Disconnected.\ninterface=ppp0\npid=4321\n"}},
         PppLink{"ppp0", "provider_12-01-2026 10:00:10.00 - Disconnected.", 0}},
    };
    for (const LinkCase& c : cases) {
        // A new tree for each case, so files of one case cannot supply a name or a pid to the
        // next.
        GlueFixture fixture;
        for (const auto& [path, content] : c.files)
            fixture.write(path, content);
        PppdDialup dialup(fixtureOptions(fixture));
        EXPECT_EQ(dialup.activeLink(), c.expected) << c.behaviour;
        // state() must agree with activeLink(): connected exactly when there is a link, and
        // without one the name is empty in all these cases.
        DialupState state = dialup.state();
        EXPECT_EQ(state.connected, c.expected.has_value()) << c.behaviour;
        EXPECT_EQ(state.name, c.expected ? c.expected->name : "") << c.behaviour;
    }
}

TEST(PppdDialupTest, LinkBeingDialledIsNotUpButNamed) {
    GlueFixture fixture;
    // The only interface is not a ppp one, so the name can come from nowhere but the link file.
    fixture.write("sys/class/net/lo/type", "772\n");
    fixture.write("proc/4321/comm", "pppd\n");
    // An empty interface with a living pppd is what marks a dial in progress.
    fixture.write("run/dialmeter/link", "name=provider\ninterface=\npid=4321\n");
    PppdDialup dialup(fixtureOptions(fixture));
    DialupState dialling = dialup.state();
    EXPECT_FALSE(dialling.connected);
    EXPECT_EQ(dialling.name, "provider");
    fixture.write("run/dialmeter/link", "name=provider\ninterface=ppp0\npid=4321\n");
    EXPECT_EQ(dialup.state().name, "") << "a link that was up and is gone is no dial";
    // Back to the dialling form, so that the missing process is the only difference from the first
    // check.
    fixture.write("run/dialmeter/link", "name=provider\ninterface=\npid=4321\n");
    std::filesystem::remove(fixture.path("proc/4321/comm"));
    EXPECT_EQ(dialup.state().name, "") << "the dial failed and its pppd is gone";
}

TEST(PppdDialupTest, HangUpSendsSigtermToTheVerifiedPppd) {
    pid_t child = startSleeper();
    ASSERT_GT(child, 0);
    GlueFixture fixture;
    fixture.write("sys/class/net/ppp0/type", pppUp);
    fixture.write("var/run/ppp-MyISP.pid", std::to_string(child) + "\nppp0\n");
    PppdOptions options = fixtureOptions(fixture);
    // The child's command name is "sleep", so the usual check would refuse it. sendSignal is left
    // alone, so a real signal goes out.
    options.isPppd = [child](pid_t pid) { return pid == child; };

    EXPECT_TRUE(PppdDialup(options).hangUp());
    int status = 0;
    // This waits without a limit of its own, but an unsignalled child ends by itself after 30
    // seconds, and WIFSIGNALED is then false.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST(PppdDialupTest, StalePidFileNeverEndsAnotherProcess) {
    pid_t child = startSleeper();
    ASSERT_GT(child, 0);
    GlueFixture fixture;
    fixture.write("sys/class/net/ppp0/type", pppUp);
    fixture.write("run/ppp0.pid", std::to_string(child) + "\n");
    PppdOptions options = fixtureOptions(fixture);
    options.procDir = "/proc"; // the real check: the child's comm is "sleep"

    EXPECT_FALSE(PppdDialup(options).hangUp());
    int status = 0;
    // With WNOHANG, 0 means the child is still running; had it ended, its pid would be returned.
    EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the process was ended";
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
}

TEST(PppdDialupTest, PidFilesThatNameNoSingleProcessAreNotSignalled) {
    // To kill(), 0 means the caller's own process group and -1 every process it may signal, while
    // 1 is the init process. "12ab" must not be taken for 12, and the last content has no pid at
    // all.
    for (const char* content : {"1\nppp0\n", "0\nppp0\n", "-1\nppp0\n", "12ab\nppp0\n", "\nppp0\n"}) {
        GlueFixture fixture;
        fixture.write("sys/class/net/ppp0/type", pppUp);
        fixture.write("run/ppp-MyISP.pid", content);
        fixture.write("run/ppp0.pid", content);
        PppdOptions options = fixtureOptions(fixture);
        // Every pid passes as pppd here, so only the reading of the pid file can prevent a signal.
        options.isPppd = [](pid_t) { return true; };
        std::vector<pid_t> signalled;
        // Records the call instead of sending anything, so a failure of this test cannot hit a
        // real process.
        options.sendSignal = [&](pid_t pid, int) {
            signalled.push_back(pid);
            return 0;
        };
        EXPECT_FALSE(PppdDialup(options).hangUp()) << content;
        EXPECT_TRUE(signalled.empty()) << content;
    }
}

TEST(PppdDialupTest, UsableWhenPppdIsInstalledOrALinkIsUp) {
    GlueFixture fixture;
    // An interface directory without a type file must not count as a link.
    std::filesystem::create_directories(fixture.path("sys/class/net/eth0"));
    PppdOptions options = fixtureOptions(fixture);
    EXPECT_FALSE(PppdDialup(options).usable());

    options.pppdPrograms = {fixture.program("usr/sbin/pppd")};
    EXPECT_TRUE(PppdDialup(options).usable());

    // The program is taken away again, so the link alone has to make the result true.
    options.pppdPrograms = {};
    fixture.write("sys/class/net/ppp0/type", pppUp);
    EXPECT_TRUE(PppdDialup(options).usable());

    // The ppp0 written above still exists, but no longer where the options look.
    options.sysClassNet = fixture.path("no/such/dir");
    EXPECT_FALSE(PppdDialup(options).usable());
}

// The programs look where DIALMETER_SYSTEM_ROOT and the hooks' DIALMETER_STATE_DIR say, and a link
// planted there is the one they find.
TEST(PppdDialupTest, TheEnvironmentMovesEveryPlaceTheProgramsLookAt) {
    GlueFixture fixture;
    const std::string root = fixture.path("root").string(), state = fixture.path("state").string();
    struct Case {
        std::optional<std::string> root, stateDir;
        std::string net, link;
    };
    // An empty variable counts like an unset one. The root is put in front of the standard paths,
    // while the state directory replaces /run/dialmeter entirely: with both set, the link file is
    // state + "/link", without the root.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "/sys/class/net", "/run/dialmeter/link"},
        {"", "", "/sys/class/net", "/run/dialmeter/link"},
        {root, std::nullopt, root + "/sys/class/net", root + "/run/dialmeter/link"},
        {std::nullopt, state, "/sys/class/net", state + "/link"},
        {root, state, root + "/sys/class/net", state + "/link"},
    };
    for (const Case& c : cases) {
        EnvVar rootVar("DIALMETER_SYSTEM_ROOT", c.root);
        EnvVar stateVar("DIALMETER_STATE_DIR", c.stateDir);
        PppdOptions options = pppdOptionsFromEnvironment();
        EXPECT_EQ(options.sysClassNet, c.net) << c.net;
        EXPECT_EQ(options.linkFile, c.link) << c.link;
        // With no root this is empty, and the checks below then ask only for absolute paths.
        const std::string base = c.root.value_or("");
        EXPECT_EQ(options.procDir, base + "/proc");
        for (const std::filesystem::path& dir : options.runDirs)
            EXPECT_TRUE(dir.string().starts_with(base + "/") && dir.string().find("run") != std::string::npos)
                << dir;
        for (const std::filesystem::path& program : options.pppdPrograms)
            EXPECT_TRUE(program.string().starts_with(base + "/") && program.filename() == "pppd") << program;
    }

    // From here the options are used and not just compared. Nothing is written in the state
    // directory, so the name has to come from the pid file under the root's var/run.
    EnvVar rootVar("DIALMETER_SYSTEM_ROOT", root);
    EnvVar stateVar("DIALMETER_STATE_DIR", state);
    fixture.write("root/sys/class/net/ppp0/type", pppUp);
    fixture.write("root/var/run/ppp-Home.pid", "4321\nppp0\n");
    PppdDialup dialup(pppdOptionsFromEnvironment());
    EXPECT_EQ(dialup.state().name, "Home");
}

} // namespace
