/*
 * Stands in for real message boxes by logging every call and answering at once from queues filled
 * beforehand. Queued answers are used up in order, one per box, while the log grows until Clear.
 * wait_ follows the wait window between its show and close calls. TScopedMessageBoxes puts such an
 * object into the process-wide slot for a scope.
 */
#include "common/recording_message_boxes.h"

#include "common/exceptions.h"

namespace kt2 {

// A queued answer is returned as it is, without comparing it with the requested buttons. With an
// empty queue the first listed button present wins; if there is none, as with mbHelp alone, the
// result stays mrNone.
TModalResult TRecordingMessageBoxes::ExecuteMessageBox(const TMessageBoxRequest& request) {
    TRecordedMessageCall c;
    c.call = rckMessageBox;
    c.request = request;
    c.text = request.text;
    // The title is resolved now, so a later title change does not alter the record.
    c.caption = request.caption.value_or(ApplicationTitle());
    if (!answers_.empty()) {
        c.result = answers_.front();
        answers_.pop_front();
    } else {
        for (TMsgDlgBtn b : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll}) {
            if (HasButton(request.buttons, b)) {
                c.result = ButtonResult(b);
                break;
            }
        }
    }
    calls_.push_back(c);
    return c.result;
}

void TRecordingMessageBoxes::ShowMessageWithRepeatOption(const std::string& text, const std::string& caption,
                                                         bool& flag) {
    TRecordedMessageCall c;
    c.call = rckRepeatOption;
    c.text = text;
    c.caption = caption;
    // Must be saved before a queued answer overwrites the caller's flag.
    c.flagIn = flag;
    if (!repeatAnswers_.empty()) {
        flag = repeatAnswers_.front();
        repeatAnswers_.pop_front();
    }
    c.flagOut = flag;
    calls_.push_back(c);
}

void TRecordingMessageBoxes::ShowWaitMessage(const TForMyMessage& message) {
    TRecordedMessageCall c;
    c.call = rckShowWait;
    c.text = message.text;
    c.caption = message.caption;
    c.wait = message;
    calls_.push_back(c);
    wait_ = message;
}

// The call is logged even if no wait window is up.
void TRecordingMessageBoxes::CloseWaitMessage() {
    TRecordedMessageCall c;
    c.call = rckCloseWait;
    calls_.push_back(c);
    wait_.reset();
}

std::vector<std::string> TRecordingMessageBoxes::Texts() const {
    std::vector<std::string> texts;
    for (const auto& c : calls_)
        if (c.call == rckMessageBox || c.call == rckRepeatOption) texts.push_back(c.text);
    return texts;
}

// The reference points into calls_, so the next recorded call or Clear can invalidate it.
const TRecordedMessageCall& TRecordingMessageBoxes::LastBox() const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->call == rckMessageBox) return *it;
    throw EAssertionFailed("Окно сообщения не показывалось");
}

// Repeat-option boxes are not counted, although Texts includes them.
size_t TRecordingMessageBoxes::BoxCount() const {
    size_t n = 0;
    for (const auto& c : calls_) n += c.call == rckMessageBox;
    return n;
}

void TRecordingMessageBoxes::Clear() {
    answers_.clear();
    repeatAnswers_.clear();
    calls_.clear();
    wait_.reset();
}

// The check comes first because MessageBoxes() asserts on an empty slot. Nested guards must end in
// reverse order, or an outdated pointer is put back.
TScopedMessageBoxes::TScopedMessageBoxes(IMessageBoxes* boxes)
    : previous_(HasMessageBoxes() ? &MessageBoxes() : nullptr) {
    SetMessageBoxes(boxes);
}

TScopedMessageBoxes::~TScopedMessageBoxes() { SetMessageBoxes(previous_); }

}  // namespace kt2
