// The monkey: thousands of random clicks and keys from a printed seed, checking the whole window after each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <array>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "app/tests/MainWindowTest.h"

namespace {

constexpr int EventCount = 5000;
constexpr std::uint32_t DefaultSeed = 20240917;
constexpr std::size_t RecentShown = 12;
constexpr int CloseOdds = 40;
constexpr int PreviousOdds = 3;

struct KeyStroke {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    std::string_view Name;
};

// clang-format off
constexpr std::array<KeyStroke, 9> KeyStrokes{{
    // key              modifiers             name
    {Qt::Key_Tab,       Qt::NoModifier,       "Tab"},
    {Qt::Key_Backtab,   Qt::ShiftModifier,    "Shift+Tab"},
    {Qt::Key_Up,        Qt::NoModifier,       "Up"},
    {Qt::Key_Down,      Qt::NoModifier,       "Down"},
    {Qt::Key_Left,      Qt::NoModifier,       "Left"},
    {Qt::Key_Right,     Qt::NoModifier,       "Right"},
    {Qt::Key_Space,     Qt::NoModifier,       "Space"},
    {Qt::Key_Return,    Qt::NoModifier,       "Enter"},
    {Qt::Key_Escape,    Qt::NoModifier,       "Esc"},
}};
// clang-format on

enum class Press { None, Previous, Next, Close };

// What one event must do, worked out from the window before it is sent.
struct Prediction {
    Press Pressed = Press::None;
    std::optional<TAnswerChoice> Checks; // the answer it checks, if any
};

TAnswerChoice Stepped(TAnswerChoice checked, bool forward)
{
    switch (checked) {
    case TAnswerChoice::None:
        return forward ? TAnswerChoice::First : TAnswerChoice::Second;
    case TAnswerChoice::First:
        return TAnswerChoice::Second;
    case TAnswerChoice::Second:
        return TAnswerChoice::First;
    }
    return TAnswerChoice::None;
}

std::uint32_t MonkeySeed()
{
    const char* text = std::getenv("TAVRUNE_MONKEY_SEED");
    if (!text || !*text)
        return DefaultSeed;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (*end != '\0')
        ADD_FAILURE() << "TAVRUNE_MONKEY_SEED is not a decimal number: " << text;
    return static_cast<std::uint32_t>(value);
}

class MonkeyTest : public MainWindowTest {
protected:
    struct NamedControl {
        const QWidget* Control;
        const char* Name;
    };

    std::array<NamedControl, 12> Controls() const
    {
        return {{
            {form_->Panel1, "Panel1"},
            {form_->r1, "r1"},
            {form_->r2, "r2"},
            {form_->Label1, "Label1"},
            {form_->BitBtn1, "BitBtn1"},
            {form_->BitBtn2, "BitBtn2"},
            {form_->BitBtn3, "BitBtn3"},
            {form_->Label2, "Label2"},
            {form_->Panel2, "Panel2"},
            {form_->Image1, "Image1"},
            {form_->Label3, "Label3"},
            {form_->StatusBar1, "StatusBar1"},
        }};
    }

    // The control's box in the window's coordinates.
    QRect AreaOf(const NamedControl& control) const
    {
        return QRect(control.Control->mapTo(form_.get(), QPoint(0, 0)), control.Control->size());
    }

    std::string NameOf(const QWidget* widget) const
    {
        if (widget == form_.get())
            return "window";
        for (const NamedControl& control : Controls()) {
            if (widget == control.Control)
                return control.Name;
        }
        return widget ? widget->metaObject()->className() : "nothing";
    }

    Press PressOf(const QWidget* target) const
    {
        if (!target || !target->isEnabled())
            return Press::None;
        if (target == form_->BitBtn1)
            return Press::Previous;
        if (target == form_->BitBtn2)
            return Press::Next;
        if (target == form_->BitBtn3)
            return Press::Close;
        return Press::None;
    }

    std::optional<TAnswerChoice> AnswerOf(const QWidget* target) const
    {
        if (target == form_->r1)
            return TAnswerChoice::First;
        if (target == form_->r2)
            return TAnswerChoice::Second;
        return std::nullopt;
    }

    // A click anywhere in the client area lands on the control under the point.
    Prediction PredictClick(const QWidget* target) const
    {
        Prediction p;
        p.Pressed = PressOf(target);
        if (target->isEnabled())
            p.Checks = AnswerOf(target);
        return p;
    }

