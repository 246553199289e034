#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "filelist/EventPacer.h"
#include "filelist/FileItem.h"
#include "filelist/FileItemList.h"
#include "platform/Interaction.h"
#include "settings/Settings.h"

namespace saffrel {

// The picture of the progress window while rename names are edited.
inline constexpr int kModifyPicture = 104;

// The progress window as the batch edit drives it. Destroying it closes the window.
class ModifyProgress {
public:
    virtual ~ModifyProgress() = default;
    virtual void SetCaption(const QString& caption) = 0;
    virtual void SetPathText(const QString& path) = 0;
    virtual void SetRange(int maximum) = 0;
    virtual void SetValue(int value) = 0;
    virtual void SetPicture(int resourceId) = 0;
};

// What the batch edit changes on the main window while it runs.
class ModifyItemsView {
public:
    virtual ~ModifyItemsView() = default;
    // Loaded hidden; it shows itself when the work takes long. Its cancel button sets the flag.
    virtual std::unique_ptr<ModifyProgress> CreateProgressWindow(bool& cancelRequested) = 0;
    virtual void SetOverlayCaption(const QString& caption) = 0;
    // Menus, toolbar, contents and status bar; windows the main window owns stay usable.
    virtual void SetMainEnabled(bool enabled) = 0;
    virtual void SetListShown(bool shown) = 0;
    virtual void SetOverlayShown(bool shown) = 0;
    virtual void RedrawList() = 0;
    virtual void FocusList() = 0;
};

// Everything one batch edit works on; the application binds it to its own state.
struct ModifyItemsPort {
    FileItemList& list;
    const Settings& settings;
    bool regexAvailable = false;
    Interaction& ui;
    ModifyItemsView& view;
    // Raised by the progress window's cancel button; the run clears it at its start and end.
    bool& cancelRequested;
    // Automatic apply mode: renames the item's file to its rename name; false when the file kept its
    // name (the failure has then been reported, unless errors are skipped silently).
    std::function<bool(ItemIndex)> applyOne = {};
    // Refreshes the status-bar counts.
    std::function<void()> updateStatusCounts = {};
};

enum class ModifyOutcome { Finished, Cancelled, ApplyFailed };

struct ModifyItemsResult {
    ModifyOutcome outcome = ModifyOutcome::Finished;
    int edited = 0;            // items whose rename name went through the rules (and stayed)
    ItemIndex failedItem = 0;  // the item whose apply stopped the run
};

// Runs the modify rules over the rename names of every item (modifyAllItems) or of the checked
// ones, behind the loading overlay with the progress window. In automatic apply mode each edited
// name is applied at once, and the first failure stops the run with that item's name given back.
// The progress window and the event loop get a turn at most every pumpIntervalMs; the cancel flag
// is looked at after every item.
ModifyItemsResult ModifyItems(ModifyItemsPort& port, bool modifyAllItems,
                              int pumpIntervalMs = EventPacer::kDefaultIntervalMs);

}  // namespace saffrel
