#pragma once
#include <cstddef>

// While an object of this class lives, every operator new of the thread
// that made it returns memory that touches an inaccessible page: right
// behind the block (GUARD_AFTER) or right before it (GUARD_BEFORE). A read
// or write past that end of a heap buffer then faults at once, where it
// would otherwise go unnoticed. Blocks stay guarded until they are freed.
// Not nestable. Replaces the program's global operator new and delete.
class CGuardedHeap
{
public:
    enum Side { GUARD_AFTER, GUARD_BEFORE };

    explicit CGuardedHeap(Side side);
    ~CGuardedHeap();
    CGuardedHeap(const CGuardedHeap&) = delete;
    CGuardedHeap& operator=(const CGuardedHeap&) = delete;

    // Guarded blocks handed out since the program started.
    static size_t TotalGuarded();
};
