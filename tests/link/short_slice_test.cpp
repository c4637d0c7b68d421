// What the real clock asks of the scheduler while a thread sleeps on it; no timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "link/clock.h"

namespace kolbrix {
namespace {

// The kernel's struct sched_attr, first version.
struct SchedAttr {
    std::uint32_t size = sizeof(SchedAttr);
    std::uint32_t policy = 0;
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    std::uint64_t runtime = 0;
    std::uint64_t deadline = 0;
    std::uint64_t period = 0;
};

SchedAttr threadAttr()
{
    SchedAttr attr;
    EXPECT_EQ(syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0), 0);
    return attr;
}

// Whether this kernel keeps a custom slice of a normal thread at all (6.12 on).
bool kernelKeepsSlices()
{
    bool kept = false;
    std::thread([&kept] {
        SchedAttr attr = threadAttr();
        attr.runtime = 200'000;
        kept = syscall(SYS_sched_setattr, 0, &attr, 0) == 0 && threadAttr().runtime == 200'000;
    }).join();
    return kept;
}

TEST(ShortSlice, AsksForTheShortestSliceWhileItLivesAndKeepsTheNiceValue)
{
    if (!kernelKeepsSlices())
        GTEST_SKIP() << "this kernel keeps no custom slices";
    // On a fresh thread with the default slice (runtime 0 asks for it; the kernel reports
    // the slice it uses) and a nice value one above the process's: it has to stay (raising it
    // needs no privilege, and a setattr that wrote 0 there would lower it or fail).
    SchedAttr before;
    SchedAttr during;
    SchedAttr after;
    std::thread([&] {
        SchedAttr attr = threadAttr();
        attr.nice = std::min(attr.nice + 1, 19);
        attr.runtime = 0;
        ASSERT_EQ(syscall(SYS_sched_setattr, 0, &attr, 0), 0);
        before = threadAttr();
        {
            const ShortSlice slice;
            during = threadAttr();
        }
        after = threadAttr();
    }).join();
    EXPECT_NE(before.runtime, ShortSlice::kSliceNs);
    EXPECT_EQ(during.runtime, ShortSlice::kSliceNs);
    EXPECT_EQ(after.runtime, before.runtime);
    for (const SchedAttr& a : {during, after}) {
        EXPECT_EQ(a.nice, before.nice);
        EXPECT_EQ(a.policy, static_cast<std::uint32_t>(SCHED_OTHER));
    }
}

TEST(ShortSlice, LeavesAThreadOfAnotherPolicyAlone)
{
    // SCHED_IDLE needs no privilege either; the slice must not turn it into a normal thread.
    SchedAttr during;
    std::thread([&] {
        sched_param p{};
        ASSERT_EQ(sched_setscheduler(0, SCHED_IDLE, &p), 0);
        const ShortSlice slice;
        during = threadAttr();
    }).join();
    EXPECT_EQ(during.policy, static_cast<std::uint32_t>(SCHED_IDLE));
    EXPECT_NE(during.runtime, ShortSlice::kSliceNs);
}

}  // namespace
}  // namespace kolbrix
