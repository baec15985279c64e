#pragma once

// Data compiled into the plug-in, produced at build time by tools/datagen.

extern const unsigned char resource_BankFolder_basicprogram_p_p[];   // initial program dump
extern const int resource_BankFolder_basicprogram_p_pSize;           // 1178
extern const unsigned char resource_BankFolder_p12data_p12[];        // factory banks
extern const int resource_BankFolder_p12data_p12Size;                // 405876
