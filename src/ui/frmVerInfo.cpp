// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frmVerInfo.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>

#include "core/basFileControl.h"
#include "ui/BuildSettings.h"
#include "ui/HelpFile.h"

#ifndef SAFFREL_INSTALLED_DATA_DIR
// Stands in when the build passes no value of its own; HelpFile() hands it to FindHelpFile as the
// last argument.
#define SAFFREL_INSTALLED_DATA_DIR "/usr/local/share/saffrel"
#endif

namespace saffrel {

namespace {

// Shared by the drawing test in ProgramIcon and by the icon label, so the size that was tested is
// the size shown.
constexpr int kIconPixels = 32;

// Tests a rendered pixmap and not the QIcon itself, because an icon built from a path does not
// report itself null when its picture cannot be drawn.
QIcon ProgramIcon(const QStyle* style) {
    const QIcon icon(QStringLiteral(":/saffrel/saffrel.svg"));
    // Without Qt's SVG plugin the icon cannot be drawn; a stock picture keeps the window's look.
    if (!icon.pixmap(kIconPixels, kIconPixels).isNull()) return icon;
    return style->standardIcon(QStyle::SP_DesktopIcon);
}

// A read-only line edit, unlike a plain label, lets the user select and copy the text with the
// usual keys. The box is returned without a parent; the caller has to put it into a layout, which
// makes the window its owner.
QLineEdit* BorderlessText(const QString& text, const char* name) {
    auto* box = new QLineEdit(text);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setFrame(false);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    box->setCursorPosition(0);
    // The whole text stays visible: the window grows with a long address instead of hiding its end.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(text) +
                         3 * box->fontMetrics().averageCharWidth());
    return box;
}

}  // namespace

// The constructor splits this text at CR LF again to measure it, so the separator must stay the
// same in both places.
QString VersionInfoText(const QString& regexLibraryFile, bool regexAvailable) {
    const QString lines[] = {
        QStringLiteral(
            "このプログラムは､大量にあるファイルに適切なファイル名をつけ､整理するためのプログラムです"),
        QStringLiteral(
            "特にマルチメディアファイル（MP3、MIDIなど）に関しては、タイトルやアーティスト情報などを取得し"),
        QStringLiteral("ファイル名に付け替えることや､リストに登録されたファイルを連続再生することも可能です"),
        QString(),
        QStringLiteral("[プログラムの状態]"),
        regexLibraryFile + QStringLiteral(" : ") +
            (regexAvailable ? QStringLiteral("TRUE") : QStringLiteral("FALSE")),
    };
    QString text;
    // The last line gets its CR LF too, so the six entries show as seven lines, the seventh empty.
    for (const QString& line : lines) text += line + QStringLiteral("\r\n");
    return text;
}

// An address that is no local file, such as a web address, comes back unchecked. With an empty
// helpFile a missing local page is returned as it is.
QUrl HomePageTarget(const QString& address, const QString& helpFile) {
    const QUrl url(address);
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()) && !helpFile.isEmpty())
        return QUrl::fromLocalFile(helpFile);
    return url;
}

QString BuildHomePage() { return QStringLiteral(SAFFREL_HOMEPAGE_URL); }

QString BuildCopyright() { return QStringLiteral(SAFFREL_COPYRIGHT); }

