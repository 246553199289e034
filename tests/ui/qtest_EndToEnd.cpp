#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "RecordingQtInteraction.h"
#include "support/ByteFiles.h"
#include "support/Id3Builder.h"
#include "ui/MainLifecycle.h"
#include "ui/frmMain.h"

namespace saffrel {

using test::RecordingQtInteraction;

// A user's road through the window: a folder from the command line, a row clicked, every rename name
// replaced by its title, and every item applied to the disk.
class TestEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void loadRenameToTitlesAndApply() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString music = dir.filePath(QStringLiteral("music"));
        QVERIFY(QDir().mkpath(music));
        qputenv("SAFFREL_SETTINGS", QFile::encodeName(dir.filePath(QStringLiteral("saffrel.ini"))));
        const struct {
            const char* file;
            const char* title;
        } files[] = {{"01.MP3", "夜明けの歌"}, {"02.mp3", "Second Song"}, {"03.mp3", "Third"}};
        for (const auto& f : files) {
            test::Bytes tag = test::Id3v2Builder(3)
                                  .Text("TIT2", 1, test::Utf16(QString::fromUtf8(f.title), false, true))
                                  .Text("TPE1", 0, test::Ascii("Artist"))
                                  .Build();
            tag.resize(tag.size() + 100, std::byte{0x33});
            test::WriteFile(music + QLatin1Char('/') + QLatin1String(f.file), tag);
        }

        RecordingQtInteraction ui;
        frmMain w(ui);
        QVERIFY(RunStartupSequence(w, QStringLiteral("/opt/saffrel/bin/saffrel"), {music}));
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Session& s = w.session();
        QCOMPARE(s.list.Count(), 3);
        QCOMPARE(w.PanelText(3), QStringLiteral("チェック数： 3"));
        QCOMPARE(w.PanelText(4), QStringLiteral("アイテム数：  3"));

        // A click on a row shows it in the detail area.
        const QModelIndex first = w.lvwFiles->model()->index(0, 1);
        QTest::mouseClick(w.lvwFiles->viewport(), Qt::LeftButton, {}, w.lvwFiles->visualRect(first).center());
        QCOMPARE(s.list.FirstSelectedIndex(), 1);
        QVERIFY(w.txtFileName->text().endsWith(QFileInfo(s.list.Item(1).Location).fileName()));
        QCOMPARE(w.txtTitle->text(), s.list.Item(1).Title);
        QVERIFY(w.txtAlterTitle->isEnabled());

        // Clicking the check box of a row changes the checked count at once.
        const QModelIndex check = w.lvwFiles->model()->index(1, 0);
        w.lvwFiles->model()->setData(check, Qt::Unchecked, Qt::CheckStateRole);
        QCOMPARE(w.PanelText(3), QStringLiteral("チェック数： 2"));
        w.lvwFiles->model()->setData(check, Qt::Checked, Qt::CheckStateRole);

        ui.scripted.Answer(MsgAnswer::Ok);
        w.mnuAllRename->trigger();
        QCOMPARE(ui.scripted.boxes.back().prompt, QStringLiteral("全アイテムのリネーム名を、それぞれのタイトルに変更します"));
        for (int i = 1; i <= 3; ++i) QCOMPARE(s.list.Item(i).RenameName, s.list.Item(i).Title);

        ui.scripted.Answer(MsgAnswer::Yes);
        ui.scripted.Answer(MsgAnswer::Ok);
        w.mnuAllUpdate->trigger();
        const size_t n = ui.scripted.boxes.size();
        QCOMPARE(ui.scripted.boxes[n - 2].prompt,
                 QStringLiteral("全アイテムのリネーム名をファイルに適応します\r\nこの操作は元に戻せません。実行しますか"));
        QCOMPARE(ui.scripted.boxes[n - 1].prompt,
                 QStringLiteral("3 個のファイルを適応しました\r\nエラーでスキップされたファイルはありません"));
        QStringList onDisk = QDir(music).entryList(QDir::Files, QDir::Name);
        QStringList expected;
        for (const auto& f : files) expected << QString::fromUtf8(f.title) + QStringLiteral(".mp3");
        expected.sort();
        QCOMPARE(onDisk, expected);
        QCOMPARE(w.PanelText(3), QStringLiteral("チェック数： 0"));  // applied items are unchecked
        QVERIFY(w.client->isEnabled());
    }

    void menusAreEnabledAsTheyOpen() {
        RecordingQtInteraction ui;
        frmMain w(ui);
        emit w.mnuFile->aboutToShow();
        QVERIFY(!w.mnuReload->isEnabled() && !w.mnuAllClear->isEnabled() && !w.mnuUpdate->isEnabled() &&
                !w.mnuAllUpdate->isEnabled());
        QVERIFY(w.mnuFolderReference->isEnabled() && w.mnuExit->isEnabled());
        FileItem item;
        item.Location = QStringLiteral("/x/a.mp3");
        item.Checked = true;
        w.session().list.Append(item);
        w.session().settings.AutoUpdate = 1;
        emit w.mnuFile->aboutToShow();
        QVERIFY(w.mnuReload->isEnabled() && w.mnuAllClear->isEnabled());
        QVERIFY(!w.mnuUpdate->isEnabled() && !w.mnuAllUpdate->isEnabled());
        emit w.mnuEdit->aboutToShow();
        QVERIFY(w.mnuRename->isEnabled() && !w.mnuUndo->isEnabled() && !w.mnuAllUndo->isEnabled());
        emit w.toolButtons[2]->menu()->aboutToShow();
        QVERIFY(!w.tbrAllUpdate->isEnabled() && w.tbrAllRename->isEnabled());
    }

    void contextMenuFollowsTheSelection() {
        RecordingQtInteraction ui;
        frmMain w(ui);
        FileItem item;
        item.Location = QStringLiteral("/x/a.mp3");
        w.session().list.Append(item);
        w.EvaluatePopupNow();
        QVERIFY(!w.mnuPlay->isEnabled());
        w.lvwFiles->selectionModel()->select(w.lvwFiles->model()->index(0, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(w.session().list.FirstSelectedIndex(), 1);
        w.EvaluatePopupNow();
        QVERIFY(w.mnuPlay->isEnabled() && w.mnuThisUpdate->isEnabled() && w.mnuThisDel->isEnabled());
    }
};

}  // namespace saffrel

QTEST_MAIN(saffrel::TestEndToEnd)
#include "qtest_EndToEnd.moc"
