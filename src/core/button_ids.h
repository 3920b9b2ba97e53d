#pragma once
// Button ids by screen and overlay. The numbers are fixed: state records, tests, the bot and the
// tutorial's pointing hand name buttons by them.

namespace eco::btn {

namespace title {
inline constexpr int play = 4, exit = 5;
}
namespace lobby {
inline constexpr int continents = 0, database = 1, settings = 6;
}
namespace avatar {
inline constexpr int done = 0;
}
namespace name {
inline constexpr int done = 0, back = 1;
}
namespace continent {
inline constexpr int home = 1;
}
namespace stageselect {
inline constexpr int back = 1, play = 4, next = 7, previous = 8;
}
namespace database {
inline constexpr int previous = 0, next = 1, back = 8;
}
namespace settings {
inline constexpr int back = 1, sound = 2, music = 3;
}
namespace mission {
inline constexpr int pause = 9;
}
namespace pause {
inline constexpr int resume = 0, restart = 1, quit = 2;
}
namespace failed {
inline constexpr int menu = 1, retry = 4;
}
namespace complete {
inline constexpr int next = 0, retry = 1;
}
namespace tutorial {
inline constexpr int close = 10;  // the guide's ready / cool button
}

}  // namespace eco::btn
