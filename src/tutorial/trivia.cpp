/*
 * Shows a mission's fact and, for some missions, a quiz, then passes on to overlay::complete.
 * overlay_mission_fact looks up the quiz in its set-up frame and leaves the result in the trivia
 * fields of c, which overlay_quiz relies on. Both share loadingB as a frame counter, first for the
 * time a fact must stay up, then for the time the answer stays revealed, so it is set to 0 between
 * the two.
 */
#include "tutorial/trivia.h"

#include <string_view>
#include <vector>

#include "campaign/campaign.h"
#include "core/branches.h"
#include "core/catalog.h"
#include "core/control.h"

namespace eco {

// The third row skips missions: index 6 uses frame 4, and index 2 has NONE. The table is static,
// so the returned reference stays valid.
const TriviaFacts& get_trivia_fact() {
    // South America has six fact pictures for nine missions.
    static constexpr TriviaFacts facts{{
        {0, 1, 2, 3, 4, 5, 6, 7, 8},
        {0, 1, 2, 3, 4, 5, 6, 7, 8},
        {0, 1, NONE, 2, 3, NONE, 4, 5, NONE},
    }};
    return facts;
}

namespace {

// index is the mission index from 0, so the pictures numbered 4 go with index 3; correct is the
// answer's position, also from 0.
struct Quiz {
    int continent, index, question, answers, correct;
};

constexpr Quiz kQuizzes[] = {
    {0, 3, spr_quiz_asia_4, spr_quiz_asia_answer_4, 1}, {0, 5, spr_quiz_asia_6, spr_quiz_asia_answer_6, 1},
    {0, 7, spr_quiz_asia_8, spr_quiz_asia_answer_8, 0}, {0, 8, spr_quiz_asia_9, spr_quiz_asia_answer_9, 0},
    {1, 4, spr_quiz_na_5, spr_quiz_na_answer_5, 0},     {1, 6, spr_quiz_na_7, spr_quiz_na_answer_7, 2},
    {1, 7, spr_quiz_na_8, spr_quiz_na_answer_8, 0},     {2, 7, spr_quiz_sa_8, spr_quiz_sa_answer_8, 0},
};

}  // namespace

int quiz_question_sprite(int continent, int index) {
    for (const Quiz& q : kQuizzes)
        if (q.continent == continent && q.index == index) return q.question;
    return NONE;
}

int quiz_answer_sprite(int continent, int index) {
    for (const Quiz& q : kQuizzes)
        if (q.continent == continent && q.index == index) return q.answers;
    return NONE;
}

// The fields are cleared first, so a mission without a quiz cannot keep the one before it.
void get_trivia_question(oControl& c) {
    c.trivia_question_spr = NONE;
    c.trivia_answer_spr = NONE;
    c.trivia_answer_correct = NONE;
    for (const Quiz& q : kQuizzes) {
        if (q.continent == c.continent && q.index == c.stage_selected) {
            c.trivia_question_spr = q.question;
            c.trivia_answer_spr = q.answers;
            c.trivia_answer_correct = q.correct;
        }
    }
}

namespace {

int continent_index(const oControl& c) { return continent_row(c.continent); }

int fact_frame(const oControl& c) {
    if (c.stage_selected < 0 || c.stage_selected > 8) return NONE;
    return get_trivia_fact()[static_cast<std::size_t>(continent_index(c))][static_cast<std::size_t>(c.stage_selected)];
}

// Starts the next overlay with counterB full; the overlays here take a press only once it is back
// at 0.
void hand_over(oControl& c, int to) {
    c.screenB = to;
    c.counterB = c.cMax;
}

}  // namespace

// Clips are named by picture frame, not by mission: the eighth mission of the third continent has
// frame 5.
std::string fact_clip(int continent, int frame) {
    return std::string("voice_fact_") + continent_info(continent).tag + "_" +
           std::to_string(frame);
}

std::string quiz_clip(int question_sprite, int answer) {
    // spr_quiz_asia_4 -> voice_quiz_asia_4
    const std::string_view name = sprite_names[question_sprite];
    // rfind with position 0 tests just the start of the name, so the prefix is cut only where it
    // is present. spr_quiz_asia_4 with answer 0 gives voice_quiz_asia_4_a0.
    std::string clip = "voice_" + std::string(name.substr(name.rfind("spr_", 0) == 0 ? 4 : 0));
    if (answer >= 0) clip += "_a" + std::to_string(answer);
    return clip;
}

void voice_fact(oControl& c, int continent, int frame) {
    std::string clip = fact_clip(continent, frame);
    if (c.audio.voice.showing(clip)) c.audio.voice.say({{std::move(clip), {}}});
}

// Answers fill two columns, left to right and then down. A picture 368 wide gives cw = 400,
// centres at 760 and 1160 and boxes reaching 160 to each side, which leaves 80 pixels between them
// where a press picks nothing.
QuizCell quiz_cell(int answer_sprite, int k) {
    const SpriteInfo& a = Catalog::global().sprite(answer_sprite);
    const double cw = a.width + 32, ch = a.height + 32;
    QuizCell q;
    q.x = 960 - cw / 2 + (k % 2) * cw;
    q.y = 540 + (k / 2) * ch;
    q.half_w = 0.4 * cw;
    q.half_h = 0.35 * ch;
    return q;
}

// Each answer has two frames: 2k as it is offered and 2k + 1 once it is revealed.
int quiz_answer_count(int answer_sprite) { return Catalog::global().sprite(answer_sprite).frames / 2; }

bool overlay_mission_fact(oControl& c) {
    const int frame = fact_frame(c);
    if (c.overlay_setup_frame()) {
        c.paused = true;
        get_trivia_question(c);
        c.loadingB = 0;
        if (frame == NONE) {
            hand_over(c, overlay::complete);
            return true;
        }
    }
    if (frame == NONE) {  // not reached through the set-up: nothing to show, go on all the same
        hand_over(c, overlay::complete);
        return true;
    }
    c.loadingB += 1;
    // Runs from 0 just after a hand-over to 1 when counterB reaches 0.
    const double fade = static_cast<double>(c.cMax - c.counterB) / c.cMax;
    c.gfx.draw_overlay(c_black, 0.7 * fade);
    c.gfx.sprite_ext(continent_info(c.continent).fact_bg, frame, 0, 0, 1, 1, 0, c_white, fade);
    voice_fact(c, continent_index(c), frame);

    if (c.loadingB >= FPS) offer_target(c, TargetKind::Anywhere, 0, 960, 540, 120);
    if (c.pressed() && c.counterB == 0 && c.loadingB >= FPS) {
        if (c.trivia_question_spr != NONE) {
            hand_over(c, overlay::quiz);
            c.loadingB = 0;
        } else {
            hand_over(c, overlay::complete);
        }
    }
    return true;
}

bool overlay_quiz(oControl& c) {
    if (c.overlay_setup_frame()) c.answerChosen = NONE;
    if (c.trivia_answer_spr == NONE) {  // no quiz for this mission after all
        hand_over(c, overlay::complete);
        return true;
    }
    Gfx& g = c.gfx;
    g.draw_overlay(c_black, 0.7);
    const int bg = continent_info(c.continent).quiz_bg;
    const int bg_frames = Catalog::global().sprite(bg).frames;
    // The remainder reuses backgrounds when there are fewer frames than missions, and the 1 avoids
    // dividing by zero.
    g.sprite(bg, c.stage_selected % (bg_frames > 0 ? bg_frames : 1), 0, 0);
    g.sprite(c.trivia_question_spr, 0, 988.8, 183.6);

    const int n = quiz_answer_count(c.trivia_answer_spr);
    // The question, then each answer in the order they are lettered.
    if (c.audio.voice.showing(quiz_clip(c.trivia_question_spr))) {
        std::vector<VoicePart> parts{{quiz_clip(c.trivia_question_spr), {}}};
        for (int k = 0; k < n; ++k) parts.push_back({quiz_clip(c.trivia_question_spr, k), {}});
        c.audio.voice.say(std::move(parts));
    }
    for (int k = 0; k < n; ++k) {
        const QuizCell q = quiz_cell(c.trivia_answer_spr, k);
        g.sprite(c.trivia_answer_spr, 2 * k, q.x, q.y);
        if (c.answerChosen == NONE) offer_target(c, TargetKind::Answer, k, q.x, q.y, std::min(q.half_w, q.half_h));
        if (c.held()) {
            const Color tint = q.contains(c.mx(), c.my()) ? rgb(0x00FFFF) : c_white;
            g.sprite_ext(c.trivia_answer_spr, 2 * k, q.x, q.y, 1, 1, 0, tint, 0.5);
        }
        // A wrong choice reveals two answers, the chosen one and the correct one.
        if (c.answerChosen != NONE && (k == c.answerChosen || k == c.trivia_answer_correct))
            g.sprite(c.trivia_answer_spr, 2 * k + 1, q.x, q.y);
    }

    // The first answer is final: further presses are ignored until the overlay hands over.
    if (c.pressed() && c.counterB == 0 && c.answerChosen == NONE) {
        for (int k = 0; k < n; ++k) {
            if (quiz_cell(c.trivia_answer_spr, k).contains(c.mx(), c.my())) {
                c.answerChosen = k;
                break;
            }
        }
    }
    if (c.answerChosen != NONE) {
        c.loadingB += 1;
        if (c.loadingB >= 3 * FPS) {
            hand_over(c, overlay::complete);
            c.loadingB = 0;
            c.answerChosen = NONE;
        }
    }
    return true;
}

}  // namespace eco
