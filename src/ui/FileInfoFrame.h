// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <array>
#include <functional>

#include "core/MainView.h"

class QLabel;
class QLineEdit;

namespace saffrel {

// The detail area fraFileInfo: five labelled boxes that describe the shown item and hold its rename
// name. Positions are in twips, converted with the window's scale.
class FileInfoFrame : public QFrame, public DetailArea {
    Q_OBJECT
  public:
    // outerWidthTwips gives the main window's outer width, which the file-name box shortens paths to.
    FileInfoFrame(int twipsPerPixel, std::function<int()> outerWidthTwips, QWidget* parent);

    // The editable rename-name box, txtAlterTitle.
    QLineEdit* RenameNameBox() const { return txtAlterTitle; }
    // The path of the shown item in the file-name box, read from its start.
    void ShowLocation(const QString& shortenedPath);
    // The five boxes share one width, in pixels; boxes moved right for longer labels give up the
    // room they moved by.
    void SetBoxWidth(int pixels);
    // The pixels the area needs beyond its designed height at the user's font.
    int ExtraHeight() const { return extraHeight_; }

    // DetailArea
    DetailTexts Details() const override;
    void SetDetails(const DetailTexts& details) override;
    int OuterWidthTwips() const override;

  private:
    std::array<QLineEdit*, 5> Boxes() const;

    QLineEdit* txtFileName = nullptr;
    QLineEdit* txtFileInfo = nullptr;
    QLineEdit* txtFileDetail = nullptr;
    QLineEdit* txtTitle = nullptr;
    QLineEdit* txtAlterTitle = nullptr;
    std::array<QLabel*, 5> labels_{};
    std::function<int()> outerWidthTwips_;
    int boxShift_ = 0;
    int extraHeight_ = 0;
};

}  // namespace saffrel
