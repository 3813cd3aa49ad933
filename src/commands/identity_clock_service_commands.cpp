/*
 * Fills and reads the data blocks of the commands for identity, clocks, NTP, calibration,
 * passwords and restart. Constructors set the command code, Gather methods move parameters from
 * the storage into the block at fixed byte offsets, and Parse methods move a block back into the
 * storage. Commands that work one way raise when asked for the other. Where the block length
 * depends on the firmware, DataSize picks it and the field code follows that size, so offsets and
 * sizes must be changed together.
 */
#include "commands/identity_clock_service_commands.h"

#include <cstring>

#include "common/exceptions.h"

namespace kt2 {

namespace {

// Never returns, so the checks in the system data parse can go straight on to the next step
// without an else.
[[noreturn]] void RaiseFixed(const char* text) { throw Exception(text); }

}  // namespace

// --- start/stop date-time -------------------------------------------------------------------

TQZCommandStartStopDateTime::TQZCommandStartStopDateTime(TCustomDriverStorage& storage,
                                                         const TCommunicationCatalogue& catalogue)
    : TQZProtocolCommand(storage, catalogue) {
    SetCode(10, 1);
}

void TQZCommandStartStopDateTime::GatherParameters() {
    // Each date-time takes six bytes: start fills 0 to 5 and stop 6 to 11, which makes up the 12
    // bytes of DataSize.
    GatherElement<TElementStorageDeviceDateTime>(qzp::kStartDateTimeWanted, 0);
    GatherElement<TElementStorageDeviceDateTime>(qzp::kStopDateTimeWanted, 6);
}

void TQZCommandStartStopDateTime::ParseParameters() {
    ParseElement<TElementStorageDeviceDateTime>(qzp::kStartDateTimeWanted, 0);
    ParseElement<TElementStorageDeviceDateTime>(qzp::kStopDateTimeWanted, 6);
}

// --- system data ----------------------------------------------------------------------------

TQZCommandSystemDataRead::TQZCommandSystemDataRead(TCustomDriverStorage& storage,
                                                   const TCommunicationCatalogue& catalogue)
    : TQZProtocolCommand(storage, catalogue) {
    SetCode(10, 2);
}

void TQZCommandSystemDataRead::GatherParameters() {
    // The block of a read-only command is filled by the meter, so a call to gather can only come
    // from a logic error.
    RaiseFixed("TQZCommandSystemDataRead.GatherParameters не должна быть вызвана. Ошибка в логике программы.");
}

void TQZCommandSystemDataRead::ParseParameters() {
    ParseElement<TElementStorageDeviceDateTime>(qzp::kStartDateTime, 6);
    // The five texts from here to the DSP build date lie back to back: 30-34, 35-39, 40-47, 48-58
    // and 59-66. A changed length in one would shift into its neighbour. Bytes 0-5 and 67-78 are
    // not parsed.
    ParseChars<TElementStorageChars5>(qzp::kFirmwareVersion, kFirmwareVersionOffset);
    ParseChars<TElementStorageChars5>(qzp::kDspFirmwareVersion, 35);
    ParseChars<TElementStorageChars8>(qzp::kFirmwareBuildTime, 40);
    ParseChars<TElementStorageChars11>(qzp::kFirmwareBuildDate, 48);
    ParseChars<TElementStorageChars8>(qzp::kDspFirmwareBuildDate, 59);
    ParseChars<TElementStorageChars2>(qzp::kModification, 79);

    // The first of the two modification characters also encodes the current input, so it is read
    // again as a raw byte.
    const uint8_t digit = Data()[79];
    // Must come before the subtraction, which would turn a non-digit into a meaningless number.
    // The fields above have already been parsed when this raises, while the current input keeps
    // its earlier value.
    if (digit < '0' || digit > '9')
        RaiseFixed("TQZCommandSystemDataRead.ParseParameters. Недопустимый формат модификации прибора.");
    const uint8_t current = static_cast<uint8_t>(digit - '0');
    // Only '1' and '5' get through: byte 0x35 gives 5 and is stored, while '3' is a valid digit
    // but raises here.
    if (current != 1 && current != 5)
        RaiseFixed("TQZCommandSystemDataRead.ParseParameters. Недопустимое значение первичного тока.");
    Element<TElementStorageByte>(qzp::kCurrentInput).SetValue(current);
}

TQZCommandResetPostNum::TQZCommandResetPostNum(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue)
    : TQZProtocolCommandSolo(storage, catalogue) {
    // Has to match the code of TQZCommandSystemDataRead, whose kSize also serves as the block size
    // of this class.
    SetCode(10, 2);
}

// --- modification ---------------------------------------------------------------------------

TQZCommandDevModificationFull::TQZCommandDevModificationFull(TCustomDriverStorage& storage,
                                                             const TCommunicationCatalogue& catalogue)
    : TQZProtocolCommand(storage, catalogue) {
    SetCode(10, 72);
}

void TQZCommandDevModificationFull::GatherParameters() {
    RaiseFixed("TQZCommandDevModificationFull.GatherParameters не должна быть вызвана. Ошибка в логике программы.");
}

void TQZCommandDevModificationFull::ParseParameters() {
    // The text takes up the whole 64-byte block, so there is no room for another field.
    ParseChars<TElementStorageChars64>(qzp::kModificationFull, 0);
}

TQZCommandDevModificationExt::TQZCommandDevModificationExt(TCustomDriverStorage& storage,
                                                           const TCommunicationCatalogue& catalogue)
    : TQZProtocolCommand(storage, catalogue) {
    // The one command here with module 0; the others use 10.
    SetCode(0, 1);
}

void TQZCommandDevModificationExt::GatherParameters() {
    RaiseFixed("TQZCommanDevModificationExt.GatherParameters не должна быть вызвана. Ошибка в логике программы.");
}

// Offset 9 is the last byte of the 10-byte block; the nine before it are not used.
void TQZCommandDevModificationExt::ParseParameters() { ParseElement<TElementStorageChar>(qzp::kDesign, 9); }

// --- date, time, time zone ------------------------------------------------------------------

TQZCommandDateTimeData::TQZCommandDateTimeData(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue)
    : TQZProtocolCommand(storage, catalogue) {
    SetCode(10, 50);
}

void TQZCommandDateTimeData::GatherParameters() {
    GatherElement<TElementStorageDeviceDateTime>(qzp::kCurrentDateTime, 0);
    // The zone is one signed byte, so 0xFD stands for -3 and not 253.
    GatherElement<TElementStorageShortint>(qzp::kTimeZone, 6);
}

void TQZCommandDateTimeData::ParseParameters() {
    ParseElement<TElementStorageDeviceDateTime>(qzp::kCurrentDateTime, 0);
    ParseElement<TElementStorageShortint>(qzp::kTimeZone, 6);
}

// --- seasonal time shift --------------------------------------------------------------------

TQZCommandSeasonTimeShiftRead::TQZCommandSeasonTimeShiftRead(TCustomDriverStorage& storage,
                                                             const TCommunicationCatalogue& catalogue)
    : TQZProtocolCommand(storage, catalogue) {
    SetCode(10, 48);
}

void TQZCommandSeasonTimeShiftRead::GatherParameters() {
    RaiseFixed("TQZCommandSeasonTimeShiftRead.GatherParameters не должна быть вызвана. Ошибка в логике программы.");
}

void TQZCommandSeasonTimeShiftRead::ParseParameters() {
    ParseElement<TElementStorageByte>(qzp::kSeasonKind, 0);
    ParseElement<TElementStorageByte>(qzp::kSummerAuto, 1);
    ParseElement<TElementStorageByte>(qzp::kWinterAuto, 2);
    // The calculated transition times come first, at 3 and 9, and the configured ones follow at 15
    // and 21, ending the block at 27 bytes.
    ParseElement<TElementStorageDeviceDateTime>(qzp::kSummerShiftCalculated, 3);
    ParseElement<TElementStorageDeviceDateTime>(qzp::kWinterShiftCalculated, 9);
    ParseElement<TElementStorageDeviceDateTime>(qzp::kSummerShift, 15);
    ParseElement<TElementStorageDeviceDateTime>(qzp::kWinterShift, 21);
}

TQZCommandSeasonTimeShiftWrite::TQZCommandSeasonTimeShiftWrite(TCustomDriverStorage& storage,
                                                               const TCommunicationCatalogue& catalogue)
    : TQZProtocolCommand(storage, catalogue) {
    // Shares its code with the read command; the two are separate classes because their blocks
    // differ in layout and length.
    SetCode(10, 48);
}

void TQZCommandSeasonTimeShiftWrite::GatherParameters() {
    GatherElement<TElementStorageByte>(qzp::kSeasonKind, 0);
    GatherElement<TElementStorageByte>(qzp::kSummerAuto, 1);
    GatherElement<TElementStorageByte>(qzp::kWinterAuto, 2);
    // The configured shifts go to 3 and 9, where the read block has the calculated ones. Reusing
    // the read offsets 15 and 21 would run past the 15-byte write block.
    GatherElement<TElementStorageDeviceDateTime>(qzp::kSummerShift, 3);
    GatherElement<TElementStorageDeviceDateTime>(qzp::kWinterShift, 9);
}

void TQZCommandSeasonTimeShiftWrite::ParseParameters() {
    RaiseFixed("TQZCommandSeasonTimeShiftWrite.ParseParameters не должна быть вызвана. Ошибка в логике программы.");
}

// --- start of measuring intervals, time correction ------------------------------------------

TQZCommandStartMeasuringInterval::TQZCommandStartMeasuringInterval(TCustomDriverStorage& storage,
                                                                   const TCommunicationCatalogue& catalogue)
    : TQZProtocolCommand(storage, catalogue) {
    SetCode(10, 49);
}

void TQZCommandStartMeasuringInterval::GatherParameters() {
    // Gather and parse use the same three offsets, so a change to one must be made in the other.
    GatherElement<TElementStorageByte>(qzp::kDayStartHour, 0);
    GatherElement<TElementStorageByte>(qzp::kWeekStartDay, 1);
    GatherElement<TElementStorageByte>(qzp::kMonthStartDay, 2);
}

void TQZCommandStartMeasuringInterval::ParseParameters() {
    ParseElement<TElementStorageByte>(qzp::kDayStartHour, 0);
    ParseElement<TElementStorageByte>(qzp::kWeekStartDay, 1);
    ParseElement<TElementStorageByte>(qzp::kMonthStartDay, 2);
}

TQZCommandTimeCorrection::TQZCommandTimeCorrection(TCustomDriverStorage& storage,
                                                   const TCommunicationCatalogue& catalogue)
    : TQZProtocolCommand(storage, catalogue) {
    SetCode(10, 23);
}

void TQZCommandTimeCorrection::GatherParameters() {
    // Both corrections are signed bytes, so a negative value survives the round trip.
    GatherElement<TElementStorageShortint>(qzp::kAutoTimeCorrection, 0);
    GatherElement<TElementStorageShortint>(qzp::kProgramTimeCorrection, 1);
}

void TQZCommandTimeCorrection::ParseParameters() {
    ParseElement<TElementStorageShortint>(qzp::kAutoTimeCorrection, 0);
    ParseElement<TElementStorageShortint>(qzp::kProgramTimeCorrection, 1);
}

// --- NTP --------------------------------------------------------------------------------------

TQZCommandNTP::TQZCommandNTP(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue)
    : TQZProtocolCommand(storage, catalogue) {
    SetCode(10, 60);
}

uint32_t TQZCommandNTP::DataSize() const {
    // An unknown version counts as new firmware and gets the long form. Version 22.12 gives 9 and
    // 22.13 gives 10, both within the fixed 10-byte buffer.
    return !DeviceVersion() || DeviceVersionAtLeast(22, 13) ? 10 : 9;
}

void TQZCommandNTP::GatherParameters() {
    GatherElement<TElementStorageBoolean>(qzp::kNtpEnabled, 0);
    GatherElement<TElementStorageIPAddress>(qzp::kNtpServerAddress, 1);
    GatherElement<TElementStorageWord>(qzp::kNtpPort, 5);
    GatherElement<TElementStorageWord>(qzp::kNtpRunTimeAfterLoss, 7);
    // The buffer has 10 bytes in either form, so byte 9 exists even when it is not part of the
    // data; clearing it keeps an old quality flag from staying there.
    if (DataSize() == 10)
        GatherElement<TElementStorageBoolean>(qzp::kNtpQualityControl, 9);
    else
        Data()[9] = 0;
}

void TQZCommandNTP::ParseParameters() {
    ParseBoolean(qzp::kNtpEnabled, 0);
    ParseElement<TElementStorageIPAddress>(qzp::kNtpServerAddress, 1);
    ParseElement<TElementStorageWord>(qzp::kNtpPort, 5);
    ParseElement<TElementStorageWord>(qzp::kNtpRunTimeAfterLoss, 7);
    // With the 9-byte form the stored quality-control value is left as it was.
    if (DataSize() == 10) ParseBoolean(qzp::kNtpQualityControl, 9);
}

// --- exact-time sources -----------------------------------------------------------------------

TQZCommandTrueTimeSourceInfo::TQZCommandTrueTimeSourceInfo(TCustomDriverStorage& storage,
                                                           const TCommunicationCatalogue& catalogue)
    : TQZProtocolCommand(storage, catalogue) {
    SetCode(10, 73);
}

uint32_t TQZCommandTrueTimeSourceInfo::DataSize() const {
    if (!DeviceVersion()) return 17;
    // Thresholds are tested from newest to oldest, because 22.32 also satisfies the 22.27 test. So
    // 22.26 gives 16, 22.30 gives 17 and 22.32 gives 19.
    if (DeviceVersionAtLeast(22, 32)) return 19;
    if (DeviceVersionAtLeast(22, 27)) return 17;
    return 16;
}

void TQZCommandTrueTimeSourceInfo::ParseParameters() {
    const uint32_t size = DataSize();
    // Bytes 0 and 1 are skipped. The five fields up to offset 15 are in every form of the block,
    // and the parameter indexes run on from kTimeSourcesFirst, 41429, to 41435.
    ParseElement<TElementStorageLongint>(qzp::kTimeSourcesFirst + 0, 2);
    ParseElement<TElementStorageByte>(qzp::kTimeSourcesFirst + 1, 6);
    ParseElement<TElementStorageLongint>(qzp::kTimeSourcesFirst + 2, 7);
    ParseElement<TElementStorageByte>(qzp::kTimeSourcesFirst + 3, 11);
    ParseElement<TElementStorageLongint>(qzp::kTimeSourcesFirst + 4, 12);
    // Each longer form only appends: one byte at 16 makes 17, a word at 17 makes 19. Parameters
    // beyond the current size are not touched.
    if (size >= 17) ParseElement<TElementStorageByte>(qzp::kTimeSourcesFirst + 5, 16);
    if (size >= 19) ParseElement<TElementStorageWord>(qzp::kTimeSourcesFirst + 6, 17);
}

// --- temperature, work regime, calibration ----------------------------------------------------

TQZCommandTemperatureInsideDevice::TQZCommandTemperatureInsideDevice(TCustomDriverStorage& storage,
                                                                     const TCommunicationCatalogue& catalogue)
    : TQZProtocolCommand(storage, catalogue) {
    SetCode(10, 64);
}

void TQZCommandTemperatureInsideDevice::GatherParameters() {
    RaiseFixed(
        "TQZCommandTemperatureInsideDevice.GatherParameters не должна быть вызвана. Ошибка в логике программы.");
}

void TQZCommandTemperatureInsideDevice::ParseParameters() {
    // The value is taken straight from Data() instead of through ParseElement, so the two bytes
    // are checked here first.
    CheckField(0, 2);
    // The signed type matters below zero: bytes 29 09 make 2345, or 23.45 degrees, and 38 FF make
    // -200, or -2 degrees.
    const int16_t hundredths = GetLE<int16_t>(Data());
    Element<TElementStorageFloat>(qzp::kTemperature).SetValue(static_cast<float>(hundredths / 100.0));
}

TQZCommandWorkRegime::TQZCommandWorkRegime(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue)
    : TQZProtocolCommand(storage, catalogue) {
    SetCode(10, 10);
}

void TQZCommandWorkRegime::GatherParameters() { GatherElement<TElementStorageR9DeviceStatus>(qzp::kWorkRegime, 0); }
void TQZCommandWorkRegime::ParseParameters() { ParseElement<TElementStorageR9DeviceStatus>(qzp::kWorkRegime, 0); }

TQZCommandCalibrationCoeffs::TQZCommandCalibrationCoeffs(TCustomDriverStorage& storage,
                                                         const TCommunicationCatalogue& catalogue)
    : TQZProtocolCommand(storage, catalogue) {
    SetCode(10, 4);
}

void TQZCommandCalibrationCoeffs::GatherParameters() {
    // A single element at offset 0 stands for the whole 112-byte block, so its storage layout is
    // also the block layout.
    GatherElement<TElementStorageCalibrationCoefficients>(qzp::kCalibrationCoefficients, 0);
}
void TQZCommandCalibrationCoeffs::ParseParameters() {
    ParseElement<TElementStorageCalibrationCoefficients>(qzp::kCalibrationCoefficients, 0);
}

TQZCommandFlagDisableCalibration::TQZCommandFlagDisableCalibration(TCustomDriverStorage& storage,
                                                                   const TCommunicationCatalogue& catalogue)
    : TQZProtocolCommand(storage, catalogue) {
    SetCode(10, 59);
}

void TQZCommandFlagDisableCalibration::GatherParameters() { GatherElement<TElementStorageByte>(qzp::kCalibrationLock, 0); }
void TQZCommandFlagDisableCalibration::ParseParameters() { ParseElement<TElementStorageByte>(qzp::kCalibrationLock, 0); }

// --- passwords --------------------------------------------------------------------------------

TQZCommandPasswordsAncestor::TQZCommandPasswordsAncestor(TCustomDriverStorage& storage,
                                                         const TCommunicationCatalogue& catalogue, uint8_t cmd1,
                                                         int32_t parameter)
    : TQZProtocolCommand(storage, catalogue), Parameter_(parameter) {
    // The derived classes pass the code and the parameter index as a pair: 6 with password 1, 45
    // with password 2.
    SetCode(10, cmd1);
}

uint32_t TQZCommandPasswordsAncestor::DataSize() const {
    const TElementStoragePassword& password = Element<TElementStoragePassword>(Parameter_);
    // The text may fill its storage without a closing zero, so the search is limited to kDataSize
    // and finding nothing means full length.
    const void* zero = std::memchr(password.Data(), 0, TElementStoragePassword::kDataSize);
    const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - password.Data())
                               : static_cast<size_t>(TElementStoragePassword::kDataSize);
    // The extra one is the closing zero: four characters give 5. The size comes from the stored
    // password and not from the buffer, so the password must not change between asking for the
    // size and gathering.
    return static_cast<uint32_t>(length + 1);
}

