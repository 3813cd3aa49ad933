/*
 * Keeps the exchange log in memory, mirrors each change to the view and saves the log as text.
 * AddLogRecord turns a message into a row according to its kind, either appending it or raising
 * the repeat count of the last row. SaveToFile renders the rows through SavedText, converts them
 * to Windows-1251 and swaps the finished file into place.
 */
#include "protocol/exchange_log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "common/contracts.h"
#include "common/date_time.h"
#include "common/encoding.h"
#include "common/exceptions.h"

namespace kt2 {

namespace {

constexpr size_t kMaxLogChars = 255;

std::string CurrentDateTimeText() { return DateTimeToStr(Now()); }

}  // namespace

std::string CutLogText(const std::string& text) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Count lead bytes only: continuation bytes are 10xxxxxx.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The 256th lead byte marks the cut, so the 255th character keeps all its bytes. For
            // 300 two-byte letters this happens at i = 510, leaving 510 bytes.
            if (chars == kMaxLogChars) return text.substr(0, i);
            ++chars;
        }
    }
    return text;
}

TLogMessageRecord MakeLogMessageRecord(const std::string& text, uint8_t kind) {
    return TLogMessageRecord{kind, CutLogText(text)};
}

TProtocolManager::TProtocolManager(IProtocolView* view) : view_(view), now_(&CurrentDateTimeText) {
    CheckPreConditions(view != nullptr, std::string(ClassName()) + ".Create");
    // Called directly because hasRecords_ is already false, and SetHasRecords(false) would return
    // without telling the view.
    view_->SetHasRecords(false);
}

void TProtocolManager::Append(TOneProtocolRecord record) {
    list_.Add(std::move(record));
    view_->AddRecord(list_.Last(), list_.Count() == 1);
}

void TProtocolManager::SetHasRecords(bool value) {
    if (hasRecords_ == value) return;
    hasRecords_ = value;
    view_->SetHasRecords(value);
}

void TProtocolManager::AddLogRecord(const TLogMessageRecord& record) {
    const std::string text = CutLogText(record.text);
    switch (record.kind) {
        case lkMilestone:
            Append({"", "", "    " + text, ""});
            break;
        case lkSuccess:
            Append({now_(), "", text, ""});
            break;
        case lkCommandError:
        case lkChannelError:
            Append({now_(), "!", text, ""});
            break;
        case lkAction:
            // Only action rows carry an attempts value, so a success or error row with the same
            // text is not counted up. The text is compared after cutting, as it was stored. Three
            // equal actions in a row leave one row with "3" and the time of the first; any other
            // row between them starts a new count.
            if (!list_.Empty() && list_.Last().actionResult == text && !list_.Last().attempts.empty()) {
                TOneProtocolRecord& last = list_.Last();
                last.attempts = std::to_string(std::stoll(last.attempts) + 1);
                view_->UpdateLast(last);
            } else {
                Append({now_(), "", text, "1"});
            }
            break;
        default:
            // An unknown kind leaves the list, the scroll position and the has-records state
            // alone.
            return;
    }
    if (follow_) view_->ShowLast();
    SetHasRecords(true);
}

void TProtocolManager::ClearLog() {
    list_.Clear();
    SetHasRecords(false);
    view_->ClearView();
}

std::string TProtocolManager::SavedText() const {
    std::string out;
    for (size_t i = 0; i < list_.Count(); ++i) {
        const TOneProtocolRecord& r = list_[i];
        out += r.dateTime;
        out += ' ';
        out += r.mark;
        out += ' ';
        out += r.actionResult;
        if (!r.attempts.empty()) out += " [Попыток: " + r.attempts + "]";
        out += "\r\n";
    }
    return out;
}

void TProtocolManager::SaveToFile(const std::string& fileName) const {
    namespace fs = std::filesystem;
    const std::string where = std::string(ClassName()) + ".SaveToFile";
    const std::string bytes = Utf8ToWin1251(SavedText());

    const fs::path target(fileName);
    std::error_code ec;
    // The error is not checked here: if the folder is missing, opening the temporary file fails
    // and is reported below.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    fs::path temp = target;
    // Staying in the target's folder keeps the rename within one file system, and the old file
    // remains intact until the new one is complete.
    temp += ".tmp";
    bool ok = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Closing flushes the buffer, so a full disk may show up only now; fail() has to be
            // read after it.
            out.close();
            ok = !out.fail();
        }
    }
    if (ok) {
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) {
        // Removes the partial file before CheckPreConditions raises; its own error is ignored.
        fs::remove(temp, ec);
        CheckPreConditions(false, where);
    }
}

}  // namespace kt2
