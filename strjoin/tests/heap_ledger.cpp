/*
 * Replaces the program's array new and delete with versions built on malloc and free that note
 * each call in the open ledger. One file-level pointer links the two sides: constructing a ledger
 * sets it, destroying one clears it, and while it is null nothing is recorded. Released entries
 * are marked, not removed, so the live count can fall while the count of allocations stays.
 */
#include "heap_ledger.h"

#include <cstdlib>
#include <new>

namespace {
heap_ledger* open_ledger = nullptr;
}

heap_ledger::heap_ledger() {
    open_ledger = this;
}

heap_ledger::~heap_ledger() {
    open_ledger = nullptr;
}

// The newest entry first: an address that was freed and handed out again is the new one.
heap_ledger::allocation* heap_ledger::find(const void* p) {
    for (std::size_t i = count_; i > 0; --i) {
        if (entries_[i - 1].where == p) {
            return &entries_[i - 1];
        }
    }
    return nullptr;
}

const heap_ledger::allocation* heap_ledger::find(const void* p) const {
    // The cast selects the non-const overload; without it this function would call itself without
    // end.
    return const_cast<heap_ledger*>(this)->find(p);
}

std::size_t heap_ledger::bytes_at(const void* p) const {
    const allocation* entry = find(p);
    return entry != nullptr && !entry->released ? entry->bytes : 0;
}

std::size_t heap_ledger::live() const {
    std::size_t unreleased = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        unreleased += entries_[i].released ? 0 : 1;
    }
    return unreleased;
}

void heap_ledger::record_new(void* p, std::size_t bytes) {
    if (open_ledger == nullptr || open_ledger->count_ == capacity) {
        return;
    }
    open_ledger->entries_[open_ledger->count_++] = {p, bytes, false};
}

void heap_ledger::record_delete(void* p) {
    if (open_ledger == nullptr || p == nullptr) {
        return;
    }
    allocation* entry = open_ledger->find(p);
    if (entry != nullptr) {
        entry->released = true;
    }
}

void* operator new[](std::size_t bytes) {
    // malloc may answer a request for 0 bytes with null, which the next test would take for
    // exhausted memory.
    void* p = std::malloc(bytes != 0 ? bytes : 1);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    heap_ledger::record_new(p, bytes);
    return p;
}

void operator delete[](void* p) noexcept {
    heap_ledger::record_delete(p);
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    operator delete[](p);
}
