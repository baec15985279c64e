#include "TestEdition.h"
#include "device/Edition.h"
#include "mainwindow/MainComp.h"

#include <atomic>

namespace
{
std::atomic<bool> controlEdition { false };

// The tests stand for the edition source in this, too: editors they open get the main window.
const bool mainWindowRegistered = (MainComp::registerWithEditor(), true);
}

bool tervixIsControlEdition() noexcept { return controlEdition.load(); }
void setTestControlEdition(bool control) noexcept { controlEdition.store(control); }

ScopedEdition::ScopedEdition(bool control) : m_Previous(tervixIsControlEdition()) { setTestControlEdition(control); }
ScopedEdition::~ScopedEdition() { setTestControlEdition(m_Previous); }
