/*
 * Builds one 512-byte layer of a program record by writing parameter bytes at fixed indices. Each
 * helper maps one synthesis section (oscillators, filters, envelopes, delays, LFOs, mod slots,
 * unison, arp, locked notes) onto a base index plus the oscillator, envelope or slot number. Every
 * helper write goes through set, which ignores ids outside ParamList's table and clamps the value
 * to that row's range with its minimum floored at 0. The constructor lays down defaults first, so
 * later builder calls overwrite them byte by byte, while addMod fills mod slots in call order
 * through m_NextMod.
 */
#include "PatchVoice.h"

#include <algorithm>
#include <cstring>

#include "params/ParamList.h"

namespace
{
// Maps a signed amount to its stored form: clamp to -127..127, then shift by 127, so -127 becomes
// 0, 0 becomes 127 and 127 becomes 254.
int signedAmount(int amount) { return std::clamp(amount, -127, 127) + 127; }
} // namespace

PatchVoice::PatchVoice()
{
    // Every byte starts at zero, including bytes no helper writes, so the record is fully defined
    // before the defaults go in.
    std::memset(m_Bytes, 0, sizeof(m_Bytes));
    // The unnamed run around the name holds blanks.
    for (int id = 370; id <= 423; ++id)
        m_Bytes[id] = 32;
    // All four oscillators, delays and LFOs start off or at zero amount; the calls after the loop
    // then switch on oscillator 1 alone.
    for (int n = 0; n < 4; ++n)
    {
        osc(n, Shape::Off, 36, 0);
        oscMod(n, 64);
        keyFollow(n, true);
        delay(n, 60, 0, 0);
        lfo(n, 80, LfoShape::Triangle, 0, Dest::Off);
    }
    osc(0, Shape::Saw, 36, 110);
    bend(2, 2);
    lowpass(164, 0);
    output(110, 0);
    feedback(0);
    env(kFilterEnv, 0, 0, 60, 0, 20);
    env(kAmpEnv, 127, 0, 60, 127, 20);
    env(kEnv3, 0, 0, 60, 0, 20);
    env(kEnv4, 0, 0, 60, 0, 20);
    // Written through set rather than addMod so m_NextMod stays 0 and the first addMod call still
    // lands in slot 0.
    for (int slot = 0; slot < 16; ++slot)
        set(222 + slot, 127); // amount 0
    bpm(120);
    set(258, 25);
    set(260, 4); // last note
    set(298, 6); // 1/16
}

void PatchVoice::set(int id, int value)
{
    // Ids outside the parameter table are dropped without a write, so a wrong index leaves the
    // record unchanged.
    if (id < 0 || id >= ParamList::kLayerRows)
        return;
    const ParamRow& row = ParamList::rows[id];
    // The lower bound is floored at 0 because the byte is unsigned; for a row with min -5 and max
    // 100, -20 is stored as 0 and 300 as 100.
    m_Bytes[id] = static_cast<std::uint8_t>(std::clamp(value, std::max<int>(row.min, 0), static_cast<int>(row.max)));
}

void PatchVoice::osc(int n, int shape, int pitch, int level, int fine)
{
    set(12 + n, shape);
    set(0 + n, pitch);
    set(8 + n, level);
    set(4 + n, fine);
}

void PatchVoice::oscMod(int n, int shapeMod, int fm, int am)
{
    set(28 + n, shapeMod);
    set(32 + n, fm);
    set(36 + n, am);
}

void PatchVoice::waves(int n, int left, int right)
{
    set(16 + n, left);
    set(20 + n, right);
}

void PatchVoice::oscSync(int n, bool on) { set(52 + n, on ? 1 : 0); }
void PatchVoice::keyFollow(int n, bool on) { set(56 + n, on ? 1 : 0); }

void PatchVoice::noteReset(bool on)
{
    for (int n = 0; n < 4; ++n)
        set(60 + n, on ? 1 : 0);
}

void PatchVoice::sub(int level) { set(40, level); }

void PatchVoice::slop(int amount)
{
    for (int n = 0; n < 4; ++n)
        set(44 + n, amount);
}

void PatchVoice::glide(int time, int mode)
{
    // The same time goes to all four oscillators, and the flag at 73 follows it, so glide(0) also
    // turns the flag off.
    for (int n = 0; n < 4; ++n)
        set(48 + n, time);
    set(72, mode);
    set(73, time > 0 ? 1 : 0);
}

