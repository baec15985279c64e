/*
 * Runs bank transfers between this state and the instrument on a BankTransferThread that calls one
 * step function repeatedly. A step returns -1 when it has nothing more to do and otherwise a
 * number of milliseconds. Transmit builds every program dump up front and sends one per step,
 * paced by the cable rate and a gap. Receive sends the first request and then watches it for a
 * timeout. StopTransfer and CancelBankTransfer end a receive by remembering its outstanding
 * request for kLateAnswerWindowMs, so that TakeLateAnswer can still store that one answer into its
 * bank slot.
 */
#include "device/MidiCntrState.h"

#include "device/BankTransferThread.h"
#include "device/MIDI_PORTS_Control.h"
#include "device/UpdateCode.h"
#include "device/programs/DSIProgram.h"
#include "device/programs/ProgramFormat.h"
#include "params/Numbering.h"

namespace PF = ProgramFormat;

namespace
{
constexpr int kReceiveOne = 0;
constexpr int kTransmitOne = 100;
// Any mode other than kTransmitOne and kTransmitAllFactory also sends the user banks.
constexpr int kTransmitAllUser = 888;
constexpr int kTransmitAllFactory = 887;
// The period between receive timeout checks.
constexpr int kWatchPeriodMs = 20;

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
} // namespace

bool MidiCntrState::StartBankTransfer(int mode, int firstBank, bool receive)
{
    // firstBank is checked in every mode, although the transmit-all modes do not use it.
    if (firstBank < 0 || firstBank >= m_Banks.size())
        return false;
    // Whatever ran before ends here; its late answer stays expected.
    if (m_TransferThread != nullptr)
        m_TransferThread->stop();
    // The old thread is stopped and released before the dump lists below are cleared and refilled.
    m_TransferThread.reset();

    // clearQuick keeps the storage for the next transfer.
    m_TransmitDumps.clearQuick();
    m_TransmitSlots.clearQuick();
    m_TransmitNext = 0;
    if (! receive)
    {
        // The programs go as they are now; edits made while they are sent wait for the next one.
        juce::Array<std::pair<int, int>> banks;   // source, target
        if (mode == kTransmitOne)
        {
            // The current bank goes out under firstBank's number.
            const int source = m_Bank;
            if (source < 0 || source >= m_Banks.size())
                return false;
            banks.add({ source, firstBank });
        }
        else
        {
            // Factory banks are kUserBanks to 2*kUserBanks-1; the user banks start at 0. Each is
            // sent under its own number, and fewer banks in m_Banks means fewer are sent.
            const int first = mode == kTransmitAllFactory ? Numbering::kUserBanks : 0;
            for (int b = first; b < first + Numbering::kUserBanks && b < m_Banks.size(); ++b)
                banks.add({ b, b });
        }
        for (const auto& [source, target] : banks)
            for (int p = 0; p < PF::kSlots; ++p)
            {
                const auto record = m_Banks[source]->GetDataM(p);
                m_TransmitDumps.add(DSI_Program::ProgramDumpOf(
                    target, p, juce::Array<juce::uint8>(static_cast<const juce::uint8*>(record.getData()),
                                                        static_cast<int>(record.getSize()))));
                // The slot keys run parallel to the dumps, for the progress updates.
                m_TransmitSlots.add(SlotKey(target, p));
            }
    }

    m_TransferMode = mode;
    m_TransferDialog = true;
    // -1 means no request is outstanding.
    m_RequestInFlight = -1;
    m_TransferStopped = false;
    if (receive)
    {
        m_BankReceive = true;
        m_ReceiveBank = -1;
    }
    // A closed port still returns true: the dialog is up and already marked stopped.
    if (! IsPortOpen(false))
    {
        // Nothing can go out: the overlay says so and waits for CANCEL.
        m_TransferStopped = true;
        Internal_UpdInt(UpdateCode::transferStopped(kStopNoOutput));
        return true;
    }

    if (receive)
    {
        Dump_Request(Numbering::kProgramRequest, firstBank, 0);
        m_TransferThread = std::make_unique<BankTransferThread>([this] { return ReceiveWatchStep(); });
    }
    else
    {
        m_TransferThread = std::make_unique<BankTransferThread>([this] { return TransmitStep(); });
    }
    m_TransferThread->start();
    return true;
}

