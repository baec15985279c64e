#include "device/BankReceives.h"

#include "device/ports/ProcessWide.h"

#include <pthread.h>

namespace
{
constexpr const char* kSharedSymbol = "tervixBankReceives1";

// Plain C data, the same in every bundle that exports it under this name. Change the layout and
// the name changes with it.
struct Shared
{
    pthread_mutex_t lock;
    BankReceives::Entry* entries[BankReceives::kCapacity];
};

class Locked
{
public:
    explicit Locked(Shared& s) : shared(s) { pthread_mutex_lock(&shared.lock); }
    ~Locked() { pthread_mutex_unlock(&shared.lock); }
    Shared& shared;
};
} // namespace

extern "C" __attribute__((visibility("default"))) Shared* tervixBankReceives1()
{
    static Shared shared { PTHREAD_MUTEX_INITIALIZER, {} };
    return &shared;
}

namespace
{
Shared& shared()
{
    static Shared* const found = reinterpret_cast<Shared* (*)()>(
        ProcessWide::firstExported(kSharedSymbol, reinterpret_cast<void*>(&tervixBankReceives1)))();
    return *found;
}
} // namespace

void BankReceives::enter(Entry& entry)
{
    const Locked locked(shared());
    for (auto*& slot : locked.shared.entries)
        if (slot == nullptr || slot == &entry)
        {
            slot = &entry;
            return;
        }
    // A full table: this instance's receives stay its own business, as without others.
}

void BankReceives::leave(Entry& entry)
{
    const Locked locked(shared());
    for (auto*& slot : locked.shared.entries)
        if (slot == &entry)
            slot = nullptr;
}

bool BankReceives::otherReceiving(const Entry& self)
{
    const Locked locked(shared());
    for (const auto* entry : locked.shared.entries)
        if (entry != nullptr && entry != &self && entry->receiving->load())
            return true;
    return false;
}

bool BankReceives::otherAsked(const Entry& self, int slot, double atMs, double windowMs)
{
    const Locked locked(shared());
    for (const auto* entry : locked.shared.entries)
        if (entry != nullptr && entry != &self && entry->lastRequest.load() == slot
            && atMs - entry->lastRequestMs.load() <= windowMs)
            return true;
    return false;
}
