/*
 * Keeps the connections in an owning vector and finds them by ConID with a linear search, so
 * sorting or deleting changes positions but not identifiers. New identifiers continue from the
 * larger of a stored mark and the highest one present. A reader of the stored form passes the
 * version through CheckLoadedVersion, fills items obtained from AddItem and ends with
 * UpgradeAfterLoad, which needs both the remembered version and the complete items. The version
 * and layout objects are published as nested properties of the list.
 */
#include "connections/connection_list.h"

#include <algorithm>
#include <limits>

#include "common/exceptions.h"

namespace kt2 {

// TVersionInfo

TVersionInfo& TVersionInfo::operator=(const TVersionInfo& other) {
    Set(other.Major, other.Minor, other.Release, other.Build);
    return *this;
}

void TVersionInfo::Set(uint8_t major, uint8_t minor, uint8_t release, uint32_t build) {
    Major = major;
    Minor = minor;
    Release = release;
    Build = build;
    // Notifies last, so the listener sees all four numbers updated. The test is needed because
    // calling an empty std::function throws.
    if (OnChange) OnChange();
}

std::string TVersionInfo::Text() const {
    std::string s = std::to_string(Major);
    for (int part : {static_cast<int>(Minor), static_cast<int>(Release)}) {
        s += '.';
        s += std::to_string(part);
    }
    if (Build < 21) {
        s += '.';
        s += std::to_string(Build);
    }
    return s;
}

// Raising these numbers also raises the newest version that CheckLoadedVersion accepts.
TVersionInfo CurrentConnectionListVersion() { return TVersionInfo(1, 5, 6, 21); }

// Layout

namespace {
// The bounds cover the whole range of the layout fields, so they exclude no width or height.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
}  // namespace

std::vector<TPublishedProperty> TccnDeviceTreeViewParams::PublishedProperties() {
    return {FieldProperty("Width", Width, kInt32Min, kInt32Max)};
}

std::vector<TPublishedProperty> TccnConnectionGridParams::PublishedProperties() {
    return {FieldProperty("StatusColWidth", StatusColWidth, kInt32Min, kInt32Max),
            FieldProperty("DevTypeColWidth", DevTypeColWidth, kInt32Min, kInt32Max),
            FieldProperty("DevProtocolColWidth", DevProtocolColWidth, kInt32Min, kInt32Max),
            FieldProperty("ConModeColWidth", ConModeColWidth, kInt32Min, kInt32Max),
            FieldProperty("ConModeParamColWidth", ConModeParamColWidth, kInt32Min, kInt32Max)};
}

std::vector<TPublishedProperty> TccnConnectionListFormParams::PublishedProperties() {
    return {FieldProperty("Width", Width, kInt32Min, kInt32Max), FieldProperty("Height", Height, kInt32Min, kInt32Max)};
}

// Copies field by field, so a new layout field must be added here as well as to its
// PublishedProperties.
void TccnConnectionListUIParams::Assign(const TccnConnectionListUIParams& source) {
    DeviceTreeViewParams.Width = source.DeviceTreeViewParams.Width;
    const auto& g = source.ConnectionGridParams;
    ConnectionGridParams.StatusColWidth = g.StatusColWidth;
    ConnectionGridParams.DevTypeColWidth = g.DevTypeColWidth;
    ConnectionGridParams.DevProtocolColWidth = g.DevProtocolColWidth;
    ConnectionGridParams.ConModeColWidth = g.ConModeColWidth;
    ConnectionGridParams.ConModeParamColWidth = g.ConModeParamColWidth;
    ConnectionListFormParams.Width = source.ConnectionListFormParams.Width;
    ConnectionListFormParams.Height = source.ConnectionListFormParams.Height;
}

std::vector<TPublishedProperty> TccnConnectionListUIParams::PublishedProperties() {
    return {ObjectProperty("DeviceTreeViewParams", [this] { return &DeviceTreeViewParams; }),
            ObjectProperty("ConnectionGridParams", [this] { return &ConnectionGridParams; }),
            ObjectProperty("ConnectionListFormParams", [this] { return &ConnectionListFormParams; })};
}

// The list

TccnConnectionList::TccnConnectionList() {
    // With both versions current, UpgradeAfterLoad leaves a new list alone.
    Version = CurrentConnectionListVersion();
    loadedVersion_ = CurrentConnectionListVersion();
}

std::vector<TPublishedProperty> TccnConnectionList::PublishedProperties() {
    // The connections and the highest identifier are not among these properties.
    return {ObjectProperty("Version", [this] { return &Version; }),
            ObjectProperty("UIParams", [this] { return &UIParams; })};
}

int32_t TccnConnectionList::HighestConID() const {
    // Starting from -1 makes the first identifier of a new list 0.
    int32_t highest = -1;
    for (const auto& c : items_) highest = std::max(highest, c->ConID);
    return highest;
}

// With a stored mark of 7 and an item numbered 9 the result is 9; if the mark is 9 and that item
// is deleted, it stays 9.
int32_t TccnConnectionList::MaxID() const { return std::max(maxID_, HighestConID()); }

int32_t TccnConnectionList::NextConID() {
    const int32_t base = MaxID();
    // Tested before adding, because signed overflow is undefined behaviour.
    if (base == std::numeric_limits<int32_t>::max()) throw Exception("Исчерпаны идентификаторы подключений");
    maxID_ = base + 1;
    return maxID_;
}

bool TccnConnectionList::AddConnection(TccnConnection& connection) {
    // Set before the copy is made, so the caller's object and the stored item share the identifier
    // and the caller can later pass its object to UpdateConnection.
    connection.ConID = NextConID();
    // The copy constructor does not carry Selected over, so the stored item starts unticked.
    items_.push_back(std::make_unique<TccnConnection>(connection));
    return true;
}

bool TccnConnectionList::UpdateConnection(const TccnConnection& connection) {
    TccnConnection* item = FindByConID(connection.ConID);
    if (!item) return false;
    // The caller may pass the stored item itself, already edited in place; then there is nothing
    // to copy.
    if (item != &connection) item->Assign(connection);
    return true;
}

bool TccnConnectionList::DeleteConnection(int32_t conID) {
    const int index = IndexOfConID(conID);
    if (index < 0) return false;
    // Destroys the connection, so pointers obtained earlier from FindByConID or GetConnection
    // become invalid. The stored mark is not lowered.
    items_.erase(items_.begin() + index);
    return true;
}

int TccnConnectionList::IndexOfConID(int32_t conID) const {
    // Gives the first match if several items share an identifier, as fresh ones from AddItem do
    // with -1.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->ConID == conID) return static_cast<int>(i);
    return -1;
}

TccnConnection* TccnConnectionList::FindByConID(int32_t conID) const {
    const int index = IndexOfConID(conID);
    return index < 0 ? nullptr : items_[static_cast<size_t>(index)].get();
}

TccnConnection* TccnConnectionList::GetConnection(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

namespace {

bool IsDevice(const TccnConnection& c, TDeviceType type) {
    // A connection without a device matches no type, so the queries below skip it.
    return c.CustomDevice() && c.CustomDevice()->DeviceType() == type;
}

bool IsDevice(const TccnConnection& c, TDeviceType type, int32_t factoryNum) {
    return IsDevice(c, type) && c.CustomDevice()->FactoryNum() == factoryNum;
}

}  // namespace

bool TccnConnectionList::HasDeviceType(TDeviceType type) const {
    return std::any_of(items_.begin(), items_.end(), [&](const auto& c) { return IsDevice(*c, type); });
}

bool TccnConnectionList::HasDevice(TDeviceType type, int32_t factoryNum) const {
    return std::any_of(items_.begin(), items_.end(), [&](const auto& c) { return IsDevice(*c, type, factoryNum); });
}

bool TccnConnectionList::IsOnlyDeviceOfType(TDeviceType type) const {
    // Exactly one match is required: none gives false, and so do two.
    return std::count_if(items_.begin(), items_.end(), [&](const auto& c) { return IsDevice(*c, type); }) == 1;
}

bool TccnConnectionList::IsOnlyDevice(TDeviceType type, int32_t factoryNum) const {
    return std::count_if(items_.begin(), items_.end(),
                         [&](const auto& c) { return IsDevice(*c, type, factoryNum); }) == 1;
}

void TccnConnectionList::SetAllSelected(bool selected) {
    for (auto& c : items_) c->Selected = selected;
}

void TccnConnectionList::SortConnections() {
    // A missing device gets a 64-bit minimum as its number, which lies below any 32-bit factory
    // number. ConID comes last and settles the order of otherwise equal connections.
    auto key = [](const TccnConnection& c) {
        const auto* d = c.CustomDevice();
        const auto* p = c.CustomDeviceProtocol();
        const auto* m = c.CustomConMode();
        return std::make_tuple(d ? static_cast<int>(d->DeviceType()) : -1,
                               d ? static_cast<int64_t>(d->FactoryNum()) : std::numeric_limits<int64_t>::min(),
                               p ? static_cast<int>(p->ProtocolType()) : -1, m ? static_cast<int>(m->ConModeType()) : -1,
                               c.ConID);
    };
    // Moves the owning pointers, not the connections, so pointers to items stay valid while
    // indexes change.
    std::stable_sort(items_.begin(), items_.end(), [&](const auto& a, const auto& b) { return key(*a) < key(*b); });
}

void TccnConnectionList::Assign(const TccnConnectionList& other) {
    // Without this, self-assignment would replace every item with a copy and invalidate pointers
    // to them.
    if (&other == this) return;
    // The copies are built aside, so an exception while copying leaves the present items intact.
    std::vector<std::unique_ptr<TccnConnection>> copies;
    copies.reserve(other.items_.size());
    for (const auto& c : other.items_) copies.push_back(std::make_unique<TccnConnection>(*c));
    items_ = std::move(copies);
    Version = CurrentConnectionListVersion();
    loadedVersion_ = CurrentConnectionListVersion();
    UIParams.Assign(other.UIParams);
    // Uses MaxID() rather than the raw field, so identifiers present in the other list count even
    // where its stored mark is lower.
    maxID_ = other.MaxID();
}

// The reference stays valid when more items are added, because the vector holds pointers.
TccnConnection& TccnConnectionList::AddItem() {
    items_.push_back(std::make_unique<TccnConnection>());
    return *items_.back();
}

void TccnConnectionList::CheckLoadedVersion(const TVersionInfo& read) {
    const TVersionInfo current = CurrentConnectionListVersion();
    // Remembered before Version is overwritten below; UpgradeAfterLoad decides by this value.
    loadedVersion_ = read;
    // The order is major, minor, release, build: against 1.5.6 build 21, 1.5.6 build 22 is refused
    // and 1.5.5 build 90 is accepted.
    if (current < read) {
        Version = current;
        loadedVersion_ = current;
        throw Exception("Текущая версия списка подключений (v" + current.Text() + ") меньше загружаемой версии (v" +
                        read.Text() + "). Загрузка невозможна");
    }
    Version = current;
}

void TccnConnectionList::UpgradeAfterLoad() {
    // 1.0.0 build 12 is upgraded; 1.0.0 build 13 and 1.0.1 build 0 are not.
    if (!(loadedVersion_ < TVersionInfo(1, 0, 0, 13))) return;
    for (auto& c : items_) {
        // The cast gives null both for another protocol class and for a missing protocol, so such
        // items are left as read.
        auto* protocol = dynamic_cast<TccnVelmarProtocol*>(c->CustomDeviceProtocol());
        // Factory number 70000 gives address 4464, that is 70000 - 65536.
        if (protocol && c->CustomDevice())
            protocol->SetDeviceAddress(static_cast<uint16_t>(static_cast<uint32_t>(c->CustomDevice()->FactoryNum()) & 0xFFFF));
    }
}

}  // namespace kt2
