/*
 * Declares the value lists the factory programs use and PatchVoice, the builder for one program
 * layer. The enums in Shape, Src, Dest and LfoShape are unscoped and count from 0 in declaration
 * order, so an entry's position is the number stored in the record, and inserting or reordering
 * one shifts every later value. PatchVoice owns a 512-byte array and a running mod-slot index.
 * Callers construct it, call section helpers in any order, with later writes to a byte replacing
 * earlier ones except for addMod, which appends, and read the result through bytes().
 */
#pragma once

#include <cstdint>

// Parameter values the factory programs use, by their value-list numbers.
namespace Shape
{
// Off is 0, so a zeroed shape byte means no wave; Saw is 1 and WhiteNoise 18.
enum { Off, Saw, Pulse, Tri, Sine, Tines, Mellow, Church, Muted, Nasal, Boing, Gothic, Ahhh, Shrill,
       Ohhhh, Buzzzz, Meh, RedNoise, WhiteNoise, VioletNoise };
}
namespace Src
{
// Stored unchanged by addMod; ModWheel is 14 and Velocity 23.
enum { Off, Osc1, Osc2, Osc3, Osc4, Lfo1, Lfo2, Lfo3, Lfo4, FilterEnv, AmpEnv, Env3, Env4, Pitchbend,
       ModWheel, Slider1, Slider2, Slider1Press, Slider2Press, Aftertouch, Breath, Foot, Expression,
       Velocity, NoteNumber, Random, DC, AudioOut };
}
namespace Dest
{
// Shared by addMod, lfo and envDest; Cutoff, for example, is 36.
enum { Off, Osc1Freq, Osc2Freq, Osc3Freq, Osc4Freq, OscAllFreq, Osc1Level, Osc2Level, Osc3Level,
       Osc4Level, Osc1ShapeMod, Osc2ShapeMod, Osc3ShapeMod, Osc4ShapeMod, OscAllShapeMod, SubLevel,
       Osc1FM, Osc2FM, Osc3FM, Osc4FM, OscAllFM, Osc1AM, Osc2AM, Osc3AM, Osc4AM, OscAllAM,
       Osc1Slop, Osc2Slop, Osc3Slop, Osc4Slop, OscAllSlop, Air, Girth, Hack, Decimate, Drive,
       Cutoff, Resonance, HpfCutoff, HpfResonance, Vca, Pan, PanSpread, FeedbackAmount,
       FeedbackTune, Delay1Amount, Delay2Amount, Delay3Amount, Delay4Amount, Delay1Time,
       Delay2Time, Delay3Time, Delay4Time, DelayAllTime, Delay1Feedback, Delay2Feedback,
       Delay3Feedback, Delay4Feedback, Delay1Pan, Delay2Pan, Delay3Pan, Delay4Pan, Lfo1Freq,
       Lfo2Freq, Lfo3Freq, Lfo4Freq, Lfo1Amount, Lfo2Amount, Lfo3Amount, Lfo4Amount,
       FilterEnvAmount, AmpEnvAmount, Env3Amount, Env4Amount, FilterEnvAttack, AmpEnvAttack,
       Env3Attack, Env4Attack, AllEnvAttack, FilterEnvDecay, AmpEnvDecay, Env3Decay, Env4Decay,
       AllEnvDecay, FilterEnvRelease, AmpEnvRelease, Env3Release, Env4Release, AllEnvRelease };
}
namespace LfoShape
{
// Stored by lfo at 136 + n; Triangle, 0, is what the constructor gives all four LFOs.
enum { Triangle, RevSaw, Saw, Square, Pulse1, Pulse2, Pulse3, Random };
}

// One layer of a program record (512 bytes) built section by section. Every value is clamped to
// its parameter's range, so a builder cannot produce a byte the instrument would not accept.
class PatchVoice
{
public:
    // Envelope numbers double as offsets into each envelope run, so env(kEnv3, ...) writes 170,
    // 174 and so on.
    enum Env { kFilterEnv, kAmpEnv, kEnv3, kEnv4 };

    PatchVoice(); // one sawtooth through an open filter

    void set(int id, int value);
    // Reads without a bounds check, unlike set, so id must lie in 0..511.
    int get(int id) const { return m_Bytes[id]; }
    // Points into this object's own array and is valid only while the object lives.
    const std::uint8_t* bytes() const { return m_Bytes; }

    // n selects the oscillator, delay or LFO and is expected in 0..3, as the constructor uses it.
    void osc(int n, int shape, int pitch, int level, int fine = 50);
    void oscMod(int n, int shapeMod, int fm = 0, int am = 0);
    void waves(int n, int left, int right);
    void oscSync(int n, bool on);
    void keyFollow(int n, bool on);
    void noteReset(bool on);
    void sub(int level);
    void slop(int amount);
    void glide(int time, int mode = 0);
    void bend(int up, int down);
    void character(int air, int girth, int hack, int decimate, int drive);
    void lowpass(int cutoff, int reso, int keyAmount = 64, bool fourPole = true);
    void highpass(int cutoff, int reso = 0, int keyAmount = 0);
    void output(int volume, int panSpread);
    void feedback(int amount, int tune = 24); // amount -127..127
    // amount -127..127 for the filter env and envelopes 3 and 4, 0..127 for the amp env.
    void env(int e, int amount, int attack, int decay, int sustain, int release, int velocity = 0,
             int delay = 0, bool repeat = false);
    void envDest(int e, int dest);
    void delay(int n, int time, int amount, int feedback, int lowpass = 127, int highpass = 0, int pan = 64);
    void delaySync(int n, int division, bool highpassFilter = false);
    void lfo(int n, int freq, int shape, int amount, int dest);
    void lfoSync(int n, int rate);
    void lfoExtras(int n, bool noteReset, int slew, int phase);
    // Slots cannot be freed, so the 17th call and every later one does nothing.
    void addMod(int src, int amount, int dest); // amount -127..127, next free slot
    void distortion(int amount);
    void bpm(int tempo);
    void unison(int detune, bool allVoices, int keyAssign);
    void arp(int mode, int range, int clockDivide, int repeats, bool autoLatch);
    void lockNotes(const int* notes, const int* velocities, int count);

private:
    // Indexed by parameter id: byte i holds the value for ParamList::rows[i].
    std::uint8_t m_Bytes[512];
    // Index of the next free mod slot, 0..16.
    int m_NextMod = 0;
};
