#include "race/rules/RaceResults.h"

#include <gtest/gtest.h>

// The number returned leaves the table's front place: the weathers 1..3, held once each, never come twice
// in a row; 0, held three times, may.
TEST(RandomWeather, NoEntryTwiceInARow) {
    int32_t counts[4] = {};
    int32_t zeroRepeats = 0;
    int32_t last = -1;
    for (int32_t i = 0; i < 3000; ++i) {
        const int32_t w = PickRandomWeather();
        ASSERT_GE(w, 0);
        ASSERT_LE(w, 3);
        ++counts[w];
        if (w != 0) {
            EXPECT_NE(w, last) << "pick " << i;
        }
        if (w == 0 && last == 0) ++zeroRepeats;
        last = w;
    }
    for (int32_t w = 0; w < 4; ++w)
        EXPECT_GT(counts[w], 300) << w;
    EXPECT_GT(zeroRepeats, 0);
}
