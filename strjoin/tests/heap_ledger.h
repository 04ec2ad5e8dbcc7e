// Watches the array allocations that strings make for their text, so that a test can see how
// many bytes each string obtained, whether two strings share storage, and whether everything
// was released.
//
// The test program replaces operator new[] and operator delete[] (heap_ledger.cpp); while a
// ledger is open they record in it. Storage obtained before it opened is not its business.
#pragma once

#include <cstddef>

class heap_ledger {
public:
    heap_ledger();
    ~heap_ledger();
    heap_ledger(const heap_ledger&) = delete;
    heap_ledger& operator=(const heap_ledger&) = delete;

    // The size of the live allocation that starts at p; 0 when p is not one.
    std::size_t bytes_at(const void* p) const;
    // Allocations made since the ledger opened, and those of them not yet released.
    std::size_t obtained() const { return count_; }
    std::size_t live() const;

    static void record_new(void* p, std::size_t bytes);
    static void record_delete(void* p);

private:
    struct allocation {
        const void* where;
        std::size_t bytes;
        bool released;
    };
    static constexpr std::size_t capacity = 256;

    allocation* find(const void* p);
    const allocation* find(const void* p) const;

    allocation entries_[capacity] = {};
    std::size_t count_ = 0;
};
