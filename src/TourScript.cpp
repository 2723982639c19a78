/*
 * Turns the text of a tour into the list of steps that CTourPlayer runs, and turns a step back
 * into a line for the log. LoadTourFile reads a file of bounded size and hands its text to
 * ParseTour, which cuts it into lines and has each one checked and filled in by ParseTourLine.
 * Problems come back as text, and each caller up the chain puts its own place in front: first the
 * line number, then the path. Everything a line can get wrong by itself is found before the first
 * step runs; whether a control exists or a state is reached shows only while playing.
 */
#include "TourScript.h"

#include <charconv>
#include <fstream>

#include "platform/core/Gbk.h"
#include "platform/win32/PcKeys.h"

namespace {

constexpr size_t kTourFileLimit = 1 << 20;
// Bounds the stem of a replay's file name as well, since that goes through IsShotName too.
constexpr size_t kShotNameLimit = 64;

// Returns a view into the caller's text, without copying. A '\r' is dropped only at the end, where
// a file with CRLF line ends leaves one after the split at '\n'.
std::string_view TrimTour(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The words are views into `text`, so they last only as long as the buffer behind it. Trimming
// before each cut means a run of blanks gives no empty word: "click  ok 3" gives "click", "ok" and
// "3".
std::vector<std::string_view> SplitTourWords(std::string_view text) {
    std::vector<std::string_view> words;
    while (!(text = TrimTour(text)).empty()) {
        const size_t end = text.find_first_of(" \t");
        words.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end);
    }
    return words;
}

// A key name of one word: "_" stands for the blank of names such as "Left Shift".
plat::PcKey TourKeyOfWord(std::string_view word) {
    // "Left_Shift" is looked up as "Left Shift". This serves the steps where something follows the
    // key, so that a blank has to end its name.
    std::string name(word);
    for (char& c : name)
        if (c == '_') c = ' ';
    return plat::PcKeyFromName(name);
}

// True only when the whole word is one decimal number within low..high: "12x" fails because
// parsing stops at the 'x', and a number too big for long long fails through `error`. `value` may
// already be overwritten when the range check fails, so use it only after a true result.
bool TourNumber(std::string_view word, long long low, long long high, long long& value) {
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size() && value >= low && value <= high;
}

// Shot names become file names: letters, digits, '-' and '_' only.
bool IsShotName(std::string_view name) {
    // An empty name fails, which also turns down a replay named just ".rec". With no dot, slash or
    // backslash let through, a name cannot lead into another directory.
    if (name.empty() || name.size() > kShotNameLimit) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
            return false;
    return true;
}

// One line into `step`; an error text when it is not a step.
std::string ParseTourLine(std::string_view line, TourStep& step) {
    // `line` must hold at least one word, since front() is called on the result unchecked;
    // ParseTour skips blank lines before calling. From here words[args] is the last word, so each
    // verb has to check `args` before it reads words[n].
    const std::vector<std::string_view> words = SplitTourWords(line);
    const std::string_view verb = words.front();
    const size_t args = words.size() - 1;
    long long number = 0;
    auto timeout = [&](size_t index) -> bool {
        // The default is set first, so a step that leaves the time-out away still has one. False
        // comes back only when words[index] exists, which is why the callers may quote words[2] in
        // their error text.
        step.ms = TourStep::DEFAULT_TIMEOUT_MS;
        if (args < index) return true;
        if (!TourNumber(words[index], 0, 3600000, number)) return false;
        step.ms = static_cast<uint32_t>(number);
        return true;
    };

    if (verb == "click" || verb == "dclick" || verb == "rclick") {
        step.kind = verb == "click" ? TourStep::Kind::Click
                    : verb == "dclick" ? TourStep::Kind::DoubleClick
                                       : TourStep::Kind::RightClick;
        if (args < 1 || args > 2) return std::string(verb) + " takes a control and an optional row";
        // The script is read as UTF-8, while control names are looked up in GBK.
        step.control = plat::Utf8ToGbk(words[1]);
        if (args == 2) {
            if (!TourNumber(words[2], 0, 100000, number)) return "bad row \"" + std::string(words[2]) + "\"";
            step.row = static_cast<int>(number);
        }
        return {};
    }
    if (verb == "clickat") {
        // A click on the screen where no control is named (a 3D scene's objects).
        step.kind = TourStep::Kind::Click;
        // `control` stays empty here, and that is how CTourPlayer::Click and DescribeStep tell a
        // click on coordinates from one on a named control.
        long long x = 0, y = 0;
        if (args != 2 || !TourNumber(words[1], 0, 10000, x) || !TourNumber(words[2], 0, 10000, y))
            return "clickat takes two coordinates";
        step.x = static_cast<int>(x);
        step.y = static_cast<int>(y);
        return {};
    }
    if (verb == "point") {
        step.kind = TourStep::Kind::Point;
        long long x = 0, y = 0;
        if (args != 2 || !TourNumber(words[1], 0, 10000, x) || !TourNumber(words[2], 0, 10000, y))
            return "point takes two coordinates";
        step.x = static_cast<int>(x);
        step.y = static_cast<int>(y);
        return {};
    }
    if (verb == "key") {
        step.kind = TourStep::Kind::Key;
        if (args < 1) return "key takes a key name";
        // Takes the rest of the line instead of words[1], so "key Left Shift" works with its
        // blank. Underscores are not replaced here, unlike in hold and hit.
        const std::string_view name = TrimTour(line.substr(line.find(verb) + verb.size()));
        const plat::PcKey key = plat::PcKeyFromName(name);
        if (key.scanCode == 0 || key.virtualKey == 0) return "unknown key \"" + std::string(name) + "\"";
        step.scanCode = key.scanCode;
        step.virtualKey = key.virtualKey;
        step.text = std::string(name);
        return {};
    }
    if (verb == "type") {
        step.kind = TourStep::Kind::Type;
        // The text is the rest of the line after one blank, so it may hold blanks of its own.
        std::string_view rest = line.substr(line.find(verb) + verb.size());
        if (rest.empty() || (rest.front() != ' ' && rest.front() != '\t')) return "type takes a text";
        // Only one blank is removed: "type  ab" with two blanks types " ab". Blanks at the end of
        // the line are already gone, trimmed by ParseTour.
        rest.remove_prefix(1);
        while (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
        if (rest.empty()) return "type takes a text";
        step.text = plat::Utf8ToGbk(rest);
        return {};
    }
    if (verb == "wait") {
        step.kind = TourStep::Kind::Wait;
        if (args != 1 || !TourNumber(words[1], 0, 3600000, number)) return "wait takes milliseconds";
        step.ms = static_cast<uint32_t>(number);
        return {};
    }
    if (verb == "expect") {
        step.kind = TourStep::Kind::Expect;
        if (args < 1 || args > 2) return "expect takes a control and optional milliseconds";
        step.control = plat::Utf8ToGbk(words[1]);
        return timeout(2) ? std::string() : "bad time-out \"" + std::string(words[2]) + "\"";
    }
    if (verb == "state") {
        step.kind = TourStep::Kind::State;
        if (args < 1 || args > 2 || !TourNumber(words[1], 0, 1000, number)) return "state takes a state id";
        step.stateId = static_cast<int>(number);
        return timeout(2) ? std::string() : "bad time-out \"" + std::string(words[2]) + "\"";
    }
    if (verb == "shot") {
        step.kind = TourStep::Kind::Shot;
        if (args != 1 || !IsShotName(words[1])) return "shot takes a name of letters, digits, '-' and '_'";
        step.text = std::string(words[1]);
        return {};
    }
    if (verb == "lose") {
        step.kind = TourStep::Kind::Lose;
        return args == 0 ? std::string() : "lose takes nothing";
    }
    if (verb == "replay") {
        step.kind = TourStep::Kind::Replay;
        // The part before the last dot must pass as a shot name: "run1.rec" is checked as "run1",
        // while "a.b.rec" fails on the dot left in "a.b". A word without a dot is checked whole
        // and then fails on the ending.
        if (args < 1 || args > 2 || !IsShotName(words[1].substr(0, words[1].rfind('.'))) || !words[1].ends_with(".rec") ||
            (args == 2 && words[2] != "video"))
            return "replay takes a \".rec\" file name and optionally \"video\"";
        step.text = std::string(words[1]);
        step.video = args == 2;
        return {};
    }
    if (verb == "hold") {
        step.kind = TourStep::Kind::Hold;
        if (args != 2) return "hold takes a key and milliseconds";
        const plat::PcKey key = TourKeyOfWord(words[1]);
        if (key.scanCode == 0 || key.virtualKey == 0) return "unknown key \"" + std::string(words[1]) + "\"";
        step.scanCode = key.scanCode;
        step.virtualKey = key.virtualKey;
        step.text = std::string(words[1]);
        if (!TourNumber(words[2], 0, 600000, number)) return "bad hold \"" + std::string(words[2]) + "\"";
        step.ms = static_cast<uint32_t>(number);
        return {};
    }
    if (verb == "hit") {
        step.kind = TourStep::Kind::Hit;
        if (args < 2 || args > 3) return "hit takes a key, a chart tick and optional hold ticks";
        const plat::PcKey key = TourKeyOfWord(words[1]);
        if (key.scanCode == 0 || key.virtualKey == 0) return "unknown key \"" + std::string(words[1]) + "\"";
        step.scanCode = key.scanCode;
        step.virtualKey = key.virtualKey;
        step.text = std::string(words[1]);
        // Ticks may be negative, for a press before the chart's zero. The limits keep tick + hold,
        // which CTourPlayer::ServeHits adds as int, far from overflowing.
        if (!TourNumber(words[2], -100000, 10000000, number)) return "bad tick \"" + std::string(words[2]) + "\"";
        step.tick = static_cast<int>(number);
        if (args == 3) {
            if (!TourNumber(words[3], 0, 100000, number)) return "bad hold \"" + std::string(words[3]) + "\"";
            // Counted from the press: "hit A 960 480" presses at tick 960 and lets go at 1440.
            // With a hold of 0 the key goes down and up on the same frame.
            step.hold = static_cast<int>(number);
        }
        // Limits how long the hit waits for a dance play to be running, not how long it waits for
        // its tick.
        step.ms = TourStep::HIT_TIMEOUT_MS;
        return {};
    }
    return "unknown step \"" + std::string(verb) + "\"";
}

}  // namespace

bool ParseTour(std::string_view text, std::vector<TourStep>& steps, std::string& error) {
    // Steps are gathered here and moved out only once every line has parsed, so on an error the
    // caller's `steps` stay as they were.
    std::vector<TourStep> parsed;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may lack its '\n'; then everything left is removed, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the one an editor shows.
        ++number;
        const std::string_view content = TrimTour(line);
        // '#' starts a comment only as the first character of a line. In "wait 5 # x" it counts as
        // a further word, and the step is refused.
        if (content.empty() || content.front() == '#') continue;
        TourStep step;
        step.line = number;
        if (std::string problem = ParseTourLine(content, step); !problem.empty()) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
        parsed.push_back(std::move(step));
    }
    steps = std::move(parsed);
    return true;
}

