/*
 * Execute opens the channel, lets RunCommands walk the execution list and then closes the channel.
 * An entry passes through three layers: ExecuteEntry decides about repeats and unlocking,
 * ExecuteOnce adds gathering before a write and parsing after a read, and ExecuteLogged exchanges
 * the frame and records the result in the list. The layers share FStatus, the outcome of the
 * latest step, which picks the next move at each level. FResultText collects the one message
 * reported at the end. A stop request is checked between steps and leads to the same clean-up as a
 * normal end.
 */
#include "protocol/request_thread_qz.h"

#include <algorithm>
#include <exception>

#include "common/encoding.h"
#include "common/exceptions.h"
#include "common/format.h"
#include "link/pca_errors.h"

namespace kt2 {

namespace {

const char* const kErrorsInLog =
    "В процессе обмена обнаружены ошибки. Подробности на закладке \"Протокол работы\".";

const char* DirectionWord(TExecuteDirection direction) {
    return direction == edWrite ? "Запись: " : "Чтение: ";
}

// Statuses after which the remaining entries are not tried. RunCommands asks only after
// ExecuteEntry has used up its repeats. The thread's own codes -21 to -24 lie outside the range -8
// to -1, so a failed gathering or parsing lets the list go on.
bool AbandonsList(int status) {
    return (status >= -8 && status <= -1) || status == kR9StatusBusy || status == kR9StatusWrongPassword ||
           status == r9sResponseChecksum;
}

// Statuses after which asking for the password again makes no sense.
bool EndsUnlocking(int status) {
    return (status >= 1 && status <= 6) || (status >= 8 && status <= 14) || status == 16 ||
           (status >= 18 && status <= 28) || status == kR9StatusLogicError || (status >= -8 && status <= -5) ||
           status == r9sNoAnswer;
}

}  // namespace

TRequestThreadQZ::TRequestThreadQZ(TExchangeTarget target, IExecutionList& list, TPasswords& passwords,
                                   TConnectionDevSoftVersionInfo& firmware)
    : FTarget(std::move(target)), FList(list), FPasswords(passwords), FFirmware(firmware) {
    // OpenChannel calls the factory on the request thread, so a replacement has to be set before
    // the thread starts.
    FDeviceFactory = [](const TPCASettings& settings) { return std::make_unique<TR9>(settings); };
}

TRequestThreadQZ::~TRequestThreadQZ() = default;

// The thread's own codes are answered first because the device does not define them. The device
// exists only between OpenChannel and CloseChannel; outside that span the general R9 text is used.
std::string TRequestThreadQZ::StatusText(int status) const {
    switch (status) {
        case kStatusGatherFailed: return "сборка данных не выполнена";
        case kStatusParseFailed: return "разбор данных не выполнен";
        case kStatusFirmwareUnchecked: return "не удалось проверить версию ВПО прибора";
        case kStatusReadBeforeWriteFailed: return "не выполнено чтение перед записью";
        default: break;
    }
    return FDevice ? FDevice->GetErrorText(status) : R9StatusText(status);
}

void TRequestThreadQZ::Execute() {
    Log("Старт процесса обмена данными с прибором. " + FTarget.Description, lkMilestone);
    if (OpenChannel()) {
        try {
            RunCommands();
        } catch (const std::exception& e) {
            // A fault outside gathering and parsing ends the list, never the clean-up below.
            FList.RemoveTemporaryEntries();
            Abandon(e.what());
        }
    }
    // Needed after a failed opening too: the device may have been created before its channel
    // failed.
    CloseChannel();
}

bool TRequestThreadQZ::OpenChannel() {
    bool opened = false;
    try {
        // Caught below, so an unsupported type is logged as a channel error and the exchange ends
        // before a device is made.
        if (FTarget.DeviceTypeCode == 0) throw Exception("тип прибора не поддерживается");
        FDevice = FDeviceFactory(FTarget.Channel);
        FDevice->DeviceAddress = FTarget.DeviceAddress;
        FDevice->DeviceTypeCode = FTarget.DeviceTypeCode;
        TPCACustom* channel = FDevice->Channel();
        if (channel == nullptr) {
            Log(Format("Неизвестный тип канала доступа (%s).", {"TR9"}), lkChannelError);
        } else if (channel->LastError() != 0) {
            Log(PCAErrorText(channel->LastError()), lkChannelError);
        } else {
            // Set before the first Open, so that a stop request can already reach the channel
            // while it is being opened.
            channel->SetStopToken(StopToken());
            // At least one try is made: a setting of 0 or less counts as 1.
            const int attempts = std::max<int>(1, FTarget.Channel.MaxAttemptCountOnConnect);
            for (int i = 0; i < attempts && !IsStopRequested(); ++i) {
                int error = 0;
                if (channel->Open(error) == 0) {
                    Log(Format("Канал доступа %s открыт.", {FTarget.ChannelName}), lkSuccess);
                    opened = true;
                    break;
                }
                Log(PCAErrorText(error), lkAction);
            }
        }
    } catch (const std::exception& e) {
        Log(Format("Системное исключение при открытии порта %s. ", {FTarget.ChannelName}) + e.what(),
            lkChannelError);
    }
    if (!opened) FResultText = Format("Ошибка при инициализации канала доступа %s.", {FTarget.ChannelName});
    return opened;
}

// Records why the list ended early. After a stop it does nothing, because Run then writes its own
// closing line and the stop is not to be reported as an error.
void TRequestThreadQZ::Abandon(const std::string& reason) {
    if (IsStopRequested()) return;
    FResultText = "Выполнение команд прервано из-за ошибки. \"" + reason + "\"";
    Log("Выполнение команд прервано из-за ошибки.", lkMilestone);
}

void TRequestThreadQZ::RunCommands() {
    // While the version is unknown no other command may be sent, so a system-data read has to come
    // first. One already in the list is moved to the front; otherwise a temporary one is added,
    // which is removed again after the run.
    if (!FFirmware.VersionKnown()) {
        long pos = FList.FindSystemDataRead();
        if (pos < 0) pos = static_cast<long>(FList.AddTemporarySystemDataRead());
        FList.MoveToFront(static_cast<size_t>(pos));
    }
    Log("Выполнение команд обмена данными с прибором.", lkMilestone);
    bool allGood = true;
    bool abandoned = false;
    for (size_t i = 0; i < FList.Count(); ++i) {
        // After a stop the loop runs out without touching the other entries, and the clean-up
        // below it is still reached.
        if (IsStopRequested()) continue;
        IExchangeCommand* command = FList.Command(i);
        const TFirmwareVersion minimum = command->MinVersion();
        // A command that needs newer firmware is skipped, not failed: allGood stays true and no
        // status is stored for the entry.
        if (FFirmware.VersionKnown() && CompareVersions(minimum, FFirmware.Version()) > 0) {
            Log(CommandLine(i), lkSuccess);
            Log(Format("    Команда пропущена (требуется ВПО v%s или выше)", {FormatVersion(minimum)}),
                lkCommandError);
            continue;
        }
        const bool checksVersion = !FFirmware.VersionKnown() && command->IsSystemDataRead();
        if (!FFirmware.VersionKnown() && !checksVersion) {
            // The system-data read failed without abandoning the list: nothing is sent blindly.
            FStatus = kStatusFirmwareUnchecked;
            allGood = false;
            Abandon("Не удалось проверить версию ВПО прибора");
            abandoned = true;
            break;
        }
        ExecuteEntry(i);
        // Grows to the entry just executed. Entries skipped before it get 0, which ExecuteEntry
        // reads as "no status of its own".
        if (FEntryStatus.size() <= i) FEntryStatus.resize(i + 1, 0);
        FEntryStatus[i] = FStatus;
        // The current-period status does not spoil the overall outcome, even where the entry
        // itself was recorded as failed.
        if (FStatus != 0 && FStatus != kR9StatusCurrentPeriod) allGood = false;
        if (AbandonsList(FStatus)) {
            Abandon(StatusText(FStatus));
            abandoned = true;
            break;
        }
        if (checksVersion && allGood) {
            Log("Проверка мин. допустимой версии ВПО прибора", lkMilestone);
            std::string text;
            // The version text takes bytes 30 to 34 of the block, so 30 + 5 = 35 bytes must be
            // there. A shorter block leaves the text empty, and CheckFirmwareVersion decides on
            // that.
            if (command->DataLength() >= 35)
                text = Win1251ToUtf8(std::string_view(reinterpret_cast<const char*>(command->DataBytes()) + 30, 5));
            TFirmwareVersion version = 0;
            std::string message;
            if (CheckFirmwareVersion(text, version, message)) {
                FFirmware.SetVersion(version);
                // The list is told as well as FFirmware. From the next entry on, minimum versions
                // are compared with this one.
                FList.SetFirmwareVersion(version);
                Log(message, lkMilestone);
                continue;
            }
            if (!IsStopRequested()) {
                FResultText = "Выполнение команд прервано из-за ошибки. \"" + message + "\"";
                Log(FResultText, lkMilestone);
            }
            abandoned = true;
            break;
        }
    }
    // Only a list that ran to its end gets a summary. An abandoned one has set its message
    // already, and a stop is reported by Run.
    if (!abandoned && !IsStopRequested()) {
        if (allGood) {
            Log(Format("Конец списка команд обмена данными с прибором. %s", {""}), lkMilestone);
        } else {
            FResultText = std::string("Процесс обмена данными завершён. ") + kErrorsInLog;
            Log(Format("Конец списка команд обмена данными с прибором. %s", {"В процессе обмена обнаружены ошибки."}),
                lkMilestone);
        }
    }
    // Also reached after an abandoned or stopped run. An exception jumps over this line, which is
    // why the handler in Execute makes the same call.
    FList.RemoveTemporaryEntries();
}

// Needs FDevice for the command name, so it may be called only while the device exists.
std::string TRequestThreadQZ::CommandLine(size_t index) {
    IExchangeCommand* command = FList.Command(index);
    const TExecuteDirection direction = FList.Direction(index);
    const TQZRequestDescriptor d = command->RequestDescriptor();
    return std::string(DirectionWord(direction)) +
           FDevice->GetCommandName(d.Cmd, d.Cmd1, d.PartNumber, d.IntervalKind,
                                   direction == edWrite ? cdWrite : cdRead);
}

void TRequestThreadQZ::LogNotDone() {
    Log(Format("    Не выполнено. Ошибка: %s.", {StatusText(FStatus)}), lkCommandError);
}

// Makes a first try, then repeats as the status demands until success, a stop, a final status or
// the last attempt. MaxAttemptCount includes the first try: 3 means one try and two repeats.
void TRequestThreadQZ::ExecuteEntry(size_t index) {
    const TExecuteDirection direction = FList.Direction(index);
    if (direction == edWrite) {
        // A group read first for this write must have arrived: otherwise the write would send stale
        // values for every parameter the user did not touch.
        const long read = FList.ReadBeforeWrite(index);
        if (read >= 0 && FList.Result(static_cast<size_t>(read)) != erExecuted) {
            const size_t r = static_cast<size_t>(read);
            // The write takes over the reason its read failed, if one was stored; a read without a
            // status gives kStatusReadBeforeWriteFailed.
            FStatus = r < FEntryStatus.size() && FEntryStatus[r] != 0 ? FEntryStatus[r] : kStatusReadBeforeWriteFailed;
            FList.SetResult(index, erFailed, StatusText(FStatus));
            Log(CommandLine(index), lkAction);
            LogNotDone();
            return;
        }
    }
    int attempt = 1;
    int unlocks = 0;
    bool ok = ExecuteOnce(index);
    int attempts = FTarget.MaxAttemptCount;
    // A first refusal for want of a password does not cost an attempt. With a maximum of 3 the
    // limit becomes 4, so three sendings remain after the unlocking.
    if (!ok && FStatus == kR9StatusPasswordNotRemoved) ++attempts;
    // With a maximum of 3 and a refused first try this is 4 + 10 = 14; counting from 1, the loop
    // below makes at most 13 unlocking rounds.
    const int passwordTries = attempts + 10;

    bool done = false;
    while (!done && !IsStopRequested() && !ok && attempt < attempts) {
        switch (FStatus) {
            case kR9StatusBusy:
                // The wait grows with the attempt number: with the default unit and three attempts
                // it is 2 s, then 4 s.
                if (!SleepFor(attempt * FBusyWaitUnitMs, StopToken())) {
                    // The break leaves only the switch; done is what ends the repeats.
                    done = true;
                    break;
                }
                ok = ExecuteOnce(index);
                ++attempt;
                break;
            case kR9StatusWrongPassword:
            case r9sReadError:
            case r9sWriteError:
            case r9sNoAnswer:
            case r9sNotHeader:
            case r9sResponseChecksum:
                ok = ExecuteOnce(index);
                ++attempt;
                break;
            case kR9StatusPasswordNotRemoved: {
                LogNotDone();
                // The failure has just been logged. Presetting ok keeps the end of the method from
                // logging it again if unlocking fails; a new try overwrites it.
                ok = true;
                for (int j = 1; !IsStopRequested() && j < passwordTries; ++j) {
                    // The first unlocking asks for level 1. If the command is refused again, the
                    // direction is passed instead, and any nonzero value of it asks for level 2.
                    if (Unlock(unlocks == 0 ? 0 : direction)) {
                        ++unlocks;
                        break;
                    }
                    if (EndsUnlocking(FStatus)) {
                        FResultText = "Выполнение команд прервано из-за ошибки.";
                        Log(Format("Пароль не снят. Ошибка: %s.", {StatusText(FStatus)}), lkCommandError);
                        break;
                    }
                }
                // FStatus now comes from the last Unlock, and 0 means that the password was
                // accepted.
                if (IsStopRequested() || FStatus != 0) {
                    done = true;
                    break;
                }
                // A third successful unlocking for one entry is treated as a logic error, and the
                // command is not sent again.
                if (unlocks > 2) {
                    FStatus = kR9StatusLogicError;
                    done = true;
                    break;
                }
                ok = ExecuteOnce(index);
                ++attempt;
                // The limit rises together with the attempt count, so attempts alone would not end
                // a series of refusals; the check of unlocks does.
                if (!ok && FStatus == kR9StatusPasswordNotRemoved) ++attempts;
                break;
            }
            default:
                done = true;
                break;
        }
    }
    if (!IsStopRequested() && !ok)
        LogNotDone();
}

// One complete try. A write is gathered anew each time, so a repeat does not rely on the block of
// the try before.
bool TRequestThreadQZ::ExecuteOnce(size_t index) {
    if (IsStopRequested()) return false;
    IExchangeCommand* command = FList.Command(index);
    if (FList.Direction(index) == edWrite) {
        try {
            FList.CopyWrittenParameters(index);
            command->GatherParameters();
        } catch (const std::exception& e) {
            FResultText = kErrorsInLog;
            Log(std::string("Сборка данных не выполнена.") + e.what(), lkCommandError);
            // ExecuteEntry has no case for this status, so a failed gathering is not repeated.
            FStatus = kStatusGatherFailed;
            FList.SetResult(index, erFailed, StatusText(FStatus));
            return false;
        }
        return ExecuteLogged(index, true);
    }
    if (!ExecuteLogged(index, false)) return false;
    try {
        command->ParseParameters();
    } catch (const std::exception& e) {
        FResultText = kErrorsInLog;
        Log(std::string("Разбор данных не выполнен.") + e.what(), lkCommandError);
        // Replaces the success that ExecuteLogged has just recorded: the frame arrived, but the
        // entry counts as failed.
        FStatus = kStatusParseFailed;
        // Values of a block that did not parse are not copied back for display.
        FList.SetResult(index, erFailed, StatusText(FStatus));
        return false;
    }
    return true;
}

bool TRequestThreadQZ::ExecuteLogged(size_t index, bool write) {
    Log(CommandLine(index), lkAction);
    IExchangeCommand* command = FList.Command(index);
    const TQZRequestDescriptor descriptor = command->RequestDescriptor();
    bool ok;
    if (write) {
        // Takes the smaller of the two sizes, so that no more is sent than the block holds: 40
        // declared and 35 present gives 35.
        const size_t size = std::min(command->DataSize(), command->DataLength());
        ok = FDevice->WriteCommand(descriptor, command->DataBytes(), size);
    } else {
        size_t expected = command->DataSize();
        // A scratch block, so that a failed read leaves the command's data as it was.
        TDevByteArray received(expected);
        ok = FDevice->ReadCommand(descriptor, command->RequestBytes(), command->RequestLength(), expected,
                                  received);
        if (ok) {
            received.resize(expected);
            command->TakeData(received);
        }
    }
    FStatus = FDevice->Status();
    if (ok) {
        Log("    Выполнено.", lkSuccess);
        FList.SetResult(index, erExecuted, "");
    } else {
        FList.SetResult(index, erFailed, StatusText(FStatus));
    }
    return ok;
}

// Uses an already accepted password of the required level or higher, else asks the main window,
// then sends it to the device. Returns true only if the device accepted it; except after a stop,
// FStatus tells the reason for a failure.
bool TRequestThreadQZ::Unlock(int levelArgument) {
    const int required = levelArgument == 0 ? 1 : 2;
    Log(Format("Снятие пароля. Требуемый уровень доступа - %d.", {required}), lkAction);
    int used = 0;
    // Goes upwards, so the lowest sufficient level wins; if level 1 is required and only level 2
    // is accepted, level 2 is used.
    for (int level = required; level <= TPasswords::kLevelCount; ++level) {
        if (FPasswords.Accepted(level)) {
            used = level;
            break;
        }
    }
    if (used == 0) {
        TMainWindowMessageData request;
        request.message = WM_PASSWORD_REQUEST;
        request.wparam = required;
        // Blocks until the window answers. The answer is the level entered; anything but 1 or 2
        // leaves used at 0, as if nothing had been entered.
        const int64_t answer = SendToMainWindow(request);
        if (answer == 1 || answer == 2) used = static_cast<int>(answer);
    }
    // Must come before the test of used: a stop also makes the request return 0, which would
    // otherwise count as a password not entered.
    if (IsStopRequested()) return false;
    if (used == 0) {
        Log("Пароль не снят. Причина: пароль не введён.", lkSuccess);
        FStatus = r9sPasswordCancelled;
        return false;
    }
    // The device counts levels from 0, so level 1 is sent as 0 and level 2 as 1.
    const bool ok = FDevice->SendPassword(used == 1 ? 0 : 1, FPasswords.Password(used));
    FStatus = FDevice->Status();
    if (ok) {
        Log(Format("Пароль снят. Получен доступ %d уровня.", {used}), lkSuccess);
        FPasswords.SetAccepted(used, true);
        return true;
    }
    // Only a rejected password loses its accepted mark, so the next round does not pick it again
    // by itself. After a line error it stays accepted and is simply resent.
    if (FStatus == kR9StatusWrongPassword) FPasswords.SetAccepted(used, false);
    return false;
}

// There is no device if the type was refused or the factory threw. Disconnect is called even if no
// Open succeeded.
void TRequestThreadQZ::CloseChannel() {
    if (!FDevice) return;
    if (TPCACustom* channel = FDevice->Channel()) {
        if (channel->Disconnect() != 0)
            Log(PCAErrorText(channel->LastError()), lkSuccess);
        else
            Log(Format("Канал доступа %s освобожден.", {FTarget.ChannelName}), lkSuccess);
    }
    FDevice.reset();
}

}  // namespace kt2