void TQZCommandPasswordsAncestor::GatherParameters() {
    GatherElement<TElementStoragePassword>(Parameter_, 0);
    // Index 8 is the last byte of the 9-byte buffer. Zeroing it after the gather ensures that a
    // text filling bytes 0 to 7 still ends in a zero.
    Data()[8] = 0;
}

// --- restart ----------------------------------------------------------------------------------

TQZCommandResetService::TQZCommandResetService(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue,
                                               uint8_t cmd1, uint16_t guard)
    : TQZProtocolCommandSolo(storage, catalogue), Guard_(guard) {
    // The derived classes choose what is restarted through this byte: 65 for the meter, 66 for
    // interfaces and protocols.
    SetCode(10, cmd1);
}

void TQZCommandResetService::GatherParameters() {
    // PutLE writes to the buffer directly, so the range is checked beforehand, as in the
    // temperature command.
    CheckField(0, 2);
    // The low byte goes first: the default guard 0xA55A is placed as 5A A5.
    PutLE<uint16_t>(Data(), Guard_);
}

void TQZCommandResetService::ParseParameters() {
    // A restart only carries the guard word to the meter, so there is nothing to store from it.
    RaiseFixed("TQZCommandResetService.ParseParameters не должна быть вызвана. Ошибка в логике программы.");
}

}  // namespace kt2
