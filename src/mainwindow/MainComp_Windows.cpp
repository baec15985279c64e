#include "mainwindow/MainComp.h"

#include <cmath>

#include "mainwindow/AboutPanel.h"
#include "mainwindow/MIDI_Setup.h"
#include "widgets/DeleteLater.h"
#include "widgets/ProgBar.h"

void MainComp::CoverWindow(juce::Component& overlay, int windowWidth, int windowHeight, int layoutWidth,
                           int layoutHeight)
{
    const float scale = juce::jmin(1.0f, static_cast<float>(windowWidth) / static_cast<float>(layoutWidth),
                                   static_cast<float>(windowHeight) / static_cast<float>(layoutHeight));
    if (scale >= 1.0f || scale <= 0.0f)
    {
        overlay.setTransform({});
        overlay.setBounds(0, 0, windowWidth, windowHeight);
        return;
    }
    overlay.setTransform(juce::AffineTransform::scale(scale));
    overlay.setBounds(0, 0, static_cast<int>(std::ceil(static_cast<float>(windowWidth) / scale)),
                      static_cast<int>(std::ceil(static_cast<float>(windowHeight) / scale)));
}

void MainComp::OpenAbout(int ms)
{
    m_AboutShown = true;
    // One box at a time: a second opening keeps the one there.
    if (m_AboutBox != nullptr)
        return;

    auto* box = new AboutPanel(getWidth());
    if (ms > 0)
        box->CloseAfter(ms);
    m_AboutBox = box;
    addAndMakeVisible(box);
    CoverWindow(*box, getWidth(), getHeight(), AboutPanel::kLayoutWidth, AboutPanel::kLayoutHeight);
    // Drawn smaller in a small window, or in one too low for the logo below the picture's opening
    // place: the picture is placed in the box's own size, as every layout pass places it.
    if (! box->getTransform().isIdentity() || box->m_Y + AboutPanel::kLogoBottom > box->getHeight())
        box->CentreIn(box->getWidth(), box->getHeight());
    box->setAlwaysOnTop(true);
    box->toFront(false);
    box->addChangeListener(this);
    // Not yet on the screen (the splash of a window being built) it takes the keys once it is.
    box->TakeKeys();
}

void MainComp::CloseAbout()
{
    m_AboutShown = false;
    auto* box = m_AboutBox;
    if (box == nullptr)
        return;
    m_AboutBox = nullptr;
    box->StopCloseTimer();
    box->removeChangeListener(this);
    DeleteLater(box);
}

void MainComp::FitOverlays()
{
    const int width = getWidth();
    const int height = getHeight();
    if (m_TransferBar != nullptr)
    {
        m_TransferBar->CoverAndCentre(width, height);
        // Over the drawer, which every layout pass brings to the front.
        m_TransferBar->toFront(false);
    }
    if (m_MidiShown && m_MidiWindow != nullptr)
    {
        CoverWindow(*m_MidiWindow, width, height, MIDI_Setup::kLayoutWidth, MIDI_Setup::kLayoutHeight);
        m_MidiWindow->toFront(false);
    }
    if (m_AboutBox != nullptr && m_AboutBox->isVisible())
    {
        CoverWindow(*m_AboutBox, width, height, AboutPanel::kLayoutWidth, AboutPanel::kLayoutHeight);
        m_AboutBox->CentreIn(m_AboutBox->getWidth(), m_AboutBox->getHeight());
        m_AboutBox->setAlwaysOnTop(false);
        m_AboutBox->setAlwaysOnTop(true);
        m_AboutBox->toFront(false);
    }
}
