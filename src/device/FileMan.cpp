/*
 * Locates the settings folder and its fixed files, runs the numbered open and save dialogs, and
 * reads program files. ShowMeOpen turns a type into a title and patterns through kDialogTypes,
 * runs the dialog through a process-wide runner that tests may replace, and leaves the confirmed
 * file in m_File. The two readers load a file into m_FileData and cut System Exclusive messages
 * out of it for a fresh DSI_Program.
 */
#include "device/FileMan.h"

#include "device/programs/DSIProgram.h"
#include "device/FileManFunctions.h"
#include "device/programs/ProgramFormat.h"

namespace
{
// These are the modes ShowMeOpen accepts; any other value makes it return false without showing a
// dialog.
constexpr int kOpenDialog = 98;
constexpr int kSaveDialog = 99;
constexpr int kShortestProgramFile = 10;

struct DialogType
{
    int type;
    const char* title;
    const char* patterns[2];
};

// Open kinds are numbered below 100 and save kinds from 101 on; a row's first pattern is the
// extension a save adds when the typed name has none of the row's extensions.
const DialogType kDialogTypes[] = {
    { 1, "Load Single Prophet 12 Program", { "*.p12p", "*.syx" } },
    { 2, "Load Prophet 12 Main Settings", { "*.p12m", "*.syx" } },
    { 3, "Load Prophet 12 Program Bank", { "*.p12b", "*.syx" } },
    { 4, "Load Program 12 Library", { "*.p12l", "*.p12b" } },
    { 5, "Load Sequence Templates", { "*.p12s", nullptr } },
    { 6, "Load Prophet 12 Data", { "*.p_12", nullptr } },
    { 7, "Load Sysex File", { "*.syx", nullptr } },
    { 10, "Load FX Preset Bank", { "*.fxb", nullptr } },
    { 11, "Load FX Preset", { "*.fxp", nullptr } },
    { 101, "Save Prophet 12 Program", { "*.p12p", "*.syx" } },
    { 102, "Save Prophet 12 Main Settings", { "*.p12m", "*.syx" } },
    { 103, "Save Prophet 12 Program Bank", { "*.p12b", "*.syx" } },
    { 104, "Save Prophet 12 Program Library", { "*.p12l", nullptr } },
    { 105, "Save Sequence Templates", { "*.p12s", nullptr } },
    { 106, "Save Prophet 12 Data", { "*.p_12", nullptr } },
    { 110, "Save FX Preset Bank", { "*.fxb", nullptr } },
    { 111, "Save FX Preset", { "*.fxp", nullptr } },
};

// These are function-local statics, one per process and shared by every FileMan; an empty function
// means the platform dialog or question is used.
FileMan::DialogRunner& dialogRunner()
{
    static FileMan::DialogRunner runner;
    return runner;
}

FileMan::ReplaceQuestion& replaceQuestion()
{
    static FileMan::ReplaceQuestion question;
    return question;
}

// Blocks until the user answers; a cancel or an empty result counts as no choice.
bool runPlatformDialog(const FileMan::DialogRequest& request, juce::File& chosen)
{
    juce::FileChooser chooser(request.title, request.initialFile, request.filter);
    int flags = juce::FileBrowserComponent::canSelectFiles
              | (request.save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode);
    if (request.warnAboutOverwriting)
        flags |= juce::FileBrowserComponent::warnAboutOverwriting;
    if (! chooser.showDialog(flags, nullptr))
        return false;
    chosen = chooser.getResult();
    return chosen != juce::File();
}

// In the words of JUCE's own dialog, which asks the same about the name typed.
bool askPlatformToReplace(const juce::File& existing)
{
    // Blocks until answered and is true only for Overwrite.
    return juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::WarningIcon, "File already exists",
                                              "There's already a file called: " + existing.getFullPathName()
                                                  + "\n\nAre you sure you want to overwrite it?",
                                              "Overwrite", "Cancel", nullptr, nullptr);
}

bool runDialog(const FileMan::DialogRequest& request, juce::File& chosen)
{
    const auto& runner = dialogRunner();
    return runner ? runner(request, chosen) : runPlatformDialog(request, chosen);
}

bool askToReplace(const juce::File& existing)
{
    const auto& question = replaceQuestion();
    return question ? question(existing) : askPlatformToReplace(existing);
}

juce::File settingsChild(const juce::String& name) { return FileMan::SettingsFolder().getChildFile(name); }
} // namespace

FileMan::FileMan() = default;

FileMan::~FileMan()
{
    // A juce Component does not delete its children itself, so any added here are deleted now.
    deleteAllChildren();
}

juce::File FileMan::SettingsFolder()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory).getSiblingFile("TervixSettings");
}

juce::File FileMan::SettingsBlockFile() { return settingsChild("vi12setngsV2.dat"); }
juce::File FileMan::DataFile() { return settingsChild("Vi12_data.dat"); }
juce::File FileMan::MidiPortsFile() { return settingsChild("zad12plports.dat"); }
juce::File FileMan::setting_LTWHFile() { return settingsChild("zad12ltwh.dat"); }
juce::File FileMan::DefaultObjectLib() { return settingsChild("p12Lib.p12l"); }

juce::File FileMan::DefaultProgramFile()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getSiblingFile("Library/Prophet 12/preset.prop12patch");
}

void FileMan::setDialogRunner(DialogRunner runner) { dialogRunner() = std::move(runner); }
void FileMan::setReplaceQuestion(ReplaceQuestion question) { replaceQuestion() = std::move(question); }

