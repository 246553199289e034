// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

#include "settings/SettingsStore.h"
#include "settings/basINIControl.h"
#include "support/ScriptedInteraction.h"
#include "ui/frmOption.h"

using namespace saffrel;

namespace {

// The three prompts are compared whole against what the dialog asks to show, so any change of
// wording in the dialog has to be made here too. This one belongs to a switch-on while the list
// holds items, the next two to a mode change that is reported as done.
const QString kPending =
    QStringLiteral("この設定は 次回起動時 または 「再読み込み」「リストクリア」 実行後に有効となります");
const QString kOn = QStringLiteral("自動適応モードが有効になりました");
const QString kOff = QStringLiteral("自動適応モードが無効になりました");

// Every stored value except AutoUpdate, as the shutdown would write it, so two records compare as
// the settings file would see them.
QByteArray Stored(const Settings& s) {
    // Both records are written with the same default WindowState, so window placement can never
    // make them differ. AutoUpdate is added by hand as a last line; a record with the mode on ends
    // in "AutoUpdate=1", and two records that differ only in the mode compare unequal.
    IniDocument ini;
    WriteAllSettings(ini, s, WindowState{});
    return ini.ToBytes() + "\nAutoUpdate=" + QByteArray::number(s.AutoUpdate);
}

// One dialog together with everything it talks to. Declaration order matters: path is built from
// dir, and the constructor hands settings, path and ui to the dialog, so they must exist before
// dlg. Because dlg comes last it is also destroyed first, while the objects its ports use are
// still alive.
struct Fixture {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("saffrel.ini"));
    Settings settings;
    test::ScriptedInteraction ui;
    // The port reads this flag at each call, so a test may change it after the dialog has been
    // built, even between two openings.
    bool listHoldsItems = false;
    int closed = 0;
    int modifyOpened = 0;
    QWidget* modifyOwner = nullptr;
    // The dialog's callback for the end of the modify dialog. It is kept here so a test can choose
    // the moment of that closing by calling it, even after the options dialog is gone.
    std::function<void()> modifyClosed;
    std::unique_ptr<frmOption> dlg;

    Fixture() {
        // The ports are an aggregate filled by position, so a new or moved member of
        // frmOptionPorts must be matched here. The lambdas capture this and report into the
        // counters above.
        dlg = std::make_unique<frmOption>(
            frmOptionPorts{settings,
                           path,
                           ui,
                           [this] { return listHoldsItems; },
                           [this] { ++closed; },
                           [this](QWidget* owner, std::function<void()> whenClosed) {
                               // No window is created; the request is only counted and its two
                               // arguments kept. The dialog therefore stays in its "modify dialog
                               // open" state until the test calls modifyClosed.
                               ++modifyOpened;
                               modifyOwner = owner;
                               modifyClosed = std::move(whenClosed);
                           },
                           {}},
            nullptr);
    }
    // The dialog's lambdas hold the address of this fixture. A copy would own a dialog that still
    // reported to the first one.
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // What the settings file holds for AutoUpdate; "-" when the key (or the file) is not there.
    QString FileAutoUpdate() const {
        // Reads the file rather than settings, because the two may disagree: a pending switch has
        // "1" in the file while settings.AutoUpdate is still 0.
        return ReadIniString(path, QStringLiteral("Update"), QStringLiteral("AutoUpdate"),
                             QStringLiteral("-"));
    }
    // The boxes expected to be disabled while automatic mode is in force. The pointers belong to
    // the dialog, so the list is built anew for each call and must not be kept beyond the life of
    // dlg.
    std::vector<QCheckBox*> AutoModeBoxes() const {
        return {dlg->chkNoTitleSkip, dlg->chkErrSkip, dlg->chkUpdateRemoveChk, dlg->chkRenameErrCheck,
                dlg->chkRenameInjusticeCheck};
    }
    // Asks whether all the boxes share the given state. With some enabled and some not, both
    // AutoModeBoxesEnabled(true) and AutoModeBoxesEnabled(false) return false, so one is not the
    // negation of the other.
    bool AutoModeBoxesEnabled(bool enabled) const {
        for (QCheckBox* box : AutoModeBoxes())
            if (box->isEnabled() != enabled) return false;
        return true;
    }
};

// Ties a check box to its setting through member pointers, so one loop can serve all flags on any
// dialog and any record. The box member is itself a pointer, hence the form (dialog.*row.box)->.
// The field is a qint16, not a bool, and can hold values such as 2 or -1.
struct FlagRow {
    const char* name;
    QCheckBox* frmOption::*box;
    qint16 Settings::*field;
};

