// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frmOption.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "core/MessageBoxReporter.h"
#include "core/MessageTexts.h"
#include "filelist/FolderSearch.h"
#include "filelist/FormatCounter.h"
#include "platform/CodePage.h"
#include "settings/SettingsStore.h"

namespace saffrel {

namespace {

const QString kTitle = QStringLiteral("設定");

const QString kUpdateNote = QStringLiteral(
    "自動適応モードを有効にすると手動による適応処理、スキップ機能が無効になり、不正なリネームができなくなりま"
    "す\r\n"
    "また変更後すぐに適応される為、変更したファイル名を戻すことができません");
const QString kSystemNote = QStringLiteral(
    "注意\r\n"
    "これらの設定はパフォーマンスに影響する可能性があります\r\n"
    "変更する前にヘルプをお読みください");

const QString kExtensionTip = QStringLiteral("複数の拡張子を指定する場合はスペースで区切ってください");

const QString kRenameFormatTip = QStringLiteral(
    "タイトルにリネームするときのリネーム名の形式です\n"
    "%title%\tタイトル\n"
    "%artist%\tアーティスト (MIDI は著作権)\n"
    "%album%\tアルバム\n"
    "%year%\t年\n"
    "%track%\tトラック番号 (2 桁)\n"
    "%track1%\tトラック番号\n"
    "%disc%\tディスク番号\n"
    "%filename%\t現在のファイル名\n"
    "%kind%\t種類\n"
    "%counter%\t連番 (%counter:3% は 3 桁)\n"
    "%parent%\tフォルダ名\n"
    "%date%\t更新日時 (%date:yyyyMMdd% のように形式を指定できます)\n"
    "%%\t%\n"
    "[ ]\t中の項目が 1 つでも空ならば [ ] の中全体を省きます");

// A click never makes the box grey: only the program marks a pending switch that way, and a click
// on a pending (grey) box takes the switch back.
class ApplyModeCheckBox : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;

  protected:
    // A tristate QCheckBox would by itself step from unchecked to grey, so the step is replaced.
    // Unchecked goes to checked; checked and grey both go to unchecked, which OnAutoUpdateChanged
    // then treats as switching off.
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
    }
};