bool FileMan::ShowMeOpen(int mode, int type, juce::String name)
{
    // Cleared first so the patterns of an earlier call never carry over; m_Title is overwritten
    // only when a row matches.
    m_Wildcards.clear();
    for (const auto& row : kDialogTypes)
    {
        if (row.type != type)
            continue;
        m_Title = row.title;
        for (const auto* pattern : row.patterns)
            if (pattern != nullptr)
                m_Wildcards.add(pattern);
    }

    if (mode != kOpenDialog && mode != kSaveDialog)
        return false;

    // Every dialog starts in the settings folder, so what was saved there is found again.
    DialogRequest request;
    request.save = mode == kSaveDialog;
    request.title = m_Title;
    // For type 1 this gives "*.p12p;*.syx", the form the file chooser takes for several patterns.
    request.filter = m_Wildcards.joinIntoString(";");
    request.initialFile = SettingsFolder();
    request.warnAboutOverwriting = request.save;
    if (request.save)
    {
        // A program name becomes a file name: no separators or other illegal characters.
        const auto legalName = juce::File::createLegalFileName(name);
        if (legalName.isNotEmpty())
            request.initialFile = SettingsFolder().getChildFile(legalName);
    }

    // A dialog shown in a folder that does not exist starts elsewhere: a fresh install has none yet.
    SettingsFolder().createDirectory();

    // Repeats only when an extended name exists and is not to be replaced; a cancelled dialog ends
    // the loop with false.
    for (;;)
    {
        juce::File chosen;
        if (! runDialog(request, chosen))
            return false;
        // An open dialog takes the chosen file unchanged; only a save gets the kind's extension.
        const auto file = request.save ? WithKindExtension(chosen, m_Wildcards) : chosen;
        // The dialog asked about the name as typed; the extension added here makes another file,
        // which may exist too. Not to be replaced: the dialog opens again on it, as after its own
        // question.
        if (file != chosen && file.exists() && ! askToReplace(file))
        {
            request.initialFile = file;
            continue;
        }
        m_File = file;
        return true;
    }
}

juce::File FileMan::WithKindExtension(const juce::File& file, const juce::StringArray& patterns)
{
    // Only a name that already ends in one of the kind's extensions keeps its own: a dot inside a
    // program name ("Bass.Synth") is no extension, and a file without the kind's extension is
    // never listed by the open dialog.
    const auto name = file.getFileName();
    if (patterns.isEmpty())
        return file;
    for (const auto& pattern : patterns)
        if (name.endsWithIgnoreCase(pattern.substring(1)) && name.length() > pattern.length() - 1)
            return file;
    // The first pattern decides the extension that is added: "Bass" with patterns {"*.p12p",
    // "*.syx"} becomes "Bass.p12p".
    return file.getSiblingFile(name + patterns[0].substring(1));
}

juce::Array<juce::uint8> FileMan::OpenFileI(juce::File file)
{
    // ReadWhole gives an empty block on any failure or above its size limit, so the array is then
    // empty too; that limit keeps the size within an int.
    const auto data = FileManFunctions::ReadWhole(file);
    return { static_cast<const juce::uint8*>(data.getData()), static_cast<int>(data.getSize()) };
}

bool FileMan::Load_Program_Single()
{
    // Cleared before the dialog, so a cancel or a failed read leaves no frame from an earlier
    // load.
    m_Frame.clearQuick();
    if (! ShowMeOpen(kOpenDialog, 1, {}))
        return false;

    m_FileData = OpenFileI(m_File);
    if (m_FileData.size() < kShortestProgramFile)
        return false;

    // 0xF0 starts and 0xF7 ends a MIDI System Exclusive message; only the first complete one is
    // used, and anything before or after it is ignored.
    const int begin = m_FileData.indexOf(0xF0);
    if (begin < 0)
        return false;
    int end = -1;
    for (int i = begin + 1; i < m_FileData.size() && end < 0; ++i)
        if (m_FileData.getUnchecked(i) == 0xF7)
            end = i;
    if (end < 0)
        return false;

    // Both end bytes are included: begin 3 and end 10 copy 8 bytes.
    m_Frame.addArray(m_FileData.getRawDataPointer() + begin, end - begin + 1);
    m_Program = std::make_unique<DSI_Program>();
    return m_Program->DataFilter(m_Frame);
}

bool FileMan::Load_Program_Bank()
{
    return ShowMeOpen(kOpenDialog, 3, {}) && Read_Program_Bank(m_File);
}

bool FileMan::Read_Program_Bank(const juce::File& file)
{
    // m_File and m_Program are replaced before the read, so even a failed read leaves a fresh
    // program for this file.
    m_File = file;
    m_Program = std::make_unique<DSI_Program>();
    m_FileData = OpenFileI(m_File);
    if (m_FileData.size() < kShortestProgramFile)
        return false;

    constexpr int frameSize = ProgramFormat::kProgramDumpSize;
    auto& frames = m_Program->m_Data;
    frames.clearQuick();
    m_Program->m_FrameCount = 0;

    const auto* bytes = m_FileData.getRawDataPointer();
    const int size = m_FileData.size();
    for (int i = 0; i < size;)
    {
        // A frame is taken only where 0xF0 stands at i and 0xF7 stands exactly kProgramDumpSize -
        // 1 bytes later within the file. The bytes in between are not checked, and anything
        // between dumps is skipped one byte at a time.
        if (bytes[i] == 0xF0 && i + frameSize - 1 < size && bytes[i + frameSize - 1] == 0xF7)
        {
            frames.addArray(bytes + i, frameSize);
            ++m_Program->m_FrameCount;
            i += frameSize;
        }
        else
        {
            ++i;
        }
    }

    if (m_Program->m_FrameCount == 0)
        return false;
    // m_FileData now holds only the frames back to back, m_FrameCount times kProgramDumpSize
    // bytes, and no longer the file's raw bytes.
    m_FileData = frames;
    return true;
}
