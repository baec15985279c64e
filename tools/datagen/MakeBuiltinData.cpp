// Placeholder generator: writes zero-filled data of the right sizes.
#include <cstdio>
#include <vector>

// Writes each definition after an extern declaration so the const array and its size keep external
// linkage; a line break starts every 32 values.
static void writeArray(FILE* f, const char* name, const std::vector<unsigned char>& bytes)
{
    std::fprintf(f, "extern const unsigned char %s[];\nconst unsigned char %s[] = {", name, name);
    for (size_t i = 0; i < bytes.size(); ++i)
        std::fprintf(f, "%s%u,", (i % 32) == 0 ? "\n" : "", bytes[i]);
    std::fprintf(f, "\n};\nextern const int %sSize;\nconst int %sSize = %zu;\n", name, name, bytes.size());
}

int main(int argc, char** argv)
{
    // Returns 2 for a wrong argument count and 1 when opening or closing the file fails.
    if (argc != 2) return 2;
    FILE* f = std::fopen(argv[1], "w");
    if (f == nullptr) return 1;
    writeArray(f, "resource_BankFolder_basicprogram_p_p", std::vector<unsigned char>(1178));
    writeArray(f, "resource_BankFolder_p12data_p12", std::vector<unsigned char>(405876));
    return std::fclose(f) == 0 ? 0 : 1;
}