// Every check box bound to a flag (the apply-mode box has its own rules).
const FlagRow kFlags[] = {
    {"LoadRemove", &frmOption::chkLoadRemove, &Settings::LoadRemove},
    {"LoadChk", &frmOption::chkLoadChk, &Settings::LoadChk},
    {"DelCompMsg", &frmOption::chkDel, &Settings::DelCompMsg},
    {"SubFolder", &frmOption::chkSubFolder, &Settings::SubFolder},
    {"FilterChk", &frmOption::chkExtensionFilter, &Settings::FilterChk},
    {"ExtMusic", &frmOption::chkExtensionMusic, &Settings::ExtMusic},
    {"ExtText", &frmOption::chkExtensionText, &Settings::ExtText},
    {"ExtHTML", &frmOption::chkExtensionHTML, &Settings::ExtHTML},
    {"ExtEtc", &frmOption::chkExtensionEtc, &Settings::ExtEtc},
    {"RenameModify", &frmOption::chkRenameModify, &Settings::RenameModify},
    {"NoTitleSkip", &frmOption::chkNoTitleSkip, &Settings::NoTitleSkip},
    {"RenameErrChk", &frmOption::chkRenameErrCheck, &Settings::RenameErrChk},
    {"InjusticeChk", &frmOption::chkRenameInjusticeCheck, &Settings::InjusticeChk},
    {"UpdateRemChk", &frmOption::chkUpdateRemoveChk, &Settings::UpdateRemChk},
    {"UpdateErrChk", &frmOption::chkUpdateErrChk, &Settings::UpdateErrChk},
    {"ErrSkip", &frmOption::chkErrSkip, &Settings::ErrSkip},
    {"RemainList", &frmOption::chkMoveRemainList, &Settings::RemainList},
    {"AllPlay", &frmOption::chkPlayerAllPlay, &Settings::AllPlay},
    {"LoadTime", &frmOption::chkSysMCITime, &Settings::LoadTime},
    {"Msgbox", &frmOption::chkMsgBox, &Settings::Msgbox},
    {"ExtraFormats", &frmOption::chkExtraFormats, &Settings::ExtraFormats},
    {"History", &frmOption::chkHistory, &Settings::History},
    {"ForwardPaths", &frmOption::chkForwardPaths, &Settings::ForwardPaths},
};

// Touches just the fields in the table. AutoUpdate and DeltoTrashBox keep their values, so a test
// that needs them different sets them itself.
void SetAllFlags(Settings& s, qint16 value) {
    for (const FlagRow& row : kFlags) s.*row.field = value;
}

}  // namespace

// Qt Test runs each private slot as a test of its own. Every slot builds its own Fixture, so
// nothing carries over between them. The usual path is to prepare settings, call Open, work the
// controls, leave by OK, Cancel or closing, and then compare the record, the file, the recorded
// messages and the closing count.
class OptionTest : public QObject {
    Q_OBJECT

  private slots:
    // Pins the visible wording and the page each control sits on. The ampersands are part of the
    // compared captions, since text() returns them, so a changed shortcut letter fails here as
    // well.
    void tabsCaptionsTooltipsAndNotes() {
        Fixture f;
        f.dlg->Open(false);
        frmOption& d = *f.dlg;
        QCOMPARE(d.windowTitle(), QStringLiteral("オプション"));
        QVERIFY(!d.isModal());

        // The order is the order of the pages, and the page numbers in the controls table below
        // are indexes into it.
        const std::pair<QString, QString> tabs[] = {
            {QStringLiteral("全般"), QStringLiteral("リストに関する設定")},
            {QStringLiteral("検索"), QStringLiteral("ファイル検索に関する設定")},
            {QStringLiteral("リネーム"), QStringLiteral("\"タイトルにリネーム\"の設定")},
            {QStringLiteral("適応"), QStringLiteral("\"ファイルに適応\"の設定")},
            {QStringLiteral("ファイル移動"), QStringLiteral("ファイル移動に関する設定")},
            {QStringLiteral("プレイヤー"), QStringLiteral("プレイヤーに関する設定")},
            {QStringLiteral("高度な設定"), QStringLiteral("動作設定")},
            {QStringLiteral("拡張機能"), QStringLiteral("仕様にない追加機能")},
        };
        // Comes before the loop because a failed comparison leaves the test, so the loop runs only
        // when its indexes match the pages.
        QCOMPARE(d.tabOption->count(), 8);
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(d.tabOption->tabText(i), tabs[i].first);
            QCOMPARE(d.tabOption->tabToolTip(i), tabs[i].second);
        }

