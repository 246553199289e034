// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileInfoFrame.h"

#include <QLabel>
#include <QLineEdit>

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
        // Wider than the designed 1020 twips where the font needs it, but never into the box.
        labels_[i]->setGeometry(px(240, labelTops[i], 1240, 270));
        boxes[i] = new QLineEdit(this);
        boxes[i]->setObjectName(QString::fromLatin1(boxNames[i]));
        boxes[i]->setGeometry(px(1500, boxTops[i], 3000, 270));
        boxes[i]->setReadOnly(i != 4);
        // A screen reader names each box by its label.
        labels_[i]->setBuddy(boxes[i]);
    }
    txtFileName = boxes[0];
    txtFileInfo = boxes[1];
    txtFileDetail = boxes[2];
    txtTitle = boxes[3];
    txtAlterTitle = boxes[4];
    txtFileInfo->setText(QStringLiteral("サイズ： --- バイト / 種類： ---"));
    txtFileDetail->setText(QStringLiteral("---"));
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
    for (QLineEdit* box : Boxes()) box->resize(pixels, box->height());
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
