// SPDX-License-Identifier: GPL-3.0-or-later
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "ui/frmFolderRef.h"

using namespace saffrel;

// The cases call Tick() by hand instead of waiting for the form's 50 ms timer, so the number of
// ticks does not depend on real time.
class FolderRefTest : public QObject {
    Q_OBJECT

  private:
    struct Fixture {
        QMainWindow owner;
        bool cancel = false;
        int closedCount = 0;
        // The form has owner as its Qt parent but belongs to this pointer. Declared last, it is
        // destroyed first and leaves owner's children; if owner went first, it would delete the
        // form and the pointer would delete it again. The callback also needs closedCount and
        // owner alive.
        std::unique_ptr<frmFolderRef> window;
        Fixture() {
            // The operation has disabled the main window's contents; closing must give them back.
            owner.setCentralWidget(new QWidget);
            owner.centralWidget()->setEnabled(false);
            window = std::make_unique<frmFolderRef>(cancel, &owner, [this] {
                ++closedCount;
                owner.centralWidget()->setEnabled(true);
            });
        }
    };

  private slots:
    void createdHiddenWithItsControls() {
        Fixture f;
        frmFolderRef& w = *f.window;
        QVERIFY(!w.isVisible());
        QVERIFY(!w.isModal());
        QCOMPARE(w.parentWidget(), &f.owner);
        QCOMPARE(w.windowTitle(), QStringLiteral("対象ファイルを探しています..."));
        QCOMPARE(w.cmdCancel->text(), QStringLiteral("中止"));
        // Each lookup by object name must find the same object as the member, so a changed name
        // fails here.
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("picImage")), w.picImage);
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblPath")), w.lblPath);
        QCOMPARE(w.findChild<QProgressBar*>(QStringLiteral("pbrFolderRef")), w.pbrFolderRef);
        QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("cmdCancel")), w.cmdCancel);
        QCOMPARE(w.findChild<QTimer*>(QStringLiteral("timShowTimer")), w.timShowTimer);
        QVERIFY(w.timShowTimer->isActive());
        QCOMPARE(w.timShowTimer->interval(), 50);
        QCOMPARE(w.TickCount(), 0);
    }

    void showsItselfOnTheNinthTick() {
        Fixture f;
        frmFolderRef& w = *f.window;
        // Eight ticks of 50 ms stand for 400 ms with nothing shown; the ninth, at 450 ms, shows
        // the form and stops the timer.
        for (int i = 1; i <= 8; ++i) {
            w.Tick();
            QVERIFY2(!w.isVisible(), qPrintable(QStringLiteral("visible after tick %1").arg(i)));
        }
        w.Tick();
        QVERIFY(w.isVisible());
        QVERIFY(!w.timShowTimer->isActive());
        // Later ticks change nothing.
        const int ticks = w.TickCount();
        w.Tick();
        QVERIFY(w.isVisible());
        QCOMPARE(w.TickCount(), ticks + 1);
    }

    void aShortOperationNeverShowsIt() {
        Fixture f;
        for (int i = 0; i < 7; ++i) f.window->Tick();  // 350 ms
        QVERIFY(!f.window->isVisible());
        // Destroying the form runs the callback, even if the form was never shown.
        f.window.reset();
        QCOMPARE(f.closedCount, 1);
        QVERIFY(f.owner.centralWidget()->isEnabled());
    }

    // The button sets the caller's flag and no more: the form stays, and the callback waits until
    // the form is destroyed by its owner.
    void cancelOnlyRaisesTheFlag() {
        Fixture f;
        for (int i = 0; i < 9; ++i) f.window->Tick();
        QVERIFY(f.window->isVisible());
        QTest::mouseClick(f.window->cmdCancel, Qt::LeftButton);
        QVERIFY(f.cancel);
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.closedCount, 0);
    }

    void closingFromTheFrameOrEscapeAsksTheOperationToStop() {
        Fixture f;
        for (int i = 0; i < 9; ++i) f.window->Tick();
        f.window->close();
        QVERIFY(f.cancel);
        QVERIFY(f.window->isVisible());
        // Lowered again so that Escape has to raise it by itself.
        f.cancel = false;
        QTest::keyClick(f.window.get(), Qt::Key_Escape);
        QVERIFY(f.cancel);
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.closedCount, 0);
        // A refused close leaves the main window's contents disabled; they come back when the form
        // is destroyed.
        QVERIFY(!f.owner.centralWidget()->isEnabled());
    }

    void unloadingEnablesTheMainWindowAgain() {
        Fixture f;
        for (int i = 0; i < 9; ++i) f.window->Tick();
        f.window.reset();
        QCOMPARE(f.closedCount, 1);
        QVERIFY(f.owner.centralWidget()->isEnabled());
    }

    void callersWriteTheirProgress() {
        Fixture f;
        // Progress is written through the ProgressView interface and read back from the widgets.
        ProgressView& view = *f.window;
        view.SetCaption(QStringLiteral("ファイル情報解析中...  50% 完了しました"));
        view.SetPathText(QStringLiteral("/music/...\\a\nb.mp3"));
        // QProgressBar ignores a value outside its range, so the range is set first. 2 of 4 agrees
        // with the 50% in the caption, which the caller words itself.
        view.SetRange(4);
        view.SetValue(2);
        view.SetPicture(ProgressPicture::FolderSearch);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("ファイル情報解析中...  50% 完了しました"));
        QCOMPARE(f.window->lblPath->text(), QStringLiteral("/music/...\\a\nb.mp3"));
        QCOMPARE(f.window->pbrFolderRef->maximum(), 4);
        QCOMPARE(f.window->pbrFolderRef->value(), 2);
        QVERIFY(!f.window->picImage->pixmap().isNull());
    }
};

QTEST_MAIN(FolderRefTest)
#include "qtest_frmFolderRef.moc"