// Labels break lines at LF; the texts keep the CR LF that every other message of the program uses.
QString DisplayLines(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

// Hands the widget back in its own type, so that creating, naming and assigning a control fit in
// one expression without a cast.
template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The box is created without a parent. It gets its parent, and with it its owner, from the widget
// on which the layout is installed.
QCheckBox* AddCheck(QBoxLayout* layout, const char* name, const QString& caption) {
    auto* box = Named(new QCheckBox(caption), name);
    layout->addWidget(box);
    return box;
}

// The new frame's layout comes back through inner. The page builders pass the same variable for
// one frame after another, so controls added after a call land in the group that call created.
QGroupBox* AddFrame(QBoxLayout* page, const char* name, const QString& caption, QVBoxLayout*& inner) {
    auto* frame = Named(new QGroupBox(caption), name);
    inner = new QVBoxLayout(frame);
    page->addWidget(frame);
    return frame;
}

// The label starts empty. Its text and its fixed size come from SetNote, which the constructor
// calls once the pages exist and Open calls again. Plain text keeps Qt from reading a note as
// markup.
QLabel* NoteLabel(const char* name) {
    auto* label = Named(new QLabel, name);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A note breaks its long lines at a width of its own. Its fixed size keeps the dialog at one size
// from tab to tab, which word-wrapped labels in a tab widget otherwise change.
void SetNote(QLabel* label, const QString& text) {
    // The width is that of 38 full-width characters in the label's font. With a character 12
    // pixels wide that is 456 pixels, a little less than the 40 characters (480 pixels) that
    // BuildPages reserves for the tab widget.
    const int width = label->fontMetrics().horizontalAdvance(QChar(0x3042)) * 38;
    label->setText(DisplayLines(text));
    // The height follows from the text at that width, so the text has to be set first.
    label->setFixedSize(width, label->heightForWidth(width));
}

// One line of text that never widens the dialog: what does not fit ends in an ellipsis, and the
// tooltip holds the whole line.
class ElidedLabel : public QLabel {
  public:
    using QLabel::QLabel;
    // The label keeps the whole line as its text. Shortening happens in paintEvent, so a later
    // change of width needs no new call.
    void SetLine(const QString& line) {
        setText(line);
        setToolTip(line);
    }
    // A width of zero tells the layout that the text asks for no room. The label takes whatever
    // width the page has, and a long preview cannot push the fixed-size dialog wider.
    QSize sizeHint() const override { return {0, fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    // Draws without the base class, which would cut the text off at the edge instead of ending it
    // in an ellipsis.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect area = contentsRect();
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

// Controls that sit under another one they belong to.
QHBoxLayout* Indented(QWidget* widget, int indent) {
    // The row has no parent yet. Adding it to a frame's layout passes both the row and its widget
    // on to that frame.
    auto* row = new QHBoxLayout;
    row->addSpacing(indent);
    row->addWidget(widget);
    return row;
}

// The page is created without a parent; addTab in BuildPages makes the tab widget its owner.
QWidget* Page(QVBoxLayout*& layout) {
    auto* page = new QWidget;
    layout = new QVBoxLayout(page);
    return page;
}

}  // namespace

// The dialog is built once and filled anew by each Open. Building goes in a fixed order:
// BuildPages creates the controls, BindControls copies their pointers into the tables, and SetNote
// needs the two note labels. Until Open runs, the controls show no settings.
frmOption::frmOption(frmOptionPorts ports, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), ports_(std::move(ports)) {
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプション"));
    setModal(false);

    BuildPages();
    BindControls();
    SetNote(lblUpdate_Note, kUpdateNote);
    SetNote(lblSystem_Note, kSystemNote);

    cmdOK = Named(new QPushButton(QStringLiteral("OK")), "cmdOK");
    cmdCancel = Named(new QPushButton(QStringLiteral("キャンセル")), "cmdCancel");
    cmdOK->setDefault(true);
    // Both buttons get the width of the longer caption plus four line heights. With a caption of
    // 60 pixels and a line height of 16 that makes 124 pixels.
    const int buttonWidth =
        fontMetrics().horizontalAdvance(QStringLiteral("キャンセル")) + 4 * fontMetrics().height();
    cmdOK->setMinimumWidth(buttonWidth);
    cmdCancel->setMinimumWidth(buttonWidth);
    connect(cmdOK, &QPushButton::clicked, this, &frmOption::OK);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOption::Cancel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabOption);
    layout->addLayout(buttons);
    // The layout holds the dialog at its size hint, so the user cannot resize it, and it follows
    // whenever the contents ask for another size. This is why the notes have a fixed size and the
    // preview asks for no width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

frmOption::~frmOption() = default;

void frmOption::BuildPages() {
    tabOption = Named(new QTabWidget, "tabOption");
    struct Tab {
        QWidget* page;
        QString caption;
        QString tip;
    };
    // The page builders run while this table is filled, from top to bottom, and its order is the
    // order of the tabs. After it, every control that BindControls refers to exists.
    const Tab tabs[] = {
        {BuildGeneralPage(), QStringLiteral("全般"), QStringLiteral("リストに関する設定")},
        {BuildSearchPage(), QStringLiteral("検索"), QStringLiteral("ファイル検索に関する設定")},
        {BuildRenamePage(), QStringLiteral("リネーム"), QStringLiteral("\"タイトルにリネーム\"の設定")},
        {BuildUpdatePage(), QStringLiteral("適応"), QStringLiteral("\"ファイルに適応\"の設定")},
        {BuildMovePage(), QStringLiteral("ファイル移動"), QStringLiteral("ファイル移動に関する設定")},
        {BuildPlayerPage(), QStringLiteral("プレイヤー"), QStringLiteral("プレイヤーに関する設定")},
        {BuildSystemPage(), QStringLiteral("高度な設定"), QStringLiteral("動作設定")},
        {BuildExtensionPage(), QStringLiteral("拡張機能"), QStringLiteral("仕様にない追加機能")},
    };
    for (const Tab& tab : tabs) {
        const int index = tabOption->addTab(tab.page, tab.caption);
        tabOption->setTabToolTip(index, tab.tip);
    }
    // Every tab stays in sight (no scroll arrows hiding the last ones), and the pages are wide enough
    // for the longest caption and for the notes to break into few lines.
    tabOption->setUsesScrollButtons(false);
    tabOption->tabBar()->setElideMode(Qt::ElideNone);
    // The larger of two needs wins. With characters 12 pixels wide, a tab bar of 520 and a line
    // height of 16, it is max(480, 536), so 536 pixels.
    tabOption->setMinimumWidth(std::max(fontMetrics().horizontalAdvance(QChar(0x3042)) * 40,
                                        tabOption->tabBar()->sizeHint().width() + fontMetrics().height()));
}

QWidget* frmOption::BuildGeneralPage() {
    QVBoxLayout* page = nullptr;
    QWidget* widget = Page(page);
    QVBoxLayout* frame = nullptr;
    AddFrame(page, "fraGeneral", QStringLiteral("全般"), frame);
    chkLoadRemove = AddCheck(frame, "chkLoadRemove", QStringLiteral("読み込み時にリストをクリアする(&L)"));
    chkLoadChk = AddCheck(frame, "chkLoadChk", QStringLiteral("読込んだファイルにはチェックを付ける(&C)"));

    AddFrame(page, "fraFileList", QStringLiteral("ファイルリスト"), frame);
    lblDel = Named(new QLabel(QStringLiteral("削除の方法")), "lblDel");
    frame->addWidget(lblDel);
    const int indent = fontMetrics().height();
    optDel[0] = Named(new QRadioButton(QStringLiteral("ごみ箱へ削除(&R)")), "optDel_0");
    optDel[1] = Named(new QRadioButton(QStringLiteral("ディスクから完全に削除(&D)")), "optDel_1");
    chkDel = Named(new QCheckBox(QStringLiteral("確認する(&A)")), "chkDel");
    frame->addLayout(Indented(optDel[0], indent));
    frame->addLayout(Indented(optDel[1], indent));
    // Three steps in instead of one, because the confirmation belongs to the permanent deletion
    // above it. ApplyDeleteRule enables it for that choice only.
    frame->addLayout(Indented(chkDel, 3 * indent));
    for (QRadioButton* option : optDel)
        connect(option, &QRadioButton::toggled, this, [this] { ApplyDeleteRule(); });

    page->addStretch(1);
    return widget;
}

QWidget* frmOption::BuildSearchPage() {
    QVBoxLayout* page = nullptr;
    QWidget* widget = Page(page);
    QVBoxLayout* frame = nullptr;
    AddFrame(page, "fraFolder", QStringLiteral("フォルダ参照"), frame);
    chkSubFolder = AddCheck(frame, "chkSubFolder", QStringLiteral("サブフォルダまで検索する(&S)"));

    // The frame has no caption of its own; the filter's check box at its top takes that part.
    fraExtensionFilter = AddFrame(page, "fraExtensionFilter", QString(), frame);
    fraExtensionFilter->setToolTip(kExtensionTip);
    chkExtensionFilter = AddCheck(frame, "chkExtensionFilter", QStringLiteral("拡張子フィルタ(&F)"));
    auto* grid = new QGridLayout;
    // Column 0 stays empty and serves as the indent under the filter box. The category boxes are
    // in column 1, and column 2 with the extensions takes the remaining width.
    grid->setColumnMinimumWidth(0, fontMetrics().height());
    grid->setColumnStretch(2, 1);
    // Each row holds the addresses of the two members it fills, so one loop can create the
    // controls and store them in the dialog's fields.
    struct Row {
        QCheckBox** box;
        QLineEdit** text;
        const char* boxName;
        const char* textName;
        QString caption;
    };
    const Row rows[] = {
        {&chkExtensionMusic, &txtExtensionMusic, "chkExtensionMusic", "txtExtensionMusic",
         QStringLiteral("メディアファイル(&M)")},
        {&chkExtensionText, &txtExtensionText, "chkExtensionText", "txtExtensionText",
         QStringLiteral("文書ファイル(&D)")},
        {&chkExtensionHTML, &txtExtensionHTML, "chkExtensionHTML", "txtExtensionHTML",
         QStringLiteral("HTMLファイル(&H)")},
        {&chkExtensionEtc, &txtExtensionEtc, "chkExtensionEtc", "txtExtensionEtc",
         QStringLiteral("その他(&E)")},
    };
    int r = 0;
    for (const Row& row : rows) {
        *row.box = Named(new QCheckBox(row.caption), row.boxName);
        *row.text = Named(new QLineEdit, row.textName);
        grid->addWidget(*row.box, r, 1);
        grid->addWidget(*row.text, r, 2);
        // The handler below outlives the table and the loop, so it captures copies of the two
        // pointers and not the row.
        QCheckBox* box = *row.box;
        QLineEdit* text = *row.text;
        // The extensions of a group are read out with the group's caption, its access key left out.
        text->setAccessibleName(QString(row.caption).remove(QRegularExpression(QStringLiteral("\\(&.\\)"))) +
                                QStringLiteral("の拡張子"));
        connect(box, &QCheckBox::toggled, this, [this, box, text] { ApplyCategoryRule(box, text); });
        ++r;
    }
    for (QLineEdit* text : {txtExtensionMusic, txtExtensionHTML, txtExtensionEtc})
        text->setToolTip(kExtensionTip);
    frame->addLayout(grid);
    connect(chkExtensionFilter, &QCheckBox::toggled, this, [this] { ApplyFilterRule(); });

    page->addStretch(1);
    return widget;
}

QWidget* frmOption::BuildRenamePage() {
    QVBoxLayout* page = nullptr;
    QWidget* widget = Page(page);
    QVBoxLayout* frame = nullptr;
    AddFrame(page, "fraRenameGeneral", QStringLiteral("全般"), frame);
    // The button beneath this box opens the rules themselves; the box only records whether they
    // run with a rename.
    chkRenameModify = AddCheck(frame, "chkRenameModify",
                               QStringLiteral("リネーム実行時に「リネーム名の編集」を実行する(R)"));
    cmdModifyOption = Named(new QPushButton(QStringLiteral("設定(&E)")), "cmdModifyOption");
    auto* row = Indented(cmdModifyOption, fontMetrics().height());
    row->addStretch(1);
    frame->addLayout(row);
    connect(cmdModifyOption, &QPushButton::clicked, this, &frmOption::OpenModifySettings);

    AddFrame(page, "fraRenameError", QStringLiteral("エラー時の処理"), frame);
    chkNoTitleSkip =
        AddCheck(frame, "chkNoTitleSkip", QStringLiteral("タイトルが存在しない場合はスキップする(&T)"));
    chkRenameErrCheck =
        AddCheck(frame, "chkRenameErrCheck", QStringLiteral("スキップしたアイテムにチェックを付ける(&C)"));
    chkRenameInjusticeCheck = AddCheck(frame, "chkRenameInjusticeCheck",
                                       QStringLiteral("不正な文字が含まれる場合はチェックを付ける(&D)"));

    page->addStretch(1);
    return widget;
}

QWidget* frmOption::BuildUpdatePage() {
    QVBoxLayout* page = nullptr;
    QWidget* widget = Page(page);
    QVBoxLayout* frame = nullptr;
    AddFrame(page, "fraUpdateGeneral", QStringLiteral("全般"), frame);
    chkUpdateRemoveChk = AddCheck(frame, "chkUpdateRemoveChk",
                                  QStringLiteral("適応が正常に完了したアイテムはチェックをはずす(&T)"));

    AddFrame(page, "fraUpdateError", QStringLiteral("エラー時の処理"), frame);
    chkUpdateErrChk =
        AddCheck(frame, "chkUpdateErrChk", QStringLiteral("エラーがあるアイテムにチェックを付ける(&C)"));
    chkErrSkip = AddCheck(frame, "chkErrSkip", QStringLiteral("エラーがあるアイテムはスキップする(&S)"));

    AddFrame(page, "fraUpdateMode", QStringLiteral("適応モード"), frame);
    // Built by hand, since AddCheck creates a plain QCheckBox and this one needs its own click
    // order.
    chkAutoUpdate =
        Named(new ApplyModeCheckBox(QStringLiteral("自動適応モードを有効にする(&A)")), "chkAutoUpdate");
    // The grey state stands for a switch that waits for the list to be emptied;
    // OnAutoUpdateChanged sets it.
    chkAutoUpdate->setTristate(true);
    frame->addWidget(chkAutoUpdate);
    connect(chkAutoUpdate, &QCheckBox::stateChanged, this, &frmOption::OnAutoUpdateChanged);
    lblUpdate_Note = NoteLabel("lblUpdate_Note");
    frame->addWidget(lblUpdate_Note);

    page->addStretch(1);
    return widget;
}

QWidget* frmOption::BuildMovePage() {
    QVBoxLayout* page = nullptr;
    QWidget* widget = Page(page);
    QVBoxLayout* frame = nullptr;
    AddFrame(page, "fraMoveGeneral", QStringLiteral("全般"), frame);
    chkMoveRemainList = AddCheck(frame, "chkMoveRemainList",
                                 QStringLiteral("ファイル移動後もそのファイルをリストに残す(&M)"));
    chkMoveRemainList->setToolTip(QStringLiteral("ファイルの移動後も場所情報を更新してリストに残します"));
    page->addStretch(1);
    return widget;
}

QWidget* frmOption::BuildPlayerPage() {
    QVBoxLayout* page = nullptr;
    QWidget* widget = Page(page);
    QVBoxLayout* frame = nullptr;
    AddFrame(page, "fraPlayerGeneral", QStringLiteral("全般"), frame);
    chkPlayerAllPlay = AddCheck(frame, "chkPlayerAllPlay", QStringLiteral("リスト内の連続再生を行う(&A)"));
    page->addStretch(1);
    return widget;
}

QWidget* frmOption::BuildSystemPage() {
    QVBoxLayout* page = nullptr;
    QWidget* widget = Page(page);
    QVBoxLayout* frame = nullptr;
    AddFrame(page, "fraSysLoad", QStringLiteral("ファイルの読み込み"), frame);
    chkSysMCITime = AddCheck(frame, "chkSysMCITime", QStringLiteral("演奏時間の読み込みを行う(&T)"));
    chkSysMCITime->setToolTip(
        QStringLiteral("演奏時間の読み込みを行うと一部のマシンでパフォーマンスが低下する可能性があります"));

    AddFrame(page, "fraSysMessage", QStringLiteral("確認メッセージ"), frame);
    chkMsgBox = AddCheck(frame, "chkMsgBox", QStringLiteral("すべての確認メッセージを表示しない(&M)"));
    chkMsgBox->setToolTip(
        QStringLiteral("メッセージを表示しないようにすると、すべてOK（はい）ボタンを押したことになります"));
    lblSystem_Note = NoteLabel("lblSystem_Note");
    frame->addWidget(lblSystem_Note);

    page->addStretch(1);
    return widget;
}

QWidget* frmOption::BuildExtensionPage() {
    QVBoxLayout* page = nullptr;
    QWidget* widget = Page(page);
    QVBoxLayout* frame = nullptr;
    AddFrame(page, "fraExtLoad", QStringLiteral("ファイルの読み込み"), frame);
    chkExtraFormats =
        AddCheck(frame, "chkExtraFormats", QStringLiteral("FLAC・Ogg・Opus・M4A・WMA・AIFF を読み込む(&X)"));
    // Switched on by the user, the search should find the files too: their extensions join the media
    // group in view, so OK stores both. Switched off again in the same dialog, it takes back what it
    // added; what the user typed stays.
    connect(chkExtraFormats, &QCheckBox::clicked, this, [this](bool checked) {
        // Setting the box from LoadControls does not emit clicked, so filling the dialog leaves
        // the extension list alone. The list is read before it changes, because what is missing
        // has to be worked out from the old text.
        const QString list = txtExtensionMusic->text();
        if (checked) {
            extraFormatsAdded_ = MissingExtensions(list, kExtraFormatSearchExtensions);
            txtExtensionMusic->setText(AppendMissingExtensions(list, kExtraFormatSearchExtensions));
        } else {
            // Takes out only what this dialog recorded as added. If the box was already on when
            // the dialog opened, nothing is recorded, since Open clears the list.
            txtExtensionMusic->setText(RemoveExtensions(list, extraFormatsAdded_));
            extraFormatsAdded_.clear();
        }
    });
    lblTextEncoding = Named(new QLabel(QStringLiteral("8 ビット文字コード(&E)")), "lblTextEncoding");
    cboTextEncoding = Named(new QComboBox, "cboTextEncoding");
    // The first entry is also the fallback: LoadControls selects it when the stored name matches
    // none of these. The name kept as item data, not the caption, is what OK stores.
    const std::pair<TextEncoding, QString> encodings[] = {
        {TextEncoding::Cp932, QStringLiteral("Shift-JIS (CP932)")},
        {TextEncoding::Auto, QStringLiteral("自動判定")},
        {TextEncoding::Cp1252, QStringLiteral("Latin-1 (Windows-1252)")},
        {TextEncoding::Utf8, QStringLiteral("UTF-8")},
        {TextEncoding::EucJp, QStringLiteral("EUC-JP")},
    };
    for (const auto& [encoding, caption] : encodings)
        cboTextEncoding->addItem(caption, TextEncodingName(encoding));
    lblTextEncoding->setBuddy(cboTextEncoding);
    auto* encodingRow = new QHBoxLayout;
    encodingRow->addWidget(lblTextEncoding);
    encodingRow->addWidget(cboTextEncoding);
    encodingRow->addStretch(1);
    frame->addLayout(encodingRow);

    AddFrame(page, "fraExtRename", QStringLiteral("タイトルにリネーム"), frame);
    lblRenameFormat = Named(new QLabel(QStringLiteral("リネーム名の形式(&N)")), "lblRenameFormat");
    txtRenameFormat = Named(new QLineEdit, "txtRenameFormat");
    // A stored format longer than a text box takes by default must not be cut short by OK.
    txtRenameFormat->setMaxLength(std::numeric_limits<int>::max());
    txtRenameFormat->setToolTip(kRenameFormatTip);
    lblRenameFormat->setBuddy(txtRenameFormat);
    auto* preview = Named(new ElidedLabel, "lblRenameFormatPreview");
    preview->setTextFormat(Qt::PlainText);
    lblRenameFormatPreview = preview;
    frame->addWidget(lblRenameFormat);
    frame->addWidget(txtRenameFormat);
    frame->addLayout(Indented(lblRenameFormatPreview, fontMetrics().height()));
    // setText emits textChanged too, so the preview also follows when LoadControls fills the box.
    connect(txtRenameFormat, &QLineEdit::textChanged, this, [this] { UpdateRenameFormatPreview(); });
    auto* counterRow = new QHBoxLayout;
    // Creates a label and its box and stores them through the two reference parameters. The buddy
    // link makes the label's access key move the focus to the box.
    const auto addNumber = [&](const char* labelName, const QString& caption, const char* boxName,
                               QLabel*& label, QLineEdit*& box) {
        label = Named(new QLabel(caption), labelName);
        box = Named(new QLineEdit, boxName);
        // Room for the longest 32-bit number with its sign, and half as much again for the frame
        // and the cursor. This limits the width only; whether the text is a number is decided by
        // ParseCounterNumber when OK is pressed.
        box->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-2147483648")) * 3 / 2);
        label->setBuddy(box);
        counterRow->addWidget(label);
        counterRow->addWidget(box);
    };
    addNumber("lblCounterStart", QStringLiteral("開始番号(&S)"), "txtCounterStart", lblCounterStart,
              txtCounterStart);
    addNumber("lblCounterStep", QStringLiteral("増分(&T)"), "txtCounterStep", lblCounterStep, txtCounterStep);
    counterRow->addStretch(1);
    frame->addLayout(counterRow);
    chkCounterPerFolder =
        AddCheck(frame, "chkCounterPerFolder", QStringLiteral("フォルダごとに番号を振り直す(&R)"));
    // Only the start number appears in the preview, so the step and the per-folder box have no
    // such connection.
    connect(txtCounterStart, &QLineEdit::textChanged, this, [this] { UpdateRenameFormatPreview(); });

    AddFrame(page, "fraExtOther", QStringLiteral("その他"), frame);
    chkHistory = AddCheck(frame, "chkHistory", QStringLiteral("ファイル名の変更履歴を記録する(&H)"));
    chkForwardPaths =
        AddCheck(frame, "chkForwardPaths", QStringLiteral("二重起動時に指定されたファイルを読み込む(&F)"));
    chkResolveChains =
        AddCheck(frame, "chkResolveChains", QStringLiteral("名前の入れ替えや連番の付け直しを許可する(&W)"));

    page->addStretch(1);
    return widget;
}

// Ties each control to its Settings member so that LoadControls and OK can loop over the same
// tables; a new plain flag needs its box and a row here. The deletion choice, the counter numbers,
// the encoding and the automatic mode are no plain flags or texts, and those two methods, Open and
// OnAutoUpdateChanged handle them one by one.
void frmOption::BindControls() {
    // Msgbox is the one flag here whose consumers test for non-zero; every other one is on at exactly 1.
    flags_ = {
        {chkLoadRemove, &Settings::LoadRemove, false},
        {chkLoadChk, &Settings::LoadChk, false},
        {chkDel, &Settings::DelCompMsg, false},
        {chkSubFolder, &Settings::SubFolder, false},
        {chkExtensionFilter, &Settings::FilterChk, false},
        {chkExtensionMusic, &Settings::ExtMusic, false},
        {chkExtensionText, &Settings::ExtText, false},
        {chkExtensionHTML, &Settings::ExtHTML, false},
        {chkExtensionEtc, &Settings::ExtEtc, false},
        {chkRenameModify, &Settings::RenameModify, false},
        {chkNoTitleSkip, &Settings::NoTitleSkip, false},
        {chkRenameErrCheck, &Settings::RenameErrChk, false},
        {chkRenameInjusticeCheck, &Settings::InjusticeChk, false},
        {chkUpdateRemoveChk, &Settings::UpdateRemChk, false},
        {chkUpdateErrChk, &Settings::UpdateErrChk, false},
        {chkErrSkip, &Settings::ErrSkip, false},
        {chkMoveRemainList, &Settings::RemainList, false},
        {chkPlayerAllPlay, &Settings::AllPlay, false},
        {chkSysMCITime, &Settings::LoadTime, false},
        {chkMsgBox, &Settings::Msgbox, true},
        {chkExtraFormats, &Settings::ExtraFormats, false},
        {chkHistory, &Settings::History, false},
        {chkForwardPaths, &Settings::ForwardPaths, false},
        {chkCounterPerFolder, &Settings::CounterPerFolder, false},
        {chkResolveChains, &Settings::ResolveChains, false},
    };
    texts_ = {
        {txtExtensionMusic, &Settings::ExtMusicText}, {txtExtensionText, &Settings::ExtTextText},
        {txtExtensionHTML, &Settings::ExtHTMLText},   {txtExtensionEtc, &Settings::ExtEtcText},
        {txtRenameFormat, &Settings::RenameFormat},
    };
}

// Fills every control from the settings, works out which ones are enabled and then shows the
// dialog. The same object serves each opening, so everything left from the last one has to be
// overwritten here.
void frmOption::Open(bool ownerTopmost) {
    // While this is set, OnAutoUpdateChanged neither shows messages nor writes the settings file.
    // Without it, restoring the box would look like the user switching the mode.
    loading_ = true;
    // Changing a window flag makes Qt hide the window and may recreate it, so the flag is touched
    // only when it differs.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != ownerTopmost)
        setWindowFlag(Qt::WindowStaysOnTopHint, ownerTopmost);
    LoadControls();
    // The boxes emit toggled only when their state changes. On a first opening with the filter off
    // nothing would fire, and the category controls would stay enabled without this call.
    ApplyFilterRule();

    // A box left grey or checked by an earlier opening starts over from the value in force.
    SetAutoModeBoxesEnabled(true);
    // When the box is already unchecked this emits nothing, which is why the dependent boxes are
    // enabled by a call of their own just before.
    chkAutoUpdate->setCheckState(Qt::Unchecked);
    if (ports_.settings.AutoUpdate == 1) {
        chkAutoUpdate->setCheckState(Qt::Checked);
        // The handler returns early while loading, before it would disable these boxes, so it is
        // done here.
        SetAutoModeBoxesEnabled(false);
    }
    // Cancel goes back to this value. It has to be taken now, since toggling the box can change
    // the setting at once.
    autoUpdateAtOpen_ = ports_.settings.AutoUpdate;
    extraFormatsAdded_.clear();
    // Without a shown item, or without the port, the preview uses sample values and says so in its
    // caption.
    previewItem_ = ports_.shownItem ? ports_.shownItem() : std::nullopt;
    // Filling the text boxes has already refreshed the preview, but with the item of the previous
    // opening; this pass uses the new one.
    UpdateRenameFormatPreview();

    // Measures both notes again with the font in force now, which may differ from the one at
    // construction.
    SetNote(lblUpdate_Note, kUpdateNote);
    SetNote(lblSystem_Note, kSystemNote);
    loading_ = false;

    show();
    // If the dialog is already on screen, show() does nothing; these two calls bring it to the
    // front and give it the focus.
    raise();
    activateWindow();
}

void frmOption::LoadControls() {
    Settings& s = ports_.settings;
    for (FlagBinding& flag : flags_) {
        // The raw value is kept beside the box, because the box can show only on or off. OK needs
        // it to leave a flag that was not changed exactly as it was.
        flag.loadedValue = s.*flag.field;
        flag.box->setChecked(flag.onWhenNonZero ? flag.loadedValue != 0 : flag.loadedValue == 1);
    }
    for (const TextBinding& text : texts_) text.box->setText(s.*text.field);
    txtCounterStart->setText(QString::number(s.CounterStart));
    txtCounterStep->setText(QString::number(s.CounterStep));
    // Both options share one frame, so checking one clears the other.
    optDel[s.DeltoTrashBox ? 0 : 1]->setChecked(true);
    // findData gives -1 for a name not in the list; max turns that into the first entry, and OK
    // then stores that entry's name.
    cboTextEncoding->setCurrentIndex(std::max(0, cboTextEncoding->findData(s.TextEncoding)));
    // Called directly because the option may already have been the checked one, in which case
    // toggled does not fire.
    ApplyDeleteRule();
}

// With the filter off, all four categories and their texts are disabled. With it on, a category's
// text is enabled only if its own box is checked. Only the enabled state changes here: checks and
// texts stay, and OK stores them even when they are greyed out.
void frmOption::ApplyFilterRule() {
    const bool on = chkExtensionFilter->isChecked();
    for (QCheckBox* category : {chkExtensionMusic, chkExtensionText, chkExtensionHTML, chkExtensionEtc})
        category->setEnabled(on);
    ApplyCategoryRule(chkExtensionMusic, txtExtensionMusic);
    ApplyCategoryRule(chkExtensionText, txtExtensionText);
    ApplyCategoryRule(chkExtensionHTML, txtExtensionHTML);
    ApplyCategoryRule(chkExtensionEtc, txtExtensionEtc);
}

void frmOption::ApplyCategoryRule(QCheckBox* category, QLineEdit* text) {
    // Reads both boxes itself, so it gives the same result whether the filter or the category
    // changed.
    text->setEnabled(chkExtensionFilter->isChecked() && category->isChecked());
}

// The confirmation can be chosen only for permanent deletion. Its check is kept, and stored, while
// it is disabled.
void frmOption::ApplyDeleteRule() { chkDel->setEnabled(optDel[1]->isChecked()); }

// These five choices cannot be changed while the automatic mode is on. Their checks stay as they
// are, so they are there again when the mode is switched off.
void frmOption::SetAutoModeBoxesEnabled(bool enabled) {
    for (QCheckBox* box :
         {chkNoTitleSkip, chkErrSkip, chkUpdateRemoveChk, chkRenameErrCheck, chkRenameInjusticeCheck})
        box->setEnabled(enabled);
}

void frmOption::Inform(ModeNotice notice) {
    MessageBoxReporter(ports_.ui, this).Report(ApplyModeChanged{notice});
}

// Runs on every change of the box, by the user or by the program. Unlike the other controls, this
// switch writes the settings file at once and does not wait for OK; Cancel undoes that. Checked
// splits in two: with items in the list the switch becomes pending, without any it takes effect
// immediately.
void frmOption::OnAutoUpdateChanged(int state) {
    // A failed write of the settings file is not reported: the switch holds for this run anyway.
    Settings& s = ports_.settings;
    switch (static_cast<Qt::CheckState>(state)) {
        case Qt::Checked:
            if (loading_) return;
            if (ports_.listHoldsItems && ports_.listHoldsItems()) {
                // Items loaded in manual mode keep it until the list is emptied; the file records the
                // wish so that the next start, clear or reload switches on.
                Inform(ModeNotice::SwitchPending);
                // This calls the handler again from within itself. The inner call arrives with
                // PartiallyChecked and returns without doing anything, after which the two lines
                // below run.
                chkAutoUpdate->setCheckState(Qt::PartiallyChecked);
                WriteAutoUpdate(ports_.settingsFilePath, 1);
                // The file now holds 1 and memory 0: this run stays in manual mode while the wish
                // is on record.
                s.AutoUpdate = 0;
            } else {
                SetAutoModeBoxesEnabled(false);
                Inform(ModeNotice::SwitchedOn);
                WriteAutoUpdate(ports_.settingsFilePath, 1);
                s.AutoUpdate = 1;
            }
            return;
        case Qt::Unchecked:
            // Comes before the loading check, so the boxes are freed also when Open resets the
            // switch. A click on a pending box lands here as well.
            SetAutoModeBoxesEnabled(true);
            if (loading_) return;
            // The program stays in the mode in force until OK: only the file hears of it now.
            Inform(ModeNotice::SwitchedOff);
            WriteAutoUpdate(ports_.settingsFilePath, 0);
            return;
        case Qt::PartiallyChecked:
            return;
    }
}

void frmOption::OK() {
    // Both checks come before the first assignment, so a refused entry leaves the settings as they
    // were and the dialog open. The format is checked first; if it fails, the counter is not
    // looked at and the user sees one message.
    if (!AcceptRenameFormat() || !AcceptCounter()) return;
    Settings& s = ports_.settings;
    for (const FlagBinding& flag : flags_) {
        // Rebuilds what the box showed after loading and writes 0 or 1 only if the user changed
        // it. A flag holding 2 that counts as on only at 1 was shown unchecked: left alone it
        // stays 2, checked it becomes 1. Msgbox holding 2 was shown checked and becomes 0 only
        // when cleared.
        const bool shownOn = flag.onWhenNonZero ? flag.loadedValue != 0 : flag.loadedValue == 1;
        const bool on = flag.box->isChecked();
        s.*flag.field = on == shownOn ? flag.loadedValue : static_cast<qint16>(on ? 1 : 0);
    }
    for (const TextBinding& text : texts_) s.*text.field = text.box->text();
    // Dereferencing is allowed because AcceptCounter has just parsed the same two texts and found
    // a number in each.
    s.CounterStart = *ParseCounterNumber(txtCounterStart->text());
    s.CounterStep = *ParseCounterNumber(txtCounterStep->text());
    s.TextEncoding = cboTextEncoding->currentData().toString();
    s.DeltoTrashBox = optDel[0]->isChecked();
    // The handler left the value alone when the box was unchecked, so switching off takes effect
    // here. For a checked or grey box the setting already holds the right value.
    if (chkAutoUpdate->checkState() == Qt::Unchecked) s.AutoUpdate = 0;
    FinishClosing();
}

// Runs on each edit of the format or the start number and shows either the resulting name or the
// reason the format would be refused. It changes no setting and opens no message box.
void frmOption::UpdateRenameFormatPreview() {
    const ParsedRenameFormat parsed = ParseRenameFormat(txtRenameFormat->text());
    QString line;
    if (parsed.error) {
        // What OK would say, on the one line the preview has.
        line = ComposeMessage(RenameFormatRefused{*parsed.error})
                   .prompt.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    } else {
        // Works on a copy, so the counter set below does not reach the stored item.
        RenameFormatValues values = previewItem_ ? *previewItem_ : SampleRenameFormatValues();
        // A start number that cannot be read, such as an empty box during typing, falls back to
        // the default start. Only OK refuses it.
        values.Counter = ParseCounterNumber(txtCounterStart->text()).value_or(CounterRule{}.start);
        const QString name = parsed.format.Apply(values);
        line = (previewItem_ ? QStringLiteral("プレビュー： ") : QStringLiteral("プレビュー (例)： ")) + name;
    }
    // The cast holds because BuildExtensionPage puts an ElidedLabel, and nothing else, into this
    // field.
    static_cast<ElidedLabel*>(lblRenameFormatPreview)->SetLine(line);
}

// Returns true for a format that parses. Otherwise it reports the error and leaves the focus in
// the box.
bool frmOption::AcceptRenameFormat() {
    const ParsedRenameFormat parsed = ParseRenameFormat(txtRenameFormat->text());
    if (!parsed.error) return true;
    // OK can be pressed from any tab, so the page holding the box is brought up first. The user
    // then sees the entry behind the message, and the focus goes to a visible control.
    for (int i = 0; i < tabOption->count(); ++i)
        if (tabOption->widget(i)->isAncestorOf(txtRenameFormat)) tabOption->setCurrentIndex(i);
    MessageBoxReporter(ports_.ui, this).Report(RenameFormatRefused{*parsed.error});
    txtRenameFormat->setFocus(Qt::OtherFocusReason);
    return false;
}

bool frmOption::AcceptCounter() {
    const std::optional<qint32> start = ParseCounterNumber(txtCounterStart->text());
    const std::optional<qint32> step = ParseCounterNumber(txtCounterStep->text());
    // Looks for the first fault in the order start, step, overflow. An empty value means nothing
    // was found, and wrong names the box to return to.
    std::optional<CounterRefused> refused;
    QLineEdit* wrong = txtCounterStart;
    if (!start) {
        refused = CounterRefused{CounterFault::StartNotANumber};
    } else if (!step) {
        refused = CounterRefused{CounterFault::StepNotANumber};
        wrong = txtCounterStep;
    } else {
        // Both texts are numbers at this point, so they can be dereferenced. If the pair is
        // refused, the user is sent to the step, not the start.
        refused = CounterOverflow({*start, *step, false}, 2);
        wrong = txtCounterStep;
    }
    if (!refused) return true;
    for (int i = 0; i < tabOption->count(); ++i)
        if (tabOption->widget(i)->isAncestorOf(wrong)) tabOption->setCurrentIndex(i);
    MessageBoxReporter(ports_.ui).Report(*refused);
    wrong->setFocus(Qt::OtherFocusReason);
    wrong->selectAll();
    return false;
}

// Nothing but the automatic mode has to be undone in memory and in the file, because the other
// controls are written to the settings only by OK.
void frmOption::Cancel() {
    ports_.settings.AutoUpdate = autoUpdateAtOpen_;
    WriteAutoUpdate(ports_.settingsFilePath, autoUpdateAtOpen_);
    FinishClosing();
}

// The dialog is hidden, not destroyed, so that Open can show it again. Hiding comes first: by the
// time the opener is told, isVisible() is false, and a further close or Escape does not tell it
// twice.
void frmOption::FinishClosing() {
    hide();
    if (ports_.onClosed) ports_.onClosed();
}

void frmOption::closeEvent(QCloseEvent* event) {
    // Disabled buttons do not stop the window's close box, so it is refused here while the modify
    // dialog is open.
    if (modifyOpen_) {
        event->ignore();
        return;
    }
    event->accept();
    // QDialog would turn a close into reject(). This override goes straight to FinishClosing, and
    // does so only while the dialog is visible, so the opener is told once.
    if (isVisible()) FinishClosing();
}

// Escape arrives here and counts as Cancel. The base class is not called, since FinishClosing does
// the hiding.
void frmOption::reject() {
    if (modifyOpen_ || !isVisible()) return;
    Cancel();
}

void frmOption::OpenModifySettings() {
    if (!ports_.openModifySettings || modifyOpen_) return;
    // Disabling the dialog itself would also disable the modify dialog it owns.
    SetLockedForModify(true);
    // The callback may run after this dialog is gone; the guarded pointer is then null and the
    // unlock is skipped.
    QPointer<frmOption> self(this);
    ports_.openModifySettings(this, [self] {
        if (self) self->SetLockedForModify(false);
    });
}

void frmOption::SetLockedForModify(bool locked) {
    // The flag covers what disabling cannot: closeEvent, reject and OpenModifySettings test it.
    modifyOpen_ = locked;
    tabOption->setEnabled(!locked);
    cmdOK->setEnabled(!locked);
    cmdCancel->setEnabled(!locked);
}

}  // namespace saffrel
