// A long seeded random walk over Next and Previous, checked after every step against a model.
#include "quiz/TQuiz.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>

#include "quiz/tests/ExpectedScreens.h"
#include "quiz/tests/TQuizState.h"

namespace {

// The quiz as its rules describe it: the score is recomputed from the committed answers.
class TQuizModel {
public:
    void Next(TAnswerChoice choice)
    {
        if (choice == TAnswerChoice::None)
            return;
        answers_[position_] = choice;
        ++position_;
        selected_ = TAnswerChoice::None;
    }

    void Previous()
    {
        --position_;
        selected_ = answers_[position_];
    }

    TNextOutcome NextOutcome(TAnswerChoice choice) const
    {
        if (choice == TAnswerChoice::None)
            return TNextOutcome::NeedAnswer;
        return position_ == 9 ? TNextOutcome::Concluded : TNextOutcome::Advanced;
    }

    std::uint8_t Score() const
    {
        unsigned total = 0;
        for (std::uint8_t question = 1; question < position_; ++question) {
            total += ExpectedPoints(question, answers_[question]);
        }
        return static_cast<std::uint8_t>(total);
    }

    TQuizState State() const
    {
        const TQuizScreen screen = position_ == 10 ? ExpectedConclusionScreen(Score(), answers_[9])
                                                   : ExpectedQuestionScreen(position_, selected_);
        return TQuizState{position_, Score(), screen};
    }

private:
    std::uint8_t position_ = 1;
    TAnswerChoice selected_ = TAnswerChoice::None;
    std::array<TAnswerChoice, 10> answers_{}; // indexed by question number
};

TEST(TQuizRandomWalk, MatchesTheModelAfterEveryStep)
{
    constexpr std::uint32_t Seed = 20240917;
    constexpr int Steps = 20000;
    RecordProperty("seed", std::to_string(Seed));
    std::cout << "random walk seed " << Seed << '\n';

    // Reduced with % rather than a distribution so the walk is the same with any library.
    std::mt19937 random(Seed);
    TQuiz quiz;
    TQuizModel model;
    quiz.Start();
    std::array<bool, 11> visited{};
    for (int step = 0; step < Steps && !HasFailure(); ++step) {
        SCOPED_TRACE("seed " + std::to_string(Seed) + ", step " + std::to_string(step));
        const TQuizScreen& screen = quiz.Screen();
        // Moves 0 to 2 are Next with none, the first or the second answer; 3 is Previous.
        std::array<int, 4> moves{};
        std::size_t count = 0;
        if (screen.NextEnabled) {
            for (const int move : {0, 1, 2})
                moves[count++] = move;
        }
        if (screen.PreviousEnabled)
            moves[count++] = 3;
        ASSERT_GT(count, 0U);
        const int move = moves[random() % count];
        if (move == 3) {
            quiz.Previous();
            model.Previous();
        } else {
            const auto choice = static_cast<TAnswerChoice>(move);
            EXPECT_EQ(quiz.Next(choice), model.NextOutcome(choice)) << "move " << move;
            model.Next(choice);
        }
        const TQuizState actual = StateOf(quiz);
        EXPECT_EQ((TQuizState{actual.Position, actual.Score, DecodedScreen(actual.Screen)}), model.State())
            << "move " << move;
        if (actual.Position < visited.size())
            visited[actual.Position] = true;
    }
    for (std::size_t position = 1; position <= 10; ++position) {
        EXPECT_TRUE(visited[position]) << "the walk never reached position " << position;
    }
}

} // namespace
