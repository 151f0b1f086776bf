# The tests' oracle, as the build writes it from the C++ oracle headers (tests/oracle): the texts,
# points, verdicts and declared layout that the program must show. CTest names the file in TAVRUNE_ORACLE.
import json
import os
import sys


def _load():
    path = os.environ.get("TAVRUNE_ORACLE")
    if not path:
        sys.exit("TAVRUNE_ORACLE is not set; run the tests through ctest, which names the oracle file")
    with open(path, encoding="utf-8") as oracle:
        return json.load(oracle)


ORACLE = _load()
QUESTIONS = ORACLE["questions"]  # each: text, first, second, first_points, second_points
VERDICTS = ORACLE["verdicts"]  # each: lowest, highest, text, lines (inside Label1)
QUESTION_HEADING = ORACLE["question_heading"]
CONCLUSION_HEADING = ORACLE["conclusion_heading"]
CREDIT = ORACLE["credit"]
WELCOME = ORACLE["welcome"]
MAIL_PREFIX = ORACLE["mail_prefix"]
BOX_TEXT = ORACLE["box_text"]
BOX_TITLE = ORACLE["box_title"]
PICTURE_NAME = ORACLE["picture_name"]
CLIENT_SIZE = tuple(ORACLE["client_size"])
CONTROLS = {control["name"]: control for control in ORACLE["controls"]}
PANELS = ORACLE["panels"]  # the status bar's: left, right, text, whole_text

# The answer of each question that adds a point.
SCORING = tuple(1 if q["first_points"] else 2 for q in QUESTIONS)
# Whole runs through the quiz, one for each verdict band, that the screen-reader tests walk.
# fmt: off
ANSWER_RUNS = (
    # what is chosen         answers 1..9   question where 下一步 first comes with no answer
    ("every first answer",   (1,) * 9,      1),
    ("every second answer",  (2,) * 9,      9),
    ("every scoring answer", SCORING,       5),
)
# fmt: on


def step_caption(step):
    return f"{ORACLE['step_caption_prefix']}{step}{ORACLE['step_caption_suffix']}"


def points(answers):
    """The total of answers (1 or 2 for each question in order)."""
    return sum(QUESTIONS[i]["first_points" if answer == 1 else "second_points"] for i, answer in enumerate(answers))


def verdict_for(score):
    return next(v for v in VERDICTS if v["lowest"] <= score <= v["highest"])


def client_rect(name):
    """(left, top, width, height) of a control in the window's client area at scale 1. A width that
    follows the text is taken up to the window's right edge, as far as the text can grow."""
    control = CONTROLS[name]
    left, top = control["left"], control["top"]
    parent = control["parent"]
    while parent:
        left, top = left + CONTROLS[parent]["left"], top + CONTROLS[parent]["top"]
        parent = CONTROLS[parent]["parent"]
    width = CLIENT_SIZE[0] - left if control["width"] == ORACLE["follows_text"] else control["width"]
    return left, top, width, control["height"]
