// SPDX-License-Identifier: GPL-3.0-or-later
#include "RenameFixture.h"
#include "filelist/RenameNameBox.h"

namespace saffrel::test {
namespace {

// The box as the widget behaves: a text that really changes runs the rules again at once.
class FakeBox : public NameBox {
  public:
    // Session and reporter are held by reference and must outlive the box.
    FakeBox(Session& session, Reporter& reporter) : session_(session), reporter_(reporter) {}
    QString Text() const override { return text; }
    void SetText(const QString& t) override {
        // Setting the text already shown runs no rule, so a rule that writes the same name back
        // does not start another round.
        if (t == text) return;
        // Text, selection and caret are settled before the rules run, because the rules may call
        // back into this box to restore a name, select it or move the caret. Setting these fields
        // afterwards would wipe out what the rules did.
        text = t;
        textSelected = false;
        caret = static_cast<int>(t.size());
        OnNameBoxTextChanged(session_, *this, reporter_);
    }
    bool IsEnabled() const override { return enabled; }
    int CaretPosition() const override { return caret; }
    void SetCaretPosition(int position) override { caret = position; }
    void SelectAll() override {
        // The counter tells that a selection was asked for, while textSelected tells whether it
        // still stands at the end, since a later text change drops it.
        ++selectAlls;
        textSelected = true;
    }
    void TakeFocus() override { ++focusTaken; }
    // A keystroke: the text as typing leaves it, with the caret after the new character.
    void Type(const QString& t, int caretAfter) {
        // Writes the text directly instead of through SetText, so the rules run even for an equal
        // text and the caret stays where the test puts it.
        text = t;
        textSelected = false;
        caret = caretAfter;
        OnNameBoxTextChanged(session_, *this, reporter_);
    }

    QString text;
    int caret = 0;
    bool enabled = true;
    int selectAlls = 0, focusTaken = 0;
    bool textSelected = false;  // as a line edit's selection: a new text drops it

