#pragma once
// A recording stand-in for the message boxes, for tests: records every call and answers from a queue.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/message_boxes.h"

namespace kt2 {

enum TRecordedCallKind : uint8_t { rckMessageBox, rckRepeatOption, rckShowWait, rckCloseWait };

struct TRecordedMessageCall {
    TRecordedCallKind call = rckMessageBox;
    TMessageBoxRequest request;  // rckMessageBox
    TModalResult result = mrNone;
    std::string text, caption;   // rckRepeatOption (also copied from the request of a box)
    bool flagIn = false, flagOut = false;
    TForMyMessage wait;  // rckShowWait
};

class TRecordingMessageBoxes : public IMessageBoxes {
public:
    // Answers of the next boxes, in order. Without a queued answer a box answers with its first
    // button in the order Yes, No, OK, Cancel, Abort, Retry, Ignore, All, No to all, Yes to all.
    void Answer(TModalResult result) { answers_.push_back(result); }
    // The final state of the check box of the next repeat-option boxes; without one it stays as given.
    void AnswerRepeatOption(bool flag) { repeatAnswers_.push_back(flag); }

    TModalResult ExecuteMessageBox(const TMessageBoxRequest& request) override;
    void ShowMessageWithRepeatOption(const std::string& text, const std::string& caption, bool& flag) override;
    void ShowWaitMessage(const TForMyMessage& message) override;
    void CloseWaitMessage() override;

    const std::vector<TRecordedMessageCall>& Calls() const { return calls_; }
    // The texts of the boxes shown, in order.
    std::vector<std::string> Texts() const;
    // The last call of a box; throws EAssertionFailed when none was shown.
    const TRecordedMessageCall& LastBox() const;
    size_t BoxCount() const;
    bool WaitMessageShown() const { return wait_.has_value(); }
    const std::optional<TForMyMessage>& CurrentWaitMessage() const { return wait_; }
    size_t PendingAnswers() const { return answers_.size(); }
    void Clear();

private:
    std::deque<TModalResult> answers_;
    std::deque<bool> repeatAnswers_;
    std::vector<TRecordedMessageCall> calls_;
    std::optional<TForMyMessage> wait_;
};

// Installs message boxes for the lifetime of the object and restores the previous ones.
class TScopedMessageBoxes {
public:
    explicit TScopedMessageBoxes(IMessageBoxes* boxes);
    ~TScopedMessageBoxes();
    TScopedMessageBoxes(const TScopedMessageBoxes&) = delete;
    TScopedMessageBoxes& operator=(const TScopedMessageBoxes&) = delete;

private:
    IMessageBoxes* previous_;
};

}  // namespace kt2
