// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

#include "support/ScriptedInteraction.h"
#include "ui/frmOption.h"

using namespace saffrel;

namespace {

// Drives a real frmOption dialog through its widgets and checks the rename format with its live
// preview, the extra formats switch, the text encoding box and the counter fields. Each test owns
// a Fixture that hands the dialog its Settings, a scripted UI whose recorded message boxes can be
// read back, a callback that counts closes and one that supplies the item to preview. A test calls
// Open, which loads the widgets from the settings, edits widgets, ends with OK or Cancel, and then
// compares the settings. Several tests open the same dialog object again to see what survived.
struct Fixture {
    QTemporaryDir dir;
    Settings settings;
    test::ScriptedInteraction ui;
    // The dialog gets a callback that reads this on each call, so a test may fill it long after
    // construction. While it is empty, the preview falls back to the sample.
    std::optional<RenameFormatValues> shown;
    int closed = 0;
    // Declared last so that it is destroyed first: the callbacks given to the dialog use the
    // members above, which must outlive it.
    std::unique_ptr<frmOption> dlg;

    Fixture() {
        dlg = std::make_unique<frmOption>(frmOptionPorts{settings,
                                                         dir.filePath(QStringLiteral("saffrel.ini")),
                                                         ui,
                                                         [] { return false; },
                                                         [this] { ++closed; },
                                                         {},
                                                         [this] { return shown; }},
                                          nullptr);
    }
    // The callbacks hold the address of this fixture, so a copy or a move would leave the dialog
    // counting closes on the old object. Declaring these also suppresses the implicit moves.
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    QString Preview() const { return dlg->lblRenameFormatPreview->text(); }
};

// Album and disc stay unset, so a format can show that a bracketed group around an empty field
// disappears. Track 3 tells the padded %track% (03) from the plain %track1% (3).
RenameFormatValues Song() {
    RenameFormatValues v;
    v.Title = QStringLiteral("Song");
    v.Artist = QStringLiteral("Band");
    v.Track = 3;
    v.FileName = QStringLiteral("old");
    v.Kind = QStringLiteral("MP3");
    return v;
}

}  // namespace

class OptionExtensionTest : public QObject {
    Q_OBJECT

  private slots:
    void theFormatBoxSitsOnTheLastTab() {
        Fixture f;
        f.dlg->Open(false);
        frmOption& d = *f.dlg;
        QWidget* page = d.tabOption->widget(7);
        QCOMPARE(d.tabOption->tabText(7), QStringLiteral("拡張機能"));
        // isAncestorOf follows the whole parent chain, so a widget inside a nested container on
        // the page passes too.
        for (QWidget* w :
             std::initializer_list<QWidget*>{d.lblRenameFormat, d.txtRenameFormat, d.lblRenameFormatPreview,
                                             d.chkExtraFormats, d.chkHistory, d.chkForwardPaths})
            QVERIFY2(page->isAncestorOf(w), qPrintable(w->objectName()));
        QCOMPARE(d.lblRenameFormat->text(), QStringLiteral("リネーム名の形式(&N)"));
        // The buddy is what makes the label's Alt+N mnemonic move the focus to the box.
        QCOMPARE(d.lblRenameFormat->buddy(), d.txtRenameFormat);
        const QString tip = d.txtRenameFormat->toolTip();
        for (const char* field : {"%title%", "%artist%", "%album%", "%year%", "%track%", "%track1%", "%disc%",
                                  "%filename%", "%kind%", "%%", "[ ]"})
            QVERIFY2(tip.contains(QLatin1String(field)), field);
        QCOMPARE(d.txtRenameFormat->text(), QStringLiteral("%title%"));
        // The preview stands under the box.
        d.tabOption->setCurrentIndex(7);
        // Each position is relative to the widget's own parent, so both are mapped to the page
        // before they are compared.
        QVERIFY(d.lblRenameFormatPreview->mapTo(page, QPoint()).y() >
                d.txtRenameFormat->mapTo(page, QPoint()).y());
    }

