/*
 * Builds the line a screen reader says from the game's present state. Announcer::next joins the
 * button just pressed, the place on show and the guide's text, keeping copies of the last two so
 * that each is said when it changes. place_words lets an overlay's name win over the screen under
 * it, and button_words prefers a button's own text to the words chosen by its level and id. Call
 * next once a frame, since a press is not remembered and a second call would say it again.
 */
#include "core/spoken.h"

#include "core/button.h"
#include "core/button_ids.h"
#include "core/control.h"

namespace eco {

std::string place_words(const oControl& c) {
    switch (c.screenB) {
        case overlay::fact: return "A fact from the database";
        case overlay::settings: return "Settings";
        case overlay::pause: return "Paused";
        case overlay::tutorial: return "";  // the guide's words say it
        case overlay::mission_fact: return "Mission fact";
        case overlay::quiz: return "Quiz";
        case overlay::failed: return "Mission failed";
        case overlay::complete: return "Mission complete";
        default: break;
    }
    // An index outside the list gives an empty name instead of an invalid read.
    const std::string continent =
        c.continent >= 0 && c.continent < static_cast<int>(c.continentNames.size())
            ? c.continentNames[static_cast<std::size_t>(c.continent)]
            : "";
    switch (c.screenA) {
        case screen::title: return "EcoCaptain";
        case screen::lobby: return "The ship's deck";
        case screen::avatar: return "Choose your captain";
        case screen::name: return "Enter your name";
        case screen::continent: return "Choose a continent";
        case screen::stageselect: return "Missions of " + continent;
        case screen::database: return "Database";
        // stage_selected counts from 0, so 2 is spoken as "Mission 3".
        case screen::mission: return "Mission " + std::to_string(c.stage_selected + 1) + " of " + continent;
        default: return "";
    }
}

std::string button_words(const oControl& c, int instance) {
    // Null both for an instance that is gone and for an id of another kind.
    const oButton* b = c.world.find_as<oButton>(instance);
    if (!b) return "";
    if (!b->txt.empty()) return b->txt;
    const int id = b->button;
    // Screens and overlays share this one number, so their constants must stay distinct or the
    // cases would clash. Where the last branch tests no id, a button added to that level gets its
    // words until it has a branch of its own.
    switch (b->screenLevel) {
        case screen::title: return id == btn::title::play ? "Play" : id == btn::title::exit ? "Exit" : "";
        case screen::lobby:
            return id == btn::lobby::continents ? "Continents"
                   : id == btn::lobby::database ? "Database"
                   : id == btn::lobby::settings ? "Settings"
                                                : "";
        case screen::avatar: return "Done";
        case screen::name: return id == btn::name::done ? "Done" : "Back";
        case screen::continent: return "Home";
        case screen::stageselect:
            return id == btn::stageselect::play ? "Play"
                   : id == btn::stageselect::back ? "Back"
                   : id == btn::stageselect::next ? "Next mission"
                                                  : "Previous mission";
        case screen::database:
            return id == btn::database::back ? "Back" : id == btn::database::next ? "Next continent" : "Previous continent";
        case screen::mission: return "Pause";
        case overlay::settings:
            return id == btn::settings::back ? "Back" : id == btn::settings::sound ? "Sound on or off" : "Music on or off";
        case overlay::failed: return id == btn::failed::retry ? "Try again" : "Missions";
        case overlay::complete: return id == btn::complete::next ? "Next mission" : "Play again";
        case overlay::tutorial: return "Ready";
        default: return "";
    }
}

std::string Announcer::next(oControl& c) {
    std::string out;
    auto add = [&](const std::string& s) {
        // Skipping empty parts avoids a stray separator: "Pressed Play" and "Settings" become
        // "Pressed Play. Settings".
        if (s.empty()) return;
        if (!out.empty()) out += ". ";
        out += s;
    };
    // a press on a button, as the game takes it this frame
    if (c.pressed() && c.button_last_id != NONE) add("Pressed " + button_words(c, c.button_last_id));
    // a place, once its fade is over
    if (c.loading == 0) {
        // place_ is left alone during a fade, so the difference is still there to be said
        // afterwards. Closing an overlay changes the place back, so the screen beneath is named
        // again.
        const std::string place = place_words(c);
        if (place != place_) {
            place_ = place;
            add(place);
        }
    }
    // Outside the tutorial this is empty and resets guide_, so the same words are spoken again
    // when the tutorial reopens.
    const std::string guide = c.screenB == overlay::tutorial ? c.tut_text : "";
    if (guide != guide_) {
        guide_ = guide;
        add(guide);
    }
    return out;
}

}  // namespace eco