  private:
    Session& session_;
    Reporter& reporter_;
};

class NameBoxTest : public RenameFixture {
  protected:
    // Shows the item as the detail display does: the box gets its name, which only records it.
    void Show(ItemIndex i) {
        // The item must be selected and current before the text is set: SetText runs the rules at
        // once, and they write the text into the selected items. With another item still selected,
        // that one would take this name.
        session.list.SelectOnly(i);
        session.CurrentItem = i;
        box.SetText(Item(i).RenameName);
    }
    // As a member of the derived fixture, the box is built after the session and reporter of the
    // base and destroyed before them, so its references stay valid.
    FakeBox box{session, reporter};
};

TEST_F(NameBoxTest, ShowingAnItemOnlyRecordsItsName) {
    const ItemIndex i = AddFile("a.mp3", "a");
    Show(i);
    EXPECT_EQ(session.LastGoodName, QStringLiteral("a"));
    EXPECT_EQ(fs.changes, 0);
    box.enabled = false;
    box.Type(QStringLiteral("ignored"), 7);
    EXPECT_EQ(Item(i).RenameName, QStringLiteral("a")) << "a disabled box changes nothing";
}

TEST_F(NameBoxTest, ManualModeCopiesEveryTextIntoTheSelectedItems) {
    const ItemIndex a = AddFile("a.mp3", "a");
    const ItemIndex b = AddFile("b.mp3", "b");
    const ItemIndex c = AddFile("c.mp3", "c");
    Show(a);
    Select(b);
    // The question mark is accepted here, although automatic mode refuses it: manual mode only
    // records the text and leaves the files alone.
    box.Type(QStringLiteral("x?"), 2);
    EXPECT_EQ(Item(a).RenameName, QStringLiteral("x?"));
    EXPECT_EQ(Item(b).RenameName, QStringLiteral("x?"));
    EXPECT_EQ(Item(c).RenameName, QStringLiteral("c"));
    EXPECT_EQ(Names(), (QStringList{"a.mp3", "b.mp3", "c.mp3"}));
    EXPECT_EQ(session.LastGoodName, QStringLiteral("a"))
        << "manual mode keeps the name the item was shown with";
    EXPECT_EQ(ui.beeps, 0);
}

TEST_F(NameBoxTest, AutomaticModeRenamesAtEveryKeystrokeAndTakesBackAnInvalidCharacter) {
    session.settings.AutoUpdate = 1;
    const ItemIndex a = AddFile("a.mp3", "a");
    Show(a);
    box.Type(QStringLiteral("ab"), 2);
    EXPECT_EQ(Names(), QStringList{"ab.mp3"});
    EXPECT_EQ(session.LastGoodName, QStringLiteral("ab"));
    EXPECT_EQ(view.selectedMedia, PathOf("ab.mp3"));

    // The caret stands at 2, just after the refused character. Putting "ab" back through SetText
    // moves it to the end, also 2, so the rule has to set it to 1 after the text, not before.
    box.Type(QStringLiteral("a?b"), 2);
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_EQ(box.text, QStringLiteral("ab"));
    EXPECT_EQ(box.caret, 1) << "the caret goes back where it was";
    EXPECT_EQ(Item(a).RenameName, QStringLiteral("ab"));
    EXPECT_EQ(Names(), QStringList{"ab.mp3"});
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(NameBoxTest, AutomaticModeNameOfAnotherFileFallsBackAndNeverReplacesIt) {
    session.settings.AutoUpdate = 1;
    session.settings.UpdateErrChk = 1;
    // Added unchecked, so that the mark expected below can only come from the failed rename.
    const ItemIndex a = AddFile("a.mp3", "a", false);
    AddFile("b.mp3", "b", false);
    Show(a);
    box.Type(QStringLiteral("b"), 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt,
              Lines("リネーム名と同名のファイルが存在します", "ファイルに適応できませんでした"));
    EXPECT_EQ(box.text, QStringLiteral("a"));
    EXPECT_GE(box.selectAlls, 1);
    EXPECT_GE(box.focusTaken, 1);
    EXPECT_EQ(Item(a).RenameName, QStringLiteral("a"));
    EXPECT_TRUE(Item(a).Checked);
    // A test file holds its own first name as content, so this shows that b.mp3 was not
    // overwritten by a.mp3.
    EXPECT_EQ(ContentOf("b.mp3"), QByteArray("b.mp3"));
    EXPECT_EQ(Names(), (QStringList{"a.mp3", "b.mp3"}));
}

TEST_F(NameBoxTest, AutomaticModeAppliesOnlyTheFirstSelectedItem) {
    session.settings.AutoUpdate = 1;
    const ItemIndex a = AddFile("a.mp3", "a");
    const ItemIndex b = AddFile("b.mp3", "b");
    Show(a);
    // Adds b to the selection beside a. The typed text reaches both items, but only a's file is
    // renamed; b has the new name waiting while its file keeps the old one.
    Select(b);
    box.Type(QStringLiteral("z"), 1);
    EXPECT_EQ(Item(b).RenameName, QStringLiteral("z"));
    EXPECT_EQ(Names(), (QStringList{"b.mp3", "z.mp3"}));
}

TEST_F(NameBoxTest, AFailedApplyPutsTheLastGoodNameSelectedIntoEverySelectedItem) {
    for (const qint16 errSkip : {0, 1}) {
        SCOPED_TRACE(errSkip == 0 ? "failure reported" : "failure skipped silently");
        // The files of the first round are still in the folder and would show up in Names(), so
        // they are removed along with the list.
        for (const QString& name : Names()) QFile::remove(PathOf(name));
        session.list.RemoveAll();
        // The first round ends with "a" in the box. Without this, Show would set an equal text,
        // SetText would return early and no rule would run for the new item.
        box.text.clear();
        session.settings.AutoUpdate = 1;
        session.settings.ErrSkip = errSkip;
        const ItemIndex a = AddFile("a.mp3", "a", false);
        const ItemIndex b = AddFile("b.mp3", "b", false);
        AddFile("taken.mp3", "taken", false);
        Show(a);
        Select(b);
        box.Type(QStringLiteral("taken"), 5);
        EXPECT_EQ(box.text, QStringLiteral("a"));
        EXPECT_TRUE(box.textSelected) << "the name that came back is selected, ready to be typed over";
        EXPECT_EQ(Item(a).RenameName, QStringLiteral("a"));
        EXPECT_EQ(Item(b).RenameName, QStringLiteral("a"))
            << "the second selected item took the refused name too";
        EXPECT_EQ(Names(), (QStringList{"a.mp3", "b.mp3", "taken.mp3"}));
    }
}

TEST_F(NameBoxTest, AnEmptiedBoxInAutomaticModeCanBeNeitherEnteredNorLeft) {
    session.settings.AutoUpdate = 1;
    const ItemIndex a = AddFile("a.mp3", "a");
    Show(a);
    box.Type(QString(), 0);
    EXPECT_EQ(Item(a).RenameName, QString()) << "the items take the empty name, nothing is applied";
    EXPECT_EQ(Names(), QStringList{"a.mp3"});
    EXPECT_EQ(session.LastGoodName, QStringLiteral("a"));

    // False means that the focus must stay in the box. Once Enter has put the last good name back,
    // the same call returns true.
    EXPECT_FALSE(OnNameBoxFocusLeaving(session, box, reporter));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].prompt, QStringLiteral("リネーム名を入力してください"));
    EXPECT_EQ(ui.boxes[0].title, QStringLiteral("自動適応モード"));
    EXPECT_EQ(box.focusTaken, 1);