bool LoadTourFile(const std::string& path, std::vector<TourStep>& steps, std::string& error) {
    // Binary mode keeps the bytes as they are, so the count read below can be compared with the
    // limit.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    // One byte more than the limit is asked for: a file of exactly 1048576 bytes fits, and a
    // larger one shows itself by filling the extra byte, without being read whole.
    std::string text(kTourFileLimit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kTourFileLimit) {
        error = path + " is larger than " + std::to_string(kTourFileLimit) + " bytes";
        return false;
    }
    // An empty file, or one with only comments, succeeds with no steps.
    if (!ParseTour(text, steps, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Control names go into the result as stored, in GBK. Time-outs and the hold of a hit are left
// out.
std::string DescribeStep(const TourStep& step) {
    std::string text = "line " + std::to_string(step.line) + ": ";
    switch (step.kind) {
        case TourStep::Kind::Click:
            if (step.control.empty()) return text + "clickat " + std::to_string(step.x) + " " + std::to_string(step.y);
            text += "click " + step.control;
            break;
        case TourStep::Kind::DoubleClick: text += "dclick " + step.control; break;
        case TourStep::Kind::RightClick: text += "rclick " + step.control; break;
        case TourStep::Kind::Point: return text + "point " + std::to_string(step.x) + " " + std::to_string(step.y);
        case TourStep::Kind::Key: return text + "key " + step.text;
        case TourStep::Kind::Type: return text + "type";  // the text may be a password
        case TourStep::Kind::Wait: return text + "wait " + std::to_string(step.ms);
        case TourStep::Kind::Expect: return text + "expect " + step.control;
        case TourStep::Kind::State: return text + "state " + std::to_string(step.stateId);
        case TourStep::Kind::Shot: return text + "shot " + step.text;
        case TourStep::Kind::Replay: return text + "replay " + step.text;
        case TourStep::Kind::Hit: return text + "hit " + step.text + " " + std::to_string(step.tick);
        case TourStep::Kind::Hold: return text + "hold " + step.text + " " + std::to_string(step.ms);
        case TourStep::Kind::Lose: return text + "lose";
    }
    // Reached only by the clicks on a named control, as the other kinds return above. Row 0 is a
    // real row, so only a negative value counts as none.
    if (step.row >= 0) text += " row " + std::to_string(step.row);
    return text;
}
