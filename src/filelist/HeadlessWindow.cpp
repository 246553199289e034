/*
 * Backs list operations that run without a window: prompts queue up until taken, and the progress
 * view ignores updates, so callers such as FolderLoad can use it unchecked.
 */
#include "filelist/HeadlessWindow.h"

namespace saffrel {

namespace {

class SilentProgress : public ProgressView {
public:
    void SetCaption(const QString&) override {}
    void SetPathText(const QString&) override {}
    void SetRange(int) override {}
    void SetValue(int) override {}
    void SetPicture(int) override {}
};

}  // namespace

MsgAnswer HeadlessInteraction::MessageBox(const QString& prompt, MsgButtons buttons, MsgIcon, const QString&) {
    messages_.append(prompt);
    return (buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel) ? MsgAnswer::Yes : MsgAnswer::Ok;
}

QStringList HeadlessInteraction::TakeMessages() {
    QStringList taken;
    // Swapping with an empty list empties the queue, so no message is returned twice.
    taken.swap(messages_);
    return taken;
}

std::unique_ptr<ProgressView> HeadlessView::CreateProgressWindow(bool&) { return std::make_unique<SilentProgress>(); }

}  // namespace saffrel