    void switchingExtraFormatsOnAddsTheirExtensionsToTheSearch() {
        Fixture f;
        // Set before Open, which copies it into the box. Since "flac" is already there, switching
        // on must not list it twice.
        f.settings.ExtMusicText = QStringLiteral("mp3 flac");
        f.dlg->Open(false);
        frmOption& d = *f.dlg;
        d.tabOption->setCurrentIndex(7);
        d.chkExtraFormats->click();
        QCOMPARE(d.txtExtensionMusic->text(), QStringLiteral("mp3 flac ogg opus m4a wma aif aiff"));
        // Off again takes back what on added, and only that: "flac" was the user's.
        d.chkExtraFormats->click();
        QCOMPARE(d.txtExtensionMusic->text(), QStringLiteral("mp3 flac"));
        d.chkExtraFormats->click();
        // What the user types in between stays when the switch goes off.
        d.txtExtensionMusic->setText(d.txtExtensionMusic->text() + QStringLiteral(" mid"));
        // Putting back the text from before the click would give "mp3 flac" and lose "mid", so the
        // removal has to go word by word.
        d.chkExtraFormats->click();
        QCOMPARE(d.txtExtensionMusic->text(), QStringLiteral("mp3 flac mid"));
        d.chkExtraFormats->click();
        d.OK();
        QCOMPARE(f.settings.ExtraFormats, qint16{1});
        // Switched on again after "mid" was typed, the added extensions now come behind it.
        QCOMPARE(f.settings.ExtMusicText, QStringLiteral("mp3 flac mid ogg opus m4a wma aif aiff"));

        // Switched off in a later dialog, it took nothing in that one: the list stays.
        f.dlg->Open(false);
        d.chkExtraFormats->click();
        QCOMPARE(d.txtExtensionMusic->text(), QStringLiteral("mp3 flac mid ogg opus m4a wma aif aiff"));
        d.OK();
        // The flag and the list are stored separately: the flag is back to 0 while the list box
        // kept the added extensions.
        QCOMPARE(f.settings.ExtraFormats, qint16{0});
    }

    void thePreviewShowsTheShownItemOrTheSample() {
        Fixture f;
        f.dlg->Open(false);
        QCOMPARE(f.Preview(), QStringLiteral("プレビュー (例)： 夏の日"));
        f.dlg->txtRenameFormat->setText(QStringLiteral("[%track% ][%artist% - ]%title%"));
        // The brackets themselves vanish and the text inside them stays when the field has a
        // value: track 3 gives "03 " and the artist brings its " - ".
        QCOMPARE(f.Preview(), QStringLiteral("プレビュー (例)： 03 アーティスト - 夏の日"));
        f.dlg->Cancel();

        // The item is set while the dialog is closed, and the next Open picks it up. The "(例)"
        // mark then goes away, as this is no longer the sample.
        f.shown = Song();
        f.dlg->Open(false);
        QCOMPARE(f.Preview(), QStringLiteral("プレビュー： Song"));
        // In the second case disc and album are empty, so both groups drop out with their "-" and
        // space, leaving "old.MP3". In the third, "%%" gives one percent sign and %track1% an
        // unpadded 3. For the malformed formats, the error text replaces the whole label, prefix
        // included.
        const struct {
            const char* format;
            const char* preview;
        } cases[] = {
            {"[%track% ]%title%", "プレビュー： 03 Song"},
            {"[%disc%-][%album% ]%filename%.%kind%", "プレビュー： old.MP3"},
            {"%%%track1%", "プレビュー： %3"},
            {"%titel%", "リネーム名の形式に不明な項目があります %titel%"},
            {"[%title%", "リネーム名の形式の括弧が正しくありません"},
            {"%title", "リネーム名の形式の % が正しくありません"},
        };
        for (const auto& c : cases) {
            f.dlg->txtRenameFormat->setText(QString::fromUtf8(c.format));
            QCOMPARE(f.Preview(), QString::fromUtf8(c.preview));
        }
        // A half-typed format is often wrong, so errors met while typing appear in the label
        // alone; a message box comes only with OK.
        QVERIFY(f.ui.boxes.empty());
    }

    void aLongFormatNeverWidensTheDialog() {
        Fixture f;
        f.dlg->Open(false);
        f.dlg->tabOption->setCurrentIndex(7);
        QCoreApplication::processEvents();
        // Measured after the events have run, so that layout work left over from opening the
        // dialog is not mistaken for growth.
        const QSize before = f.dlg->size();
        // Each piece has 18 characters, so the loop stops at 556 pieces, which is 10008
        // characters.
        QString format;
        while (format.size() < 10000) format += QStringLiteral("[%track% ]%title% ");
        f.dlg->txtRenameFormat->setText(format);
        // A layout change is carried out by posted events; without this call the sizes would be
        // compared before the dialog had a chance to grow.
        QCoreApplication::processEvents();
        QCOMPARE(f.dlg->size(), before);
        QCOMPARE(f.dlg->lblRenameFormatPreview->toolTip(), f.Preview());
        f.dlg->OK();
        // The format is stored whole, with its trailing space, however little of it the label can
        // show.
        QCOMPARE(f.settings.RenameFormat, format);
    }

