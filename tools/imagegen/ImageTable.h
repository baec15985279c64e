#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

// Every image of the user interface: its resource name, its exact size and the function that
// draws it into a blank (transparent) ARGB image of that size.
struct ImageSpec
{
    const char* name;
    int width;
    int height;
    void (*paint)(juce::Image&);
};

const std::vector<ImageSpec>& imageTable();

// The art, one function per image, grouped by kind in KnobArt, PanelArt, KeyArt and LogoArt.
namespace Art
{
void knobDialX(juce::Image&);
void knobDialXGlobal(juce::Image&);
void knobIndicatorsBlank(juce::Image&);
void knobIndicatorsMinusZeroPlus(juce::Image&);
void knobIndicatorsShapes(juce::Image&);

void labelBoxL(juce::Image&);
void labelBoxR(juce::Image&);
void lableGlass(juce::Image&);
void p8Led(juce::Image&);
void ledXx(juce::Image&);
void lab(juce::Image&);
void oLcd(juce::Image&);
void envBk(juce::Image&);
void envGlass(juce::Image&);
void shapeFrame(juce::Image&);
void sliderP(juce::Image&);
void slidPadP(juce::Image&);
void suvTmb(juce::Image&);
void suvGridTmb(juce::Image&);
void buttSlvL(juce::Image&);
void buttonSlv(juce::Image&);
void checkOff(juce::Image&);
void checkOn(juce::Image&);
void checkDown(juce::Image&);
void rateSliderUp(juce::Image&);
void rateSliderDown(juce::Image&);
void bigX(juce::Image&);
void captionIconsOff(juce::Image&);
void captionIconsOn(juce::Image&);
void buttonGray18(juce::Image&);
void libButLeft(juce::Image&);
void libButRight(juce::Image&);
void topSide(juce::Image&);
void wheelShadowBevel(juce::Image&);

void keyWhiteUp(juce::Image&);
void keyWhiteDn(juce::Image&);
void keyBlackUp(juce::Image&);
void keyBlackDn(juce::Image&);
void uOct127(juce::Image&);
void uOct127Wide(juce::Image&);
void modWheelFilmstrip(juce::Image&);

void prophetLogoWhite(juce::Image&);
void p12Logo(juce::Image&);
void hmLogo(juce::Image&);
void p12Splash(juce::Image&);
void appIcon(juce::Image&);
} // namespace Art