void MidiCntrState::CancelBankTransfer()
{
    // Only a receive can have a request outstanding that is worth remembering.
    if (m_BankReceive)
        ExpectLateAnswer();
    m_TransferDialog = false;
    m_BankReceive = false;
    m_TransferMode = -1;
    if (m_TransferThread != nullptr)
        m_TransferThread->stop();
    m_TransferThread.reset();
}

void MidiCntrState::StopTransfer(TransferStop reason)
{
    // Once only (a timeout and a bad dump may meet); the overlay stays up until CANCEL.
    if (m_TransferStopped.exchange(true) || ! m_TransferDialog)
        return;
    if (m_BankReceive)
        ExpectLateAnswer();
    m_BankReceive = false;
    // What arrived stays and shows; the overlay says why the rest did not come.
    Internal_UpdInt(UpdateCode::plain(UpdateCode::BankChanged));
    Internal_UpdInt(UpdateCode::transferStopped(reason));
}

void MidiCntrState::ExpectLateAnswer()
{
    // exchange takes and clears the request in one step, so only one caller arms the late answer.
    const int inFlight = m_RequestInFlight.exchange(-1);
    if (inFlight < 0)
        return;
    m_LateAnswerUntilMs = nowMs() + kLateAnswerWindowMs;
    m_LateAnswer = inFlight;
}

bool MidiCntrState::TakeLateAnswer(int bank, int program, const juce::uint8* record)
{
    int expected = SlotKey(bank, program);
    // The arrival time of the dump being applied is used when it is known, otherwise the current
    // time.
    const double arrivedMs = m_AppliedArrivedMs > 0.0 ? m_AppliedArrivedMs : nowMs();
    // The compare-exchange accepts only the remembered slot and clears it, so a second copy of the
    // same answer is refused.
    if (arrivedMs > m_LateAnswerUntilMs || ! m_LateAnswer.compare_exchange_strong(expected, -1))
        return false;
    // Only its bank slot: the edit buffer may hold the user's edits.
    StoreInBank(bank, program, record, PF::kRecordSize);
    Internal_UpdInt(UpdateCode::plain(UpdateCode::BankChanged));
    return true;
}

bool MidiCntrState::IsOtherReceiveDump(int bank, int program) const
{
    const int slot = SlotKey(bank, program);
    const double arrivedMs = m_AppliedArrivedMs > 0.0 ? m_AppliedArrivedMs : nowMs();
    // The dump this receive itself asked for never counts as another receive's.
    if (m_BankReceive && m_RequestInFlight == slot)
        return false;
    return m_AppliedDuringOtherReceive || BankReceives::otherReceiving(m_ReceiveEntry)
           || BankReceives::otherAsked(m_ReceiveEntry, slot, arrivedMs, kLateAnswerWindowMs);
}

int MidiCntrState::ReceiveWatchStep()
{
    if (! m_BankReceive || ! m_TransferDialog)
        return -1;
    const int inFlight = m_RequestInFlight;
    // The timeout counts only while a request is outstanding and no answer has arrived.
    if (inFlight >= 0 && m_AnswerArrived < 0 && nowMs() - m_RequestSentMs > m_TransferTimeoutMs)
    {
        StopTransfer(kStopNoAnswer);
        return -1;
    }
    return kWatchPeriodMs;
}

int MidiCntrState::TransmitStep()
{
    if (! m_TransferDialog || m_TransferStopped)
        return -1;
    if (m_TransmitNext >= m_TransmitDumps.size())
    {
        Internal_UpdInt(UpdateCode::plain(UpdateCode::BankReceiveFinished));
        return -1;
    }
    if (! IsPortOpen(false))
    {
        StopTransfer(kStopNoOutput);
        return -1;
    }

    const int index = m_TransmitNext++;
    const auto& dump = m_TransmitDumps.getReference(index);
    SendFrame(dump);
    const int slot = m_TransmitSlots[index];
    // The key splits as bank = slot >> 8 and program = slot & 0xFF.
    Internal_UpdInt(UpdateCode::bankProgress(slot >> 8, slot & 0xFF));
    // The next dump leaves once this one is through the cable and the instrument has settled;
    // the last one only has to be through.
    const bool last = m_TransmitNext >= m_TransmitDumps.size();
    // The floor of 1 prevents division by zero.
    const double rate = juce::jmax(1.0, m_CableBytesPerSecond.load());
    // Rounded up: a 100-byte dump at 3125 bytes per second waits 32 ms.
    const int cableMs = static_cast<int>(std::ceil(dump.size() * 1000.0 / rate));
    return cableMs + (last ? 0 : m_TransmitGapMs.load());
}
