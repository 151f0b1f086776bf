// What screen readers read: descriptions drawn from other controls, a panel named by its label.
#include "desktop/TAccessible.h"

#include <QAccessible>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "components/TBitBtn.h"
#include "components/TForm.h"
#include "components/TLabel.h"
#include "components/TPanel.h"
#include "components/TRadioButton.h"
#include "components/tests/ComponentTestSupport.h"
#include "tests/support/CaseName.h"

namespace {

// A heading, a panel named by its question with two answers, and a button described by all of them.
struct QuestionForm {
    // Built by its member initializer, so it exists before the constructor body hands it to the
    // controls as their parent.
    std::unique_ptr<TForm> Form = std::make_unique<TForm>();
    TLabel* Heading = nullptr;
    TPanel* Panel = nullptr;
    TLabel* Question = nullptr;
    TRadioButton* First = nullptr;
    TRadioButton* Second = nullptr;
    TBitBtn* Button = nullptr;
    TBitBtn* Other = nullptr;

    QuestionForm()
    {
        Form->SetFont(ProgramFont());
        Form->SetClientSize(300, 200);
        Heading = new TLabel(Form.get(), {10, 4, 100, 12}, {.Caption = "Heading"});
        Panel = new TPanel(Form.get(), {10, 20, 200, 100}, {.TabOrder = 0});
        First = new TRadioButton(Panel, {4, 40, 150, 17}, {.Caption = "First", .TabOrder = 0});
        Second = new TRadioButton(Panel, {4, 64, 150, 17}, {.Caption = "Second", .TabOrder = 1});
        // Created after the two answers although it stands above them, so creation order differs
        // from the order in which the description reads them. FocusControl ties the label to the
        // panel, which is what gives the panel its name.
        Question
            = new TLabel(Panel, {4, 4, 190, 30}, {.Caption = "Question", .AutoSize = false, .FocusControl = Panel});
        Button = new TBitBtn(Form.get(), {10, 130, 75, 25}, {.Caption = "Go", .TabOrder = 1});
        Other = new TBitBtn(Form.get(), {100, 130, 75, 25}, {.Caption = "Other", .TabOrder = 2});
        // The order of this list is the order of the texts in the expected descriptions: heading,
        // question, then an answer. An answer counts only while it is checked.
        TAccessible::SetDescribedBy(Button, {Heading, Question, First, Second});
        Form->Create();
    }
};

QString Read(QWidget* widget, QAccessible::Text text)
{
    return QAccessible::queryAccessibleInterface(widget)->text(text);
}

// Change is applied to the form once it is shown, and Expected is the button's whole description
// read right after it.
struct DescriptionCase {
    const char* Name;
    std::function<void(QuestionForm&)> Change;
    const char* Expected;
};

const DescriptionCase descriptionCases[] = {
    // name, what changes, the description then
    {"LabelsOnly", [](QuestionForm&) {}, "Heading Question"},
    {"FirstChecked", [](QuestionForm& f) { f.First->SetChecked(true); }, "Heading Question First"},
    {"SecondChecked", [](QuestionForm& f) { f.Second->SetChecked(true); }, "Heading Question Second"},
    {"CheckedThenHidden",
        [](QuestionForm& f) {
            // Both steps matter: the answer is still checked when it is hidden, so its absence
            // from the description can only come from its being hidden.
            f.Second->SetChecked(true);
            f.Second->hide();
        },
        "Heading Question"},
    // Once told, a text that stays as it was is not said again.
    {"NewQuestion", [](QuestionForm& f) { f.Question->SetCaption("Other question"); }, "Other question"},
    {"NewHeadingAndQuestion",
        [](QuestionForm& f) {
            f.Heading->SetCaption("Other heading");
            f.Question->SetCaption("Other question");
        },
        "Other heading Other question"},
    {"NewQuestionThenChecked",
        [](QuestionForm& f) {
            f.Question->SetCaption("Other question");
            // Lets the new question be dealt with before the answer is checked, which makes two
            // updates of one. The heading, unchanged throughout, stays out of the second text as
            // well.
            QCoreApplication::processEvents();
            f.First->SetChecked(true);
        },
        "Other question First"},
    {"NewQuestionThenHeadingBack",
        [](QuestionForm& f) {
            f.Question->SetCaption("Other question");
            QCoreApplication::processEvents();
            // The events run between hiding and showing make the heading really go away and come
            // back. It then counts as new and is expected alone, as the changed question was
            // already told two steps earlier.
            f.Heading->hide();
            QCoreApplication::processEvents();
            f.Heading->show();
        },
        "Heading"},
    {"HiddenHeading", [](QuestionForm& f) { f.Heading->hide(); }, "Question"},
    {"EmptiedQuestionKeepsTheRest", [](QuestionForm& f) { f.Question->SetCaption(""); }, "Heading"},
};

// An empty fixture: each case builds its own QuestionForm in the test body, so no change carries
// over to the next case.
class TAccessibleDescription : public testing::TestWithParam<DescriptionCase> { };

TEST_P(TAccessibleDescription, IsTheShownTextsOfTheDescribers)
{
    QuestionForm f;
    ASSERT_TRUE(ShowActive(f.Form.get()));
    // Runs on a form already on display, so the description read below is the one after an update.
    // LabelsOnly changes nothing and so covers the first description.
    GetParam().Change(f);
    EXPECT_EQ(Read(f.Button, QAccessible::Description), QString::fromUtf8(GetParam().Expected));
    EXPECT_EQ(Read(f.Other, QAccessible::Description), QString()) << "a control described by nobody";
    // The name must stay the button's own caption, whatever its description has become.
    EXPECT_EQ(Read(f.Button, QAccessible::Name), QStringLiteral("Go"));
}

INSTANTIATE_TEST_SUITE_P(Cases, TAccessibleDescription, testing::ValuesIn(descriptionCases), CaseName());

// Tells whether from reports to as standing in the given relation. The direction counts: Label
// asks whether to is the label of from, Labelled whether to is labelled by from.
bool Related(QWidget* from, QWidget* to, QAccessible::Relation relation)
{
    for (const auto& [iface, found] : QAccessible::queryAccessibleInterface(from)->relations(relation)) {
        // Compares the object behind the interface, as the widget asked for is a QObject, and the
        // flag as a whole, so a pair reported with several relations combined would not match.
        if (iface->object() == to && found == relation)
            return true;
    }
    return false;
}

TEST(TAccessibleLabel, NamesTheGroupItLabels)
{
    QuestionForm f;
    ASSERT_TRUE(ShowActive(f.Form.get()));
    // Fetched once and read again after the caption changes, so the second name must come from the
    // label's current text through the same interface.
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(f.Panel);
    EXPECT_EQ(panel->role(), QAccessible::Grouping);
    EXPECT_EQ(panel->text(QAccessible::Name), QStringLiteral("Question"));
    // Named, not labelled-by: a screen reader that keeps label texts (Orca 48) would name it by an old question.
    EXPECT_FALSE(Related(f.Panel, f.Question, QAccessible::Label)) << "the panel is labelled by its question";
    // The relation is kept on one side only: the question reports the panel, while the panel does
    // not report the question.
    EXPECT_TRUE(Related(f.Question, f.Panel, QAccessible::Labelled)) << "the question is no label for the panel";
    f.Question->SetCaption("Next question");
    EXPECT_EQ(panel->text(QAccessible::Name), QStringLiteral("Next question"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f.Button)->role(), QAccessible::Button);
}

} // namespace
