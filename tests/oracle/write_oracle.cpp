// Writes the tests' oracle as JSON for the tests in Python; it reads the oracle headers alone,
// never the program's code, so that what the program shows is checked against what was written down.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "app/tests/ExpectedWindow.h"
#include "quiz/tests/ExpectedQuiz.h"

namespace {

// The oracle's texts hold no control characters, so quotes and backslashes are all to escape.
std::string Quoted(std::string_view text)
{
    // A text such as a"b comes out as "a\"b", surrounding quotes included. Bytes outside ASCII
    // pass through unchanged, so the JSON keeps the encoding of the oracle's own texts.
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// The three overloads pick the JSON form from the type of the value: quoted text, bare number, or
// true and false. None adds a comma or a line break; main places those.
std::string Field(std::string_view name, std::string_view value)
{
    return Quoted(name) + ": " + Quoted(value);
}

std::string Field(std::string_view name, int value)
{
    return Quoted(name) + ": " + std::to_string(value);
}

// A plain const char* value would land here and print as true, because pointer to bool is a
// built-in conversion and beats the one to string_view. Texts must therefore be passed as
// string_view.
std::string Field(std::string_view name, bool value)
{
    return Quoted(name) + ": " + (value ? "true" : "false");
}

// Joins the two verdict tables by their text, as a linear search in which the first equal row
// wins.
int VerdictLines(std::string_view verdict)
{
    for (const TExpectedVerdictLines& row : ExpectedVerdictLines) {
        if (row.Verdict == verdict)
            return row.Lines;
    }
    // A verdict without a row gets 0, which main writes to the JSON as its "lines" value.
    return 0;
}

} // namespace

// Exit codes: 2 for a wrong number of arguments, 1 when the output file cannot be opened or
// written, 0 on success. The whole document is built in memory before the file is opened.
int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: tavrune_write_oracle OUTPUT.json\n", stderr);
        return 2;
    }
    std::string out = "{\n  \"questions\": [\n";
    for (std::size_t i = 0; i < ExpectedQuestions.size(); ++i) {
        const TExpectedQuestion& q = ExpectedQuestions[i];
        // JSON allows no comma after the last element, so the row's end depends on i: with three
        // rows, 0 and 1 close with "},", and 2 with "}". The braces in int{...} refuse a narrowing
        // conversion at compile time.
        out += "    {" + Field("text", q.Text) + ", " + Field("first", q.FirstAnswer) + ", "
            + Field("second", q.SecondAnswer) + ", " + Field("first_points", int{q.FirstPoints}) + ", "
            + Field("second_points", int{q.SecondPoints}) + (i + 1 < ExpectedQuestions.size() ? "},\n" : "}\n");
    }
    out += "  ],\n  \"verdicts\": [\n";
    for (std::size_t i = 0; i < ExpectedVerdicts.size(); ++i) {
        const TExpectedVerdict& v = ExpectedVerdicts[i];
        out += "    {" + Field("lowest", int{v.LowestScore}) + ", " + Field("highest", int{v.HighestScore}) + ", "
            + Field("text", v.Text) + ", " + Field("lines", VerdictLines(v.Text))
            + (i + 1 < ExpectedVerdicts.size() ? "},\n" : "}\n");
    }
    out += "  ],\n";
    // The braced list needs one common pair type, so a new entry must have a text of the same type
    // as the others. Every line may end in a comma because "client_size" follows.
    for (const auto& [name, text] : {
             std::pair{"question_heading", QuestionHeadingText},
             std::pair{"conclusion_heading", ConclusionHeadingText},
             std::pair{"step_caption_prefix", StepCaptionPrefix},
             std::pair{"step_caption_suffix", StepCaptionSuffix},
             std::pair{"credit", CreditLine},
             std::pair{"welcome", WelcomePanel},
             std::pair{"mail_prefix", MailPanelPrefix},
             std::pair{"box_text", MissingAnswerText},
             std::pair{"box_title", MissingAnswerTitle},
             std::pair{"picture_name", PictureName},
         }) {
        out += "  " + Field(name, text) + ",\n";
    }
    out += "  \"client_size\": [" + std::to_string(ClientWidth) + ", " + std::to_string(ClientHeight) + "],\n";
    out += "  " + Field("follows_text", FollowsText) + ",\n";
    out += "  \"controls\": [\n";
    for (std::size_t i = 0; i < ExpectedControls.size(); ++i) {
        const TExpectedControl& c = ExpectedControls[i];
        out += "    {" + Field("name", c.Name) + ", " + Field("parent", c.Parent) + ", " + Field("kind", c.Kind) + ", "
            + Field("left", c.Left) + ", " + Field("top", c.Top) + ", " + Field("width", c.Width) + ", "
            + Field("height", c.Height) + ", " + Field("tab_order", c.TabOrder) + ", " + Field("enabled", c.Enabled)
            + ", " + Field("text", c.Text) + (i + 1 < ExpectedControls.size() ? "},\n" : "}\n");
    }
    out += "  ],\n  \"panels\": [\n";
    for (std::size_t i = 0; i < ExpectedPanels.size(); ++i) {
        const TExpectedPanel& p = ExpectedPanels[i];
        out += "    {" + Field("left", p.Left) + ", " + Field("right", p.Right) + ", " + Field("text", p.Text) + ", "
            + Field("whole_text", p.WholeText) + (i + 1 < ExpectedPanels.size() ? "},\n" : "}\n");
    }
    out += "  ]\n}\n";
    // Mode "w" empties a file that already exists.
    std::FILE* file = std::fopen(argv[1], "w");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    // fputs may only fill the stream's buffer, so a full disk can first show when fclose flushes
    // it; both results count.
    const bool written = std::fputs(out.c_str(), file) >= 0;
    // fclose stands first in the condition so that the file is closed even when the writing
    // failed.
    return std::fclose(file) == 0 && written ? 0 : 1;
}