    void okStoresTheFormatAndCancelDropsIt() {
        Fixture f;
        f.dlg->Open(false);
        f.dlg->txtRenameFormat->setText(QStringLiteral("%artist% - %title%"));
        f.dlg->Cancel();
        QCOMPARE(f.settings.RenameFormat, QStringLiteral("%title%"));
        f.dlg->Open(false);
        // Opening again reloads the box from the settings, so the text dropped by Cancel does not
        // come back.
        QCOMPARE(f.dlg->txtRenameFormat->text(), QStringLiteral("%title%"));
        f.dlg->txtRenameFormat->setText(QStringLiteral("%artist% - %title%"));
        f.dlg->OK();
        QCOMPARE(f.settings.RenameFormat, QStringLiteral("%artist% - %title%"));
        // Cancel and OK each report one close.
        QCOMPARE(f.closed, 2);
    }

    void theEncodingBoxOffersTheFiveEncodingsAndOkStoresTheChoice() {
        Fixture f;
        f.dlg->Open(false);
        frmOption& d = *f.dlg;
        QVERIFY(d.tabOption->widget(7)->isAncestorOf(d.cboTextEncoding));
        QCOMPARE(d.lblTextEncoding->text(), QStringLiteral("8 ビット文字コード(&E)"));
        QCOMPARE(d.lblTextEncoding->buddy(), d.cboTextEncoding);
        // The order matters: the indexes used below are positions in this list.
        const QStringList captions{QStringLiteral("Shift-JIS (CP932)"), QStringLiteral("自動判定"),
                                   QStringLiteral("Latin-1 (Windows-1252)"), QStringLiteral("UTF-8"),
                                   QStringLiteral("EUC-JP")};
        QStringList shown;
        for (int i = 0; i < d.cboTextEncoding->count(); ++i) shown << d.cboTextEncoding->itemText(i);
        QCOMPARE(shown, captions);
        QCOMPARE(d.cboTextEncoding->currentText(), captions[0]);
        d.cboTextEncoding->setCurrentIndex(4);
        d.Cancel();
        // EUC-JP was picked at index 4 but cancelled, so the default remains.
        QCOMPARE(f.settings.TextEncoding, QStringLiteral("cp932"));
        f.settings.TextEncoding = QStringLiteral("cp1252");
        d.Open(false);
        // The way back from stored name to row: "cp1252" has to select the third caption.
        QCOMPARE(d.cboTextEncoding->currentText(), captions[2]);
        d.cboTextEncoding->setCurrentIndex(1);
        d.OK();
        // The settings keep a short name, not the caption the user sees.
        QCOMPARE(f.settings.TextEncoding, QStringLiteral("auto"));
    }

    void okRefusesABadFormatAndKeepsTheDialogOpen() {
        // An unknown field is quoted as typed on a second line, whereas the preview puts it on the
        // same line after a space. Nested brackets are refused just like a closing one without its
        // opening. A literal percent sign has to be doubled, so "100% " is an error.
        const struct {
            const char* format;
            const char* prompt;
        } cases[] = {
            {"%artist% %Titel%", "リネーム名の形式に不明な項目があります\r\n%Titel%"},
            {"[[%title%]]", "リネーム名の形式の括弧が正しくありません"},
            {"%title%]", "リネーム名の形式の括弧が正しくありません"},
            {"100% %title%", "リネーム名の形式の % が正しくありません"},
        };
        for (const auto& c : cases) {
            // A fresh fixture for each case keeps the counts of boxes and closes from adding up.
            Fixture f;
            f.dlg->Open(false);
            // hasFocus is true only in the active window, so the focus check below needs this
            // wait.
            QVERIFY(QTest::qWaitForWindowActive(f.dlg.get()));
            // Starting on another tab proves that the refusal itself brings the format's tab to
            // the front.
            f.dlg->tabOption->setCurrentIndex(0);
            // A valid change elsewhere, to show that a refused OK stores nothing at all rather
            // than everything but the format.
            f.dlg->chkLoadRemove->setChecked(true);
            f.dlg->txtRenameFormat->setText(QString::fromUtf8(c.format));
            f.dlg->OK();

            QCOMPARE(f.ui.boxes.size(), size_t{1});
            QCOMPARE(f.ui.boxes[0].prompt, QString::fromUtf8(c.prompt));
            QCOMPARE(f.ui.boxes[0].title, QStringLiteral("設定"));
            QCOMPARE(f.ui.boxes[0].icon, MsgIcon::Exclamation);
            QCOMPARE(f.ui.boxes[0].buttons, MsgButtons::Ok);
            QVERIFY2(f.ui.boxes[0].owner == f.dlg.get(), "the dialog owns its message");
            QVERIFY(f.dlg->isVisible());
            QCOMPARE(f.closed, 0);
            QCOMPARE(f.dlg->tabOption->currentIndex(), 7);
            QVERIFY(f.dlg->txtRenameFormat->hasFocus());
            QCOMPARE(f.settings.RenameFormat, QStringLiteral("%title%"));
            QCOMPARE(f.settings.LoadRemove, qint16{0});

            // Put right, the same OK goes through with every change.
            f.dlg->txtRenameFormat->setText(QStringLiteral("%artist% %title%"));
            f.dlg->OK();
            QCOMPARE(f.closed, 1);
            QCOMPARE(f.settings.RenameFormat, QStringLiteral("%artist% %title%"));
            QCOMPARE(f.settings.LoadRemove, qint16{1});
        }
    }

