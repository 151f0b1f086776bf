// A whole session from start to close; under LeakSanitizer the process exit then shows that nothing of ours leaked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include <vector>

#include "app/tests/MainWindowTest.h"

namespace {

class SessionTest : public MainWindowTest { };

TEST_F(SessionTest, WholeSessionReleasesEverything)
{
    QuizModel model;
    // Nine answers with a missing-answer box on the way, back from the conclusion and on again.
    RunClicks("1N2NN1N2N1N2N1N2N1N", model);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(model.Position(), QuizModel::Conclusion);
    RunClicks("P2N", model);
    ASSERT_FALSE(HasFatalFailure());
    ExpectShowsModel(model);

    std::vector<QPointer<QWidget>> owned{form_.get()};
    for (QWidget* child : form_->findChildren<QWidget*>())
        owned.emplace_back(child);
    EXPECT_TRUE(Click(form_->BitBtn3).empty());
    EXPECT_FALSE(form_->isVisible());

    form_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QWidget>& widget : owned)
        EXPECT_TRUE(widget.isNull());
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

} // namespace
