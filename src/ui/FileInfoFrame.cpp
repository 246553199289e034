// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileInfoFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "filelist/DetailText.h"
#include "ui/MainLayout.h"

namespace saffrel {

FileInfoFrame::FileInfoFrame(int twipsPerPixel, std::function<int()> outerWidthTwips, QWidget* parent)
    : QFrame(parent), outerWidthTwips_(std::move(outerWidthTwips)) {
    setObjectName(QStringLiteral("fraFileInfo"));
    setFrameShape(QFrame::StyledPanel);
    const auto px = [twipsPerPixel](int l, int t, int w, int h) {
        return TwipsToPx(QRect(l, t, w, h), twipsPerPixel);
    };

    const std::array<QString, 5> labelTexts = {QStringLiteral("ファイル名"), QStringLiteral("ファイル情報"),
                                               QStringLiteral("データ詳細"), QStringLiteral("タイトル"),
                                               QStringLiteral("リネーム名")};
    const std::array<const char*, 5> boxNames = {"txtFileName", "txtFileInfo", "txtFileDetail", "txtTitle",
                                                 "txtAlterTitle"};
    const std::array<int, 5> boxTops = {270, 555, 855, 1155, 1455};
    const std::array<int, 5> labelTops = {315, 600, 900, 1200, 1500};
    std::array<QLineEdit*, 5> boxes{};
    for (size_t i = 0; i < 5; ++i) {
        labels_[i] = new QLabel(labelTexts[i], this);
        boxes[i] = new QLineEdit(this);
        boxes[i]->setObjectName(QString::fromLatin1(boxNames[i]));
        boxes[i]->setReadOnly(i != 4);
        // A screen reader names each box by its label.
        labels_[i]->setBuddy(boxes[i]);
    }
    // The twips were measured for a small system font. A label whose text does not fit grows, and
    // the boxes move right to make room; a box too low for a line of text grows, and the rows
    // below it move down, which makes the area taller.
    const QFontMetrics labelFont = labels_[0]->fontMetrics();
    int labelWidth = px(0, 0, 1020, 0).width();
    for (const QLabel* label : labels_) labelWidth = std::max(labelWidth, label->sizeHint().width());
    const QRect designedBox = px(1500, 0, 3000, 270);
    boxShift_ = std::max(0, px(240, 0, 0, 0).x() + labelWidth + px(60, 0, 0, 0).x() - designedBox.x());
    const int boxHeight = std::max(designedBox.height(), boxes[0]->fontMetrics().height());
    const int rowGrowth = boxHeight - designedBox.height();
    for (size_t i = 0; i < 5; ++i) {
        const int down = static_cast<int>(i) * rowGrowth;
        const QRect box = px(1500, boxTops[i], 3000, 270);
        boxes[i]->setGeometry(box.x() + boxShift_, box.y() + down, box.width(), boxHeight);
        const QRect label = px(240, labelTops[i], 0, 270);
        labels_[i]->setGeometry(label.x(), label.y() + down + rowGrowth / 2, labelWidth,
                                std::max(label.height(), labelFont.height()));
    }
    extraHeight_ = 5 * rowGrowth;
    txtFileName = boxes[0];
    txtFileInfo = boxes[1];
    txtFileDetail = boxes[2];
    txtTitle = boxes[3];
    txtAlterTitle = boxes[4];
    txtFileInfo->setText(kNoFileInfoText);
    txtFileDetail->setText(kMissingDetailText);
    // A disabled rename-name box shows the button-face colour, an enabled one the window colour.
    txtAlterTitle->setEnabled(false);
    txtAlterTitle->setBackgroundRole(QPalette::Button);
}

std::array<QLineEdit*, 5> FileInfoFrame::Boxes() const {
    return {txtFileName, txtFileInfo, txtFileDetail, txtTitle, txtAlterTitle};
}

void FileInfoFrame::ShowLocation(const QString& shortenedPath) {
    txtFileName->setText(shortenedPath);
    txtFileName->setCursorPosition(0);
}

void FileInfoFrame::SetBoxWidth(int pixels) {
    for (QLineEdit* box : Boxes()) box->resize(std::max(1, pixels - boxShift_), box->height());
}

DetailTexts FileInfoFrame::Details() const {
    return {txtFileName->text(), txtFileInfo->text(),   txtFileDetail->text(),
            txtTitle->text(),    txtAlterTitle->text(), txtAlterTitle->isEnabled()};
}

void FileInfoFrame::SetDetails(const DetailTexts& d) {
    txtFileName->setText(d.FileName);
    txtFileInfo->setText(d.FileInfo);
    txtFileDetail->setText(d.FileDetail);
    txtTitle->setText(d.Title);
    // Enabled first: the box's change rules run on the new text and skip a disabled box.
    txtAlterTitle->setEnabled(d.AlterTitleEnabled);
    txtAlterTitle->setBackgroundRole(d.AlterTitleEnabled ? QPalette::Base : QPalette::Button);
    // Setting even the same text puts the caret at the end; a rename shown while the user types
    // (automatic apply mode) must leave it where the typing is.
    if (txtAlterTitle->text() != d.AlterTitle) txtAlterTitle->setText(d.AlterTitle);
    // Long texts are read from their start.
    for (QLineEdit* box : {txtFileName, txtFileInfo, txtFileDetail, txtTitle}) box->setCursorPosition(0);
}

int FileInfoFrame::OuterWidthTwips() const { return outerWidthTwips_(); }

}  // namespace saffrel
