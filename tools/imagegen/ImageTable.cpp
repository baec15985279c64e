#include "ImageTable.h"

const std::vector<ImageSpec>& imageTable()
{
    static const std::vector<ImageSpec> table = {
        // Parameter controls: knob film strip (61 frames of 56 x 56, cut to the strip's 55 rows)
        // and the three backgrounds behind a knob.
        {"knobDialX", 3655, 55, Art::knobDialX},
        {"knob_indicators_blank", 80, 80, Art::knobIndicatorsBlank},
        {"knob_indicators_minus_zero_plus", 80, 80, Art::knobIndicatorsMinusZeroPlus},
        {"knob_indicators_shapes", 80, 80, Art::knobIndicatorsShapes},
        // Global settings rows: their own strip, 55 frames of 56 x 56, 58 px apart.
        {"knobDialX_glb", 3188, 56, Art::knobDialXGlobal},
        // Value box, LEDs.
        {"labelBoxL", 200, 18, Art::labelBoxL},
        {"labelBoxR", 14, 18, Art::labelBoxR},
        {"lableGlass", 113, 17, Art::lableGlass},
        {"p8_led", 40, 12, Art::p8Led},
        {"ledXx", 28, 9, Art::ledXx},
        {"lab", 27, 13, Art::lab},
        // Displays and editors.
        {"oLcd", 240, 62, Art::oLcd},
        {"envBk", 218, 73, Art::envBk},
        {"EnvGlass", 210, 66, Art::envGlass},
        {"shape", 36, 21, Art::shapeFrame},
        {"slider_p", 36, 130, Art::sliderP},
        {"slidPad_p", 90, 90, Art::slidPadP},
        // Scroll thumbs, scroll bar and zoom box.
        {"suvTmb", 14, 31, Art::suvTmb},
        {"suvGridTmb", 25, 43, Art::suvGridTmb},
        {"buttSlvL", 153, 16, Art::buttSlvL},
        {"buttonSlv", 50, 14, Art::buttonSlv},
        // Small widgets of the dialogs.
        {"ch_on", 20, 11, Art::checkOn},
        {"ch_off", 20, 11, Art::checkOff},
        {"ch_dn", 20, 11, Art::checkDown},
        {"rateSlider_up", 200, 18, Art::rateSliderUp},
        {"rateSlider_dn", 200, 18, Art::rateSliderDown},
        {"bigX", 30, 30, Art::bigX},
        {"buttonsOff_mac", 53, 17, Art::captionIconsOff},
        {"buttonsOn_mac", 53, 17, Art::captionIconsOn},
        {"button_gray_18", 100, 18, Art::buttonGray18},
        {"libBut_left", 200, 48, Art::libButLeft},
        {"libBut_right", 10, 48, Art::libButRight},
        // Keyboard drawer.
        {"topSide", 100, 20, Art::topSide},
        {"wheelShadow_bevel", 81, 206, Art::wheelShadowBevel},
        {"modWheelfilmstrip", 1888, 200, Art::modWheelFilmstrip},
        {"keyWhiteUp", 25, 152, Art::keyWhiteUp},
        {"keyWhiteDn", 25, 152, Art::keyWhiteDn},
        {"keyBlackUp", 16, 100, Art::keyBlackUp},
        {"keyBlackDn", 16, 100, Art::keyBlackDn},
        {"uOct127", 269, 18, Art::uOct127},
        {"uOct127_505x34", 505, 34, Art::uOct127Wide},
        // Logos and the About picture.
        {"prophet_logo_white", 275, 43, Art::prophetLogoWhite},
        {"p12_logo", 113, 56, Art::p12Logo},
        {"hm_logo", 389, 162, Art::hmLogo},
        {"p12spl", 467, 300, Art::p12Splash},
        // The standalone application's window and launcher icon.
        {"appIcon", 256, 256, Art::appIcon},
    };
    return table;
}
