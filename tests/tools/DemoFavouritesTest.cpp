// The demo server's favourite songs: adds and removals answered with their results, the list as
// the song selection dialog reads it, and damaged requests refused.
#include "DemoFavourites.h"

#include <gtest/gtest.h>

namespace {

// Sends add, remove and list requests to one CDemoFavourites and checks each reply and the list
// that remains. FavRequest builds the messages and FavResult reads the first field of a reply; the
// list at the end depends on the steps before it.
plat::CMsg FavRequest(uint16_t id, std::vector<uint32_t> fields) {
    plat::CMsg msg(id);
    for (uint32_t f : fields) msg << f;
    msg.Clear();
    return msg;
}

// Reads from a copy because the message passed in is const. The result is unsigned, so a refusal
// appears as uint32_t(-1).
uint32_t FavResult(const plat::CMsg& sent) {
    plat::CMsg copy = sent;
    copy.Clear();
    uint32_t result = 99;
    copy >> result;
    return result;
}

TEST(DemoFavourites, AddsAndRemovalsAreAnsweredAndTheListFollows) {
    CDemoFavourites favourites;
    std::vector<plat::CMsg> out;
    std::string problem;
    struct Step {
        uint16_t id;
        uint32_t song;
        uint16_t answer;
        uint32_t result;
    };
    // Adding 7 twice and removing it twice must each fail the second time. Song 9 is never
    // removed, so it alone is left in the list.
    const Step steps[] = {{3015, 7, 3016, 0}, {3015, 9, 3016, 0}, {3015, 7, 3016, uint32_t(-1)},
                          {3017, 7, 3018, 0}, {3017, 7, 3018, uint32_t(-1)}};
    for (const Step& s : steps) {
        out.clear();
        plat::CMsg msg = FavRequest(s.id, {s.song});
        ASSERT_TRUE(favourites.Handle(msg, out, problem)) << problem;
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].GetID(), s.answer);
        EXPECT_EQ(FavResult(out[0]), s.result) << s.id << "/" << s.song;
    }
    out.clear();
    plat::CMsg list = FavRequest(3019, {});
    ASSERT_TRUE(favourites.Handle(list, out, problem));
    ASSERT_EQ(out.size(), 1u);
    plat::CMsg answer = out[0];
    answer.Clear();
    uint32_t count = 0, song = 0;
    answer >> count >> song;
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(song, 9u);
    EXPECT_EQ(answer.GetRemaining(), 0u);

    // An add without a song, a removal with two and a list request with a field it doesn't take.
    for (plat::CMsg damaged : {FavRequest(3015, {}), FavRequest(3017, {1, 2}), FavRequest(3019, {1})}) {
        out.clear();
        problem.clear();
        EXPECT_FALSE(favourites.Handle(damaged, out, problem));
        EXPECT_FALSE(problem.empty());
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