        // QAbstractButton is the common base of the check boxes, radio buttons and push buttons,
        // which lets one table hold all three kinds.
        struct Control {
            QAbstractButton* button;
            int page;
            QString caption;
        };
        const Control controls[] = {
            {d.chkLoadRemove, 0, QStringLiteral("読み込み時にリストをクリアする(&L)")},
            {d.chkLoadChk, 0, QStringLiteral("読込んだファイルにはチェックを付ける(&C)")},
            {d.optDel[0], 0, QStringLiteral("ごみ箱へ削除(&R)")},
            {d.optDel[1], 0, QStringLiteral("ディスクから完全に削除(&D)")},
            {d.chkDel, 0, QStringLiteral("確認する(&A)")},
            {d.chkSubFolder, 1, QStringLiteral("サブフォルダまで検索する(&S)")},
            {d.chkExtensionFilter, 1, QStringLiteral("拡張子フィルタ(&F)")},
            {d.chkExtensionMusic, 1, QStringLiteral("メディアファイル(&M)")},
            {d.chkExtensionText, 1, QStringLiteral("文書ファイル(&D)")},
            {d.chkExtensionHTML, 1, QStringLiteral("HTMLファイル(&H)")},
            {d.chkExtensionEtc, 1, QStringLiteral("その他(&E)")},
            {d.chkRenameModify, 2, QStringLiteral("リネーム実行時に「リネーム名の編集」を実行する(R)")},
            {d.cmdModifyOption, 2, QStringLiteral("設定(&E)")},
            {d.chkNoTitleSkip, 2, QStringLiteral("タイトルが存在しない場合はスキップする(&T)")},
            {d.chkRenameErrCheck, 2, QStringLiteral("スキップしたアイテムにチェックを付ける(&C)")},
            {d.chkRenameInjusticeCheck, 2, QStringLiteral("不正な文字が含まれる場合はチェックを付ける(&D)")},
            {d.chkUpdateRemoveChk, 3, QStringLiteral("適応が正常に完了したアイテムはチェックをはずす(&T)")},
            {d.chkUpdateErrChk, 3, QStringLiteral("エラーがあるアイテムにチェックを付ける(&C)")},
            {d.chkErrSkip, 3, QStringLiteral("エラーがあるアイテムはスキップする(&S)")},
            {d.chkAutoUpdate, 3, QStringLiteral("自動適応モードを有効にする(&A)")},
            {d.chkMoveRemainList, 4, QStringLiteral("ファイル移動後もそのファイルをリストに残す(&M)")},
            {d.chkPlayerAllPlay, 5, QStringLiteral("リスト内の連続再生を行う(&A)")},
            {d.chkSysMCITime, 6, QStringLiteral("演奏時間の読み込みを行う(&T)")},
            {d.chkMsgBox, 6, QStringLiteral("すべての確認メッセージを表示しない(&M)")},
            {d.chkExtraFormats, 7, QStringLiteral("FLAC・Ogg・Opus・M4A・WMA・AIFF を読み込む(&X)")},
            {d.chkHistory, 7, QStringLiteral("ファイル名の変更履歴を記録する(&H)")},
            {d.chkForwardPaths, 7, QStringLiteral("二重起動時に指定されたファイルを読み込む(&F)")},
        };
        for (const Control& c : controls) {
            QCOMPARE(c.button->text(), c.caption);
            // An ancestor test rather than a parent test, so a control may sit inside a group box
            // or other container on its page.
            QVERIFY2(d.tabOption->widget(c.page)->isAncestorOf(c.button), qPrintable(c.caption));
        }
        QVERIFY(d.tabOption->widget(3)->isAncestorOf(d.lblUpdate_Note));
        QVERIFY(d.tabOption->widget(6)->isAncestorOf(d.lblSystem_Note));
        QCOMPARE(d.lblDel->text(), QStringLiteral("削除の方法"));
        QCOMPARE(d.cmdOK->text(), QStringLiteral("OK"));
        QCOMPARE(d.cmdCancel->text(), QStringLiteral("キャンセル"));
        // Both buttons must lie outside the tabs, so they stay in reach on every page and have to
        // be locked separately from the tabs while the modify dialog is open.
        QVERIFY(!d.tabOption->isAncestorOf(d.cmdOK));
        QVERIFY(!d.tabOption->isAncestorOf(d.cmdCancel));

        const QString extTip = QStringLiteral("複数の拡張子を指定する場合はスペースで区切ってください");
        QCOMPARE(d.fraExtensionFilter->toolTip(), extTip);
        QCOMPARE(d.txtExtensionMusic->toolTip(), extTip);
        QCOMPARE(d.txtExtensionHTML->toolTip(), extTip);
        QCOMPARE(d.txtExtensionEtc->toolTip(), extTip);
        QCOMPARE(d.chkMoveRemainList->toolTip(),
                 QStringLiteral("ファイルの移動後も場所情報を更新してリストに残します"));
        QCOMPARE(d.chkSysMCITime->toolTip(),
                 QStringLiteral(
                     "演奏時間の読み込みを行うと一部のマシンでパフォーマンスが低下する可能性があります"));
        QCOMPARE(d.chkMsgBox->toolTip(),
                 QStringLiteral(
                     "メッセージを表示しないようにすると、すべてOK（はい）ボタンを押したことになります"));

