/*
 * Builds the factory bank of programs from a table of instrument families, where each family pairs
 * a builder function with a list of named entries. The table is walked in order, and each builder
 * fills a program's voice settings from words in the entry name and from draws on one shared
 * random generator. After each build the name is put into capitals and layer B is made to fit the
 * layer mode; the finished list is then shuffled with the same generator. FactoryProgram::record
 * packs the two 512-byte voices into one 1024-byte record and writes the program-wide fields into
 * both halves. Because every builder and the shuffle draw from that one generator in sequence,
 * changing any draw or the table order changes every program built after it.
 */
#include "FactoryPatches.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Rng.h"

using V = PatchVoice;

namespace
{
// Short aliases for the envelope indexes, used by every builder.
constexpr int kFilterEnv = V::kFilterEnv;
constexpr int kAmpEnv = V::kAmpEnv;
constexpr int kEnv3 = V::kEnv3;
constexpr int kEnv4 = V::kEnv4;

// Note divisions of the delays and sync rates of the LFOs, by value-list number.
constexpr int kDiv8th = 5, kDiv8thDot = 6, kDivQuarter = 7, kDivDottedQuarter = 8;
constexpr int kRate16th = 3, kRate8thTrip = 4, kRate8th = 5, kRateQuarter = 7, kRateHalf = 9, kRate4Qrtr = 11;

// Case-sensitive substring test on the mixed-case entry name; it matches only because builders run
// before makeAll turns names into capitals. Words also match inside longer names: 'Hat' matches
// both 'Closed Hat' and 'Open Hat'.
bool has(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

// ---- shared sections ---------------------------------------------------------------------------

void vibratoOnWheel(V& v, Rng& r)
{
    // LFO 0 goes to every oscillator's pitch with 0 as its fourth argument; the next line routes
    // the mod wheel to Dest::Lfo1Amount.
    v.lfo(0, r.range(95, 115), LfoShape::Triangle, 0, Dest::OscAllFreq);
    v.addMod(Src::ModWheel, r.range(18, 36), Dest::Lfo1Amount);
}

// Sets delay slots 0 and 1 with short random times and the same amount, plus LFO 3 on all delay
// times. echo uses slots 2 and 3, so the two combine, but space sets all four slots.
void chorus(V& v, Rng& r, int amount)
{
    v.delay(0, r.range(6, 12), amount, 0, 115, 0, 16);
    v.delay(1, r.range(9, 16), amount, 0, 115, 0, 112);
    v.lfo(3, r.range(25, 45), LfoShape::Triangle, r.range(6, 14), Dest::DelayAllTime);
}

// A tempo-synced pair on delay slots 2 and 3. Slot 3 gets two thirds of the amount, rounded down
// (40 gives 26), and the next division in the value list, e.g. kDiv8thDot (6) for slot 2 and
// kDivQuarter (7) for slot 3.
void echo(V& v, Rng& r, int amount, int division)
{
    v.delay(2, 140, amount, r.range(30, 65), r.range(80, 110), r.range(5, 20), 40);
    v.delaySync(2, division);
    v.delay(3, 140, amount * 2 / 3, r.range(20, 50), r.range(70, 100), r.range(5, 20), 88);
    v.delaySync(3, division + 1);
}

// Sets all four delay slots, each with its own random draws, with 28 as the last argument on even
// slots and 100 on odd ones. Called after chorus or echo, it sets their slots again; chorus's LFO
// 3 is not touched.
void space(V& v, Rng& r, int amount)
{
    for (int n = 0; n < 4; ++n)
        v.delay(n, r.range(120, 250), amount, r.range(70, 110), r.range(60, 100), r.range(5, 25), n % 2 ? 100 : 28);
}

// One route from velocity to cutoff with a random depth; the aftertouch helper below does the same
// from aftertouch.
void velocityToFilter(V& v, Rng& r) { v.addMod(Src::Velocity, r.range(20, 45), Dest::Cutoff); }

void aftertouchBrightens(V& v, Rng& r) { v.addMod(Src::Aftertouch, r.range(25, 50), Dest::Cutoff); }

// Slider 1 goes to cutoff and slider 2 to every oscillator's shape modulation, each with a random
// depth.
void sliders(V& v, Rng& r)
{
    v.addMod(Src::Slider1, r.range(40, 80), Dest::Cutoff);
    v.addMod(Src::Slider2, r.range(30, 70), Dest::OscAllShapeMod);
}

// Oscillator 2 sits 12 above pitch. Odd oscillators tune above 50 by spread and even ones below
// it, each with a jitter from r.range(-2, 2): with spread 5, oscillator 0 lands near 45 and
// oscillator 1 near 55.
void detunedSaws(V& v, Rng& r, int oscs, int pitch, int spread)
{
    for (int n = 0; n < oscs; ++n)
        v.osc(n, Shape::Saw, pitch + (n == 2 ? 12 : 0), r.range(85, 110), 50 + (n % 2 ? spread : -spread) + r.range(-2, 2));
}

void monoBass(V& v, Rng& r)
{
    // A coin flip picks 4 or 0 as unison's last argument, so every mono bass takes this draw
    // before the slop draw below.
    v.unison(0, false, r.chance(50) ? 4 : 0);
    v.bend(2, 2);
    v.slop(r.range(2, 8));
}

// A second layer an octave or a fifth apart, for stacks.
V octaveLayer(const V& source, int shift, int attackAdd)
{
    // Copies the whole voice, adds shift to the values at indexes 0 to 3 and attackAdd to the
    // value at 181, and sets index 92 to 90 whatever the source held; the sums are not clamped
    // here.
    V b = source;
    for (int n = 0; n < 4; ++n)
        b.set(0 + n, source.get(0 + n) + shift);
    b.set(181, source.get(181) + attackAdd);
    b.set(92, 90);
    return b;
}

// ---- families ----------------------------------------------------------------------------------

void buildTemplate(FactoryProgram& p, Rng& r, int v)
{
    V& a = p.a;
    // v is the entry's index in the template list, so the cases follow its order: 1 'Basic
    // Square', 2 'Two Osc Init', 3 'Four Osc Init', 4 'Split Template', 5 'Stack Template', 6 'Mod
    // Matrix Init', 7 'Blank Canvas'; 'Basic Saw', at 0, keeps the default voice. Only cases 4 and
    // 5 fill layer B; for normal entries makeAll copies A over B afterwards.
    switch (v)
    {
        case 1: a.osc(0, Shape::Pulse, 36, 110); break;
        case 2: a.osc(1, Shape::Saw, 36, 100, 53); break;
        case 3:
            a.osc(1, Shape::Saw, 36, 90, 46);
            a.osc(2, Shape::Saw, 48, 80, 54);
            a.osc(3, Shape::Saw, 24, 80, 52);
            break;
        case 4:
            a.osc(0, Shape::Saw, 24, 110);
            a.lowpass(90, 20);
            a.env(kFilterEnv, 50, 0, 40, 20, 10);
            monoBass(a, r);
            p.b = V();
            p.b.osc(0, Shape::Pulse, 48, 110);
            p.b.glide(20);
            break;
        case 5:
            p.b = V();
            p.b.osc(0, Shape::Pulse, 48, 90, 52);
            break;
        case 6:
            a.lfo(0, 100, LfoShape::Triangle, 0, Dest::OscAllFreq);
            a.addMod(Src::ModWheel, 30, Dest::Lfo1Amount);
            a.addMod(Src::Velocity, 40, Dest::Cutoff);
            a.addMod(Src::Aftertouch, 30, Dest::Cutoff);
            sliders(a, r);
            break;
        case 7: a.osc(0, Shape::Sine, 36, 110); break;
        default: break;
    }
}

void buildKeys(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    // Clavinet and harpsichord names take the pulse branch; every other keys name is built on
    // tines.
    if (has(n, "Clav") || has(n, "Harpsi"))
    {
        a.osc(0, Shape::Pulse, 36, 115);
        a.oscMod(0, r.range(20, 40));
        a.osc(1, has(n, "Harpsi") ? Shape::Saw : Shape::Pulse, 48, r.range(55, 80), 51);
        a.oscMod(1, r.range(80, 100));
        a.highpass(r.range(30, 50));
        a.lowpass(r.range(110, 140), r.range(10, 30), 80);
        a.env(kFilterEnv, r.range(40, 70), 0, r.range(30, 50), 10, 10, 60);
        a.env(kAmpEnv, 127, 0, r.range(50, 70), has(n, "Muted") ? 0 : r.range(30, 50), 12, 70);
        if (has(n, "Wah"))
            a.addMod(Src::ModWheel, 70, Dest::Cutoff);
    }
    else
    {
        a.osc(0, Shape::Tines, 36, 115);
        a.waves(0, 0, 1);
        a.oscMod(0, r.range(50, 80));
        a.osc(1, Shape::Sine, 48, r.range(40, 70), 51);
        a.lowpass(r.range(100, 140), r.range(0, 10), 70);
        a.env(kFilterEnv, r.range(20, 50), 0, r.range(60, 90), r.range(30, 60), 40, 80);
        a.env(kAmpEnv, 127, 0, r.range(80, 100), r.range(20, 50), r.range(35, 55), r.range(60, 90));
        // Digital, glass, bark and broken names add oscillator 0 modulation and envelope 3, given
        // a negative first value, routed to Dest::Osc1FM.
        if (has(n, "Digital") || has(n, "Glass") || has(n, "Bark") || has(n, "Broken"))
        {
            a.oscMod(0, 64, r.range(130, 210));
            a.env(kEnv3, r.range(-90, -50), 0, r.range(40, 70), 0, 30);
            a.envDest(kEnv3, Dest::Osc1FM);
        }
        if (has(n, "Tremolo") || has(n, "Suitcase") || has(n, "Phase"))
            a.lfo(0, r.range(100, 130), LfoShape::Triangle, r.range(40, 70), Dest::Pan);
        // Runs last in this branch, so for reed and toe names this call, not the tines call above,
        // sets oscillator 0.
        if (has(n, "Reed") || has(n, "Toe"))
            a.osc(0, has(n, "Reed") ? Shape::Nasal : Shape::Boing, 36, 110);
    }
    // || stops at the first matching word, so r.chance(30) is drawn only for names with none of
    // these words, which changes how many draws the later programs see.
    if (has(n, "Chorus") || has(n, "Dream") || has(n, "Phase") || has(n, "Velvet") || r.chance(30))
        chorus(a, r, r.range(30, 60));
    if (has(n, "Late") || has(n, "Dream"))
        echo(a, r, 35, kDivQuarter);
    a.slop(r.range(3, 10));
    velocityToFilter(a, r);
    a.addMod(Src::ModWheel, r.range(30, 60), Dest::Lfo1Amount);
}

void buildOrgan(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    // Pipe names pick the church shape for oscillator 0 and get the space section at the end.
    const bool pipes = has(n, "Church") || has(n, "Gothic") || has(n, "Cathedral") || has(n, "Chapel") || has(n, "Stops");
    a.osc(0, pipes ? Shape::Church : Shape::Sine, 36, 110);
    a.osc(1, Shape::Sine, 48, r.range(70, 110));
    a.osc(2, Shape::Sine, 55, r.range(40, 90));
    a.osc(3, has(n, "Gothic") ? Shape::Gothic : (has(n, "Reed") ? Shape::Nasal : Shape::Sine), 60, r.range(30, 80));
    // Combo and transistor names replace oscillators 0 and 1 with pulses at 36 and 48 after the
    // sines were set.
    if (has(n, "Combo") || has(n, "Transistor"))
        for (int k = 0; k < 2; ++k)
            a.osc(k, Shape::Pulse, 36 + 12 * k, 100);
    a.lowpass(r.range(120, 160), 0, 64, false);
    a.env(kAmpEnv, 127, 0, 0, 127, r.range(3, 12));
    if (has(n, "Perc"))
    {
        a.env(kEnv3, 90, 0, r.range(30, 45), 0, 0);
        a.envDest(kEnv3, Dest::Osc3Level);
        a.set(10, 0);
    }
    // As in buildKeys, r.chance(40) is drawn only when none of the three words matched.
    if (has(n, "Leslie") || has(n, "Rock") || has(n, "Jazz") || r.chance(40))
    {
        a.lfo(0, r.range(90, 130), LfoShape::Triangle, r.range(30, 60), Dest::Pan);
        a.addMod(Src::ModWheel, 60, Dest::Lfo1Freq);
    }
    if (has(n, "Rock"))
    {
        a.distortion(r.range(40, 80));
        a.character(0, 20, 0, 0, 50);
    }
    if (pipes)
        space(a, r, r.range(40, 60));
    a.slop(r.range(0, 4));
}

void buildStrings(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    // 'Low' names drop the saws from 36 to 24 and, two lines below, get 0 for the highpass instead
    // of a draw.
    detunedSaws(a, r, 3, has(n, "Low") ? 24 : 36, r.range(3, 7));
    a.lowpass(r.range(95, 130), r.range(5, 20), 64, !has(n, "Bright"));
    a.highpass(has(n, "Low") ? 0 : r.range(10, 30));
    // Pizzicato gets 0; slow, swell or distant gets 75 to 95; everything else 40 to 65. The same
    // attack goes to both envelopes.
    const int attack = has(n, "Pizzicato") ? 0 : has(n, "Slow") || has(n, "Swell") || has(n, "Distant") ? r.range(75, 95) : r.range(40, 65);
    a.env(kFilterEnv, r.range(10, 30), attack, 80, 90, 70);
    // Pizzicato replaces three of the amp envelope's values with 45, 0 and 30.
    a.env(kAmpEnv, 127, attack, has(n, "Pizzicato") ? 45 : 90, has(n, "Pizzicato") ? 0 : 115, has(n, "Pizzicato") ? 30 : r.range(60, 85), 40);
    a.output(105, r.range(60, 110));
    vibratoOnWheel(a, r);
    chorus(a, r, r.range(40, 70));
    if (has(n, "Tremolo"))
        a.lfo(1, r.range(110, 140), LfoShape::Triangle, r.range(40, 70), Dest::Vca);
    // space comes after chorus and sets delay slots 0 and 1 again, so these names keep chorus's
    // LFO 3 but not its delay settings.
    if (has(n, "Cinema") || has(n, "Distant") || has(n, "Glass"))
        space(a, r, r.range(30, 50));
    // Sets oscillator 3, which detunedSaws left alone because it was asked for three oscillators.
    if (has(n, "Glass"))
        a.osc(3, Shape::Sine, 60, 60);
    a.slop(r.range(8, 20));
    aftertouchBrightens(a, r);
    // Stack entries get a B an octave up with 15 added at 181; 'Strings And Pad' also gets a
    // mellow oscillator 0 with LFO 1 on its shape.
    if (p.layerMode == kLayerStack)
    {
        p.b = octaveLayer(a, 12, 15);
        if (has(n, "Pad"))
        {
            p.b.osc(0, Shape::Mellow, 48, 100);
            p.b.lfo(1, 20, LfoShape::Triangle, 50, Dest::Osc1ShapeMod);
        }
    }
}

void buildSoftLead(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    // Sine or whistle gives a sine, hollow or ocarina gives mellow, anything else a triangle; the
    // first test that matches wins.
    const int shape = has(n, "Sine") || has(n, "Whistle") ? Shape::Sine : has(n, "Hollow") || has(n, "Ocarina") ? Shape::Mellow : Shape::Tri;
    a.osc(0, shape, 48, 115);
    a.osc(1, Shape::Sine, 60, r.range(20, 50), 51);
    // Breathy names add white noise on oscillator 2 at a low random level.
    if (has(n, "Flute") || has(n, "Breath") || has(n, "Pan Pipe"))
        a.osc(2, Shape::WhiteNoise, 48, r.range(15, 35));
    a.lowpass(r.range(80, 120), r.range(5, 25));
    a.env(kFilterEnv, r.range(10, 30), r.range(5, 20), 70, 80, 30);
    a.env(kAmpEnv, 127, r.range(5, 25), 80, 120, r.range(25, 45), 40);
    // 'Glide Lead' draws a longer glide (50–70) than the rest (15–35).
    a.glide(has(n, "Glide") ? r.range(50, 70) : r.range(15, 35));
    a.unison(0, false, 4);
    vibratoOnWheel(a, r);
    a.addMod(Src::Aftertouch, 25, Dest::Lfo1Amount);
    echo(a, r, r.range(25, 45), kDiv8thDot);
    a.slop(r.range(5, 12));
}

void buildBrightLead(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    // 'Square' names use two pulses; the others use detuned saws, four for 'Fat Five Lead' and two
    // otherwise.
    if (has(n, "Square"))
    {
        a.osc(0, Shape::Pulse, 48, 115);
        a.osc(1, Shape::Pulse, 48, 100, 53);
    }
    else
        detunedSaws(a, r, has(n, "Five") ? 4 : 2, 48, r.range(2, 6));
    // Sets oscillator 2 to a saw at 60, after the saws, so it holds even when four saws were made.
    if (has(n, "Octave"))
        a.osc(2, Shape::Saw, 60, 90);
    a.lowpass(r.range(125, 160), r.range(15, 40), 80);
    a.env(kFilterEnv, r.range(20, 50), 0, r.range(50, 80), 90, 30, 50);
    a.env(kAmpEnv, 127, 0, 70, 125, r.range(20, 35), 30);
    a.character(r.range(0, 30), r.range(10, 50), 0, 0, r.range(20, 70));
    a.distortion(has(n, "Screamer") || has(n, "Razor") || has(n, "Hard") ? r.range(50, 90) : r.range(0, 30));
    a.unison(r.range(15, 40), has(n, "Unison") || has(n, "Stadium") || has(n, "Fat"), 4);
    a.glide(r.range(5, 30), 2);
    vibratoOnWheel(a, r);
    aftertouchBrightens(a, r);
    echo(a, r, r.range(20, 40), kDiv8th);
    // Stack B goes an octave down with nothing added at 181, then its oscillator 0 becomes a pulse
    // at 36.
    if (p.layerMode == kLayerStack)
    {
        p.b = octaveLayer(a, -12, 0);
        p.b.osc(0, Shape::Pulse, 36, 100);
    }
}

void buildResLead(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    // The saw-or-pulse coin is drawn for every resonant lead, before any of the ranges below.
    a.osc(0, r.chance(50) ? Shape::Saw : Shape::Pulse, 48, 115);
    a.osc(1, Shape::Saw, 36, r.range(60, 90), 52);
    a.lowpass(r.range(55, 90), r.range(90, 120), 90);
    a.env(kFilterEnv, r.range(50, 90), 0, r.range(40, 70), r.range(20, 50), 30, 60);
    a.env(kAmpEnv, 127, 0, 70, 120, 25);
    a.glide(r.range(10, 40), 2);
    a.unison(0, false, 4);
    if (has(n, "Wah") || has(n, "Talking") || has(n, "Vowel"))
    {
        a.lfo(1, r.range(70, 100), LfoShape::Triangle, r.range(40, 70), Dest::Cutoff);
        a.addMod(Src::ModWheel, 80, Dest::Cutoff);
    }
    // Runs after the wah branch, so a name matching both groups ends with these LFO 1 settings.
    if (has(n, "Sweep") || has(n, "Singer"))
        a.lfo(1, r.range(20, 40), LfoShape::Triangle, 50, Dest::Cutoff);
    // Acid, squelch and zap names replace the filter envelope set above with fixed values and one
    // draw.
    if (has(n, "Acid") || has(n, "Squelch") || has(n, "Zap"))
        a.env(kFilterEnv, 110, 0, r.range(20, 35), 0, 10, 90);
    vibratoOnWheel(a, r);
    echo(a, r, 30, kDiv8thDot);
    a.distortion(r.range(10, 50));
}

void buildSync(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    // Bass names start an octave lower; oscillator 1 sits 7 to 19 above oscillator 0 and is synced
    // to it, e.g. base 36 and a draw of 12 give 48.
    const bool bass = has(n, "Bass");
    const int base = bass ? 24 : 36;
    a.osc(0, Shape::Saw, base, 100);
    a.osc(1, Shape::Saw, base + r.range(7, 19), 115);
    a.oscSync(1, true);
    a.lowpass(r.range(110, 150), r.range(10, 30));
    // Envelope 3 and the mod wheel both go to Dest::Osc2Freq, so both sweep the synced oscillator.
    a.env(kEnv3, r.range(60, 110), 0, r.range(40, 80), r.range(0, 40), 30);
    a.envDest(kEnv3, Dest::Osc2Freq);
    a.env(kAmpEnv, 127, 0, 70, has(n, "Pluck") || has(n, "Stabs") ? 0 : 115, 25);
    a.addMod(Src::ModWheel, r.range(50, 90), Dest::Osc2Freq);
    if (has(n, "Sweep") || has(n, "Pad"))
        a.lfo(1, r.range(20, 45), LfoShape::Triangle, r.range(50, 90), Dest::Osc2Freq);
    // Pad and chords names redo the amp envelope, with a 70 attack for pads only, and add chorus;
    // every other sync program gets a small unison instead.
    if (has(n, "Pad") || has(n, "Chords"))
    {
        a.env(kAmpEnv, 127, has(n, "Pad") ? 70 : 0, 80, 110, 70);
        chorus(a, r, 50);
    }
    else
        a.unison(r.range(0, 20), false, 4);
    if (has(n, "Brass"))
        a.env(kFilterEnv, 60, 20, 60, 70, 30);
    // Only screaming and tearing names draw a distortion amount; the rest get 0 and take no draw
    // here.
    a.distortion(has(n, "Screaming") || has(n, "Tearing") ? r.range(60, 100) : 0);
}

void buildSoftBass(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    // Sine first, then muted or felt, then triangle; the first test that matches wins.
    a.osc(0, has(n, "Sine") ? Shape::Sine : has(n, "Muted") || has(n, "Felt") ? Shape::Muted : Shape::Tri, 24, 115);
    a.osc(1, Shape::Sine, 12, r.range(50, 90));
    a.sub(r.range(40, 90));
    a.lowpass(r.range(55, 85), r.range(0, 20), 50);
    a.env(kFilterEnv, r.range(15, 40), 0, r.range(40, 70), r.range(20, 50), 15, 50);
    // Pluck and finger names lower the amp envelope's fourth argument from 100 to 20.
    a.env(kAmpEnv, 127, 0, r.range(50, 80), has(n, "Pluck") || has(n, "Finger") ? 20 : 100, r.range(10, 20), 60);
    a.glide(has(n, "Dub") || has(n, "Smooth") ? 30 : 0);
    monoBass(a, r);
    velocityToFilter(a, r);
    if (has(n, "Dub"))
        echo(a, r, 30, kDivDottedQuarter);
}

void buildBrightBass(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    const int shape = has(n, "Square") || has(n, "Rubber") ? Shape::Pulse : Shape::Saw;
    a.osc(0, shape, 24, 115);
    // Octave names put oscillator 1 at 36 instead of 24; detune names widen its last argument from
    // 52 to 56.
    a.osc(1, Shape::Saw, has(n, "Octave") ? 36 : 24, r.range(70, 100), has(n, "Detune") ? 56 : 52);
    a.sub(r.range(30, 70));
    a.lowpass(r.range(70, 110), r.range(10, 40), 64);
    a.env(kFilterEnv, r.range(50, 90), 0, r.range(30, 55), r.range(20, 50), 15, 70);
    a.env(kAmpEnv, 127, 0, 60, has(n, "Pick") || has(n, "Slap") || has(n, "Pluck") ? 30 : 110, 12, 60);
    a.character(0, r.range(20, 60), 0, 0, r.range(20, 60));
    a.distortion(has(n, "Growl") || has(n, "Drive") || has(n, "Hard") ? r.range(40, 80) : r.range(0, 20));
    monoBass(a, r);
    velocityToFilter(a, r);
    // Stack B is a full copy of A with oscillator 0 changed to a sine at 12 and a lower filter
    // setting.
    if (p.layerMode == kLayerStack)
    {
        p.b = a;
        p.b.osc(0, Shape::Sine, 12, 110);
        p.b.lowpass(60, 0);
    }
}

void buildResBass(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    a.osc(0, r.chance(60) ? Shape::Saw : Shape::Pulse, 24, 120);
    a.lowpass(r.range(25, 60), r.range(90, 118), 50);
    a.env(kFilterEnv, r.range(70, 115), 0, r.range(20, 45), r.range(0, 20), 10, 90);
    a.env(kAmpEnv, 127, 0, 60, 100, 10, 50);
    // Slide and acid names get a glide of 25, the others 0.
    a.glide(has(n, "Slide") || has(n, "Acid") ? 25 : 0, 1);
    monoBass(a, r);
    a.distortion(r.range(10, 60));
    if (has(n, "Talking") || has(n, "Wow"))
        a.lfo(1, 60, LfoShape::Triangle, 40, Dest::Cutoff);
    a.addMod(Src::ModWheel, 60, Dest::Resonance);
}

void buildSubBass(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    a.osc(0, has(n, "Pulse") ? Shape::Pulse : Shape::Sine, 12, 120);
    a.osc(1, Shape::Tri, has(n, "Octaves") ? 24 : 12, r.range(40, 70));
    a.sub(r.range(90, 127));
    a.lowpass(r.range(40, 65), 0, 30);
    // Drop and boom names set the amp envelope's fourth value to 0 and add envelope 3 on
    // oscillator 1's pitch.
    a.env(kAmpEnv, 127, 0, 70, has(n, "Drop") || has(n, "Boom") ? 0 : 120, 15);
    if (has(n, "Drop") || has(n, "Boom"))
    {
        a.env(kEnv3, 90, 0, 25, 0, 0);
        a.envDest(kEnv3, Dest::Osc1Freq);
    }
    monoBass(a, r);
}

void buildBrass(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    detunedSaws(a, r, 3, 36, r.range(3, 6));
    a.lowpass(r.range(55, 85), r.range(5, 25), 70);
    // Swell and pad names add 70 to both attack draws: r.range(10, 25) + 70 gives 80 to 95 for the
    // filter envelope.
    const int swell = has(n, "Swell") || has(n, "Pad") ? 70 : 0;
    a.env(kFilterEnv, r.range(60, 95), r.range(10, 25) + swell, r.range(50, 75), r.range(50, 80), 35, 60);
    a.env(kAmpEnv, 127, r.range(3, 12) + swell, 80, has(n, "Stab") ? 0 : 115, r.range(20, 40), 50);
    vibratoOnWheel(a, r);
    aftertouchBrightens(a, r);
    a.slop(r.range(8, 18));
    if (has(n, "Trumpet"))
        a.unison(10, false, 4);
    // Stack entries and octave names get a B an octave up with 5 added at 181.
    if (p.layerMode == kLayerStack || has(n, "Octave"))
        p.b = octaveLayer(a, 12, 5);
}

void buildInstrument(FactoryProgram& p, Rng& r, int)
{
    // Each row pairs a name word with the two oscillator shapes, oscillator 1's pitch, the attack,
    // decay, sustain and release values shared by both envelopes, and the cutoff.
    struct Kind { const char* word; int shape1, shape2, pitch2, attack, decay, sustain, release, cutoff; };
    static const Kind kinds[] = {
        {"Nylon", Shape::Saw, Shape::Tri, 48, 0, 60, 0, 40, 90},     {"Harp", Shape::Tri, Shape::Tines, 48, 0, 85, 0, 70, 110},
        {"Marimba", Shape::Sine, Shape::Boing, 60, 0, 45, 0, 40, 120}, {"Kalimba", Shape::Sine, Shape::Tines, 55, 0, 50, 0, 45, 130},
        {"Clarinet", Shape::Pulse, Shape::Sine, 48, 10, 80, 110, 25, 85}, {"Oboe", Shape::Nasal, Shape::Pulse, 48, 8, 80, 110, 25, 100},
        {"Steel", Shape::Boing, Shape::Sine, 55, 0, 55, 0, 50, 130},  {"Koto", Shape::Saw, Shape::Pulse, 48, 0, 55, 0, 40, 100},
        {"Sitar", Shape::Buzzzz, Shape::Saw, 36, 0, 100, 60, 60, 140}, {"Music", Shape::Sine, Shape::Tines, 72, 0, 60, 0, 60, 150},
        {"Vibra", Shape::Sine, Shape::Tines, 48, 0, 90, 0, 70, 140},  {"Banjo", Shape::Pulse, Shape::Saw, 48, 0, 40, 0, 30, 120},
        {"Pizz", Shape::Saw, Shape::Saw, 36, 0, 40, 0, 30, 95},       {"Harmonium", Shape::Nasal, Shape::Church, 48, 15, 80, 120, 30, 110},
        {"Accordion", Shape::Pulse, Shape::Pulse, 48, 5, 80, 120, 20, 115}, {"Recorder", Shape::Sine, Shape::WhiteNoise, 48, 8, 80, 115, 20, 90},
    };
    // Falls back to the first row when no word matches; the loop keeps the last row that matches,
    // so table order decides which row a name with two words gets.
    const Kind* kind = &kinds[0];
    for (const Kind& k : kinds)
        if (has(p.name, k.word))
            kind = &k;
    V& a = p.a;
    a.osc(0, kind->shape1, 48, 115);
    // White noise, used only in the recorder row, gets a fixed level of 25 instead of a draw.
    a.osc(1, kind->shape2, kind->pitch2, kind->shape2 == Shape::WhiteNoise ? 25 : r.range(50, 80), 51);
    a.lowpass(kind->cutoff, r.range(0, 20), 80);
    a.env(kFilterEnv, r.range(20, 50), kind->attack, kind->decay, kind->sustain, kind->release, 60);
    a.env(kAmpEnv, 127, kind->attack, kind->decay, kind->sustain, kind->release, 70);
    // Vibraphone and accordion names get a fixed LFO 0 (to the VCA or to pitch) instead of the
    // wheel vibrato.
    if (has(p.name, "Vibra") || has(p.name, "Accordion"))
        a.lfo(0, r.range(100, 125), LfoShape::Triangle, r.range(30, 50), has(p.name, "Vibra") ? Dest::Vca : Dest::OscAllFreq);
    else
        vibratoOnWheel(a, r);
    if (has(p.name, "Sitar"))
        a.feedback(r.range(30, 60), 36);
    if (has(p.name, "Steel") || has(p.name, "Marimba"))
        a.oscMod(0, 64, r.range(60, 140));
    velocityToFilter(a, r);
    // The coin is drawn for every instrument; the amount range is drawn only on a hit.
    if (r.chance(50))
        space(a, r, r.range(15, 30));
}

void buildEvolution(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    for (int n = 0; n < 4; ++n)
    {
        // Oscillators 1, 2 and 3 sit 7, 12 and 24 above 36. The shape is drawn across Shape's
        // values from Tines to Meh, so reordering Shape changes which shapes can appear.
        a.osc(n, r.range(Shape::Tines, Shape::Meh), 36 + (n == 1 ? 7 : n == 2 ? 12 : n == 3 ? 24 : 0), r.range(60, 95), r.around(50, 4));
        a.waves(n, r.range(0, 11), r.range(0, 11));
        // Dest::Osc1ShapeMod + n reaches the destinations numbered after Osc1ShapeMod, one for
        // each n, so reordering Dest changes what these LFOs modulate; the LFO shape is likewise
        // drawn across LfoShape's values from Triangle to Random.
        a.lfo(n, r.range(3, 30), r.range(LfoShape::Triangle, LfoShape::Random), r.range(40, 100), Dest::Osc1ShapeMod + n);
        a.lfoExtras(n, false, r.range(0, 60), r.range(0, 127));
    }
    a.lowpass(r.range(70, 120), r.range(20, 60));
    a.env(kFilterEnv, r.range(20, 60), r.range(80, 110), 110, 80, 100);
    a.env(kAmpEnv, 127, r.range(70, 110), 110, 127, r.range(90, 120));
    a.env(kEnv3, r.range(40, 90), r.range(60, 100), r.range(80, 120), 0, 100, 0, 0, true);
    a.envDest(kEnv3, Dest::Cutoff);
    a.env(kEnv4, r.range(-60, 60), 90, 100, 60, 110);
    a.envDest(kEnv4, Dest::FeedbackAmount);
    space(a, r, r.range(40, 70));
    a.output(100, 127);
    a.addMod(Src::ModWheel, 60, Dest::Lfo1Freq);
    sliders(a, r);
    // Stack B copies A with oscillator 0 changed to a sine at 60 and index 181 set to 120.
    if (p.layerMode == kLayerStack)
    {
        p.b = a;
        p.b.osc(0, Shape::Sine, 60, 70);
        p.b.set(181, 120);
    }
}

void buildMotion(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    a.bpm(r.range(88, 136));
    detunedSaws(a, r, 2, 36, 4);
    a.osc(2, Shape::Pulse, 48, 70);
    a.lowpass(r.range(60, 110), r.range(30, 80));
    a.env(kAmpEnv, 127, r.range(0, 20), 90, 120, 40);
    // Swing and shuffle names use the eighth-triplet rate; any other name draws a coin between
    // 16th and 8th notes.
    const int rate = has(n, "Swing") || has(n, "Shuffle") ? kRate8thTrip : r.chance(50) ? kRate16th : kRate8th;
    const bool gate = has(n, "Gate") || has(n, "Chopper") || has(n, "Stutter") || has(n, "Pulse") || has(n, "Heart");
    // Gate names make LFO 0 a full-depth square on the VCA, and the rest a saw on cutoff; its rate
    // argument is 0 and the next line syncs it to rate.
    a.lfo(0, 0, gate ? LfoShape::Square : LfoShape::Saw, gate ? 127 : r.range(60, 100), gate ? Dest::Vca : Dest::Cutoff);
    a.lfoSync(0, rate);
    a.lfoExtras(0, true, 0, 0);
    if (has(n, "Pan"))
    {
        a.lfo(1, 0, LfoShape::Triangle, 100, Dest::Pan);
        a.lfoSync(1, kRateQuarter);
    }
    // Runs after the pan branch, so a name matching both ends with these LFO 1 settings.
    if (has(n, "Wobble") || has(n, "Dance") || has(n, "Step"))
    {
        a.lfo(1, 0, has(n, "Step") ? LfoShape::Random : LfoShape::Triangle, 90, Dest::Cutoff);
        a.lfoSync(1, has(n, "Wobble") ? kRate8th : kRate16th);
    }
    echo(a, r, 35, kDiv8thDot);
    a.addMod(Src::ModWheel, 60, Dest::Lfo1Amount);
}

void buildSynth(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    if (has(n, "Square"))
    {
        a.osc(0, Shape::Pulse, 36, 110);
        a.osc(1, Shape::Pulse, 48, 90, 52);
        a.oscMod(0, r.range(40, 90));
    }
    else
        detunedSaws(a, r, has(n, "Five") ? 4 : 2, 36, r.range(3, 8));
    // Hoover adds a pulse on oscillator 2 at 24, long glide, wide unison and a negative route from
    // the amp envelope to every oscillator's pitch.
    if (has(n, "Hoover"))
    {
        a.osc(2, Shape::Pulse, 24, 100);
        a.glide(60, 2);
        a.unison(60, true, 4);
        a.addMod(Src::AmpEnv, -40, Dest::OscAllFreq);
    }
    a.lowpass(r.range(80, 130), r.range(10, 40));
    const bool stab = has(n, "Stab");
    a.env(kFilterEnv, r.range(30, 70), 0, r.range(40, 70), stab ? 0 : r.range(40, 80), 40, 60);
    a.env(kAmpEnv, 127, stab ? 0 : r.range(0, 20), 70, stab ? 0 : 110, r.range(30, 60), 50);
    chorus(a, r, r.range(30, 60));
    a.slop(r.range(5, 15));
    vibratoOnWheel(a, r);
    velocityToFilter(a, r);
    // Unison and analog names set unison again, overriding any earlier setting.
    if (has(n, "Unison") || has(n, "Analog"))
        a.unison(r.range(20, 45), true, 4);
    if (p.layerMode == kLayerSplit)
    {
        // Layer A below the split point, layer B above it.
        V bass;
        bass.osc(0, Shape::Saw, 24, 115);
        bass.osc(1, Shape::Pulse, 12, 80);
        bass.lowpass(70, 30);
        bass.env(kFilterEnv, 70, 0, 40, 20, 10, 60);
        bass.env(kAmpEnv, 127, 0, 60, 110, 12);
        monoBass(bass, r);
        // upper copies A, with its chorus, vibrato and velocity routes, before A is replaced; bass
        // is built from scratch.
        V upper = a;
        if (has(n, "Pad"))
        {
            upper.env(kAmpEnv, 127, 70, 90, 115, 80);
            space(upper, r, 40);
        }
        if (has(n, "Piano"))
        {
            upper.osc(0, Shape::Tines, 36, 115);
            upper.env(kAmpEnv, 127, 0, 90, 30, 45, 80);
        }
        if (has(n, "Lead"))
        {
            upper.unison(20, false, 4);
            upper.glide(25);
        }
        // a refers to p.a, so after this line it names the bass voice; upper had to be copied
        // first.
        p.a = bass;
        p.b = upper;
        // Split point drawn from 52 to 60.
        p.splitPoint = r.range(52, 60);
    }
    else if (p.layerMode == kLayerStack)
        p.b = octaveLayer(a, 12, 20);
}

void buildVox(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    // Ohhhh and robot names pick their own shape, otherwise Ahhh; oscillator 1 takes Ohhhh after
    // Ahhh and Ahhh after anything else, so the two oscillators always differ.
    const int vowel = has(n, "Ohhhh") ? Shape::Ohhhh : has(n, "Robot") ? Shape::Meh : Shape::Ahhh;
    a.osc(0, vowel, 36, 110);
    a.waves(0, 7, 9);
    a.osc(1, vowel == Shape::Ahhh ? Shape::Ohhhh : Shape::Ahhh, 36, 90, 53);
    a.waves(1, 9, 7);
    // Whisper and breath names raise the noise level on oscillator 2 from 15 to 80.
    a.osc(2, Shape::RedNoise, 48, has(n, "Whisper") || has(n, "Breath") ? 80 : 15);
    a.lfo(0, r.range(10, 30), LfoShape::Triangle, r.range(40, 80), Dest::OscAllShapeMod);
    a.lowpass(r.range(100, 135), r.range(10, 30));
    a.env(kAmpEnv, 127, has(n, "Lead") ? 10 : r.range(50, 80), 90, 120, r.range(60, 90));
    // The wheel feeds Dest::Lfo2Amount, and the next line sets LFO 1 to every oscillator's pitch
    // with 0 as its fourth argument.
    a.addMod(Src::ModWheel, 40, Dest::Lfo2Amount);
    a.lfo(1, 105, LfoShape::Triangle, 0, Dest::OscAllFreq);
    space(a, r, r.range(30, 55));
    if (has(n, "Robot"))
        a.character(0, 0, 60, 50, 0);
    if (p.layerMode == kLayerStack)
        p.b = octaveLayer(a, 12, 10);
}

void buildBells(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    // Offsets above 48 for oscillator 1, indexed by r.range(0, 4); a draw of 2 gives 48 + 19 = 67.
    static const int ratios[] = {7, 12, 19, 24, 31};
    a.osc(0, Shape::Sine, 48, 115);
    a.osc(1, Shape::Sine, 48 + ratios[r.range(0, 4)], r.range(40, 80), r.around(50, 3));
    a.osc(2, has(n, "Tines") ? Shape::Tines : Shape::Sine, 60, r.range(20, 50), 52);
    a.oscMod(0, 64, r.range(140, 230)); // FM from the second oscillator makes the clang
    a.env(kEnv3, r.range(-110, -60), 0, r.range(50, 90), 0, 60);
    a.envDest(kEnv3, Dest::Osc1FM);
    a.lowpass(r.range(130, 164), 0, 100);
    // Pads get 60 for attack and 100 as the fourth value; other bells get 0 for both.
    const bool pad = has(n, "Pad");
    a.env(kAmpEnv, 127, pad ? 60 : 0, r.range(90, 115), pad ? 100 : 0, r.range(80, 110), 70);
    space(a, r, r.range(30, 60));
    if (has(n, "Gamelan") || has(n, "Metal"))
        a.oscMod(2, 64, 0, r.range(120, 200));
    velocityToFilter(a, r);
    if (p.layerMode == kLayerStack)
        p.b = octaveLayer(a, 12, 0);
}

void buildHarmonics(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    static const int partials[] = {0, 12, 19, 24, 28, 31, 36};
    for (int n = 0; n < 4; ++n)
    {
        // Oscillator 0 stays at the base pitch; the others draw from partials[1..6], so the 0 at
        // index 0 is never drawn for them.
        const int partial = n == 0 ? 0 : partials[r.range(1, 6)];
        // Level drops with the oscillator index: n = 3 and a draw of 15 give 110 - 45 = 65. The
        // shrill coin is drawn only when n is 3.
        a.osc(n, n == 3 && r.chance(50) ? Shape::Shrill : Shape::Sine, 36 + partial, 110 - n * r.range(10, 20));
        // Dest::Osc1Level + n depends on Dest's numbering after Osc1Level, as the shape-mod
        // destinations do in buildEvolution.
        a.lfo(n, r.range(10, 60), LfoShape::Triangle, r.range(20, 60), Dest::Osc1Level + n);
        // The last argument spreads the four LFOs at 0, 32, 64 and 96.
        a.lfoExtras(n, false, 40, n * 32);
    }
    a.lowpass(150, 0, 100);
    a.env(kAmpEnv, 127, r.range(20, 60), 100, 115, r.range(60, 90));
    a.addMod(Src::ModWheel, 50, Dest::OscAllShapeMod);
    space(a, r, r.range(30, 50));
    if (p.layerMode == kLayerStack)
        p.b = octaveLayer(a, 7, 0);
}

void buildSequence(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    a.bpm(r.range(100, 140));
    // Bass names put both oscillators at 24; voice names use the Ahhh shape for oscillator 0.
    a.osc(0, has(n, "Voice") ? Shape::Ahhh : Shape::Saw, has(n, "Bass") ? 24 : 36, 115);
    a.osc(1, Shape::Pulse, has(n, "Bass") ? 24 : 48, 80, 52);
    a.lowpass(r.range(50, 90), r.range(40, 90));
    a.env(kFilterEnv, r.range(50, 90), 0, r.range(20, 40), 0, 10, 0, 0, true);
    a.env(kAmpEnv, 127, 0, r.range(25, 45), 0, 20, 0, 0, true);
    a.env(kEnv3, r.range(30, 60), 0, 30, 0, 0, 0, 0, true);
    a.envDest(kEnv3, Dest::Osc2ShapeMod);
    // LFO 0 is random on cutoff, with rate argument 0, and synced to 16ths on the next line.
    a.lfo(0, 0, LfoShape::Random, r.range(30, 60), Dest::Cutoff);
    a.lfoSync(0, kRate16th);
    echo(a, r, 40, kDiv8thDot);
    monoBass(a, r);
}

void buildPercussion(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    // Noisy names use noise on oscillator 0 with key follow off; the others use a sine with key
    // follow on.
    const bool noisy = has(n, "Snare") || has(n, "Hat") || has(n, "Clap") || has(n, "Shaker");
    // Hat names get violet noise and other noisy names white noise; the sine sits at 12 for kick,
    // 36 for tom, conga and tabla, and 60 otherwise.
    a.osc(0, noisy ? (has(n, "Hat") ? Shape::VioletNoise : Shape::WhiteNoise) : Shape::Sine,
          has(n, "Kick") ? 12 : has(n, "Tom") || has(n, "Conga") || has(n, "Tabla") ? 36 : 60, 120);
    a.keyFollow(0, !noisy);
    if (has(n, "Snare") || has(n, "Rimshot"))
        a.osc(1, Shape::Tri, 48, 90);
    if (has(n, "Cowbell") || has(n, "Wood"))
    {
        a.osc(1, Shape::Pulse, 67, 90);
        a.oscMod(0, 64, r.range(100, 180));
    }
    a.noteReset(true);
    a.lowpass(noisy ? 164 : r.range(100, 150), r.range(0, 30), 64, false);
    a.highpass(has(n, "Hat") || has(n, "Shaker") ? r.range(90, 115) : 0);
    // Open 70, closed or shaker 25, otherwise a draw; the fifth argument is decay / 2, so 70 gives
    // 35.
    const int decay = has(n, "Open") ? 70 : has(n, "Closed") || has(n, "Shaker") ? 25 : r.range(35, 60);
    a.env(kAmpEnv, 127, 0, decay, 0, decay / 2, 100);
    a.env(kEnv3, has(n, "Zap") ? 127 : r.range(60, 100), 0, r.range(15, 30), 0, 0);
    a.envDest(kEnv3, Dest::Osc1Freq);
    if (has(n, "Clap"))
        a.env(kFilterEnv, 40, 0, 20, 0, 10, 0, 0, true);
    a.bend(12, 12);
    // The split kit copies A into B, turns B into high-passed noise, and turns A into a sine at 12
    // below the split at 48.
    if (p.layerMode == kLayerSplit)
    {
        p.b = a;
        p.b.osc(0, Shape::WhiteNoise, 60, 110);
        p.b.highpass(100);
        p.b.env(kAmpEnv, 127, 0, 30, 0, 15, 100);
        p.a.osc(0, Shape::Sine, 12, 120);
        p.splitPoint = 48;
    }
}

void buildNoise(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    // Red for red, wind and ocean; violet for violet and steam; white for everything else.
    const int noise = has(n, "Red") || has(n, "Wind") || has(n, "Ocean") ? Shape::RedNoise
                      : has(n, "Violet") || has(n, "Steam") ? Shape::VioletNoise : Shape::WhiteNoise;
    a.osc(0, noise, 48, 120);
    a.keyFollow(0, false);
    a.lowpass(r.range(60, 120), r.range(30, 90), 100);
    a.lfo(0, r.range(5, 30), LfoShape::Triangle, r.range(40, 90), Dest::Cutoff);
    a.lfo(1, r.range(3, 20), LfoShape::Random, r.range(20, 50), Dest::Pan);
    a.lfoExtras(1, false, 100, 0);
    a.env(kAmpEnv, 127, r.range(20, 70), 100, 120, r.range(60, 100));
    // Rain and static names add character values and a fast random LFO 2 on the VCA.
    if (has(n, "Rain") || has(n, "Static"))
    {
        a.character(0, 0, 40, r.range(40, 90), 0);
        a.lfo(2, r.range(150, 230), LfoShape::Random, 60, Dest::Vca);
    }
    if (has(n, "Sweep"))
        a.env(kFilterEnv, 100, 80, 110, 0, 100);
    a.addMod(Src::ModWheel, 70, Dest::Resonance);
    space(a, r, r.range(20, 40));
}

void buildFx(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    a.osc(0, r.chance(50) ? Shape::Saw : Shape::Pulse, 48, 115);
    // Oscillator 1's shape is drawn across Shape's values from Tines to Meh, as in buildEvolution.
    a.osc(1, r.range(Shape::Tines, Shape::Meh), 55, 80);
    a.oscMod(0, 64, r.range(60, 255), r.range(0, 200));
    a.lowpass(r.range(90, 150), r.range(20, 80));
    a.env(kAmpEnv, 127, 0, 90, has(n, "Laser") || has(n, "Dive") ? 0 : 120, 60);
    if (has(n, "Laser") || has(n, "Dive") || has(n, "Glitch"))
    {
        a.env(kEnv3, has(n, "Dive") ? -127 : -100, 0, has(n, "Dive") ? 110 : 30, 0, 0);
        a.envDest(kEnv3, Dest::OscAllFreq);
    }
    // The siren, bird and engine branches all set LFO 0, so the last branch that matches decides
    // it.
    if (has(n, "Siren") || has(n, "Alarm"))
        a.lfo(0, has(n, "Siren") ? 40 : 120, has(n, "Alarm") ? LfoShape::Square : LfoShape::Triangle, 90, Dest::OscAllFreq);
    if (has(n, "Bird") || has(n, "Bubbles") || has(n, "Alien") || has(n, "Radio"))
    {
        a.lfo(0, r.range(120, 220), LfoShape::Random, r.range(50, 100), Dest::OscAllFreq);
        a.lfo(1, r.range(30, 80), LfoShape::Saw, r.range(40, 80), Dest::Cutoff);
    }
    if (has(n, "Helicopter") || has(n, "Engine") || has(n, "Machine"))
    {
        a.osc(2, Shape::RedNoise, 48, 100);
        a.lfo(0, r.range(140, 200), LfoShape::Square, 127, Dest::Vca);
    }
    if (has(n, "Drone") || has(n, "Station"))
    {
        a.feedback(r.range(40, 90), r.range(0, 48));
        a.lfo(2, 8, LfoShape::Triangle, 70, Dest::FeedbackTune);
    }
    // Every effect draws five character values, each from 0 to 60.
    a.character(r.range(0, 60), r.range(0, 60), r.range(0, 60), r.range(0, 60), r.range(0, 60));
    a.addMod(Src::Random, r.range(20, 60), Dest::Osc2ShapeMod);
    sliders(a, r);
    space(a, r, r.range(30, 60));
}

void buildPad(FactoryProgram& p, Rng& r, int)
{
    V& a = p.a;
    const std::string& n = p.name;
    // First match wins: glass, choir, hollow, then dark or deep; only when none match is a coin
    // drawn between saw and pulse.
    const int shape = has(n, "Glass") ? Shape::Tines : has(n, "Choir") ? Shape::Ahhh : has(n, "Hollow") ? Shape::Mellow
                      : has(n, "Dark") || has(n, "Deep") ? Shape::Tri : r.chance(50) ? Shape::Saw : Shape::Pulse;
    a.osc(0, shape, has(n, "Deep") ? 24 : 36, 110, 47);
    // Oscillator 1 is a pulse when oscillator 0 is one and a saw otherwise; fifth names put it at
    // 43, seven above 36.
    a.osc(1, shape == Shape::Pulse ? Shape::Pulse : Shape::Saw, has(n, "Fifth") ? 43 : 36, 100, 53);
    a.osc(2, Shape::Saw, has(n, "Octave") ? 48 : 36, r.range(50, 90), r.around(50, 6));
    a.oscMod(0, r.range(30, 90));
    a.lfo(0, r.range(15, 40), LfoShape::Triangle, r.range(30, 60), Dest::OscAllShapeMod);
    // Bright, dark or neither picks the cutoff range; resonant names draw a higher second value.
    a.lowpass(has(n, "Bright") ? r.range(120, 150) : has(n, "Dark") ? r.range(45, 70) : r.range(70, 110),
              has(n, "Resonant") ? r.range(80, 110) : r.range(5, 30));
    // One attack draw is shared, so both envelopes get the same attack value.
    const int attack = r.range(60, 100);
    a.env(kFilterEnv, has(n, "Sweep") ? 100 : r.range(10, 40), attack, 110, 60, 100);
    a.env(kAmpEnv, 127, attack, 100, 120, r.range(80, 110), 30);
    if (has(n, "Sweep") || has(n, "Phaser"))
        a.lfo(1, r.range(8, 25), LfoShape::Triangle, r.range(50, 90), has(n, "Phaser") ? Dest::FeedbackTune : Dest::Cutoff);
    if (has(n, "Phaser"))
        a.feedback(r.range(40, 70), 30);
    if (has(n, "Air"))
        a.character(r.range(60, 110), 0, 0, 0, 0);
    a.output(100, r.range(80, 127));
    chorus(a, r, r.range(40, 70));
    if (r.chance(60))
        space(a, r, r.range(30, 50));
    a.slop(r.range(10, 25));
    a.addMod(Src::ModWheel, r.range(30, 60), Dest::Cutoff);
    aftertouchBrightens(a, r);
    // Stack B is an octave up with 25 added at 181, then oscillator 0 is replaced and index 93 set
    // to 90.
    if (p.layerMode == kLayerStack)
    {
        p.b = octaveLayer(a, 12, 25);
        p.b.osc(0, has(n, "Warm") ? Shape::Mellow : Shape::Sine, 48, 90);
        p.b.set(93, 90);
    }
}

void buildArp(FactoryProgram& p, Rng& r, int v)
{
    V& a = p.a;
    const std::string& n = p.name;
    a.bpm(r.range(96, 132));
    // 'Up And Down' has both words and gets 2, 'Arp Down' 1, 'Random Arp' 4, 'Arp Up' 0; names
    // with none of these fall back to the entry index mod 4, so 'Arp Pluck', at index 4, gets 0.
    const int mode = has(n, "Down") ? (has(n, "Up") ? 2 : 1) : has(n, "Random") ? 4 : has(n, "Up") ? 0 : v % 4;
    // Triplet 5, swing 7, fast 9; otherwise a coin between 6 and 2, drawn only then.
    const int division = has(n, "Triplet") ? 5 : has(n, "Swing") ? 7 : has(n, "Fast") ? 9 : r.chance(50) ? 6 : 2;
    a.arp(mode, has(n, "Two") ? 1 : r.range(0, 2), division, r.range(0, 2), has(n, "Latch"));
    const bool bass = has(n, "Bass");
    a.osc(0, has(n, "Bells") ? Shape::Sine : Shape::Saw, bass ? 24 : 48, 115);
    // Bells put oscillator 1 at 67, 19 above oscillator 0's 48, and make both oscillators sines.
    a.osc(1, has(n, "Bells") ? Shape::Sine : Shape::Pulse, bass ? 12 : has(n, "Bells") ? 67 : 48, 80, 52);
    if (has(n, "Bells"))
        a.oscMod(0, 64, r.range(130, 200));
    a.lowpass(r.range(60, 110), r.range(20, 60));
    a.env(kFilterEnv, r.range(40, 80), 0, r.range(30, 50), 10, 20, 60);
    // Only chords and lead names keep 90 as the amp envelope's fourth value; the rest get 0.
    a.env(kAmpEnv, 127, 0, r.range(40, 70), has(n, "Chords") || has(n, "Lead") ? 90 : 0, 25, 60);
    echo(a, r, r.range(30, 50), kDiv8thDot);
    a.addMod(Src::ModWheel, 60, Dest::Cutoff);
    // Eight notes with velocities in matching order, passed with their count.
    if (has(n, "Locked"))
    {
        static const int notes[] = {48, 55, 60, 63, 67, 72, 67, 63};
        static const int vels[] = {110, 80, 90, 70, 100, 80, 90, 70};
        a.lockNotes(notes, vels, 8);
    }
    if (p.layerMode == kLayerSplit)
    {
        // Arpeggio below the split point, a held pad above it.
        V pad;
        pad.osc(0, Shape::Saw, 48, 100, 47);
        pad.osc(1, Shape::Saw, 48, 100, 53);
        pad.lowpass(90, 10);
        pad.env(kAmpEnv, 127, 70, 100, 120, 90);
        chorus(pad, r, 50);
        p.b = pad;
        // Split at 60.
        p.splitPoint = 60;
    }
}

// ---- the family table --------------------------------------------------------------------------

struct Entry
{
    // Display name; the builders test words in it before makeAll puts it into capitals.
    const char* name;
    // kLayerNormal, kLayerSplit or kLayerStack, through the N, S and K aliases.
    int layerMode;
};

struct Family
{
    // Category byte written into every record of the family.
    int category;
    // Builder called once for each entry, with the entry's index in this family.
    void (*build)(FactoryProgram&, Rng&, int);
    std::vector<Entry> entries;
};

// Short aliases that keep the table rows compact.
constexpr int N = kLayerNormal, S = kLayerSplit, K = kLayerStack;

// Built on the first call as a function-local static and returned by reference. Categories run 0
// to 25 in row order, and row order also fixes the order of random draws in makeAll.
const std::vector<Family>& families()
{
    static const std::vector<Family> list = {
        {0, buildTemplate, {{"Basic Saw", N}, {"Basic Square", N}, {"Two Osc Init", N}, {"Four Osc Init", N},
                            {"Split Template", S}, {"Stack Template", K}, {"Mod Matrix Init", N}, {"Blank Canvas", N}}},
        {1, buildKeys, {{"Tine Piano", N}, {"Suitcase Keys", N}, {"Stage Tines", N}, {"Bark Piano", N}, {"Reed Piano", N},
                        {"Dream Piano", N}, {"Glass Piano", N}, {"Clavinet Funk", N}, {"Muted Clav", N}, {"Harpsichord", N},
                        {"Phase Piano", N}, {"Soft Tines", N}, {"Chorus Piano", N}, {"Toe Piano", N}, {"Tremolo Tines", N},
                        {"Bright Stage", N}, {"Late Night Keys", N}, {"Digital EP", N}, {"Broken Piano", N},
                        {"Warm Electric", N}, {"Wah Clav", N}, {"Velvet EP", N}}},
        {2, buildOrgan, {{"Drawbar Organ", N}, {"Church Organ", N}, {"Gothic Pipes", N}, {"Rock Organ", N},
                         {"Perc Organ", N}, {"Combo Organ", N}, {"Reed Organ", N}, {"Leslie Drawbars", N},
                         {"Full Stops", N}, {"Jazz Organ", N}, {"Cathedral", N}, {"Mellow Flutes", N},
                         {"Transistor Organ", N}, {"Chapel Pipes", N}}},
        {3, buildStrings, {{"String Machine", N}, {"Ensemble Strings", N}, {"Slow Strings", N}, {"Octave Strings", K},
                           {"Chamber Section", N}, {"Solina Dreams", N}, {"Warm Strings", N}, {"Bright Strings", N},
                           {"Cinema Strings", K}, {"Pizzicato Synth", N}, {"Tremolo Strings", N}, {"Silk Strings", N},
                           {"Analog Violins", N}, {"Glass Strings", N}, {"Swell Strings", N}, {"Lush Ensemble", K},
                           {"Strings And Pad", K}, {"Distant Strings", N}, {"Low Strings", N}, {"Strings Stack", K}}},
        {4, buildSoftLead, {{"Sine Lead", N}, {"Flute Lead", N}, {"Whistle", N}, {"Soft Triangle", N}, {"Glide Lead", N},
                            {"Ocarina", N}, {"Mellow Lead", N}, {"Breath Lead", N}, {"Velvet Lead", N}, {"Pan Pipe Lead", N},
                            {"Round Lead", N}, {"Calm Solo", N}, {"Hollow Lead", N}, {"Dream Whistle", N}}},
        {5, buildBrightLead, {{"Saw Lead", N}, {"Screamer", N}, {"Unison Lead", N}, {"Big Saw Solo", N}, {"Hard Lead", N},
                              {"Prophet Lead", N}, {"Square Lead", N}, {"Detuned Lead", N}, {"Stadium Lead", N},
                              {"Brassish Lead", N}, {"Razor Lead", N}, {"Classic Mono", N}, {"Sharp Lead", N},
                              {"Fat Five Lead", N}, {"Octave Lead", N}, {"Lead Stack", K}}},
        {6, buildResLead, {{"Res Lead", N}, {"Acid Lead", N}, {"Squelch Solo", N}, {"Wah Lead", N}, {"Reso Sweep Lead", N},
                           {"Peak Lead", N}, {"Talking Lead", N}, {"Vowel Lead", N}, {"Whine Lead", N}, {"Zap Lead", N},
                           {"Resonant Cut", N}, {"Filter Singer", N}}},
        {7, buildSync, {{"Sync Lead", N}, {"Hard Sync", N}, {"Sync Sweep", N}, {"Sync Brass", N}, {"Sync Bass", N},
                        {"Tearing Sync", N}, {"Sync Stabs", N}, {"Wheel Sync", N}, {"Sync Pad", N}, {"Sync Chords", N},
                        {"Screaming Sync", N}, {"Sync Pluck", N}}},
        {8, buildSoftBass, {{"Round Bass", N}, {"Sine Bass", N}, {"Soft Mono Bass", N}, {"Finger Bass", N}, {"Warm Bass", N},
                            {"Deep Bass", N}, {"Mellow Bass", N}, {"Felt Bass", N}, {"Upright Synth", N}, {"Dub Bass", N},
                            {"Pillow Bass", N}, {"Muted Bass", N}, {"Smooth Bass", N}, {"Velvet Bass", N},
                            {"Soft Pluck Bass", N}, {"Tri Bass", N}}},
        {9, buildBrightBass, {{"Saw Bass", N}, {"Punch Bass", N}, {"Pick Bass", N}, {"Square Bass", N}, {"Funk Bass", N},
                              {"Slap Synth", N}, {"Hard Bass", N}, {"Fuzz Bass", N}, {"Growl Bass", N}, {"Detune Bass", N},
                              {"Rubber Bass", N}, {"Drive Bass", N}, {"Clank Bass", N}, {"Bright Pluck Bass", N},
                              {"Octave Bass", N}, {"Bass Stack", K}}},
        {10, buildResBass, {{"Acid Bass", N}, {"Res Bass", N}, {"Squelch Bass", N}, {"Filter Bass", N}, {"Wow Bass", N},
                            {"Rave Bass", N}, {"Bubble Bass", N}, {"Reso Pluck Bass", N}, {"Snap Bass", N},
                            {"Liquid Bass", N}, {"Blip Bass", N}, {"Chirp Bass", N}, {"Acid Slide", N}, {"Talking Bass", N}}},
        {11, buildSubBass, {{"Sub Bass", N}, {"Deep Sub", N}, {"Boom Sub", N}, {"Sine Sub", N}, {"Floor Shaker", N},
                            {"Low End", N}, {"Rumble", N}, {"Sub Drop", N}, {"Pure Sub", N}, {"Dark Sub", N},
                            {"Subterranean", N}, {"Sub Pulse", N}, {"Sub Octaves", N}, {"Round Sub", N}}},
        {12, buildBrass, {{"Synth Brass", N}, {"Brass Section", N}, {"Soft Brass", N}, {"Horn Stabs", N}, {"Fanfare", N},
                          {"Poly Horns", N}, {"Trumpet Lead", N}, {"Brass Swell", N}, {"Big Horns", K}, {"Mellow Horns", N},
                          {"Jump Brass", N}, {"Stab Brass", N}, {"Brass Pad", N}, {"Octave Brass", K}, {"Brass Stack", K},
                          {"Bright Horns", N}}},
        {13, buildInstrument, {{"Nylon Pluck", N}, {"Harp", N}, {"Marimba", N}, {"Kalimba", N}, {"Clarinet", N},
                               {"Oboe", N}, {"Steel Drum", N}, {"Koto", N}, {"Sitar Drone", N}, {"Music Box", N},
                               {"Vibraphone", N}, {"Banjo Pluck", N}, {"Pizzicato", N}, {"Harmonium", N}, {"Accordion", N},
                               {"Recorder", N}}},
        {14, buildEvolution, {{"Slow Evolution", N}, {"Tidal Drift", K}, {"Morphing Pad", N}, {"Shifting Sands", N},
                              {"Aurora", K}, {"Glacier", N}, {"Deep Space", K}, {"Time Lapse", N}, {"Nebula", N},
                              {"Breathing Wall", N}, {"Cloud Forms", K}, {"Dawn Chorus", N}, {"Tectonic", N},
                              {"Changing Light", N}}},
        {15, buildMotion, {{"Pulse Motion", N}, {"Gated Pad", N}, {"Tempo Gate", N}, {"Wobble", N}, {"Stutter", N},
                           {"Chopper", N}, {"Trance Gate", N}, {"Ticking", N}, {"Pan Motion", N}, {"Filter Dance", N},
                           {"Step Filter", N}, {"Swing Pulse", N}, {"Heartbeat", N}, {"Shuffle Gate", N}}},
        {16, buildSynth, {{"Analog Stack", K}, {"Five Voice Chords", N}, {"Warm Poly", N}, {"Saw Chords", N},
                          {"Square Chords", N}, {"House Stab", N}, {"Retro Stab", N}, {"Eighties Poly", N},
                          {"Soft Synth", N}, {"Wide Synth", N}, {"Bright Synth", N}, {"Detuned Chords", N},
                          {"Unison Stack", K}, {"Split Bass Lead", S}, {"Bass And Pad", S}, {"Bass Lead Split", S},
                          {"Electric Dream", N}, {"Warm Splits", S}, {"Hoover", N}, {"Prophet Chords", N},
                          {"Classic Poly", N}, {"Split Piano Bass", S}}},
        {17, buildVox, {{"Ahhh Choir", N}, {"Ohhhh Choir", N}, {"Vocal Pad", K}, {"Formant Lead", N}, {"Choir Of Ghosts", K},
                        {"Breath Choir", N}, {"Human Pad", N}, {"Vox Humana", N}, {"Robot Choir", N}, {"Whisper", N},
                        {"Voices", K}, {"Chant", N}}},
        {18, buildBells, {{"Tubular Bells", N}, {"FM Bells", N}, {"Glass Bells", N}, {"Crystal", N}, {"Temple Bell", N},
                          {"Chimes", N}, {"Celesta", N}, {"Bell Pad", K}, {"Church Bells", N}, {"Gamelan", N},
                          {"Metal Bells", N}, {"Ice Bells", N}, {"Toll", N}, {"Wind Chimes", N}, {"Bell Tines", N},
                          {"Digital Bells", N}}},
        {19, buildHarmonics, {{"Harmonic Series", N}, {"Overtones", N}, {"Partials", N}, {"Harmonic Pad", K},
                              {"Spectral", N}, {"Additive", N}, {"Organ Harmonics", N}, {"Fifths", K}, {"Octaves", N},
                              {"Bright Partials", N}, {"Shimmer", N}, {"Prism", N}}},
        {20, buildSequence, {{"Step Sequence", N}, {"Repeat Env Seq", N}, {"Clock Work", N}, {"Sequenced Bass", N},
                             {"Seq Pluck", N}, {"Pattern", N}, {"Loop Machine", N}, {"Ticker", N}, {"Tempo Blips", N},
                             {"Berlin School", N}, {"Rolling Seq", N}, {"Seq Voice", N}}},
        {21, buildPercussion, {{"Kick Drum", N}, {"Snare", N}, {"Closed Hat", N}, {"Open Hat", N}, {"Tom", N},
                               {"Clap", N}, {"Cowbell", N}, {"Rimshot", N}, {"Conga", N}, {"Shaker", N},
                               {"Zap Drum", N}, {"Wood Block", N}, {"Tabla", N}, {"Perc Kit Split", S}}},
        {22, buildNoise, {{"White Noise", N}, {"Red Noise", N}, {"Violet Noise", N}, {"Wind", N}, {"Ocean Waves", N},
                          {"Rain", N}, {"Static", N}, {"Noise Sweep", N}, {"Breath Noise", N}, {"Steam", N}}},
        {23, buildFx, {{"Laser", N}, {"Siren", N}, {"Alarm", N}, {"Sci-Fi Drone", N}, {"Machine", N},
                       {"Radio Tuning", N}, {"Bird Calls", N}, {"Helicopter", N}, {"Bubbles", N}, {"Alien Talk", N},
                       {"Dive Bomb", N}, {"Engine", N}, {"Space Station", N}, {"Glitch", N}}},
        {24, buildPad, {{"Warm Pad", N}, {"Analog Pad", N}, {"Soft Pad", N}, {"Glass Pad", N}, {"Dark Pad", N},
                        {"Bright Pad", N}, {"Sweep Pad", N}, {"Choir Pad", K}, {"Wide Pad", N}, {"Dream Pad", K},
                        {"Velvet Pad", N}, {"Ambient Pad", K}, {"Slow Pad", N}, {"Silk Pad", N}, {"Cosmic Pad", K},
                        {"Hollow Pad", N}, {"Warm Stack", K}, {"Airy Pad", N}, {"Phaser Pad", N}, {"Resonant Pad", N},
                        {"Film Pad", K}, {"Winter Pad", N}, {"Sunrise Pad", K}, {"Octave Pad", N}, {"Pad Stack", K},
                        {"Halo Pad", N}, {"String Pad", N}, {"Fifth Pad", N}, {"Evening Pad", K}, {"Deep Pad", N}}},
        {25, buildArp, {{"Arp Up", N}, {"Arp Down", N}, {"Up And Down", N}, {"Random Arp", N}, {"Arp Pluck", N},
                        {"Arp Bass", N}, {"Arp Bells", N}, {"Arp Chords", N}, {"Arp Lead", N}, {"Latch Arp", N},
                        {"Fast Arp", N}, {"Triplet Arp", N}, {"Two Octave Arp", N}, {"Swing Arp", N},
                        {"Locked Notes", N}, {"Arp Split", S}}},
    };
    return list;
}

// Writes the program-wide fields into one 512-byte half: 20 name bytes from 402, cut at 20
// characters and padded with spaces, then split point, layer mode and category at 424 to 426.
// 'WARM PAD' fills 402–409 and spaces fill 410–421; bytes 422 and 423 keep what the voice held.
void writeLayerCommon(std::uint8_t* layer, const FactoryProgram& p)
{
    for (int k = 0; k < 20; ++k)
        layer[402 + k] = static_cast<std::uint8_t>(k < static_cast<int>(p.name.size()) ? p.name[k] : ' ');
    layer[424] = static_cast<std::uint8_t>(p.splitPoint);
    layer[425] = static_cast<std::uint8_t>(p.layerMode);
    layer[426] = static_cast<std::uint8_t>(p.category);
}
} // namespace

std::array<std::uint8_t, 1024> FactoryProgram::record() const
{
    // Zero-initialised, then fully overwritten by the two copies.
    std::array<std::uint8_t, 1024> bytes{};
    // Layer A fills bytes 0–511 and layer B 512–1023; the common fields are written over both
    // halves after the copy, so they replace whatever either voice held at those offsets.
    std::memcpy(bytes.data(), a.bytes(), 512);
    std::memcpy(bytes.data() + 512, b.bytes(), 512);
    writeLayerCommon(bytes.data(), *this);
    writeLayerCommon(bytes.data() + 512, *this);
    return bytes;
}

namespace FactoryPatches
{
// Built without the generator and not passed through makeAll's capitalising or layer step, so its
// name stays mixed-case and B is a plain copy of A.
FactoryProgram basicProgram()
{
    FactoryProgram p;
    p.name = "Basic Program";
    p.category = 0;
    p.layerMode = 1; // the initial program's layer mode byte
    p.splitPoint = 60;
    p.a.osc(1, Shape::Saw, 36, 90, 53);
    p.a.env(V::kFilterEnv, 30, 0, 60, 40, 20);
    p.a.lowpass(120, 10);
    p.b = p.a;
    return p;
}

std::vector<FactoryProgram> makeAll()
{
    // One generator with a fixed seed serves every builder and the shuffle, in table order.
    Rng rng(0x50524F50'48455432ull);
    std::vector<FactoryProgram> all;
    for (const Family& family : families())
    {
        // Counts entries within the family; only buildTemplate and buildArp read it.
        int variant = 0;
        for (const Entry& entry : family.entries)
        {
            FactoryProgram p;
            p.name = entry.name;
            p.category = family.category;
            p.layerMode = entry.layerMode;
            // Must run before the capitalising below, because the builders' word tests are
            // case-sensitive.
            family.build(p, rng, variant++);
            // Factory names are shown in capitals; every name byte stays within the name range.
            std::transform(p.name.begin(), p.name.end(), p.name.begin(),
                           [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
            // Normal programs always get B as a copy of A, whatever the builder left there; a
            // stack whose B equals A byte for byte gets an octave-up B with 10 added at 181.
            if (p.layerMode == kLayerNormal)
                p.b = p.a;
            else if (p.layerMode == kLayerStack && std::memcmp(p.a.bytes(), p.b.bytes(), 512) == 0)
                p.b = octaveLayer(p.a, 12, 10);
            // Stored in table order; the shuffle reorders the whole list afterwards.
            all.push_back(p);
        }
    }
    // Mix the families across the banks, the way a factory set is browsed.
    for (size_t i = all.size() - 1; i > 0; --i)
        std::swap(all[i], all[static_cast<size_t>(rng.range(0, static_cast<int>(i)))]);
    // The loop above walks from the last index down and swaps each entry with the index
    // rng.range(0, i) returns, so the final order depends on every draw made while building.
    return all;
}
} // namespace FactoryPatches