    EXPECT_TRUE(OnNameBoxEnter(session, box));
    EXPECT_EQ(box.text, QStringLiteral("a"));
    EXPECT_EQ(Item(a).RenameName, QStringLiteral("a"));
    EXPECT_EQ(ui.beeps, 1);
    EXPECT_TRUE(OnNameBoxFocusLeaving(session, box, reporter));
}

TEST_F(NameBoxTest, EnterMovesToTheNextItemAndBeepsOnTheLast) {
    AddFile("a.mp3", "a");
    AddFile("b.mp3", "b");
    Show(1);
    EXPECT_TRUE(OnNameBoxEnter(session, box));
    EXPECT_EQ(session.list.FirstSelectedIndex(), 2);
    EXPECT_EQ(session.CurrentItem, 2);
    EXPECT_EQ(box.text, QStringLiteral("b"));
    EXPECT_EQ(ui.beeps, 0);
    // There is no third item, so the second stays current and a beep is the only sign.
    EXPECT_TRUE(OnNameBoxEnter(session, box));
    EXPECT_EQ(session.CurrentItem, 2);
    EXPECT_EQ(ui.beeps, 1);
}

TEST_F(NameBoxTest, ClickSelectsTheFirstItemWithTheBoxText) {
    AddFile("a.mp3", "same");
    AddFile("b.mp3", "same");
    AddFile("c.mp3", "other");
    // Items 1 and 2 share a rename name. Showing the second proves that the click searches from
    // the top of the list and not from the current item.
    Show(2);
    OnNameBoxClicked(session, box);
    EXPECT_EQ(session.list.FirstSelectedIndex(), 1) << "the first in list order, not the one being edited";
    EXPECT_EQ(session.CurrentItem, 1);
    // Set directly, because SetText would run the rules and give the selected item this very name,
    // and the click would then find it. Here no item matches, so the current one stays.
    box.text = QStringLiteral("none");
    OnNameBoxClicked(session, box);
    EXPECT_EQ(session.CurrentItem, 1);
}

}  // namespace
}  // namespace saffrel::test
