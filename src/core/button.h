#pragma once
#include <string>

#include "core/instance.h"

namespace eco {

// Every pressable control: a picture, an optional label, an id the owning screen compares,
// and a grow / shrink / pulse animation.
struct oButton : Instance {
    static constexpr Kind KIND = Kind::oButton;
    std::string txt;
    int button = NONE;
    int state = 1;  // 1 normal, 0 disabled, 4 hidden, 5 pressed
    int screenLevel = NONE;
    double scale = 0;

    void update(oControl&) override;
    void draw(oControl&) override;
    void dump(nlohmann::json& j) const override;
    void debug_text(std::string& out) const override;
};

oButton& create_button(oControl& c, double x = 0, double y = 0, const std::string& txt = "", int id = NONE,
                       int sprite = -1, int state = 1, double xscale = 1);
// The button under the pointer that may be pressed, or NONE; also does the press effect.
int button_get_hover(oControl& c);
// The live button with this id (NONE if none).
oButton* find_button(oControl& c, int id);

}  // namespace eco

namespace eco {
// The `button` id of the hovered button, or NONE.
int hovered_button_id(oControl& c);
}  // namespace eco