    void okTakesTheCounterOrRefusesItWhereItIsWrong() {
        // An empty start is refused, not read as 0, and 2147483648 is one past the largest value.
        // In the last case each number is fine alone, but 2147483647 + 1000 = 2147484647 is out of
        // range at the second item, and the step is the field blamed.
        const struct {
            const char* start;
            const char* step;
            bool stepIsWrong;
            const char* prompt;
        } cases[] = {
            {"abc", "1", false, "開始番号には -2147483648 から 2147483647 までの整数を指定してください"},
            {"", "1", false, "開始番号には -2147483648 から 2147483647 までの整数を指定してください"},
            {"2147483648", "1", false,
             "開始番号には -2147483648 から 2147483647 までの整数を指定してください"},
            {"1", "1.5", true, "増分には -2147483648 から 2147483647 までの整数を指定してください"},
            {"2147483647", "1000", true,
             "連番が -2147483648 から 2147483647 までの範囲を超えます\r\n"
             "開始番号 2147483647、増分 1000 では 2 個目の番号が 2147484647 になります"},
        };
        for (const auto& c : cases) {
            Fixture f;
            f.dlg->Open(false);
            QVERIFY(QTest::qWaitForWindowActive(f.dlg.get()));
            f.dlg->tabOption->setCurrentIndex(0);
            QCOMPARE(f.dlg->txtCounterStart->text(), QStringLiteral("1"));
            QCOMPARE(f.dlg->txtCounterStep->text(), QStringLiteral("1"));
            f.dlg->txtCounterStart->setText(QString::fromUtf8(c.start));
            f.dlg->txtCounterStep->setText(QString::fromUtf8(c.step));
            f.dlg->chkCounterPerFolder->setChecked(true);
            f.dlg->OK();

            QCOMPARE(f.ui.boxes.size(), size_t{1});
            QCOMPARE(f.ui.boxes[0].prompt, QString::fromUtf8(c.prompt));
            QVERIFY(f.dlg->isVisible());
            QCOMPARE(f.dlg->tabOption->currentIndex(), 7);
            // The focus has to land on the field the message is about.
            QVERIFY((c.stepIsWrong ? f.dlg->txtCounterStep : f.dlg->txtCounterStart)->hasFocus());
            QCOMPARE(f.settings.CounterStart, 1);
            QCOMPARE(f.settings.CounterPerFolder, qint16{0});
        }

        Fixture f;
        f.dlg->Open(false);
        f.dlg->txtRenameFormat->setText(QStringLiteral("%counter:3% %title%"));
        f.dlg->txtCounterStart->setText(QStringLiteral(" -20 "));
        // The spaces around the number are ignored, and the preview follows the field before OK.
        // The width 3 counts digits only, so -20 becomes "-020" with the sign in front.
        QCOMPARE(f.Preview(), QStringLiteral("プレビュー (例)： -020 夏の日"));
        f.dlg->txtCounterStep->setText(QStringLiteral("-7"));
        f.dlg->chkCounterPerFolder->setChecked(true);
        f.dlg->OK();
        QCOMPARE(f.closed, 1);
        QCOMPARE(f.settings.CounterStart, -20);
        QCOMPARE(f.settings.CounterStep, -7);
        QCOMPARE(f.settings.CounterPerFolder, qint16{1});
        f.dlg->Open(false);
        // The box is filled from the stored number, so the spaces typed earlier are gone.
        QCOMPARE(f.dlg->txtCounterStart->text(), QStringLiteral("-20"));
        QVERIFY(f.dlg->chkCounterPerFolder->isChecked());
    }
};

QTEST_MAIN(OptionExtensionTest)
#include "qtest_frmOptionExtension.moc"
