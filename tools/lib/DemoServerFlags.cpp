/*
 * Turns command-line words into server options. ApplyDemoServerFlags walks the words once: a
 * switch sets its bool through a member pointer, and any other flag takes the next word as its
 * value, with numbers checked by ParseFlagNumber. TourServerFlags cuts the same kind of words out
 * of a tour's header line. Flags that stand before a faulty one stay applied.
 */
#include "DemoServerFlags.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace {

// strtoul turns a negative number into a huge one, so a leading minus is refused; errno catches an
// overflow, and the end check catches text such as "30x".
bool ParseFlagNumber(const std::string& text, unsigned long max, unsigned long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtoul(text.c_str(), &end, 10);
    return errno == 0 && !text.empty() && text[0] != '-' && *end == '\0' && value <= max;
}

}  // namespace

bool ApplyDemoServerFlags(const std::vector<std::string>& args, CDemoServer::Options& options, std::string* error) {
    const std::pair<const char*, bool CDemoServer::Options::*> switches[] = {
        {"--partner-challenge", &CDemoServer::Options::partnerChallenge},
        {"--contest-room", &CDemoServer::Options::contestRoom},
        {"--item-contest", &CDemoServer::Options::itemContest},
        {"--stage-contest", &CDemoServer::Options::stageContest},
        {"--arrow-gifts", &CDemoServer::Options::arrowGifts},
        {"--invitations", &CDemoServer::Options::invitations},
        {"--world-boss", &CDemoServer::Options::worldBoss},
        {"--pet-haul", &CDemoServer::Options::petHaul},
        {"--mailbox", &CDemoServer::Options::mailbox},
        {"--lean-room", &CDemoServer::Options::leanRoom},
        {"--show-time-room", &CDemoServer::Options::showTimeRoom},
        {"--security-password", &CDemoServer::Options::securityPassword},
        {"--housemates", &CDemoServer::Options::housemates},
        {"--shop-pet", &CDemoServer::Options::shopPet},
        {"--mall-couple", &CDemoServer::Options::mallCouple},
        {"--cohabit", &CDemoServer::Options::cohabit},
        {"--cohabit-guide", &CDemoServer::Options::cohabitGuide},
        {"--cohabit-seated", &CDemoServer::Options::cohabitSeated},
        {"--cohabit-pack", &CDemoServer::Options::cohabitPack},
        {"--family", &CDemoServer::Options::family},
    };
    // The caller may pass no `error`; the false result is then all it gets.
    const auto fail = [error](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool known = false;
        // A switch takes no value, so `i` stays on it.
        for (const auto& flag : switches) {
            if (arg != flag.first) continue;
            options.*flag.second = true;
            known = true;
        }
        if (known) continue;
        // It is not a switch, so it needs a value; as the last word it fails, known or not.
        if (i + 1 >= args.size()) return fail(arg);
        const std::string& value = args[++i];
        unsigned long number = 0;
        if (arg == "--password") {
            options.password = value;
        } else if (arg == "--ca-file") {
            options.caFile = value;
        } else if (arg == "--port" && ParseFlagNumber(value, 65535, number)) {
            options.port = static_cast<int>(number);
        } else if (arg == "--seed" && ParseFlagNumber(value, 0xFFFFFFFFul, number)) {
            options.seed = static_cast<uint32_t>(number);
        } else if (arg == "--ping-ms" && ParseFlagNumber(value, 3600000, number) && number > 0) {
            // A 0 does not get here: like a number out of range, it ends in the branch for unknown
            // flags.
            options.pingMs = static_cast<uint32_t>(number);
        } else {
            return fail(arg + " " + value);
        }
    }
    return true;
}

std::vector<std::string> TourServerFlags(const std::string& tourText) {
    static const std::string kHeader = "# server flags:";
    std::istringstream lines(tourText);
    std::string line;
    std::vector<std::string> words;
    while (std::getline(lines, line)) {
        // Only a header at the very start of a line counts, and the first one found ends the
        // search.
        if (line.rfind(kHeader, 0) != 0) continue;
        std::istringstream flags(line.substr(kHeader.size()));
        for (std::string word; flags >> word;) words.push_back(word);
        break;
    }
    return words;
}
