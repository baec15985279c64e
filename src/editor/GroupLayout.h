#pragma once

#include <vector>

// One parameter control of a section group, as the group builds it: the arguments of
// HmsCont::InitializeCnt plus the knob style set right after it.
struct ControlRow
{
    int slot;          // index in the group's control array
    int parameter;     // parameter number within the layer (1028 and 1029: the slider latches)
    const char* caption;
    int x, y, w, h;    // group units, before scaling
    int min, max;      // value range, both ends included
    int kind;          // 3 knob, 0 value box, 1 LED switch, 101 centred LED switch, 12 three-state switch
    int display;       // display type code for ParDes::SndParDes
    int knobStyle;     // 1 minus-zero-plus background, 3 none, 0 the control's default
};

// The control layout of every section kind: fixed data shared by both layers (a control's id is
// layer x 512 + its parameter number). Plain data, no components.
class GroupLayout
{
public:
    // Section kinds; they equal the group codes of the parameter map for 1-15.
    enum Kind
    {
        G_sliders = 0,
        G_osc,
        G_char,
        G_lpf,
        G_hpf,
        G_vca,
        G_feedback,
        G_delay,
        G_lfo,
        G_env3,
        G_env4,
        G_mod,
        G_dist,
        G_unison,
        G_arp,
        G_abmode,
        kKinds // kinds 16-19 and -1 are spare sections without controls
    };

    // The rows of one section kind in slot order; empty for a spare or unknown kind.
    static const std::vector<ControlRow>& rows(int kind);

    // Controls over all section kinds.
    static int totalControls();

private:
    GroupLayout() = delete;
};
