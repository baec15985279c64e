// Writes an LV2 bundle's .ttl files next to its library, in place of JUCE's own helper (the build
// runs it by JUCE's target name, juce_lv2_helper). JUCE's recall feature makes a plug-in instance
// to describe it, and an instance reads and writes its settings in the user's home: here it runs
// with a home of its own, a fresh temporary folder removed afterwards, so the build touches no one's
// home and every build describes the plug-in as a fresh install has it (the factory programs).

#include <dlfcn.h>
#include <ftw.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The descriptor's layout up to extension_data, as lv2/core/lv2.h declares it.
struct Descriptor
{
    const char* uri;
    void* instantiate;
    void* connectPort;
    void* activate;
    void* run;
    void* deactivate;
    void* cleanup;
    const void* (*extensionData)(const char* uri);
};

struct Recall
{
    int (*doRecall)(const char* libraryPath);
};

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

// A temporary folder that stands in for the user's home while it lives.
class ScratchHome
{
public:
    ScratchHome()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/tervix-lv2-ttl-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        m_Path = pattern;
        for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" })
            setenv(name, (name[0] == 'H' ? m_Path : m_Path + "/." + name).c_str(), 1);
    }
    ~ScratchHome()
    {
        if (! m_Path.empty())
            nftw(m_Path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    bool Made() const { return ! m_Path.empty(); }

private:
    std::string m_Path;
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <plug-in library>\n", argv[0]);
        return 1;
    }
    ScratchHome home;
    if (! home.Made())
    {
        std::perror("temporary home");
        return 1;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    using GetDescriptor = const Descriptor* (*)(std::uint32_t);
    const auto get = reinterpret_cast<GetDescriptor>(dlsym(library, "lv2_descriptor"));
    const Descriptor* descriptor = get != nullptr ? get(0) : nullptr;
    const auto* recall = descriptor != nullptr && descriptor->extensionData != nullptr
                             ? static_cast<const Recall*>(descriptor->extensionData("https://lv2-extensions.juce.com/turtle_recall"))
                             : nullptr;
    if (recall == nullptr || recall->doRecall == nullptr)
    {
        std::fprintf(stderr, "%s: no JUCE turtle recall\n", argv[1]);
        return 1;
    }
    // The library stays loaded: JUCE's statics go with the process.
    return recall->doRecall(argv[1]);
}
