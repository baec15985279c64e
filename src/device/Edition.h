#pragma once

// Which edition this binary is. Defined once per edition (src/plugin/edition/Edition.cpp), so the
// shared code never reads the build switch itself.
bool tervixIsControlEdition() noexcept;
