// ppdev backend behind a fake system-call table, and the --parport syntax.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <map>
#include <string>
#include <sys/ioctl.h>

#include "base/text_catalogue.h"
#include "link/hardware_settings.h"
#include "link/host_ports.h"
#include "link/settings_file.h"
#include "support/scratch_folder.h"

namespace kolbrix {
namespace {

// One fake kernel for the whole test; reset in SetUp.
struct FakeKernel {
    // A node missing here does not exist; one listed with an errno exists but refuses to be
    // opened.
    std::map<std::string, int> errnoOnOpen;  // node -> errno, 0 = opens
    int errnoOnClaim = 0;
    std::string claimFailsOn;  // empty: errnoOnClaim applies to every node
    // Open descriptors and their nodes. Tests check that it is empty to prove that a refused port
    // was closed again.
    std::map<int, std::string> fds;
    // Kept by node and not by descriptor, so a test can see which port a write reached.
    std::map<std::string, unsigned char> dataReg;
    std::map<std::string, std::string> links;  // symbolic link -> target as written
    int errnoOnExcl = 0;
    // Records exclusive requests and claims in their order, including those that fail.
    std::vector<std::string> calls;
    int nextFd = 10;
};
// The fakes are free functions without a context argument, so their state has to live at namespace
// scope.
FakeKernel kernel;

int fakeOpen(const char* path, int)
{
    auto it = kernel.errnoOnOpen.find(path);
    if (it->second != 0) {
        errno = it->second;
        return -1;
    }
    kernel.fds[kernel.nextFd] = path;
    return kernel.nextFd++;
}
int fakeIoctl(int fd, unsigned long request, void* arg)
{
    // at() throws for a descriptor that is not open, so any use after close fails the test.
    const std::string& node = kernel.fds.at(fd);
    auto* byte = static_cast<unsigned char*>(arg);
    switch (request) {
    case PPEXCL:
        kernel.calls.push_back("excl " + node);
        if (kernel.errnoOnExcl) {
            errno = kernel.errnoOnExcl;
            return -1;
        }
        return 0;
    case PPCLAIM:
        kernel.calls.push_back("claim " + node);
        // With claimFailsOn set, one port can be refused while the other is claimed normally.
        if (kernel.errnoOnClaim && (kernel.claimFailsOn.empty() || kernel.claimFailsOn == node)) {
            errno = kernel.errnoOnClaim;
            return -1;
        }
        return 0;
    case PPWDATA: kernel.dataReg[node] = *byte; return 0;
    case PPRDATA: *byte = kernel.dataReg[node]; return 0;
    // A fixed status that differs from 0xFF, the value read from an address without a port.
    case PPRSTATUS: *byte = 0x40; return 0;
    // Requests without a case of their own succeed and change nothing.
    default: return 0;
    }
}
int fakeClose(int fd)
{
    kernel.fds.erase(fd);
    return 0;
}
int fakeAccess(const char* path, int)
{
    // Only existence counts, the mode is ignored: a node that fails to open with EACCES is still
    // found here.
    if (kernel.errnoOnOpen.count(path))
        return 0;
    errno = ENOENT;
    return -1;
}
ssize_t fakeReadlink(const char* path, char* buffer, std::size_t size)
{
    auto it = kernel.links.find(path);
    if (it == kernel.links.end()) {
        // As in the real call, EINVAL means that the path exists but is no link, and ENOENT that
        // there is nothing at all.
        errno = kernel.errnoOnOpen.count(path) ? EINVAL : ENOENT;
        return -1;
    }
    // Cuts the target to the buffer and adds no terminating zero, as readlink does; the caller has
    // to go by the returned length.
    const std::size_t n = std::min(size, it->second.size());
    std::copy_n(it->second.data(), n, buffer);
    return static_cast<ssize_t>(n);
}

const PortCalls kFake{fakeOpen, fakeIoctl, fakeClose, fakeAccess, fakeReadlink};

class PpdevTest : public ::testing::Test {
protected:
    // A fresh kernel per test. Tests that loop over cases reset it themselves, because SetUp runs
    // only once for the whole loop.
    void SetUp() override { kernel = FakeKernel{}; }
};

TEST_F(PpdevTest, ClaimsExclusivelyAndRoutesRegistersByBase)
{
    kernel.errnoOnOpen = {{"/dev/parport0", 0}, {"/dev/parport1", 0}};
    PpdevPort port(defaultParportMap(), kFake);
    const PortOpenResult opened = port.open();
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened.reason, std::nullopt) << "every node claimed";
    // LPT2's node comes first, then LPT1's, and on each node the exclusive request precedes the
    // claim, as ppdev demands.
    EXPECT_EQ(kernel.calls,
              (std::vector<std::string>{"excl /dev/parport1", "claim /dev/parport1", "excl /dev/parport0",
                                        "claim /dev/parport0"}));
    port.write(0x378, 0x5A);
    port.write(0x278, 0x11);
    EXPECT_EQ(port.read(0x378), 0x5A);
    // 0x279 is base 0x278 plus 1, the status register of LPT2, so this read must go to the status
    // request and not to the data register.
    EXPECT_EQ(port.read(0x279), 0x40);
    EXPECT_EQ(kernel.dataReg["/dev/parport1"], 0x11);
    EXPECT_EQ(port.read(0x3BC), 0xFF) << "an address no node serves";
}

TEST_F(PpdevTest, MissingNodeIsAnEmptyAddress)
{
    kernel.errnoOnOpen = {{"/dev/parport0", 0}};
    PpdevPort port(defaultParportMap(), kFake);
    ASSERT_TRUE(port.open().ok());
    // The write to the missing port must neither fail nor be remembered: the data register reads
    // 0xFF afterwards, not 0x12.
    port.write(0x278, 0x12);
    EXPECT_EQ(port.read(0x278), 0xFF);
    EXPECT_EQ(port.read(0x279), 0xFF);
}

TEST_F(PpdevTest, PermissionAndBusyErrorsMakeTheDriverUnusableWithAHint)
{
    struct Case {
        int openErr, claimErr;
        const char* hint;
    };
    // In the first case the open itself is refused; in the second the node opens and only the
    // claim fails, so there is a descriptor to close. As parport0 is the only node, its refusal
    // leaves no usable port.
    for (Case c : {Case{EACCES, 0, "Gruppe lp"}, Case{0, EBUSY, "anderen Programm"}}) {
        kernel = FakeKernel{};
        kernel.errnoOnOpen = {{"/dev/parport0", c.openErr}};
        kernel.errnoOnClaim = c.claimErr;
        PpdevPort port(defaultParportMap(), kFake);
        const PortOpenResult opened = port.open();
        EXPECT_EQ(opened.status, PortOpenStatus::Unusable);
        EXPECT_FALSE(port.isOpen());
        ASSERT_TRUE(opened.reason);
        EXPECT_NE(opened.reason->find(c.hint), std::string::npos) << *opened.reason;
        EXPECT_TRUE(kernel.fds.empty()) << "nothing left open";
    }
}

TEST_F(PpdevTest, PortHeldByThePrinterDriverLeavesTheOtherOneUsable)
{
    kernel.errnoOnOpen = {{"/dev/parport0", 0}, {"/dev/parport1", 0}};
    kernel.errnoOnClaim = ENXIO;
    // ENXIO is limited to one node, so the result is ok and carries a reason at the same time.
    kernel.claimFailsOn = "/dev/parport1";  // LPT2
    PpdevPort port(defaultParportMap(), kFake);
    const PortOpenResult opened = port.open();
    ASSERT_TRUE(opened.ok());
    ASSERT_TRUE(opened.reason);
    EXPECT_NE(opened.reason->find("/dev/parport1: "), std::string::npos) << *opened.reason;
    EXPECT_EQ(port.open().reason, opened.reason) << "opening again reports the first open";
    EXPECT_EQ(port.read(0x279), 0xFF) << "LPT2 is an empty address now";
    port.write(0x378, 0x21);
    EXPECT_EQ(port.read(0x378), 0x21) << "LPT1 still works";
    // Also shows that the second open() above did not open the working node again, which would
    // have made it two.
    EXPECT_EQ(kernel.fds.size(), 1u) << "the refused node is closed again";
}

// Each errno where the backend meets it, and what the user reads about it.
TEST_F(PpdevTest, EachRefusalIsExplainedInGerman)
{
    struct Case {
        const char* name;
        int openErr, exclErr, claimErr;
        // Pieces that must appear in the reason, and pieces that must not, such as advice that
        // does not fit the cause.
        std::vector<std::string> says, saysNot;
    };
    const Case cases[] = {
        {"EACCES on open", EACCES, 0, 0, {"Zugriff verweigert", "Gruppe lp"}, {"modprobe"}},
        {"EBUSY on claim", 0, 0, EBUSY, {"belegt", "anderen Programm"}, {"Gruppe lp"}},
        // A node whose port is gone: no printer driver can be blamed before a claim.
        {"ENXIO on open", ENXIO, 0, 0, {"Port-Hardware fehlt", "BIOS"}, {"modprobe -r lp", "Druckertreiber"}},
        // ppdev also answers a refused exclusive claim with ENXIO: both causes are named.
        {"ENXIO on claim", 0, 0, ENXIO, {"Port-Hardware fehlt", "sudo modprobe -r lp"}, {}},
        {"ENOTTY on excl", 0, ENOTTY, 0, {"/dev/parport0: ist kein ppdev-Parallelport"}, {"Inappropriate", "ioctl"}},
    };
    for (const Case& c : cases) {
        kernel = FakeKernel{};
        kernel.errnoOnOpen = {{"/dev/parport0", c.openErr}};
        kernel.errnoOnExcl = c.exclErr;
        kernel.errnoOnClaim = c.claimErr;
        PpdevPort port(defaultParportMap(), kFake);
        const PortOpenResult opened = port.open();
        EXPECT_EQ(opened.status, PortOpenStatus::Unusable) << c.name;
        ASSERT_TRUE(opened.reason) << c.name;
        for (const std::string& text : c.says)
            EXPECT_NE(opened.reason->find(text), std::string::npos) << c.name << ": " << *opened.reason;
        for (const std::string& text : c.saysNot)
            EXPECT_EQ(opened.reason->find(text), std::string::npos) << c.name << ": " << *opened.reason;
        EXPECT_TRUE(kernel.fds.empty()) << c.name << ": nothing left open";
    }
}

TEST_F(PpdevTest, DanglingLinkNamesItsMissingTarget)
{
    // The targets are not listed as nodes, so the fake access finds nothing while readlink still
    // delivers the link.
    struct Case {
        std::map<std::string, std::string> links;
        const char* missing;
    };
    // "lpt/card" is joined to the link's folder /dev. In the last case parport0 leads to /opt/lpt
    // and from there to /dev/gone; the message must name the last path, the one that really is
    // missing.
    const Case cases[] = {
        {{{"/dev/parport0", "/dev/parport7"}}, "/dev/parport7"},
        {{{"/dev/parport0", "lpt/card"}}, "/dev/lpt/card"},  // relative to the link's folder
        {{{"/dev/parport0", "/opt/lpt"}, {"/opt/lpt", "/dev/gone"}}, "/dev/gone"},  // the chain's end
    };
    for (const Case& c : cases) {
        kernel = FakeKernel{};
        kernel.links = c.links;
        PpdevPort port(defaultParportMap(), kFake);
        const PortOpenResult opened = port.open();
        EXPECT_TRUE(opened.ok()) << "a missing port is an empty address";
        ASSERT_TRUE(opened.reason);
        EXPECT_NE(opened.reason->find(std::string("/dev/parport0: das Ziel der Verknüpfung, ") + c.missing
                                      + ", existiert nicht"),
                  std::string::npos)
            << *opened.reason;
        // The hint about the module would mislead here, since the cause is already known.
        EXPECT_EQ(opened.reason->find("ppdev geladen"), std::string::npos) << *opened.reason;
    }
}

// The same two messages from the real system calls: a link into nothing, and a node that
// opens but is no parallel port.
using PpdevSystem = kolbrix::testing::ScratchFolder;

TEST_F(PpdevSystem, RealDanglingLinkAndNonPortNode)
{
    const std::string link = path("lpt");
    const std::string target = path("parport9");
    std::filesystem::create_symlink(target, link);
    // Without a call table the port uses the real system calls. The target lies in the scratch
    // folder, where no parport9 was created.
    PpdevPort dangling({{kLpt1Base, link}});
    const PortOpenResult a = dangling.open();
    EXPECT_TRUE(a.ok());
    ASSERT_TRUE(a.reason);
    EXPECT_EQ(*a.reason, link + ": das Ziel der Verknüpfung, " + target + ", existiert nicht")
        << *a.reason;

    // /dev/null opens without trouble, so the refusal can only come from the first port request.
    PpdevPort notAPort({{kLpt1Base, "/dev/null"}});
    const PortOpenResult b = notAPort.open();
    EXPECT_EQ(b.status, PortOpenStatus::Unusable);
    ASSERT_TRUE(b.reason);
    EXPECT_EQ(*b.reason, "/dev/null: ist kein ppdev-Parallelport (die Gerätedatei kennt die Port-Befehle nicht)");
}

TEST_F(PpdevTest, NoNodeAtAllIsNamedAsTheReason)
{
    PpdevPort port(defaultParportMap(), kFake);  // the fake kernel has no node
    const PortOpenResult opened = port.open();
    ASSERT_TRUE(opened.ok()) << "both ports are empty addresses; the search says not found";
    ASSERT_TRUE(opened.reason);
    // The nodes are named in the order in which they are tried, LPT2's first.
    EXPECT_NE(opened.reason->find("(/dev/parport1, /dev/parport0)"), std::string::npos) << *opened.reason;
    EXPECT_EQ(port.read(0x379), 0xFF);
}

TEST(ParportMapping, AcceptsLptAddressesOnly)
{
    struct Case {
        const char* text;
        int base;  // 0: refused
        const char* node;
    };
    // The names LPT1 and LPT2 are accepted in either case. 0x3BC is refused as a base, and so is
    // text without an equals sign, without a node or without an address.
    const Case cases[] = {
        {"0x378=/dev/parport2", 0x378, "/dev/parport2"},
        {"LPT2=/dev/parport3", 0x278, "/dev/parport3"},
        {"lpt1=/dev/x", 0x378, "/dev/x"},
        {"0x3BC=/dev/parport2", 0, ""},
        {"0x378", 0, ""},
        {"0x378=", 0, ""},
        {"=/dev/parport0", 0, ""},
    };
    for (const Case& c : cases) {
        auto m = parseParportMapping(c.text);
        if (c.base == 0) {
            EXPECT_FALSE(m) << c.text;
        } else {
            ASSERT_TRUE(m) << c.text;
            EXPECT_EQ(m->first, c.base);
            EXPECT_EQ(m->second, c.node);
        }
    }
}

TEST(PortAddress, NegativeIsRefusedByEveryBackend)
{
    PpdevPort ppdev(defaultParportMap(), kFake);
    DirectPort direct;
    // Neither port has been opened, so the address check must come before any access to a device.
    // The casts give the list one common element type.
    for (PortIo* io : {static_cast<PortIo*>(&ppdev), static_cast<PortIo*>(&direct)}) {
        EXPECT_THROW(io->write(-1, 0), PortAddressError);
        EXPECT_THROW(io->read(-2), PortAddressError);
    }
}

// In an English locale the port's and the settings' refusals are told in English, whole, with
// the node, the system's reason and the bits in their places.
TEST_F(PpdevTest, RefusalsAreToldInEnglishWithTheirValues)
{
    // Must come before the ports are opened, because the reason is worded during open().
    setLanguage(Language::English);
    const auto refusal = [](int openErr, int claimErr) {
        kernel = FakeKernel{};
        kernel.errnoOnOpen = {{"/dev/parport0", openErr}};
        kernel.errnoOnClaim = claimErr;
        PpdevPort port(defaultParportMap(), kFake);
        // The substitute text makes a missing reason appear as a plain mismatch instead of an
        // access to an empty optional.
        return port.open().reason.value_or("(opened)");
    };
    const auto noNode = [] {
        kernel = FakeKernel{};
        PpdevPort port(defaultParportMap(), kFake);
        return port.open().reason.value_or("(opened)");
    };
    // A combination that cannot be wired, as both parts claim bit 2.
    HardwareSettings an589;
    an589.Treiber = TreiberTyp::AN589;
    an589.Schalter = SchalterTyp::Npn4066;
    // The texts are built here, while English is still set, and stored as strings; switching back
    // to German before the comparison no longer affects them.
    const std::pair<std::string, std::string> cases[] = {
        {refusal(EACCES, 0), "/dev/parport0: Permission denied (the user must be in the group lp)"},
        {refusal(0, ENXIO),
         "/dev/parport0: No such device or address (no parallel port behind the device file: the port hardware is "
         "missing or switched off in the BIOS; or the printer driver lp holds the port, free it with: sudo modprobe "
         "-r lp)"},
        {noNode(), "no device file for LPT1 or LPT2 (/dev/parport1, /dev/parport0); is the module ppdev loaded?"},
        {wiringConflict(an589).value_or("(none)"),
         "Driver AN589 / FA and switch 4066 / npn / pnp+7406 both use bit 2 of the printer port"},
        {settingsTargetProblem("/no/such/folder/Kolbrix.ini").value_or("(none)"),
         "Settings file /no/such/folder/Kolbrix.ini cannot be written: the folder /no/such/folder does not exist"},
    };
    setLanguage(Language::German);
    for (const auto& [told, expected] : cases)
        EXPECT_EQ(told, expected);
}

}  // namespace
}  // namespace kolbrix