        QCOMPARE(d.lblUpdate_Note->text(),
                 QStringLiteral("自動適応モードを有効にすると手動による適応処理、スキップ機能が無効になり、不"
                                "正なリネームができなくなります\n"
                                "また変更後すぐに適応される為、変更したファイル名を戻すことができません"));
        QCOMPARE(d.lblSystem_Note->text(),
                 QStringLiteral("注意\nこれらの設定はパフォーマンスに影響する可能性があります\n"
                                "変更する前にヘルプをお読みください"));
    }

    // Takes each row of the table through three rounds and looks at all the other rows too, so a
    // box bound to a neighbour's field is caught in either direction.
    void eachFlagLoadsStoresAndCancels() {
        for (const FlagRow& row : kFlags) {
            // Loading: only the one flag set shows only its box checked.
            {
                Fixture f;
                SetAllFlags(f.settings, 0);
                f.settings.*row.field = 1;
                f.dlg->Open(false);
                // The addresses tell whether both loops stand on the same row. This works only
                // because both variables are references into kFlags; with copies, no row would
                // equal itself.
                for (const FlagRow& other : kFlags)
                    QVERIFY2(((*f.dlg).*other.box)->isChecked() == (&other == &row),
                             qPrintable(QStringLiteral("%1 shown with only %2 set")
                                            .arg(QLatin1String(other.name), QLatin1String(row.name))));
            }
            // OK stores the one box checked, and nothing else.
            {
                Fixture f;
                SetAllFlags(f.settings, 0);
                // The box is set with setChecked because click does nothing on a disabled button,
                // and with all flags at 0 the extension category boxes are disabled by the filter.
                f.dlg->Open(false);
                ((*f.dlg).*row.box)->setChecked(true);
                f.dlg->OK();
                for (const FlagRow& other : kFlags)
                    QVERIFY2(f.settings.*other.field == (&other == &row ? 1 : 0),
                             qPrintable(QStringLiteral("%1 after checking %2")
                                            .arg(QLatin1String(other.name), QLatin1String(row.name))));
            }
            // Unchecking one of all-set flags stores 0 for it; Cancel leaves the record alone.
            {
                Fixture f;
                SetAllFlags(f.settings, 1);
                f.dlg->Open(false);
                ((*f.dlg).*row.box)->setChecked(false);
                f.dlg->Cancel();
                QVERIFY2(f.settings.*row.field == 1, row.name);
                // The same dialog is opened a second time after the Cancel. It has to load the 1
                // again, so that unchecking is a change and OK stores 0.
                f.dlg->Open(false);
                ((*f.dlg).*row.box)->setChecked(false);
                f.dlg->OK();
                QVERIFY2(f.settings.*row.field == 0, row.name);
            }
        }
    }

    // Runs the same edits twice, first ended by Cancel and then by OK, so the difference in the
    // record comes from the way out alone.
    void textsAndTheDeletionChoiceAreBound() {
        Fixture f;
        f.settings.DeltoTrashBox = false;
        // The double space shows that the text goes to the box as it stands, without being split
        // and joined again.
        f.settings.ExtEtcText = QStringLiteral("lzh  zip");
        f.dlg->Open(false);
        frmOption& d = *f.dlg;
        QVERIFY(d.optDel[1]->isChecked());
        // This and the next two texts were not set above, so they are the defaults of Settings.
        QCOMPARE(d.txtExtensionMusic->text(), QStringLiteral("mid midi wav mp3 mpg mpeg avi"));
        QCOMPARE(d.txtExtensionText->text(), QStringLiteral("txt doc"));
        QCOMPARE(d.txtExtensionHTML->text(), QStringLiteral("htm html"));
        QCOMPARE(d.txtExtensionEtc->text(), QStringLiteral("lzh  zip"));

        d.txtExtensionMusic->setText(QStringLiteral("mp3"));
        d.txtExtensionText->setText(QString());
        d.txtExtensionHTML->setText(QStringLiteral(" shtml "));
        d.txtExtensionEtc->setText(QStringLiteral("文書 txt"));
        d.optDel[0]->setChecked(true);
        const Settings before = f.settings;
        d.Cancel();
        QCOMPARE(Stored(f.settings), Stored(before));

        d.Open(false);
        // The box must show the stored list again, not the "mp3" typed before the Cancel.
        QCOMPARE(d.txtExtensionMusic->text(), QStringLiteral("mid midi wav mp3 mpg mpeg avi"));
        d.txtExtensionMusic->setText(QStringLiteral("mp3"));
        d.txtExtensionText->setText(QString());
        d.txtExtensionHTML->setText(QStringLiteral(" shtml "));
        d.txtExtensionEtc->setText(QStringLiteral("文書 txt"));
        d.optDel[0]->setChecked(true);
        d.OK();
        QCOMPARE(f.settings.ExtMusicText, QStringLiteral("mp3"));
        // An emptied box is stored as an empty text and does not fall back to the default "txt
        // doc".
        QCOMPARE(f.settings.ExtTextText, QString());
        // The outer spaces survive: storing does not trim.
        QCOMPARE(f.settings.ExtHTMLText, QStringLiteral(" shtml "));
        QCOMPARE(f.settings.ExtEtcText, QStringLiteral("文書 txt"));
        QVERIFY(f.settings.DeltoTrashBox);

        d.Open(false);
        QVERIFY(d.optDel[0]->isChecked());
        d.optDel[1]->setChecked(true);
        d.OK();
        QVERIFY(!f.settings.DeltoTrashBox);
    }

    // Opening the dialog and pressing OK must leave no trace: the same record, no message and no
    // settings file.
    void okWithoutChangesKeepsEverySetting() {
        struct Case {
            const char* name;
            // Changes the default record before the dialog opens, which is the only thing that
            // differs between the cases.
            std::function<void(Settings&)> prepare;
        };
        const Case cases[] = {
            {"defaults", [](Settings&) {}},
            {"all flags on, deletion for good",
             [](Settings& s) {
                 SetAllFlags(s, 1);
                 s.DeltoTrashBox = false;
             }},
            {"all flags off", [](Settings& s) { SetAllFlags(s, 0); }},
            // Values a hand-edited file can hold: each consumer reads them its own way, and a dialog
            // that was only looked at must not turn them into 0 or 1.
            {"values other than 0 and 1",
             [](Settings& s) {
                 // Sets every flag to 2 first and then overrides two, so the case also covers a
                 // negative value and the largest qint16.
                 SetAllFlags(s, 2);
                 s.UpdateErrChk = -1;
                 s.LoadChk = 32767;
             }},
            {"automatic mode", [](Settings& s) { s.AutoUpdate = 1; }},
        };
        for (const Case& c : cases) {
            Fixture f;
            c.prepare(f.settings);
            const Settings before = f.settings;
            f.dlg->Open(false);
            f.dlg->OK();
            QVERIFY2(Stored(f.settings) == Stored(before), c.name);
            QVERIFY2(f.ui.boxes.empty(), c.name);
            // The file must not exist at all, which shows that OK changes the record in memory and
            // leaves the writing of it to others.
            QVERIFY2(!QFile::exists(f.path), c.name);
        }
    }

    // A box shows what the value means to the program, which differs by field: 2 checks chkMsgBox,
    // where non-zero counts as on, but leaves chkUpdateErrChk unchecked, where only 1 does.
    void oddValuesShowAsTheirConsumersReadThem() {
        Fixture f;
        f.settings.Msgbox = 2;        // non-zero: confirmations are off
        f.settings.UpdateErrChk = 2;  // not 1: errors are not checked
        f.dlg->Open(false);
        QVERIFY(f.dlg->chkMsgBox->isChecked());
        QVERIFY(!f.dlg->chkUpdateErrChk->isChecked());
        // Once the user changes a box, it stores a plain 0 or 1.
        f.dlg->chkMsgBox->setChecked(false);
        f.dlg->chkUpdateErrChk->setChecked(true);
        f.dlg->OK();
        QCOMPARE(f.settings.Msgbox, qint16(0));
        QCOMPARE(f.settings.UpdateErrChk, qint16(1));
    }

    // The five low bits of the counter are the five flags. For bits = 5, which is 00101, FilterChk
    // and ExtText are 1 and the others 0, so on opening all four category boxes are enabled but
    // only the text field beside chkExtensionText is.
    void extensionFilterEnablesItsBoxes() {
        // Opening with every combination of the filter and the four categories.
        for (int bits = 0; bits < 32; ++bits) {
            Fixture f;
            Settings& s = f.settings;
            s.FilterChk = bits & 1;
            s.ExtMusic = (bits >> 1) & 1;
            s.ExtText = (bits >> 2) & 1;
            s.ExtHTML = (bits >> 3) & 1;
            s.ExtEtc = (bits >> 4) & 1;
            f.dlg->Open(false);
            frmOption& d = *f.dlg;
            const std::pair<QCheckBox*, QLineEdit*> rows[] = {{d.chkExtensionMusic, d.txtExtensionMusic},
                                                              {d.chkExtensionText, d.txtExtensionText},
                                                              {d.chkExtensionHTML, d.txtExtensionHTML},
                                                              {d.chkExtensionEtc, d.txtExtensionEtc}};
            // Works out the expected state from the boxes as they are now, so it can be called
            // after any click. A failed QVERIFY2 returns from the lambda only: the failure is
            // recorded, and the remaining steps still run.
            const auto check = [&](const char* when) {
                const bool filter = d.chkExtensionFilter->isChecked();
                for (const auto& [box, text] : rows) {
                    const QString where = QStringLiteral("%1, %2, combination %3")
                                              .arg(box->objectName(), QLatin1String(when))
                                              .arg(bits);
                    QVERIFY2(box->isEnabled() == filter, qPrintable(where));
                    QVERIFY2(text->isEnabled() == (filter && box->isChecked()), qPrintable(where));
                }
            };
            check("opened");
            d.chkExtensionFilter->click();
            check("filter clicked");
            // The second click brings the filter back to its opening state, so both directions are
            // covered whichever state it started in.
            d.chkExtensionFilter->click();
            check("filter clicked twice");
            // With the filter on, a category click moves its own text box only.
            if (!d.chkExtensionFilter->isChecked()) d.chkExtensionFilter->click();
            // Relies on the filter being on, since a click on a disabled category box would change
            // nothing. After each click all four rows are checked again, which shows that the
            // other text boxes stayed as they were.
            for (const auto& [box, text] : rows) {
                box->click();
                check("category clicked");
            }
            // The categories keep their marks while the filter is off.
            const bool music = d.chkExtensionMusic->isChecked();
            // The filter is on at this point, so this click turns it off.
            d.chkExtensionFilter->click();
            QCOMPARE(d.chkExtensionMusic->isChecked(), music);
        }
    }

    // The confirmation box can be used only while permanent deletion is chosen. Choosing the
    // recycle bin disables it but must not clear its mark.
    void confirmationFollowsTheDeletionMethod() {
        Fixture f;
        f.settings.DeltoTrashBox = true;
        f.settings.DelCompMsg = 1;
        f.dlg->Open(false);
        frmOption& d = *f.dlg;
        QVERIFY(d.optDel[0]->isChecked());
        QVERIFY(!d.chkDel->isEnabled());
        QVERIFY(d.chkDel->isChecked());
        d.optDel[1]->click();
        QVERIFY(d.chkDel->isEnabled());
        d.optDel[0]->click();
        QVERIFY(!d.chkDel->isEnabled());
        QVERIFY(d.chkDel->isChecked());
        d.OK();
        QVERIFY(f.settings.DeltoTrashBox);
        // The box was disabled when OK was pressed, and its mark is still stored: disabled does
        // not mean 0.
        QCOMPARE(f.settings.DelCompMsg, qint16(1));

        f.settings.DeltoTrashBox = false;
        d.Open(false);
        QVERIFY(d.optDel[1]->isChecked());
        QVERIFY(d.chkDel->isEnabled());
    }

    // With items in the list the mode can't change at once. The click writes "1" to the file, the
    // box turns grey, and the record stays at 0, so the boxes that depend on the mode remain
    // usable.
    void switchingOnWithItemsIsRecordedForLater() {
        Fixture f;
        f.listHoldsItems = true;
        f.dlg->Open(false);
        frmOption& d = *f.dlg;
        d.chkAutoUpdate->click();
        QCOMPARE(f.ui.boxes.size(), size_t(1));
        QCOMPARE(f.ui.boxes[0].prompt, kPending);
        QCOMPARE(f.ui.boxes[0].icon, MsgIcon::Information);
        QCOMPARE(f.ui.boxes[0].buttons, MsgButtons::Ok);
        QCOMPARE(f.ui.boxes[0].title, QStringLiteral("設定"));
        QVERIFY2(f.ui.boxes[0].owner == f.dlg.get(), "the dialog owns its message");
        QCOMPARE(d.chkAutoUpdate->checkState(), Qt::PartiallyChecked);
        QCOMPARE(f.FileAutoUpdate(), QStringLiteral("1"));
        QCOMPARE(f.settings.AutoUpdate, qint16(0));
        QVERIFY(f.AutoModeBoxesEnabled(true));

        // OK keeps the program in manual mode; the file already holds the wish.
        d.OK();
        QCOMPARE(f.settings.AutoUpdate, qint16(0));
        QCOMPARE(f.FileAutoUpdate(), QStringLiteral("1"));
        QCOMPARE(f.closed, 1);
        // OK adds no second message; the one from the click is still the only one.
        QCOMPARE(f.ui.boxes.size(), size_t(1));
    }

    // Follows the box through unchecked, grey, unchecked and grey again. Each step has its own
    // message, and taking the switch back writes "0" to the file.
    void aClickOnTheGreyBoxTakesThePendingSwitchBack() {
        Fixture f;
        f.listHoldsItems = true;
        f.dlg->Open(false);
        frmOption& d = *f.dlg;
        d.chkAutoUpdate->click();
        d.chkAutoUpdate->click();
        QCOMPARE(d.chkAutoUpdate->checkState(), Qt::Unchecked);
        QCOMPARE(f.ui.boxes.size(), size_t(2));
        QCOMPARE(f.ui.boxes[1].prompt, kOff);
        QCOMPARE(f.ui.boxes[1].icon, MsgIcon::Information);
        QCOMPARE(f.FileAutoUpdate(), QStringLiteral("0"));
        // A click never makes the box grey by itself: from unchecked it goes to checked again.
        d.chkAutoUpdate->click();
        QCOMPARE(d.chkAutoUpdate->checkState(), Qt::PartiallyChecked);
        QCOMPARE(f.ui.boxes.back().prompt, kPending);
        d.OK();
        // The box is grey when OK is pressed, and grey must not be stored as automatic mode.
        QCOMPARE(f.settings.AutoUpdate, qint16(0));
    }

    // With an empty list the click changes both the record and the file immediately, before OK.
    // Cancel therefore has to put both back, not merely drop the edits.
    void switchingOnWithAnEmptyListActsAtOnceAndCancelUndoesIt() {
        Fixture f;
        // One flag is on and the other off, so the checks after the click can show that disabling
        // the boxes leaves both kinds of mark alone.
        f.settings.NoTitleSkip = 1;
        f.settings.ErrSkip = 0;
        f.dlg->Open(false);
        frmOption& d = *f.dlg;
        d.chkAutoUpdate->click();
        QCOMPARE(d.chkAutoUpdate->checkState(), Qt::Checked);
        QCOMPARE(f.ui.boxes.size(), size_t(1));
        QCOMPARE(f.ui.boxes[0].prompt, kOn);
        QCOMPARE(f.ui.boxes[0].icon, MsgIcon::Information);
        QCOMPARE(f.ui.boxes[0].title, QStringLiteral("設定"));
        QCOMPARE(f.settings.AutoUpdate, qint16(1));
        QCOMPARE(f.FileAutoUpdate(), QStringLiteral("1"));
        QVERIFY(f.AutoModeBoxesEnabled(false));
        QVERIFY(d.chkNoTitleSkip->isChecked());
        QVERIFY(!d.chkErrSkip->isChecked());

        d.Cancel();
        QCOMPARE(f.settings.AutoUpdate, qint16(0));
        QCOMPARE(f.FileAutoUpdate(), QStringLiteral("0"));
        QCOMPARE(f.closed, 1);
        QVERIFY(!d.isVisible());
        // Cancel undoes the switch without a message of its own.
        QCOMPARE(f.ui.boxes.size(), size_t(1));
    }

    // Switching off is split in time: the click writes "0" to the file and frees the dependent
    // boxes, but the record keeps 1 until OK.
    void switchingOffTakesEffectOnOk() {
        Fixture f;
        f.settings.AutoUpdate = 1;
        f.dlg->Open(false);
        frmOption& d = *f.dlg;
        // Opening in automatic mode shows it without a message or a write.
        QCOMPARE(d.chkAutoUpdate->checkState(), Qt::Checked);
        QVERIFY(f.AutoModeBoxesEnabled(false));
        QVERIFY(f.ui.boxes.empty());
        QVERIFY(!QFile::exists(f.path));
        // Loading must be over once Open returns, so the click that follows is handled as one made
        // by the user.
        QVERIFY(!d.IsLoading());

        d.chkAutoUpdate->click();
        QVERIFY(f.AutoModeBoxesEnabled(true));
        QCOMPARE(f.ui.boxes.size(), size_t(1));
        QCOMPARE(f.ui.boxes[0].prompt, kOff);
        QCOMPARE(f.FileAutoUpdate(), QStringLiteral("0"));
        QCOMPARE(f.settings.AutoUpdate, qint16(1));
        d.OK();
        QCOMPARE(f.settings.AutoUpdate, qint16(0));
    }

    // Closing the window is neither OK nor Cancel. It doesn't store the edits, so RenameModify
    // stays 0, and it doesn't undo what the click already wrote to the file.
    void theCloseBoxOnlyRunsTheClosingRule() {
        Fixture f;
        f.settings.AutoUpdate = 1;
        f.dlg->Open(false);
        f.dlg->chkAutoUpdate->click();
        f.dlg->chkRenameModify->setChecked(true);
        // close() returns true only when the dialog accepts the closing; the locked dialog further
        // down refuses it.
        QVERIFY(f.dlg->close());
        QVERIFY(!f.dlg->isVisible());
        QCOMPARE(f.closed, 1);
        // Automatic mode for this run; the file already says manual.
        QCOMPARE(f.settings.AutoUpdate, qint16(1));
        QCOMPARE(f.FileAutoUpdate(), QStringLiteral("0"));
        QCOMPARE(f.settings.RenameModify, qint16(0));
        QCOMPARE(f.ui.boxes.size(), size_t(1));
    }

    // Uses one edit of each kind: the mode, which acted at once and must be undone in record and
    // file, and an ordinary flag, which must simply not be stored.
    void escapeIsCancel() {
        Fixture f;
        f.dlg->Open(false);
        f.dlg->chkAutoUpdate->click();
        f.dlg->chkLoadRemove->setChecked(true);
        QCOMPARE(f.settings.AutoUpdate, qint16(1));
        QTest::keyClick(f.dlg.get(), Qt::Key_Escape);
        QVERIFY(!f.dlg->isVisible());
        QCOMPARE(f.closed, 1);
        QCOMPARE(f.settings.AutoUpdate, qint16(0));
        QCOMPARE(f.FileAutoUpdate(), QStringLiteral("0"));
        QCOMPARE(f.settings.LoadRemove, qint16(0));
    }

    // Open takes its state from the settings record, not from the file or from what the boxes
    // showed last time.
    void reopeningStartsFromTheSettingsInForce() {
        Fixture f;
        f.listHoldsItems = true;
        f.dlg->Open(false);
        f.dlg->tabOption->setCurrentIndex(3);
        f.dlg->chkAutoUpdate->click();  // grey: pending
        f.dlg->OK();
        f.dlg->Open(false);
        // The file still holds "1" from the pending switch, but the record holds 0, and the record
        // decides. The chosen tab, in contrast, is kept between openings.
        QCOMPARE(f.dlg->chkAutoUpdate->checkState(), Qt::Unchecked);
        QCOMPARE(f.dlg->tabOption->currentIndex(), 3);
        QCOMPARE(f.ui.boxes.size(), size_t(1));
        f.dlg->OK();

        // Closed in automatic mode, reopened after the main window went back to manual.
        f.listHoldsItems = false;
        f.dlg->Open(false);
        f.dlg->chkAutoUpdate->click();
        f.dlg->OK();
        QCOMPARE(f.settings.AutoUpdate, qint16(1));
        f.settings.AutoUpdate = 0;
        f.dlg->Open(false);
        QCOMPARE(f.dlg->chkAutoUpdate->checkState(), Qt::Unchecked);
        QVERIFY(f.AutoModeBoxesEnabled(true));
    }

    // The argument of Open sets the flag anew each time. Visibility is checked along with it
    // because Qt hides a widget when its window flags change, so the dialog must be shown after
    // that step.
    void sharesTheOwnersAlwaysOnTopState() {
        Fixture f;
        f.dlg->Open(true);
        QVERIFY(f.dlg->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(f.dlg->isVisible());
        f.dlg->OK();
        f.dlg->Open(false);
        QVERIFY(!f.dlg->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(f.dlg->isVisible());
    }

    // While the modify dialog is open, the options dialog itself stays enabled and only its tabs
    // and two buttons are locked. The lock ends when the callback runs.
    void theModifyDialogLocksTabsAndButtonsOnly() {
        Fixture f;
        f.dlg->Open(false);
        frmOption& d = *f.dlg;
        d.cmdModifyOption->click();
        QCOMPARE(f.modifyOpened, 1);
        // The cast gives both sides the type QWidget*, which is what the port received.
        QCOMPARE(f.modifyOwner, static_cast<QWidget*>(&d));
        QVERIFY(d.isEnabled());
        QVERIFY(!d.tabOption->isEnabled());
        QVERIFY(!d.cmdOK->isEnabled());
        QVERIFY(!d.cmdCancel->isEnabled());
        // Neither the close box nor Escape may take the modify dialog's owner away.
        QVERIFY(!d.close());
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());
        // Refused attempts must not run the closing port, or the main program would take the
        // dialog for closed.
        QCOMPARE(f.closed, 0);

        // Plays the part of the modify dialog closing. After it the controls work again and the
        // same close() call is accepted.
        f.modifyClosed();
        QVERIFY(d.tabOption->isEnabled());
        QVERIFY(d.cmdOK->isEnabled());
        QVERIFY(d.cmdCancel->isEnabled());
        QVERIFY(d.close());
        QCOMPARE(f.closed, 1);
    }

    // The callback outlives the dialog here, since the fixture holds it. Calling it must not reach
    // into the destroyed dialog. The count stays 0 because destroying the dialog is not a closing.
    void aModifyDialogClosingAfterItsOwnerIsHarmless() {
        Fixture f;
        f.dlg->Open(false);
        f.dlg->cmdModifyOption->click();
        f.dlg.reset();
        f.modifyClosed();
        QCOMPARE(f.closed, 0);
    }
};

// Supplies main with an application object and runs the slots. The moc include after it is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(OptionTest)
#include "qtest_frmOption.moc"
