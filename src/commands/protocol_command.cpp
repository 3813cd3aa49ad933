/*
 * Implements the bookkeeping that ties commands to driver elements, the shared version record, and
 * the buffer side of a QZ exchange. Init sizes the two buffers, FillRequestDescriptor describes
 * the request, AcceptResponseData stores the reply, and CheckField guards the field copies that
 * the header templates make to and from that data. The lists hold plain pointers, so whoever owns
 * a command or element must unbind it before freeing it. Firmware version and interval kind are
 * looked up through the context on each use, so commands sharing a context see a change at once.
 */
#include "commands/protocol_command.h"

#include <algorithm>
#include <cstring>

#include "commands/driver_element_commands.h"
#include "common/exceptions.h"
#include "common/format.h"

namespace kt2 {

int TProtocolCommandsList::Add(TProtocolCommand* command) {
    // Null and duplicates leave the list untouched, so a single Remove is enough to forget a
    // command and positions stay unique.
    if (!command || IndexOf(command) >= 0) return -1;
    Items_.push_back(command);
    return static_cast<int>(Items_.size()) - 1;
}

int TProtocolCommandsList::IndexOf(const TProtocolCommand* command) const {
    auto it = std::find(Items_.begin(), Items_.end(), command);
    return it == Items_.end() ? -1 : static_cast<int>(it - Items_.begin());
}

void TProtocolCommandsList::Remove(const TProtocolCommand* command) {
    // Later commands move down one position and keep their order, so positions obtained earlier
    // may no longer match. An absent pointer changes nothing.
    Items_.erase(std::remove(Items_.begin(), Items_.end(), command), Items_.end());
}

int TElementCommandsList::Add(TCustomDriverElementCommands* element) {
    if (!element || IndexOf(element) >= 0) return -1;
    Items_.push_back(element);
    return static_cast<int>(Items_.size()) - 1;
}

void TElementCommandsList::Remove(const TCustomDriverElementCommands* element) {
    Items_.erase(std::remove(Items_.begin(), Items_.end(), element), Items_.end());
}

int TElementCommandsList::IndexOf(const TCustomDriverElementCommands* element) const {
    auto it = std::find(Items_.begin(), Items_.end(), element);
    return it == Items_.end() ? -1 : static_cast<int>(it - Items_.begin());
}

bool TProtocolCommandElementsRegistrar::AllBoundInWriteState() const {
    return std::all_of(Elements_.begin(), Elements_.end(),
                       [](const TCustomDriverElementCommands* e) { return e->State() == kStateWrite; });
}

void TProtocolCommandElementsRegistrar::ReturnWrittenParams(TParametersList& list, TCommandStateSet states) const {
    list.Clear();
    for (const TCustomDriverElementCommands* element : Elements_)
        if (InStateSet(states, element->State())) list.Add(&Catalogue_->Parameter(element->Index()));
}

std::optional<TFirmwareVersion> TQZCommandContext::FirmwareVersion() const {
    // One load fetches the flag and the value together, so a concurrent store cannot mix them. The
    // flag keeps version value 0, stored as 0x10000, distinct from "unknown", stored as 0.
    const uint32_t v = Version_.load();
    if ((v & 0x10000u) == 0) return std::nullopt;
    return static_cast<TFirmwareVersion>(v & 0xFFFFu);
}

void TQZCommandContext::SetFirmwareVersion(std::optional<TFirmwareVersion> version) {
    Version_.store(version ? (0x10000u | *version) : 0u);
}

TQZCommandContext& TQZCommandContext::Default() {
    static TQZCommandContext context;
    return context;
}

TProtocolCommand::TProtocolCommand(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue)
    : Registrar_(catalogue), Storage_(&storage), Catalogue_(&catalogue) {}

TProtocolCommand::~TProtocolCommand() {
    // This walks the registrar's live list, so DropCommand must not remove elements from it during
    // the loop.
    for (TCustomDriverElementCommands* element : Registrar_.Elements()) element->DropCommand(this);
}

// Call it while the command is still whole: once destruction reaches the base class, ClassName no
// longer resolves to the derived name.
void TProtocolCommand::CheckNoBoundElements() const {
    if (Registrar_.Count() > 0)
        throw Exception(Format("TProtocolCommand.Destroy. Ошибка проектирования. Команда не должна уничтожаться "
                               "пока к ней зарегистрированы элементы драйвера команд. Класс %s.",
                               {ClassName()}));
}

void TProtocolCommand::RaiseGatherNotAllowed() const {
    throw Exception(Format("GatherParameters не должна быть вызвана. Ошибка в логике программы. Класс %s.",
                           {ClassName()}));
}

void TProtocolCommand::RaiseParseNotAllowed() const {
    throw Exception(Format("ParseParameters не должна быть вызвана. Ошибка в логике программы. Класс %s.",
                           {ClassName()}));
}

TQZProtocolCommand::TQZProtocolCommand(TCustomDriverStorage& storage, const TCommunicationCatalogue& catalogue)
    : TProtocolCommand(storage, catalogue) {}

void TQZProtocolCommand::Init() {
    InitMinVersion();
    // The size calls are virtual, hence not made from the constructor. Running Init again discards
    // whatever the buffers held.
    Data_.assign(DataBufferSize(), 0);
    RequestData_.assign(RequestBufferSize(), 0);
}

void TQZProtocolCommand::InitMinVersion() { SetMinVersion(7, 0); }

void TQZProtocolCommand::FillRequestDescriptor(TQZRequestDescriptor& descriptor) const {
    descriptor.PartNumber = PartNumber_;
    descriptor.Zero = 0;
    // The length field takes 16 bits, so DataSize must not exceed 65535; 65536 would be sent as 0.
    descriptor.DataLength = static_cast<uint16_t>(DataSize());
    descriptor.Cmd = Cmd_;
    descriptor.Cmd1 = Cmd1_;
    descriptor.IntervalKind = Context_->IntervalKind();
    descriptor.FixedByte = kFrameFixedByte;
    descriptor.TimeStamp = kFrameTimeStamp;
    descriptor.FixedWord = kFrameFixedWord;
}

bool TQZProtocolCommand::AcceptResponseData(const uint8_t* data, size_t size) {
    const uint32_t expected = DataSize();
    if (expected == 0) {
        ReplaceData(TDevByteArray(data, data + size));
        return true;
    }
    // A wrong length is refused before anything is copied, so the previous data stay intact.
    if (size != expected) return false;
    // DataBufferSize may differ from DataSize, so the buffer grows if too short but never shrinks.
    // With a DataSize of 8 and a 12-byte buffer, bytes 8 to 11 keep their old contents.
    if (Data_.size() < expected) Data_.resize(expected, 0);
    std::memcpy(Data_.data(), data, size);
    return true;
}

void TQZProtocolCommand::CheckField(size_t offset, size_t size) const {
    // Subtracting after the first test avoids the wrap-around that offset + size could suffer. In
    // a 16-byte buffer, offset 12 with size 4 passes, while size 5 exceeds the remaining 4 and
    // raises.
    if (offset > Data_.size() || size > Data_.size() - offset)
        throw Exception(Format("%s. Поле данных (смещение %d, размер %d) выходит за границы буфера команды (%d байт).",
                               {ClassName(), offset, size, Data_.size()}));
}

bool TQZProtocolCommand::DeviceVersionAtLeast(uint8_t major, uint8_t minor) const {
    // An unknown version counts as too old, so false does not prove that the meter has older
    // firmware.
    const auto version = DeviceVersion();
    return version && CompareVersions(*version, MakeVersion(major, minor)) >= 0;
}

}  // namespace kt2
