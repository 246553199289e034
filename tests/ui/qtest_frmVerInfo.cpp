// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

#include "ui/frmVerInfo.h"

using namespace saffrel;

namespace {

// Checks the version window: its texts, its icon, the address it opens and how it reports being
// closed, along with the helpers that build the info text and pick the target address. The Fixture
// replaces the window's close and open-address callbacks with recorders, so a click lands in a
// list instead of starting a browser. Tests that need other texts fill a ports object first and
// pass it in, since the window is created from it in the Fixture's constructor.
struct Fixture {
    QTemporaryDir dir;
    int closed = 0;
    std::vector<QUrl> opened;
    std::unique_ptr<frmVerInfo> window;

    explicit Fixture(frmVerInfoPorts ports = Ports()) {
        // Set after the caller's values are in, so a callback already present in the passed ports
        // is overwritten.
        ports.onClosed = [this] { ++closed; };
        ports.openUrl = [this](const QUrl& url) { opened.push_back(url); };
        window = std::make_unique<frmVerInfo>(std::move(ports), nullptr);
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    static frmVerInfoPorts Ports() {
        frmVerInfoPorts ports;
        ports.regexLibraryFile = QStringLiteral("libpcre2-8.so.0");
        ports.regexAvailable = true;
        return ports;
    }
};

}  // namespace

class VerInfoTest : public QObject {
    Q_OBJECT

  private slots:
    void theDescriptionAndTheLibraryStateByteForByte() {
        // The commas of the first and third lines are U+FF64, those of the second U+3001, its
        // parentheses full-width.
        const QString description = QStringLiteral(
            "このプログラムは\uFF64大量にあるファイルに適切なファイル名をつけ\uFF64整理するためのプログラムで"
            "す\r\n"
            "特にマルチメディアファイル\uFF08MP3\u3001MIDIなど\uFF09に関しては\u3001タイトルやアーティスト情"
            "報などを取得し\r\n"
            "ファイル名に付け替えることや\uFF64リストに登録されたファイルを連続再生することも可能です\r\n"
            "\r\n"
            "[プログラムの状態]\r\n");
        // Only the last line depends on the arguments: the library name, then TRUE or FALSE,
        // closed by its own CRLF.
        QCOMPARE(VersionInfoText(QStringLiteral("libpcre2-8.so.0"), true),
                 description + QStringLiteral("libpcre2-8.so.0 : TRUE\r\n"));
        // A full path is printed as given, not cut down to the file name.
        QCOMPARE(VersionInfoText(QStringLiteral("/opt/lib/libpcre2-8.so"), false),
                 description + QStringLiteral("/opt/lib/libpcre2-8.so : FALSE\r\n"));
    }

