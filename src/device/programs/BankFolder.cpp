#include "device/programs/BankFolder.h"

#include "resources/BuiltinData.h"

// The arrays themselves are written by tools/datagen into the build folder and compiled into the
// core library with this source; nothing here adds to them.
