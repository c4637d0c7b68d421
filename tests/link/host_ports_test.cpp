// ppdev backend behind a fake system-call table, and the --parport syntax.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <map>
#include <string>
#include <sys/ioctl.h>

#include "link/host_ports.h"

namespace kolbrix {
namespace {

// One fake kernel for the whole test; reset in SetUp.
struct FakeKernel {
    std::map<std::string, int> errnoOnOpen;  // node -> errno, 0 = opens
    int errnoOnClaim = 0;
    std::string claimFailsOn;  // empty: errnoOnClaim applies to every node
    std::map<int, std::string> fds;
    std::map<std::string, unsigned char> dataReg;
    std::vector<std::string> calls;
    int nextFd = 10;
};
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
    const std::string& node = kernel.fds.at(fd);
    auto* byte = static_cast<unsigned char*>(arg);
    switch (request) {
    case PPEXCL: kernel.calls.push_back("excl " + node); return 0;
    case PPCLAIM:
        kernel.calls.push_back("claim " + node);
        if (kernel.errnoOnClaim && (kernel.claimFailsOn.empty() || kernel.claimFailsOn == node)) {
            errno = kernel.errnoOnClaim;
            return -1;
        }
        return 0;
    case PPWDATA: kernel.dataReg[node] = *byte; return 0;
    case PPRDATA: *byte = kernel.dataReg[node]; return 0;
    case PPRSTATUS: *byte = 0x40; return 0;
    default: return 0;
    }
}
int fakeClose(int fd)
{
    kernel.fds.erase(fd);
    return 0;
}
int fakeAccess(const char* path, int) { return kernel.errnoOnOpen.count(path) ? 0 : -1; }

const PortCalls kFake{fakeOpen, fakeIoctl, fakeClose, fakeAccess};

class PpdevTest : public ::testing::Test {
protected:
    void SetUp() override { kernel = FakeKernel{}; }
};

TEST_F(PpdevTest, ClaimsExclusivelyAndRoutesRegistersByBase)
{
    kernel.errnoOnOpen = {{"/dev/parport0", 0}, {"/dev/parport1", 0}};
    PpdevPort port(defaultParportMap(), kFake);
    const PortOpenResult opened = port.open();
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(opened.reason, std::nullopt) << "every node claimed";
    EXPECT_EQ(kernel.calls,
              (std::vector<std::string>{"excl /dev/parport1", "claim /dev/parport1", "excl /dev/parport0",
                                        "claim /dev/parport0"}));
    port.write(0x378, 0x5A);
    port.write(0x278, 0x11);
    EXPECT_EQ(port.read(0x378), 0x5A);
    EXPECT_EQ(port.read(0x279), 0x40);
    EXPECT_EQ(kernel.dataReg["/dev/parport1"], 0x11);
    EXPECT_EQ(port.read(0x3BC), 0xFF) << "an address no node serves";
}

TEST_F(PpdevTest, MissingNodeIsAnEmptyAddress)
{
    kernel.errnoOnOpen = {{"/dev/parport0", 0}};
    PpdevPort port(defaultParportMap(), kFake);
    ASSERT_TRUE(port.open().ok());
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
    kernel.claimFailsOn = "/dev/parport1";  // LPT2
    PpdevPort port(defaultParportMap(), kFake);
    const PortOpenResult opened = port.open();
    ASSERT_TRUE(opened.ok());
    ASSERT_TRUE(opened.reason);
    EXPECT_NE(opened.reason->find("modprobe -r lp"), std::string::npos) << *opened.reason;
    EXPECT_EQ(port.open().reason, opened.reason) << "opening again reports the first open";
    EXPECT_EQ(port.read(0x279), 0xFF) << "LPT2 is an empty address now";
    port.write(0x378, 0x21);
    EXPECT_EQ(port.read(0x378), 0x21) << "LPT1 still works";
    EXPECT_EQ(kernel.fds.size(), 1u) << "the refused node is closed again";
}

TEST_F(PpdevTest, NoNodeAtAllIsNamedAsTheReason)
{
    PpdevPort port(defaultParportMap(), kFake);  // the fake kernel has no node
    const PortOpenResult opened = port.open();
    ASSERT_TRUE(opened.ok()) << "both ports are empty addresses; the search says not found";
    ASSERT_TRUE(opened.reason);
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
    for (PortIo* io : {static_cast<PortIo*>(&ppdev), static_cast<PortIo*>(&direct)}) {
        EXPECT_THROW(io->write(-1, 0), PortAddressError);
        EXPECT_THROW(io->read(-2), PortAddressError);
    }
}

}  // namespace
}  // namespace kolbrix
