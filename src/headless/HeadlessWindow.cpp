// SPDX-License-Identifier: GPL-3.0-or-later
#include "headless/HeadlessWindow.h"

#include "core/MessageTexts.h"

namespace saffrel {

namespace {

// Lets a run go on with nobody there to answer: message boxes and reports get Yes when the buttons
// offer it and Ok otherwise, while progress calls do nothing. CollectingReporter also keeps each
// prompt until TakeMessages hands them over.
class SilentProgress : public ProgressView {
  public:
    void SetCaption(const QString&) override {}
    void SetPathText(const QString&) override {}
    void SetRange(int) override {}
    void SetValue(int) override {}
    void SetPicture(ProgressPicture) override {}
};

}  // namespace

MsgAnswer HeadlessInteraction::MessageBox(const QString&, MsgButtons buttons, MsgIcon, const QString&) {
    return (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel) ? MsgAnswer::Yes
                                                                                : MsgAnswer::Ok;
}

Reply CollectingReporter::Report(const Outcome& outcome) {
    const MessageText text = ComposeMessage(outcome);
    // Only the prompt is kept; the buttons serve just to pick the reply.
    messages_.append(text.prompt);
    return (text.buttons == MsgButtons::YesNo || text.buttons == MsgButtons::YesNoCancel) ? Reply::Yes
                                                                                          : Reply::Ok;
}

QStringList CollectingReporter::TakeMessages() {
    QStringList taken;
    // The swap empties messages_ as it fills taken, so no message is handed out twice.
    taken.swap(messages_);
    return taken;
}

std::unique_ptr<ProgressView> HeadlessView::CreateProgressWindow(bool&) {
    // The cancel flag is left alone, so this window never cancels a run.
    return std::make_unique<SilentProgress>();
}

}  // namespace saffrel