void PatchVoice::bend(int up, int down)
{
    set(74, up);
    set(75, down);
}

void PatchVoice::character(int air, int girth, int hack, int decimate, int drive)
{
    set(76, air);
    set(77, girth);
    set(78, hack);
    set(79, decimate);
    set(80, drive);
}

void PatchVoice::lowpass(int cutoff, int reso, int keyAmount, bool fourPole)
{
    set(85, cutoff);
    set(86, reso);
    set(87, keyAmount);
    set(88, fourPole ? 1 : 0);
}

void PatchVoice::highpass(int cutoff, int reso, int keyAmount)
{
    set(89, cutoff);
    set(90, reso);
    set(91, keyAmount);
}

void PatchVoice::output(int volume, int panSpread)
{
    set(93, volume);
    set(92, panSpread);
}

void PatchVoice::feedback(int amount, int tune)
{
    set(94, signedAmount(amount));
    set(95, tune);
}

void PatchVoice::env(int e, int amount, int attack, int decay, int sustain, int release, int velocity,
                     int delay, bool repeat)
{
    set(168 + e, e == kAmpEnv ? amount : signedAmount(amount));
    set(172 + e, velocity);
    set(176 + e, delay);
    set(180 + e, attack);
    set(184 + e, decay);
    set(188 + e, sustain);
    set(192 + e, release);
    set(198 + e, repeat ? 1 : 0);
}

void PatchVoice::envDest(int e, int dest)
{
    // Only envelopes 3 and 4 have a destination byte (196 and 197); calls for the filter or amp
    // envelope do nothing.
    if (e == kEnv3 || e == kEnv4)
        set(196 + (e - kEnv3), dest);
}

void PatchVoice::delay(int n, int time, int amount, int feedback, int lowpass, int highpass, int pan)
{
    set(96 + n, time);
    set(104 + n, amount);
    set(108 + n, feedback);
    set(116 + n, lowpass);
    set(120 + n, highpass);
    set(164 + n, pan);
}

void PatchVoice::delaySync(int n, int division, bool highpassFilter)
{
    set(100 + n, division);
    set(112 + n, 1);
    set(124 + n, highpassFilter ? 1 : 0);
}

void PatchVoice::lfo(int n, int freq, int shape, int amount, int dest)
{
    set(128 + n, freq);
    set(136 + n, shape);
    set(140 + n, amount);
    set(144 + n, dest);
}

void PatchVoice::lfoSync(int n, int rate)
{
    set(132 + n, rate);
    set(148 + n, 1);
}

void PatchVoice::lfoExtras(int n, bool noteReset, int slew, int phase)
{
    set(152 + n, noteReset ? 1 : 0);
    set(156 + n, slew);
    set(160 + n, phase);
}

void PatchVoice::addMod(int src, int amount, int dest)
{
    // There are 16 slots, in three runs of 16 starting at 206, 222 and 238; calls past the last
    // are dropped without notice.
    if (m_NextMod >= 16)
        return;
    set(206 + m_NextMod, src);
    set(222 + m_NextMod, signedAmount(amount));
    set(238 + m_NextMod, dest);
    // Advancing only after the write keeps slots in call order: the third addMod writes 208, 224
    // and 240.
    ++m_NextMod;
}

void PatchVoice::distortion(int amount) { set(254, amount); }
void PatchVoice::bpm(int tempo) { set(256, tempo); }

void PatchVoice::unison(int detune, bool allVoices, int keyAssign)
{
    set(257, 1);
    set(258, detune);
    set(259, allVoices ? 1 : 0);
    set(260, keyAssign);
}

void PatchVoice::arp(int mode, int range, int clockDivide, int repeats, bool autoLatch)
{
    set(296, 1);
    set(294, mode);
    set(295, range);
    set(298, clockDivide);
    set(299, repeats);
    set(297, autoLatch ? 1 : 0);
}

void PatchVoice::lockNotes(const int* notes, const int* velocities, int count)
{
    set(300, 1);
    // At most 32 notes are written (306-337, velocities 338-369); notes and velocities must each
    // hold at least min(count, 32) entries.
    for (int k = 0; k < count && k < 32; ++k)
    {
        set(306 + k, notes[k]);
        set(338 + k, velocities[k]);
    }
}
