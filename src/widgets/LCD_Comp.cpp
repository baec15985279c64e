/*
 * Holds the texts of the emulated display, builds them from bank, program and record bytes, and
 * paints them at fixed places over the display image. Set_LCD and Set_Num store texts and repaint.
 * mouseDown maps a click to a zone through ZoneAt and sends the zone out as a change message.
 */
#include "widgets/LCD_Comp.h"

#include "device/programs/ProgramFormat.h"
#include "params/ParDes.h"
#include "resources/ImageSet.h"
#include "widgets/HmsFont.h"

LCD_Comp::LCD_Comp() : m_Background(ImageSet::get("oLcd"))
{
    // The display has a fixed size, and paint and ZoneAt use pixel positions inside it.
    setSize(kWidth, kHeight);
}

juce::String LCD_Comp::ProgramText(int bank, int program)
{
    // Bank and program are -1 while no program is selected: show nothing rather than "U0 P 0".
    if (bank < 0 || bank > 7 || program < 0 || program > 98)
        return {};
    // Banks 0-3 become U1-U4 and banks 4-7 become F1-F4: bank 5, program 9 gives "F2 P 10".
    const juce::String bankText = bank <= 3 ? "U" + juce::String(bank + 1) : "F" + juce::String(bank - 3);
    return bankText + " P " + juce::String(program + 1);
}

void LCD_Comp::Set_LCD(int bank, int program, int category, juce::String name, juce::String categoryText,
                       juce::String modeText, juce::String markText)
{
    m_Bank = bank;
    m_Program = program;
    m_Category = category;
    m_ProgText = ProgramText(bank, program);
    m_NameText = name;
    m_CategoryText = categoryText;
    m_ModeText = modeText;
    m_MarkText = markText;
    repaint();
}

void LCD_Comp::Set_Num(int bank, int program)
{
    m_Bank = bank;
    m_Program = program;
    m_ProgText = ProgramText(bank, program);
    repaint();
}

LCD_Comp::RecordTexts LCD_Comp::TextsOf(const juce::uint8* record, int size)
{
    // Bytes past size read as 0, so a short record gives no arpeggiator mark.
    const auto byteAt = [record, size](int i) { return i < size ? static_cast<int>(record[i]) : 0; };
    static const char* const kModes[] = { "NOR", "A + B", "A | B" };
    const int mode = byteAt(ProgramFormat::kLayerMode);
    RecordTexts texts;
    texts.category = size <= ProgramFormat::kCategory ? juce::String("- Not Assigned -")
                                                      : ParDes::CategoryName(byteAt(ProgramFormat::kCategory));
    texts.mode = size <= ProgramFormat::kLayerMode ? juce::String("NOR")
                 : mode <= 2                       ? juce::String(kModes[mode])
                                                   : juce::String();
    // The second layer's flag lies kLayerSize bytes after the first layer's.
    texts.mark = byteAt(ProgramFormat::kArpOnOff) != 0 || byteAt(ProgramFormat::kArpOnOff + ProgramFormat::kLayerSize) != 0
                     ? "(A)"
                     : "";
    return texts;
}

int LCD_Comp::ZoneAt(int x, int y)
{
    // The category zone overlaps the bank-and-program zone and wins there.
    if (y > 26 && y <= 37 && x > 9 && x <= 178)
        return 2;
    // A click at (100, 10) is the category zone and (50, 10) is bank and program. At (100, 5),
    // only the bank zone's test holds.
    if (y > 5 && y <= 17 && x > 76 && x <= 183)
        return 3;
    if (y > 4 && y <= 17 && x > 9 && x <= 112)
        return 1;
    return 0;
}

void LCD_Comp::mouseDown(const juce::MouseEvent& e)
{
    const int zone = ZoneAt(e.x, e.y);
    if (zone == 0)
        return;
    // The code is stored before the message goes out, because listeners read it from m_ChangeCode.
    // JUCE sends change messages asynchronously and merges pending ones, so two quick clicks may
    // report only the last.
    m_ChangeCode = zone;
    sendChangeMessage();
}

void LCD_Comp::paint(juce::Graphics& g)
{
    // The black fill stays visible wherever the image is missing.
    g.fillAll(juce::Colour(0xff000000));
    if (m_Background.isValid())
        g.drawImage(m_Background, 0, 0, kWidth, kHeight, 0, 0, m_Background.getWidth(), m_Background.getHeight());

    const juce::Colour text(0xffdddddd);
    g.setColour(text);
    g.setFont(HmsFont::get("Arial", 14.0f));
    g.drawText(m_ProgText, 9, 4, 104, 14, juce::Justification::topLeft, true);
    g.setFont(HmsFont::get("Arial", 16.0f));
    g.drawText(m_NameText, 9, 26, 170, 12, juce::Justification::topLeft, true);
    g.setFont(HmsFont::get("Arial", 12.0f));
    g.drawText(m_CategoryText, 76, 5, 131, 13, juce::Justification::topRight, true);
    g.setColour(juce::Colour(0xffffc2a6));
    g.drawText(m_ModeText, 156, 26, 30, 12, juce::Justification::centred, true);
    g.setColour(juce::Colour(0xffff5e5e));
    g.drawText(m_MarkText, 190, 26, 20, 12, juce::Justification::centred, true);
}
