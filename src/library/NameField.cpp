/*
 * Applies the field's settings once in its constructor and takes its 16-point Arial font from
 * HmsFont.
 */
#include "library/NameField.h"

#include "widgets/HmsFont.h"

NameField::NameField()
{
    setMultiLine(false, false);
    setReturnKeyStartsNewLine(false);
    setReadOnly(false);
    setScrollbarsShown(true);
    setCaretVisible(true);
    setPopupMenuEnabled(true);
    setFont(HmsFont::get("Arial", 16.0f));
}

NameField::~NameField() = default;