    void showsItsTexts() {
        frmVerInfoPorts ports = Fixture::Ports();
        ports.regexAvailable = false;
        ports.homePage = QStringLiteral("https://example.org/saffrel/");
        ports.copyright = QStringLiteral("Copyright (C) 2024 サフレル");
        Fixture f(ports);
        frmVerInfo& w = *f.window;
        QCOMPARE(w.windowTitle(), QStringLiteral("バージョン情報"));
        QVERIFY(!w.isModal());
        QCOMPARE(w.lblAppName->text(), QStringLiteral("Saffrel"));
        QVERIFY(w.lblAppName->font().bold());
        // Compared with the version label rather than a fixed size, as the base font differs
        // between desktops.
        QVERIFY(w.lblAppName->font().pointSizeF() > w.lblVer->font().pointSizeF());
        QCOMPARE(w.lblVer->text(), QStringLiteral("Ver 1.01"));
        QString shown = VersionInfoText(QStringLiteral("libpcre2-8.so.0"), false);
        // QPlainTextEdit returns its lines separated by a bare \n, so the CRLF of the source text
        // has to be converted before comparing.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(w.txtInfo->toPlainText(), shown);
        QVERIFY(w.txtInfo->isReadOnly());
        QCOMPARE(w.txtInfo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(w.txtURL->text(), QStringLiteral("https://example.org/saffrel/"));
        QVERIFY(w.txtURL->isReadOnly());
        QVERIFY(!w.txtURL->hasFrame());
        QCOMPARE(w.txtCopyright->text(), QStringLiteral("Copyright (C) 2024 サフレル"));
        QVERIFY(w.txtCopyright->isReadOnly());
        QVERIFY(!w.txtCopyright->hasFrame());
    }

    void theBuildSettingsAreTheDefaults() {
        // No fixture here: the defaults are read from an untouched ports object.
        const frmVerInfoPorts ports;
        QCOMPARE(ports.homePage, BuildHomePage());
        QCOMPARE(ports.copyright, BuildCopyright());
        // This checks the form of the address only, not that it can be reached. An empty one would
        // fail, because an empty QUrl is invalid.
        QVERIFY(QUrl(BuildHomePage()).isValid());
        QVERIFY(!BuildCopyright().isEmpty());
    }

    void showsTheProgramIcon() {
        Fixture f;
        const QPixmap shown = f.window->picIcon->pixmap();
        QVERIFY(!shown.isNull());
        // The check above still demands some picture without the plugin; only the comparison with
        // the SVG is skipped.
        if (!QImageReader::supportedImageFormats().contains("svg")) QSKIP("Qt's SVG plugin is not installed");
        // Rendered at the size on display, because images of different sizes never compare equal.
        const QPixmap icon = QIcon(QStringLiteral(":/saffrel/saffrel.svg")).pixmap(shown.size());
        QCOMPARE(shown.toImage(), icon.toImage());
    }

    void aClickOnTheAddressOpensIt() {
        frmVerInfoPorts ports = Fixture::Ports();
        ports.homePage = QStringLiteral("https://example.org/saffrel/");
        Fixture f(ports);
        f.window->Open(false);
        QTest::mouseClick(f.window->txtURL, Qt::LeftButton);
        QCOMPARE(f.opened.size(), size_t(1));
        QCOMPARE(f.opened[0], QUrl(QStringLiteral("https://example.org/saffrel/")));
        QTest::mouseClick(f.window->txtURL, Qt::RightButton);
        QTest::mouseClick(f.window->txtCopyright, Qt::LeftButton);
        QCOMPARE(f.opened.size(), size_t(1));
    }

    void aMissingLocalPageFallsBackToTheShippedHelp() {
        QTemporaryDir dir;
        const QString page = dir.filePath(QStringLiteral("saffrel.html"));
        const QString help = dir.filePath(QStringLiteral("help.html"));
        // Opening for writing creates an empty file, and the temporary closes it at once. Only its
        // existence matters; "gone.html" is never created.
        QFile(help).open(QIODevice::WriteOnly);
        const QString missing = QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.html"))).toString();
        struct Case {
            QString address;
            QString helpFile;
            QUrl expected;
        };
        QFile(page).open(QIODevice::WriteOnly);
        // An existing local page wins over the help file, and a missing one gives way to it. With
        // no help file the missing address is returned unchanged, and a web address is kept
        // because it names no local file.
        const Case cases[] = {
            {QUrl::fromLocalFile(page).toString(), help, QUrl::fromLocalFile(page)},
            {missing, help, QUrl::fromLocalFile(help)},
            {missing, QString(), QUrl(missing)},
            {QStringLiteral("https://example.org/"), help, QUrl(QStringLiteral("https://example.org/"))},
        };
        for (const Case& c : cases) QCOMPARE(HomePageTarget(c.address, c.helpFile), c.expected);

        frmVerInfoPorts ports = Fixture::Ports();
        ports.homePage = missing;
        ports.helpFile = help;
        Fixture f(ports);
        // The window shows the address it opens, not the page that is not there.
        QCOMPARE(f.window->txtURL->text(), QUrl::fromLocalFile(help).toString());
        // Called directly rather than by a click, to show that the opened address is the fallback
        // also shown in the box.
        f.window->OpenHomePage();
        QCOMPARE(f.opened.size(), size_t(1));
        QCOMPARE(f.opened[0], QUrl::fromLocalFile(help));
    }

    void sharesTheOwnersAlwaysOnTopState() {
        Fixture f;
        f.window->Open(true);
        QVERIFY(f.window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(f.window->isVisible());
        f.window->close();
        // The same window is opened again, so the flag from the first time has to be cleared.
        // Changing window flags hides a widget in Qt, hence the check below that it is visible.
        f.window->Open(false);
        QVERIFY(!f.window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(f.window->isVisible());
    }

    void closingEnablesTheOwnerOnce() {
        Fixture f;
        f.window->Open(false);
        QVERIFY(f.window->close());
        QCOMPARE(f.closed, 1);
        f.window->Open(false);
        // Escape has to take the same route as close(): the total of 2 means one report for each
        // closing, with none lost or doubled.
        QTest::keyClick(f.window.get(), Qt::Key_Escape);
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.closed, 2);
    }
};

QTEST_MAIN(VerInfoTest)
#include "qtest_frmVerInfo.moc"
