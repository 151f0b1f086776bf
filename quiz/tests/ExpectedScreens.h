// The oracle's answers in the engine's terms: points of a choice, totals of a pattern, whole screens.
#pragma once

#include <cstdint>
#include <string>

#include "quiz/TQuizScreen.h"
#include "quiz/tests/ExpectedQuiz.h"

const TExpectedQuestion& ExpectedQuestion(std::uint8_t question);
TAnswerChoice ChoiceIn(unsigned pattern, std::uint8_t question);
TAnswerChoice OtherChoice(TAnswerChoice choice);
std::uint8_t ExpectedPoints(std::uint8_t question, TAnswerChoice choice);
// Points of the pattern's answers to questions 1 to lastQuestion.
std::uint8_t ExpectedTotal(unsigned pattern, std::uint8_t lastQuestion);
std::string ExpectedVerdict(std::uint8_t score);
std::string ExpectedStepCaption(unsigned position);
TQuizScreen ExpectedQuestionScreen(std::uint8_t question, TAnswerChoice selected);
TQuizScreen ExpectedConclusionScreen(std::uint8_t score, TAnswerChoice lastChoice);
