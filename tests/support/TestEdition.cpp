#include "TestEdition.h"
#include "plugin/Edition.h"

#include <atomic>

namespace
{
std::atomic<bool> controlEdition { false };
}

bool tervixIsControlEdition() noexcept { return controlEdition.load(); }
void setTestControlEdition(bool control) noexcept { controlEdition.store(control); }

ScopedEdition::ScopedEdition(bool control) : m_Previous(tervixIsControlEdition()) { setTestControlEdition(control); }
ScopedEdition::~ScopedEdition() { setTestControlEdition(m_Previous); }
