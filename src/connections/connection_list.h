#pragma once
// The list of connections, addressed by ConID, with its format version and window layout.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "connections/connection.h"
#include "connections/persistent.h"

namespace kt2 {

class TVersionInfo : public TccnPersistent {
public:
    TVersionInfo() = default;
    TVersionInfo(uint8_t major, uint8_t minor, uint8_t release, uint32_t build)
        : Major(major), Minor(minor), Release(release), Build(build) {}
    TVersionInfo(const TVersionInfo& other)
        : TccnPersistent(), Major(other.Major), Minor(other.Minor), Release(other.Release), Build(other.Build) {}
    // Copies the numbers (not the notification) and notifies.
    TVersionInfo& operator=(const TVersionInfo& other);

    const char* ClassName() const override { return "TVersionInfo"; }

    uint8_t Major = 0;
    uint8_t Minor = 0;
    uint8_t Release = 0;
    uint32_t Build = 0;
    // Called after Set or assignment.
    std::function<void()> OnChange;

    void Set(uint8_t major, uint8_t minor, uint8_t release, uint32_t build);
    // "1.5.6"; ".<build>" is added when the build is below 21.
    std::string Text() const;
    // Field by field: major, minor, release, build.
    friend bool operator==(const TVersionInfo& a, const TVersionInfo& b) { return a.Key() == b.Key(); }
    friend auto operator<=>(const TVersionInfo& a, const TVersionInfo& b) { return a.Key() <=> b.Key(); }

private:
    std::tuple<uint8_t, uint8_t, uint8_t, uint32_t> Key() const { return {Major, Minor, Release, Build}; }
};

// The current version of the connection-list format: 1.5.6 build 21.
TVersionInfo CurrentConnectionListVersion();

class TccnDeviceTreeViewParams : public TccnPersistent {
public:
    const char* ClassName() const override { return "TccnDeviceTreeViewParams"; }
    int32_t Width = 130;
    std::vector<TPublishedProperty> PublishedProperties() override;
};

class TccnConnectionGridParams : public TccnPersistent {
public:
    const char* ClassName() const override { return "TccnConnectionGridParams"; }
    int32_t StatusColWidth = 20;
    int32_t DevTypeColWidth = 180;
    int32_t DevProtocolColWidth = 70;
    int32_t ConModeColWidth = 100;
    int32_t ConModeParamColWidth = 185;
    std::vector<TPublishedProperty> PublishedProperties() override;
};

class TccnConnectionListFormParams : public TccnPersistent {
public:
    const char* ClassName() const override { return "TccnConnectionListFormParams"; }
    int32_t Width = 798;
    int32_t Height = 461;
    std::vector<TPublishedProperty> PublishedProperties() override;
};

// The layout of the list window, pixels.
class TccnConnectionListUIParams : public TccnPersistent {
public:
    TccnConnectionListUIParams() = default;
    TccnConnectionListUIParams(const TccnConnectionListUIParams& other) : TccnPersistent() { Assign(other); }
    TccnConnectionListUIParams& operator=(const TccnConnectionListUIParams& other) {
        Assign(other);
        return *this;
    }
    const char* ClassName() const override { return "TccnConnectionListUIParams"; }
    TccnDeviceTreeViewParams DeviceTreeViewParams;
    TccnConnectionGridParams ConnectionGridParams;
    TccnConnectionListFormParams ConnectionListFormParams;
    void Assign(const TccnConnectionListUIParams& source);
    std::vector<TPublishedProperty> PublishedProperties() override;
};

class TccnConnectionList : public TccnPersistent {
public:
    TccnConnectionList();
    TccnConnectionList(const TccnConnectionList&) = delete;
    TccnConnectionList& operator=(const TccnConnectionList&) = delete;

    const char* ClassName() const override { return "TccnConnectionList"; }

    TVersionInfo Version;
    TccnConnectionListUIParams UIParams;
    // The version read from the last loaded stream; the current version for a new list.
    const TVersionInfo& LoadedVersion() const { return loadedVersion_; }

    // The highest ConID given out (-1 for a new list); never below the highest ConID present.
    int32_t MaxID() const;
    // Sets the stored value (read from a stream); MaxID() still never falls below a present ConID.
    void SetMaxID(int32_t value) { maxID_ = value; }

    // Increments the highest identifier and returns it; identifiers are never reused.
    int32_t NextConID();
    // Gives `connection` the next ConID (the caller's object too) and appends a deep copy of it.
    bool AddConnection(TccnConnection& connection);
    // Assigns the item with the same ConID from `connection`; false when there is none.
    bool UpdateConnection(const TccnConnection& connection);
    bool DeleteConnection(int32_t conID);
    int IndexOfConID(int32_t conID) const;
    TccnConnection* FindByConID(int32_t conID) const;
    // nullptr when the index is outside the list.
    TccnConnection* GetConnection(int index) const;
    int Count() const { return static_cast<int>(items_.size()); }
    void Clear() { items_.clear(); }

    bool HasDeviceType(TDeviceType type) const;
    bool HasDevice(TDeviceType type, int32_t factoryNum) const;
    bool IsOnlyDeviceOfType(TDeviceType type) const;
    bool IsOnlyDevice(TDeviceType type, int32_t factoryNum) const;
    void SetAllSelected(bool selected);
    // By device type, FactoryNum, protocol type, connection-mode type, ConID, all ascending
    // (a missing part sorts first).
    void SortConnections();

    // Replaces the whole content by deep copies of `other`'s (version, layout, highest identifier,
    // connections); the loaded version becomes the current one, as after loading a current list.
    void Assign(const TccnConnectionList& other);

    // For readers of the stored form: appends a new empty item (ConID -1, no parts).
    TccnConnection& AddItem();
    // The version check on load: called with the version just read. Raises when the read version
    // is newer than the current one (both versions are then reset to the current one); otherwise
    // Version becomes the current one and the loaded version keeps what was read.
    void CheckLoadedVersion(const TVersionInfo& read);
    // After a whole list was read: lists older than 1.0.0 build 13 take the Velmar device address
    // from the low 16 bits of the factory number.
    void UpgradeAfterLoad();

    std::vector<TPublishedProperty> PublishedProperties() override;

private:
    int32_t HighestConID() const;

    std::vector<std::unique_ptr<TccnConnection>> items_;
    int32_t maxID_ = -1;
    TVersionInfo loadedVersion_;
};

}  // namespace kt2
