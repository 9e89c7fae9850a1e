/*
 * Replaces the global operator new and delete to catch out-of-bounds heap access in tests. While a
 * CGuardedHeap object is alive, each allocation on the thread that created it gets its own
 * VirtualAlloc region, with a no-access page placed just after or just before the block. These
 * blocks are tracked in a fixed table: delete searches the table and releases the region, and
 * anything not found there goes to free. Other threads, a full table or a failed reservation fall
 * back to malloc. A vectored handler reports the block and offset of any access that lands in a
 * guard page.
 */
#include "tests/GuardedHeap.h"
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// A block's user bytes and its guard page are laid out in whole pages of this size.
const size_t kPage = 4096;
// What operator new must honour; a block's far end is rounded up to it.
const size_t kAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
// Each block takes at least 64 KB of address space; a 32-bit process has 2 GB.
const int kMaxLive = 4096;

struct SBlock
{
    BYTE* pBase;  // what VirtualAlloc returned
    void* pUser;  // what operator new returned
    size_t nSize; // bytes asked for
    BYTE* pGuard; // the inaccessible page
};

// g_nLive entries of g_blocks are live. Removal moves the last entry into the freed slot, so the
// table has no gaps.
SBlock g_blocks[kMaxLive];
int g_nLive = 0;
size_t g_nTotal = 0;
bool g_bOn = false;
CGuardedHeap::Side g_side = CGuardedHeap::GUARD_AFTER;
DWORD g_dwThread = 0;
PVOID g_hHandler = nullptr;
CRITICAL_SECTION g_lock;
bool g_bLockReady = false;

// The critical section is created on the first lock.
void Lock()
{
    if (!g_bLockReady) {
        ::InitializeCriticalSection(&g_lock);
        g_bLockReady = true;
    }
    ::EnterCriticalSection(&g_lock);
}

void Unlock()
{
    ::LeaveCriticalSection(&g_lock);
}

void* GuardedAlloc(size_t nSize)
{
    // If kAlign is 16, a 10-byte request rounds to 16 and needs one page. Two pages (8192 bytes)
    // are then reserved. With the guard after, the guard sits at pBase + 4096 and the user block
    // at pBase + 4080.
    const size_t nRounded = nSize == 0 ? kAlign : (nSize + kAlign - 1) / kAlign * kAlign;
    const size_t nPages = (nRounded + kPage - 1) / kPage;
    BYTE* pBase = static_cast<BYTE*>(
        ::VirtualAlloc(nullptr, (nPages + 1) * kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!pBase)
        return nullptr;
    SBlock block;
    block.pBase = pBase;
    block.nSize = nSize;
    // Guard after: the block ends flush against the guard, so running past the rounded end faults.
    // Guard before: the block starts just past the guard, so reading before its start faults.
    if (g_side == CGuardedHeap::GUARD_AFTER) {
        block.pGuard = pBase + nPages * kPage;
        block.pUser = block.pGuard - nRounded;
    } else {
        block.pGuard = pBase;
        block.pUser = pBase + kPage;
    }
    DWORD dwOld = 0;
    ::VirtualProtect(block.pGuard, kPage, PAGE_NOACCESS, &dwOld);
    g_blocks[g_nLive++] = block;
    ++g_nTotal;
    return block.pUser;
}

// True when the block was guarded and is now released.
bool GuardedFree(void* p)
{
    Lock();
    for (int i = g_nLive - 1; i >= 0; --i) {
        if (g_blocks[i].pUser == p) {
            ::VirtualFree(g_blocks[i].pBase, 0, MEM_RELEASE);
            g_blocks[i] = g_blocks[--g_nLive];
            Unlock();
            return true;
        }
    }
    Unlock();
    return false;
}

// Names the block whose guard page was touched, before the fault ends the program.
LONG CALLBACK OnFault(EXCEPTION_POINTERS* pInfo)
{
    const EXCEPTION_RECORD* pRecord = pInfo->ExceptionRecord;
    // Only access violations carry the fault address, in the second parameter. The first parameter
    // is nonzero for a write.
    if (pRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || pRecord->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const BYTE* pAddress = reinterpret_cast<const BYTE*>(pRecord->ExceptionInformation[1]);
    for (int i = 0; i < g_nLive; ++i) {
        const SBlock& b = g_blocks[i];
        if (pAddress >= b.pGuard && pAddress < b.pGuard + kPage) {
            std::fprintf(stderr, "\n*** %s at %+ld bytes from the start of a %lu-byte heap block\n",
                         pRecord->ExceptionInformation[0] ? "write" : "read",
                         static_cast<long>(pAddress - static_cast<const BYTE*>(b.pUser)),
                         static_cast<unsigned long>(b.nSize));
            std::fflush(stderr);
            break;
        }
    }
    // The fault is reported but not handled, so it still ends the program.
    return EXCEPTION_CONTINUE_SEARCH;
}

void* Allocate(size_t nSize)
{
    // Only the thread that built the CGuardedHeap gets guarded blocks.
    if (g_bOn && ::GetCurrentThreadId() == g_dwThread) {
        Lock();
        void* p = g_nLive < kMaxLive ? GuardedAlloc(nSize) : nullptr;
        Unlock();
        if (p)
            return p;
    }
    // A zero-byte request asks malloc for 1 byte, so new still returns a usable non-null pointer.
    return std::malloc(nSize ? nSize : 1);
}

void Release(void* p)
{
    if (!p)
        return;
    // The table is searched even after the CGuardedHeap has gone, because guarded blocks can
    // outlive it.
    if (g_nLive > 0 && GuardedFree(p))
        return;
    std::free(p);
}

} // namespace

CGuardedHeap::CGuardedHeap(Side side)
{
    // The handler is added once and stays for the rest of the process. The first argument asks to
    // be called before other handlers.
    if (!g_hHandler)
        g_hHandler = ::AddVectoredExceptionHandler(1, &OnFault);
    g_side = side;
    g_dwThread = ::GetCurrentThreadId();
    g_bOn = true;
}

CGuardedHeap::~CGuardedHeap()
{
    g_bOn = false;
}

size_t CGuardedHeap::TotalGuarded()
{
    return g_nTotal;
}

void* operator new(size_t nSize)
{
    void* p = Allocate(nSize);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* operator new[](size_t nSize)
{
    return operator new(nSize);
}

void* operator new(size_t nSize, const std::nothrow_t&) noexcept
{
    return Allocate(nSize);
}

void* operator new[](size_t nSize, const std::nothrow_t&) noexcept
{
    return Allocate(nSize);
}

void operator delete(void* p) noexcept
{
    Release(p);
}

void operator delete[](void* p) noexcept
{
    Release(p);
}

void operator delete(void* p, size_t) noexcept
{
    Release(p);
}

void operator delete[](void* p, size_t) noexcept
{
    Release(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    Release(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    Release(p);
}
