#pragma once
// The exchange log: records, the keeper and the interface of its view.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kt2 {

// Kinds of log lines.
enum TLogKind : uint8_t {
    lkMilestone = 1,  // start, list start and end, end, abort
    lkSuccess = 2,    // success and information
    lkCommandError = 3,
    lkChannelError = 4,
    lkAction = 5,  // repeats of the same text are counted
};

// What the exchange posts: the kind and the text (cut to 255 characters of Windows-1251).
struct TLogMessageRecord {
    uint8_t kind = 0;
    std::string text;
};

// Cuts a UTF-8 text to at most 255 characters, never inside a character.
std::string CutLogText(const std::string& text);
TLogMessageRecord MakeLogMessageRecord(const std::string& text, uint8_t kind);

struct TOneProtocolRecord {
    std::string dateTime;
    std::string mark;
    std::string actionResult;
    std::string attempts;
};

class TProtocol {
public:
    void Add(TOneProtocolRecord record) { records_.push_back(std::move(record)); }
    void Clear() { records_.clear(); }
    size_t Count() const { return records_.size(); }
    bool Empty() const { return records_.empty(); }
    const TOneProtocolRecord& operator[](size_t i) const { return records_[i]; }
    TOneProtocolRecord& Last() { return records_.back(); }

private:
    std::vector<TOneProtocolRecord> records_;
};

class IProtocolView {
public:
    virtual ~IProtocolView() = default;
    virtual void AddRecord(const TOneProtocolRecord& record, bool first) = 0;
    virtual void ClearView() = 0;
    virtual void ShowLast() = 0;
    virtual void UpdateLast(const TOneProtocolRecord& record) = 0;
    virtual void SetHasRecords(bool hasRecords) = 0;
};

class TProtocolManager {
public:
    // The view must outlive the manager. A null view raises EPreConditions "TProtocolManager.Create".
    explicit TProtocolManager(IProtocolView* view);
    ~TProtocolManager() = default;
    TProtocolManager(const TProtocolManager&) = delete;
    TProtocolManager& operator=(const TProtocolManager&) = delete;

    static const char* ClassName() { return "TProtocolManager"; }

    void AddLogRecord(const TLogMessageRecord& record);
    void ClearLog();
    size_t RecordCount() const { return list_.Count(); }
    const TProtocol& Records() const { return list_; }
    // Writes one line per record in Windows-1251 with CR LF, replacing the file through a temporary
    // file in the same folder. Raises EPreConditions "TProtocolManager.SaveToFile" when the file cannot
    // be written.
    void SaveToFile(const std::string& fileName) const;
    // The text of the saved file (UTF-8, CR LF), for tests and the save itself.
    std::string SavedText() const;

    bool Follow() const { return follow_; }
    void SetFollow(bool follow) { follow_ = follow; }

    // The time stamp of new lines; replaceable in tests.
    void SetClock(std::string (*now)()) { now_ = now; }

private:
    void Append(TOneProtocolRecord record);
    void SetHasRecords(bool value);

    IProtocolView* view_;
    TProtocol list_;
    bool follow_ = true;
    bool hasRecords_ = false;
    std::string (*now_)();
};

}  // namespace kt2