    Prediction PredictKey(const KeyStroke& stroke, const QWidget* target, const QuizModel& model) const
    {
        Prediction p;
        switch (stroke.Key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The window takes these from any control while the answers are shown.
            if (model.AnswersVisible())
                p.Checks = Stepped(model.Checked(), stroke.Key == Qt::Key_Down);
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (AnswerOf(target))
                p.Checks = Stepped(model.Checked(), stroke.Key == Qt::Key_Right);
            break;
        case Qt::Key_Space:
            p.Pressed = PressOf(target);
            p.Checks = AnswerOf(target);
            break;
        case Qt::Key_Return:
            // Enter on an answer presses the default button, 下一步.
            p.Pressed = PressOf(AnswerOf(target) ? form_->BitBtn2 : target);
            break;
        default:
            break;
        }
        return p;
    }
};

TEST_F(MonkeyTest, RandomClicksAndKeysKeepWindowAndEngineInStep)
{
    const std::uint32_t seed = MonkeySeed();
    std::cout << "monkey seed " << seed << " (TAVRUNE_MONKEY_SEED=" << seed << " replays this run)" << std::endl;
    RecordProperty("seed", std::to_string(seed));
    std::mt19937 random(seed);
    // Half the events are keys, a quarter clicks anywhere and a quarter clicks inside one control
    // picked at random, so that the small buttons are hit often enough to move the quiz along.
    std::uniform_int_distribution<int> kind(0, 3);
    std::uniform_int_distribution<std::size_t> keyIndex(0, KeyStrokes.size() - 1);
    std::uniform_int_distribution<std::size_t> controlIndex(0, Controls().size() - 1);
    std::bernoulli_distribution closeGoesThrough(1.0 / CloseOdds);
    std::bernoulli_distribution previousGoesThrough(1.0 / PreviousOdds);

    QuizModel model;
    std::deque<std::string> recent;
    int nexts = 0, previouses = 0, closes = 0, boxes = 0, conclusions = 0;

    for (int i = 0; i < EventCount; ++i) {
        // Draw until the event is allowed: a press of 关闭 goes through only one time in CloseOdds
        // and one of 上一步 one time in PreviousOdds, so that runs drift forward and reach the
        // conclusion between two closes.
        bool click = false;
        QPoint at;
        QWidget* target = nullptr;
        const KeyStroke* stroke = nullptr;
        Prediction predicted;
        do {
            const int drawn = kind(random);
            click = drawn >= 2;
            if (click) {
                const QRect area = drawn == 2 ? form_->rect() : AreaOf(Controls()[controlIndex(random)]);
                at = QPoint(std::uniform_int_distribution<int>(area.left(), area.right())(random),
                    std::uniform_int_distribution<int>(area.top(), area.bottom())(random));
                target = form_->childAt(at);
                if (!target)
                    target = form_.get();
                predicted = PredictClick(target);
            } else {
                stroke = &KeyStrokes[keyIndex(random)];
                target = Focused() ? Focused() : form_.get();
                predicted = PredictKey(*stroke, target, model);
            }
        } while ((predicted.Pressed == Press::Close && !closeGoesThrough(random))
            || (predicted.Pressed == Press::Previous && !previousGoesThrough(random)));

        std::ostringstream description;
        Boxes caught;
        if (click) {
            description << "click (" << at.x() << "," << at.y() << ") on " << NameOf(target);
            caught = Click(target, target->mapFrom(form_.get(), at));
        } else {
            description << "key " << stroke->Name << " on " << NameOf(target);
            caught = Key(stroke->Key, stroke->Modifiers);
        }
        recent.push_back(description.str());
        if (recent.size() > RecentShown)
            recent.pop_front();

        if (predicted.Checks)
            model.Check(*predicted.Checks);
        bool needAnswer = false;
        switch (predicted.Pressed) {
        case Press::Next:
            needAnswer = model.PressNext() == TNextOutcome::NeedAnswer;
            nexts += needAnswer ? 0 : 1;
            conclusions += model.Position() == QuizModel::Conclusion ? 1 : 0;
            break;
        case Press::Previous:
            model.PressPrevious();
            ++previouses;
            break;
        case Press::Close:
            ++closes;
            break;
        case Press::None:
            break;
        }

        if (needAnswer) {
            ++boxes;
            ExpectMissingAnswerBox(caught);
        } else {
            EXPECT_TRUE(caught.empty()) << "a box opened";
        }
        // 关闭 is pressed like any other button; each close is counted and a new window takes over.
        if (predicted.Pressed == Press::Close) {
            EXPECT_FALSE(form_->isVisible()) << "关闭 did not close the window";
            NewWindow();
            model = QuizModel();
        } else {
            EXPECT_TRUE(form_->isVisible()) << "the window closed";
        }
        ExpectShowsModel(model);
        ExpectUsableFocus();

        if (HasFailure()) {
            std::ostringstream trail;
            for (const std::string& event : recent)
                trail << "\n  " << event;
            FAIL() << "after event " << i << " with seed " << seed << "; the last events:" << trail.str();
        }
    }
    std::cout << "monkey: " << nexts << " steps forward, " << previouses << " back, " << conclusions << " conclusions, "
              << boxes << " missing-answer boxes, " << closes << " closes" << std::endl;
    // A walk that never reached these proved nothing about them.
    EXPECT_GT(nexts, 0);
    EXPECT_GT(previouses, 0);
    EXPECT_GT(conclusions, 0);
    EXPECT_GT(boxes, 0);
    EXPECT_GT(closes, 0);
}

} // namespace