// The body must read ports_ and not ports, whose strings and functions have been moved away by
// then.
frmVerInfo::frmVerInfo(frmVerInfoPorts ports, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), ports_(std::move(ports)) {
    setObjectName(QStringLiteral("frmVerInfo"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setModal(false);

    picIcon = new QLabel;
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setFixedSize(kIconPixels, kIconPixels);
    picIcon->setPixmap(ProgramIcon(style()).pixmap(kIconPixels, kIconPixels));

    lblAppName = new QLabel(QStringLiteral("Saffrel"));
    lblAppName->setObjectName(QStringLiteral("lblAppName"));
    QFont nameFont = lblAppName->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.8);
    lblAppName->setFont(nameFont);

    lblVer = new QLabel(QStringLiteral("Ver 1.01"));
    lblVer->setObjectName(QStringLiteral("lblVer"));

    txtInfo = new QPlainTextEdit;
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    txtInfo->setAccessibleName(QStringLiteral("プログラムの説明と状態"));
    txtInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QString info = VersionInfoText(ports_.regexLibraryFile, ports_.regexAvailable);
    txtInfo->setPlainText(info);
    // Room for every line unbroken, so the scroll bar is there but nothing hides behind it.
    const QFontMetrics metrics = txtInfo->fontMetrics();
    const QStringList lines = info.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    int textWidth = 0;
    for (const QString& line : lines) textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    // Frame and document margin lie on both sides of the text, hence twice.
    const int chrome = 2 * (txtInfo->frameWidth() + static_cast<int>(txtInfo->document()->documentMargin()));
    // The split dropped the two empty lines, the one before the state heading and the one after
    // the final CR LF, so 2 is added back: 5 + 2 = 7 line heights.
    txtInfo->setFixedSize(
        textWidth + chrome + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + metrics.height(),
        (static_cast<int>(lines.size()) + 2) * metrics.lineSpacing() + chrome);

    // The address shown is the one a click opens: a page that is not there is never offered.
    const QUrl target = HomePageTarget(ports_.homePage, HelpFile());
    // Compared as URLs: if nothing was replaced, the configured spelling is shown and not Qt's
    // rewriting of it.
    txtURL = BorderlessText(target == QUrl(ports_.homePage) ? ports_.homePage : target.toString(), "txtURL");
    txtURL->setCursor(Qt::PointingHandCursor);
    QPalette link = txtURL->palette();
    link.setColor(QPalette::Text, link.color(QPalette::Link));
    txtURL->setPalette(link);
    // QLineEdit has no clicked signal, so eventFilter() watches its mouse events.
    txtURL->installEventFilter(this);
    txtCopyright = BorderlessText(ports_.copyright, "txtCopyright");
    txtURL->setAccessibleName(QStringLiteral("ホームページ"));
    txtCopyright->setAccessibleName(QStringLiteral("著作権"));

    auto* title = new QHBoxLayout;
    title->addWidget(lblAppName, 0, Qt::AlignBottom);
    title->addStretch(1);
    title->addWidget(lblVer, 0, Qt::AlignBottom);

    // Installing the grid on the dialog gives the parentless widgets created above their parent,
    // which deletes them.
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(metrics.height());
    grid->addWidget(picIcon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addLayout(title, 0, 1);
    grid->addWidget(txtInfo, 1, 1);
    grid->addWidget(txtURL, 2, 1);
    grid->addWidget(txtCopyright, 3, 1);
    // Ties the window to its size hint, so it cannot be resized by hand and widens with the boxes'
    // minimum widths.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // QDialog emits finished from done(), which accepting, rejecting and the close box all reach;
    // a bare hide() would not run onClosed.
    connect(this, &QDialog::finished, this, [this] {
        if (ports_.onClosed) ports_.onClosed();
    });
}

frmVerInfo::~frmVerInfo() = default;

void frmVerInfo::Open(bool ownerTopmost) {
    // Changing a window flag hides a visible window, so it is done only on a real difference and
    // before show().
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != ownerTopmost)
        setWindowFlag(Qt::WindowStaysOnTopHint, ownerTopmost);
    show();
    raise();
    activateWindow();
}

// A path given in the ports wins without a check that it exists. Otherwise the search uses the
// program's file name less its last suffix: "app-1.0.exe" gives "app-1.0".
QString frmVerInfo::HelpFile() const {
    if (!ports_.helpFile.isEmpty()) return ports_.helpFile;
    const QString exeBase = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return FindHelpFile(AppFolder(), exeBase, QStringLiteral(SAFFREL_INSTALLED_DATA_DIR));
}

// Works the target out again from the ports instead of reading the text box back.
void frmVerInfo::OpenHomePage() {
    const QUrl target = HomePageTarget(ports_.homePage, HelpFile());
    // What the browser makes of it is its own business, as with any link.
    if (ports_.openUrl)
        ports_.openUrl(target);
    else
        QDesktopServices::openUrl(target);
}

bool frmVerInfo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtURL && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        OpenHomePage();
    // The click is passed on after the page was opened, so the box keeps its normal mouse
    // handling.
    return QDialog::eventFilter(watched, event);
}

}  // namespace saffrel
